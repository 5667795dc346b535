// The skills step of the play-through, in the test's own process: a new hero has no mastery
// and no skills button; the satyr's death brings the first level, the skills button shows and
// pulses, the window opens on the choice of a mastery, the hero takes Storm, buys its first
// point and a point in the bolt of its right button, and throws the stronger bolt.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Player.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIMasteryPane.h"
#include "Main/Windows/UISkillButton.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

constexpr const char* kSkillsStepMastery = "Records/Skills/Demo/StormMastery.dbr";
constexpr const char* kSkillsStepBolt = "Records/Skills/Demo/StormBolt.dbr";
// The choice page lists the masteries by skill tree; Storm's tree is the fourth.
constexpr size_t kSkillsStepStormChoice = 3;
// The HUD's window-button action of the skills button.
constexpr int kSkillsStepButtonAction = 2;

std::string SkillsStepName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

class PlayThroughSkillsTest : public InProcessPlayTest
{
protected:
    static Monster* FindSatyr()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        for (Entity* entity : entities)
            if (auto* monster = DynamicCast<Monster>(entity);
                monster != nullptr && SkillsStepName(monster->GetObjectName()) == "records/demo/creatures/satyr.dbr")
                return monster;
        return nullptr;
    }

    static size_t ProjectilesOf(uint32_t skillId, std::set<uint32_t>& seen)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects)
            if (auto* projectile = DynamicCast<ProjectileBase>(object);
                projectile != nullptr && projectile->GetInfo().skillId == skillId)
                seen.insert(projectile->GetObjectId());
        return seen.size();
    }

    // A right click, the pointer there first: the spell of the right button.
    void RightClick(const Vec2& at)
    {
        MoveTo(at);
        Frame();
        pointer->Press(WindowPointer::Button::Right);
        Frame();
        pointer->Release(WindowPointer::Button::Right);
        Frame();
    }

    // A click on the middle of a button as it was last drawn.
    void ClickButton(const UIButton& button)
    {
        const Vec2 corner = button.GetScreenPosition(false);
        const Vec2 size = button.GetSize();
        Click(Vec2(corner.x + size.x / 2, corner.y + size.y / 2));
    }

    // The skill tree page's button of a skill, null when the page does not list it.
    static UISkillButton* TreeButton(UISkillPane& pane, uint32_t skillId)
    {
        for (const UISkillPane::SkillButtonEntry& entry : pane.GetEntries())
            if (entry.skillId == skillId)
                return entry.button.get();
        return nullptr;
    }

    // The bolt of the right button thrown from where the hero stands towards a point of the
    // ground ahead; how many of its projectiles flew.
    size_t ThrowTheBoltAhead(Player& hero, uint32_t boltId)
    {
        const WorldVec3 from = hero.GetCoords().GetOrigin();
        WorldVec3 ahead(from.GetRegion(), from.GetRegionPosition() + Vec3(0.0f, 0.0f, 4.0f));
        if (!InWindow(OnScreen(ahead)))
            ahead = WorldVec3(from.GetRegion(), from.GetRegionPosition() + Vec3(4.0f, 0.0f, 0.0f));
        RightClick(OnScreen(ahead));
        std::set<uint32_t> thrown;
        for (int wait = 0; wait < 30; ++wait) {
            ProjectilesOf(boltId, thrown);
            Frame();
        }
        return thrown.size();
    }
};

