// The tutor east of the trader, as a player meets it: clicked, it greets the hero and opens the
// skills window where points are bought back; closing the window ends the visit.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

// Brings a record name to one spelling before comparing: lower case, with forward slashes, so
// "Records\Demo\X.dbr" becomes "records/demo/x.dbr". The cast to unsigned char is needed because
// std::tolower is undefined for negative char values.
std::string TutorStepName(const Entity& entity)
{
    std::string name = entity.GetObjectName();
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Compares normalised names, so the literal must stay lower case with forward slashes or nothing
// matches. The search ends at the first name match; null means no entity has that record, or the
// one found is of another type.
NpcSkillReallocator* TutorStepFindTutor()
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (TutorStepName(*entity) == "records/demo/creatures/reallocator.dbr")
            return DynamicCast<NpcSkillReallocator>(entity);
    return nullptr;
}

class PlayThroughTutorTest : public InProcessPlayTest
{
};

TEST_F(PlayThroughTutorTest, TheTutorClickedOpensTheSkillsWindowToBuyPointsBack)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    // The tutor deals only with a hero that has chosen a mastery; a new hero has none yet.
    SkillManager& skills = hero->GetSkillManager();
    skills.DebugIncrementMasteriesAllowed();
    auto* storm = ObjectManager::Get()->GetObject<Skill>(skills.FindSkillId("Records/Skills/Demo/StormMastery.dbr"));
    ASSERT_NE(storm, nullptr);
    storm->IncrementSkillLevel(1);
    Frames(5);
    NpcSkillReallocator* tutor = TutorStepFindTutor();
    ASSERT_NE(tutor, nullptr) << "the demo's tutor stands in the world";
    // A fatal assertion inside a helper returns only from the helper; the wrapper makes it end
    // this test too.
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *tutor));
    ASSERT_TRUE(InWindow(BodyOnScreen(*tutor)));

    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    auto* window = dynamic_cast<UIWindowSkills*>(hud->GetWindow(HudWindow::Skills));
    ASSERT_NE(window, nullptr) << "the demo's HUD has a skills window";
    // Checked before the click, so that the window showing later can be put down to the click.
    ASSERT_FALSE(window->IsVisible());
    Click(BodyOnScreen(*tutor));
    // Stops at the first frame that shows the window, after 150 frames at most; running out fails
    // only at the assertion below.
    for (int frame = 0; frame < 150 && !window->IsVisible(); ++frame)
        Frames(1);
    ASSERT_TRUE(window->IsVisible()) << "the tutor's skills window did not open";
    EXPECT_TRUE(window->IsReallocationMode());
    EXPECT_EQ(window->GetReallocator(), tutor->GetObjectId());
    Frames(2);

    // The position is the button's corner, so half the size is added to hit its middle: corner
    // (100, 40) with size (20, 20) gives (110, 50).
    const Vec2 corner = window->GetCloseButton().GetScreenPosition(false);
    const Vec2 size = window->GetCloseButton().GetSize();
    Click(Vec2(corner.x + size.x / 2, corner.y + size.y / 2));
    Frames(2);
    EXPECT_FALSE(window->IsVisible());
}

} // namespace
} // namespace GAME
