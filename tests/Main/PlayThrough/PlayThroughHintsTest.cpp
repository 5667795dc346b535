// The demo's hints as a player meets them: once the keeper has said its first words, the hint
// on talking slides in at the bottom right, clear of the windows and the keeper, and its close
// button sends it away.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"
#include "Main/Windows/UITutorialWindow.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

class PlayThroughHintsTest : public InProcessPlayTest
{
};

TEST_F(PlayThroughHintsTest, TheFirstTalkSlidesInTheHintOnTalkingWhichItsCloseButtonSendsAway)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    UITutorialWindow* hints = game->GetInGameUI()->GetPlayerHud()->GetTutorialWindow();
    ASSERT_NE(hints, nullptr);
    ASSERT_FALSE(hints->GetAllPages().empty()) << "the demo lists its hints";
    EXPECT_FALSE(hints->IsVisible());
    Npc* keeper = FindTheDemoKeeper();
    ASSERT_NE(keeper, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *keeper));
    EXPECT_FALSE(hints->IsVisible()) << "walking shows no hint";

    // The hint waits for the keeper's words; the test is the sound card that ends them.
    Click(BodyOnScreen(*keeper));
    for (int frame = 0; frame < 300 && !hints->IsVisible(); ++frame) {
        Frame();
        if (frame == 30)
            RecordingAudioBackend::EndEngineSamplesFrom("/Voice/");
    }
    ASSERT_TRUE(hints->IsVisible()) << "no hint after the first talk";
    EXPECT_FALSE(QuestRepository::Get()->IsDialogWindowOpen()) << "after the keeper's words";
    Frames(6);
    EXPECT_FALSE(hints->IsSliding()) << "slid in";
    ASSERT_EQ(hints->GetUnlockedPages().size(), 1u);
    EXPECT_EQ(hints->GetUnlockedPages()[0], hints->GetAllPages()[1]);
    EXPECT_EQ(hints->GetCounterText(), u"1 / 1");
    std::u16string words;
    for (const std::unique_ptr<UIWidget>& nugget : hints->GetNuggets())
        if (auto* block = dynamic_cast<const UITextBlock*>(nugget.get()))
            for (const std::u16string& line : block->GetLines())
                words += line + u" ";
    EXPECT_NE(words.find(u"Click a person to talk."), std::u16string::npos);
    // Clear of the keeper and of the windows' places at the screen's top and sides.
    const Rect place = hints->GetWindowRect();
    EXPECT_FALSE(place.Contains(BodyOnScreen(*keeper)));
    EXPECT_EQ(place.x, 1024.0f - 10.0f - 250.0f);
    EXPECT_EQ(place.y, 768.0f - 80.0f - 114.0f) << "below the character window's place";
    EXPECT_LE(place.y + place.height, 768.0f - 74.0f) << "above the toolbar";
    EXPECT_EQ(hints->GetCenterHeight(), 60.0f) << "the page's body keeps the record's height";
    EXPECT_GT(hints->GetAutoCloseMs(), 0);
    EXPECT_LE(hints->GetAutoCloseMs(), 12000) << "a hint leaves by itself after 12 s";

    const Vec2 corner = hints->GetCloseButton().GetScreenPosition(false);
    const Vec2 size = hints->GetCloseButton().GetSize();
    Click(Vec2(corner.x + size.x / 2, corner.y + size.y / 2));
    Frames(2);
    EXPECT_FALSE(hints->IsVisible()) << "the close button sends the hint away";
}

} // namespace
} // namespace GAME
