// The left button held on a foe, in the test's own process on a test clock: the real program,
// the player's hand through SDL's own mouse events. The press chooses the foe; while the button
// stays down the hero keeps at that foe wherever the pointer goes, until the foe falls.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

class PlayThroughHeldButtonTest : public InProcessPlayTest
{
protected:
    // The patrolling satyr, by its record: the world holds other monsters too.
    static Monster* FindSatyr()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        for (Entity* entity : entities)
            if (auto* monster = DynamicCast<Monster>(entity); monster != nullptr) {
                std::string name = monster->GetObjectName();
                for (char& c : name)
                    c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
                if (name == "records/demo/creatures/satyr.dbr")
                    return monster;
            }
        return nullptr;
    }
    std::string State() const
    {
        const char* state = controller->GetExecutingStateName();
        return state != nullptr ? state : "";
    }
    // A ground point beside the satyr, `side` units square to the way from the hero, where the
    // pointer shows nothing to act on; `pull` of the way back towards the hero (the middle of
    // the window) where the satyr stands near the window's edge.
    Vec2 BesideTheSatyr(const Player& hero, const Monster& satyr, float side, float pull) const
    {
        const Vec3 back = hero.GetCoords().GetOrigin() - satyr.GetCoords().GetOrigin();
        const Vec3 across = Vec3(back.z, 0.0f, -back.x).Unit() * side;
        WorldVec3 ground = satyr.GetCoords().GetOrigin();
        ground.TranslateInRegion(across + Vec3(back.x, 0.0f, back.z) * pull);
        return OnScreen(ground);
    }

    ControllerPlayer* controller = nullptr;
};

// The hero sets off for the satyr at a press on it; a second press on it, the hero on its way
// or already striking, is the same errand. Then, the button held, the pointer goes to the
// ground beside the satyr: the hero keeps at the satyr, wherever it steps, until it falls.
TEST_F(PlayThroughHeldButtonTest, TheHeldButtonKeepsItsFoeWhenThePointerLeavesIt)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedRand15Seed aiRolls(29);
    ScopedGameSeed gameRolls(29);
    controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    const uint32_t satyrId = satyr->GetObjectId();
    const InGameUI& ui = *game->GetInGameUI();
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *satyr));

    // A press the satyr stepped from as it came is let go and given again.
    const auto pressOnTheSatyr = [&] {
        for (int attempt = 0; attempt < 5; ++attempt) {
            MoveTo(BodyOnScreen(*satyr));
            pointer->Press(WindowPointer::Button::Left);
            Frame();
            if (ui.GetHoveredId() == satyrId)
                return true;
            pointer->Release(WindowPointer::Button::Left);
            Frame();
        }
        return false;
    };
    ASSERT_TRUE(pressOnTheSatyr()) << "the first press";
    pointer->Release(WindowPointer::Button::Left);
    Frame();
    ASSERT_TRUE(pressOnTheSatyr()) << "the second press";

    // Either side first; a satyr met at the window's edge (where it stands as the hero comes
    // depends on its patrol's timing) may leave both out of the window.
    Vec2 beside;
    bool inWindow = false;
    for (const float pull : {0.0f, 0.5f})
        for (const float side : {4.0f, -4.0f})
            if (!inWindow) {
                beside = BesideTheSatyr(*hero, *satyr, side, pull);
                inWindow = InWindow(beside);
            }
    ASSERT_TRUE(inWindow) << "no ground beside the satyr in the window";
    MoveTo(beside);
    std::string lostAt;
    bool struck = false;
    for (int frame = 0; frame < 300 && satyr->IsAlive(); ++frame) {
        Frame();
        if (!satyr->IsAlive())
            break;
        struck = struck || State() == "UseSkill";
        if (lostAt.empty() && ui.GetHoveredId() != satyrId)
            lostAt = "frame " + std::to_string(frame) + " in " + State();
    }
    pointer->Release(WindowPointer::Button::Left);
    Frame();

    EXPECT_TRUE(struck);
    EXPECT_EQ(lostAt, "") << "the held press let go of the satyr";
    EXPECT_FALSE(satyr->IsAlive()) << "the satyr still stands with " << satyr->GetCurrentLife() << " life";
    EXPECT_TRUE(hero->IsAlive());
}

} // namespace
} // namespace GAME
