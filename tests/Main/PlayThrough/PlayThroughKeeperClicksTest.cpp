// Clicks on the keeper, played in-process on the demo: every click begins a conversation,
// whatever the hero was doing when it came (standing beside it after a walk, just after the
// last words closed, back from a step away, still walking up, a few strides off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UINpcDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/RecordingAudioBackend.h"

namespace GAME {
namespace {

class PlayThroughKeeperClicksTest : public InProcessPlayTest
{
protected:
    UIPlayerHud& Hud() { return *game->GetInGameUI()->GetPlayerHud(); }

    bool Talking()
    {
        const UINpcDialogWindow* box = Hud().GetNpcDialogWindow();
        return box != nullptr && box->IsOpen() && QuestRepository::Get()->IsDialogWindowOpen();
    }

    // A ground click `dx`, `dz` from the keeper, level with the hero.
    void ClickGroundByTheKeeper(float dx, float dz)
    {
        const WorldVec3 at = keeper->GetCoords().GetOrigin();
        Vec3 local = at.GetRegionPosition() + Vec3(dx, 0.0f, dz);
        local.y = hero->GetCoords().GetOrigin().GetRegionPosition().y;
        const WorldVec3 ground(at.GetRegion(), local);
        ASSERT_TRUE(InWindow(OnScreen(ground)));
        Click(OnScreen(ground));
    }

    float Apart() const
    {
        Vec3 between = keeper->GetPathPosition() - hero->GetPathPosition();
        between.y = 0.0f;
        return between.Length();
    }

    // The keeper's words end (the test is the sound card) and their box fades and goes.
    void LetTheWordsEnd()
    {
        for (int frame = 0; frame < 100 && Hud().GetNpcDialogWindow() != nullptr; ++frame) {
            RecordingAudioBackend::EndEngineSamplesFrom("/Voice/");
            Frame();
        }
        ASSERT_EQ(Hud().GetNpcDialogWindow(), nullptr) << "the words' box went";
        ASSERT_FALSE(QuestRepository::Get()->IsDialogWindowOpen());
    }

    Player* hero = nullptr;
    Npc* keeper = nullptr;
};

TEST_F(PlayThroughKeeperClicksTest, EveryClickOnTheKeeperBeginsATalk)
{
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    keeper = FindTheDemoKeeper();
    ASSERT_NE(keeper, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *keeper));
    ASSERT_FALSE(Talking()) << "no talk on the way";

    // Each moment: how the hero comes to stand by the keeper, then the click on its body.
    struct Moment
    {
        const char* name;
        float awayX, awayZ;  // a ground click there first (0, 0: none)
        float besideX, besideZ;
        int framesBeforeClick;
    };
    const Moment moments[] = {
        {"standing after the walk up", 0.0f, 0.0f, -1.5f, 3.0f, 30},
        {"just after the last words went", 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {"back from a step away", -3.5f, 4.5f, -1.5f, 3.0f, 30},
        {"still walking up", -1.0f, 6.5f, -1.5f, 2.5f, 2},
        {"a few strides off: walked up to first", -1.0f, 6.5f, 0.0f, 0.0f, 0},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        if (moment.awayX != 0.0f || moment.awayZ != 0.0f) {
            ASSERT_NO_FATAL_FAILURE(ClickGroundByTheKeeper(moment.awayX, moment.awayZ));
            Frames(30);
        }
        if (moment.besideX != 0.0f || moment.besideZ != 0.0f)
            ASSERT_NO_FATAL_FAILURE(ClickGroundByTheKeeper(moment.besideX, moment.besideZ));
        Frames(moment.framesBeforeClick);
        ASSERT_FALSE(Talking());
        ASSERT_TRUE(InWindow(BodyOnScreen(*keeper))) << "the keeper stands in view";
        Click(BodyOnScreen(*keeper));
        EXPECT_TRUE(FramesUntil(60, [&] { return Talking(); }))
            << "no words over the keeper, the hero " << Apart() << " units away";
        EXPECT_LT(Apart(), 4.0f) << "the hero stands by the keeper";
        ASSERT_NO_FATAL_FAILURE(LetTheWordsEnd());
    }
}

} // namespace
} // namespace GAME