TEST_F(PlayThroughSkillsTest, TheFirstLevelOpensTheSkillsWindowWhereAMasteryIsChosenAndItsBoltRaised)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedRand15Seed aiRolls(29);
    ScopedGameSeed gameRolls(29);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIWindowSkills* window = hud->GetSkillsWindow();
    ASSERT_NE(window, nullptr) << "the demo's HUD has a skills window";
    UIBitmapButton* skillsButton = hud->GetWindowButton(kSkillsStepButtonAction);
    ASSERT_NE(skillsButton, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    const uint32_t masteryId = skills.FindSkillId(kSkillsStepMastery);
    const uint32_t boltId = skills.FindSkillId(kSkillsStepBolt);
    ASSERT_NE(masteryId, 0u);
    ASSERT_NE(boltId, 0u);
    Skill* mastery = ObjectManager::Get()->GetObject<Skill>(masteryId);
    Skill* bolt = ObjectManager::Get()->GetObject<Skill>(boltId);

    // A new hero: its starting bolt, no mastery, none allowed yet, so no skills button.
    Frames(2);
    EXPECT_EQ(hero->GetCharLevel(), 1u);
    EXPECT_EQ(skills.GetSkillMasteriesActive(), 0u);
    EXPECT_EQ(skills.GetSkillMasteriesAllowed(), 0u);
    EXPECT_EQ(mastery->GetSkillLevel(), 0);
    EXPECT_EQ(bolt->GetSkillLevel(), 1);
    EXPECT_TRUE(skillsButton->IsHidden());
    const HotSlotOption* rightButton = hero->GetPlayerHotSlotCtrl().GetSecondarySlot();
    ASSERT_NE(rightButton, nullptr);
    EXPECT_EQ(rightButton->GetSkillId(), boltId) << "a new hero's right button holds the bolt";

    // The satyr: the bolt, then the held button until it falls.
    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *satyr));
    ASSERT_TRUE(InWindow(BodyOnScreen(*satyr))) << "the satyr never came into view";
    RightClick(BodyOnScreen(*satyr));
    for (int wait = 0; wait < 20; ++wait)
        Frame();
    MoveTo(BodyOnScreen(*satyr));
    pointer->Press(WindowPointer::Button::Left);
    for (int frame = 0; frame < 300 && satyr->IsAlive(); ++frame) {
        Frame();
        MoveTo(BodyOnScreen(*satyr));
    }
    pointer->Release(WindowPointer::Button::Left);
    ASSERT_FALSE(satyr->IsAlive()) << "the satyr still stands with " << satyr->GetCurrentLife() << " life";
    ASSERT_TRUE(hero->IsAlive());
    Frames(5);

    // Its experience makes the first level: three skill points, the first mastery allowed, the
    // skills button shown and pulsing for the points.
    EXPECT_EQ(hero->GetCharLevel(), 2u);
    EXPECT_EQ(hero->GetSkillPoints(), 3u);
    EXPECT_EQ(skills.GetSkillMasteriesAllowed(), 1u);
    EXPECT_FALSE(skillsButton->IsHidden());
    EXPECT_TRUE(hud->IsButtonPulsing(3)) << "the skills button pulses after the points came";

    // The skills button opens the window on the choice of a mastery; the pulse stops.
    ClickButton(*skillsButton);
    Frames(2);
    ASSERT_TRUE(window->IsVisible()) << "the skills button did not open the window";
    EXPECT_FALSE(hud->IsButtonPulsing(3));
    auto* choice = dynamic_cast<UIMasteryPane*>(window->GetPane(0));
    ASSERT_NE(choice, nullptr) << "the first tab offers the masteries";
    ASSERT_GT(choice->GetEntries().size(), kSkillsStepStormChoice);
    EXPECT_EQ(window->GetPane(1), nullptr) << "one mastery allowed: the second tab waits";

    // Storm chosen: the first tab becomes Storm's tree, nothing bought yet.
    ClickButton(*choice->GetEntries()[kSkillsStepStormChoice].button);
    Frames(2);
    auto* tree = dynamic_cast<UISkillPane*>(window->GetPane(0));
    ASSERT_NE(tree, nullptr) << "the choice did not open the tree";
    EXPECT_EQ(tree->GetMasteryIndex(), static_cast<int>(kSkillsStepStormChoice));
    EXPECT_EQ(mastery->GetSkillLevel(), 0);
    UISkillButton* masteryButton = TreeButton(*tree, masteryId);
    UISkillButton* boltButton = TreeButton(*tree, boltId);
    ASSERT_NE(masteryButton, nullptr);
    ASSERT_NE(boltButton, nullptr);
    EXPECT_TRUE(boltButton->IsDisabled()) << "the bolt waits for a point in its mastery";

    // A point in the mastery learns it; then a point in the bolt.
    ClickButton(*masteryButton);
    Frames(1);
    EXPECT_EQ(mastery->GetSkillLevel(), 1);
    EXPECT_EQ(skills.GetSkillMasteriesActive(), 1u);
    EXPECT_FALSE(boltButton->IsDisabled()) << "the mastery's first point opens the bolt";
    ClickButton(*boltButton);
    Frames(1);
    EXPECT_EQ(bolt->GetSkillLevel(), 2);
    EXPECT_EQ(hero->GetSkillPoints(), 1u);

    // Closed, the points stay bought.
    ClickButton(window->GetCloseButton());
    Frames(2);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(mastery->GetSkillLevel(), 1);
    EXPECT_EQ(bolt->GetSkillLevel(), 2);

    // The raised bolt is the right button's and flies, paid for.
    ASSERT_EQ(hero->GetPlayerHotSlotCtrl().GetSecondarySlot()->GetSkillId(), boltId);
    for (int rest = 0; rest < 30; ++rest)
        Frame();
    const float manaBefore = hero->GetCurrentMana();
    EXPECT_EQ(ThrowTheBoltAhead(*hero, boltId), 1u) << "one projectile of the raised bolt";
    EXPECT_LT(hero->GetCurrentMana(), manaBefore) << "the bolt was paid for";
}

} // namespace
} // namespace GAME
