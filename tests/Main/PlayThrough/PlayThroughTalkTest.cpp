// Talking and leaving, played by the player's clicks on the real program and the demo: the
// keeper's words in a box over its head, the errand in the quest window's journal, then the
// in-game menu: Save, Exit, Yes, and back to the main menu with the game on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UINpcDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Windows/UIWindowQuest.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

class PlayThroughTalkTest : public InProcessPlayTest
{
protected:
    // The middle of a button as last drawn.
    static Vec2 Middle(const UIButton& button)
    {
        return button.GetScreenPosition(false) + Vec2(button.GetSize().x / 2.0f, button.GetSize().y / 2.0f);
    }
    UIPlayerHud& Hud() { return *game->GetInGameUI()->GetPlayerHud(); }
};

TEST_F(PlayThroughTalkTest, TheKeeperSpeaksTheJournalTellsAndTheMenuSavesAndLeaves)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    Npc* keeper = FindTheDemoKeeper();
    ASSERT_NE(keeper, nullptr);
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *keeper));
    const Vec2 body = BodyOnScreen(*keeper);
    ASSERT_TRUE(InWindow(body)) << "the keeper stands in view";

    // The keeper's words in a box over its head, until they are said.
    Click(body);
    UINpcDialogWindow* box = nullptr;
    for (int frame = 0; frame < 100 && box == nullptr; ++frame) {
        box = Hud().GetNpcDialogWindow();
        if (box == nullptr)
            Frame();
    }
    ASSERT_NE(box, nullptr) << "no box over the keeper";
    EXPECT_TRUE(box->IsOpen());
    const Rect above = box->GetBoxRect();
    EXPECT_LE(above.y + above.height, BodyOnScreen(*keeper).y + 1.0f) << "the box stands over the keeper";
    EXPECT_GE(above.y, 0.0f);
    // The test is the sound card: the keeper's voice ends a few seconds on.
    for (int frame = 0; frame < 200 && QuestRepository::Get()->IsDialogWindowOpen(); ++frame) {
        Frame();
        if (frame == 30)
            EXPECT_EQ(RecordingAudioBackend::EndEngineSamplesFrom("/Voice/"), 1) << "the keeper speaks aloud";
    }
    ASSERT_FALSE(QuestRepository::Get()->IsDialogWindowOpen());
    Frames(20);
    EXPECT_EQ(Hud().GetNpcDialogWindow(), nullptr) << "faded out and gone";

    // The errand in the journal: the quest button shows, a click opens the window there.
    UIBitmapButton* questButton = Hud().GetWindowButton(3);
    ASSERT_NE(questButton, nullptr);
    ASSERT_FALSE(questButton->IsHidden()) << "the quest button appears";
    Click(Middle(*questButton));
    auto* quests = static_cast<UIWindowQuest*>(Hud().GetWindow(HudWindow::Quest));
    ASSERT_NE(quests, nullptr);
    ASSERT_TRUE(quests->IsVisible());
    EXPECT_FALSE(quests->IsLogTabCurrent()) << "opened on the journal";
    EXPECT_EQ(quests->GetCurrentLocation(), 0);
    ASSERT_EQ(quests->GetJournalTree(0).GetTree().GetNodeCount(), 1u);
    EXPECT_EQ(quests->GetJournalTree(0).GetTree().GetSelectedTitle(), u"The Keeper's Errand");
    Click(Middle(*questButton));
    EXPECT_FALSE(quests->IsVisible());

    // The menu: Save says so, Exit asks, Yes leaves for the main menu.
    const fs::path folder = Game::GetPlayerFolder(hero);
    fs::remove(folder / "Player.chr");
    Click(Middle(*Hud().GetWindowButton(7)));
    auto* menu = static_cast<UIWindowExit*>(Hud().GetWindow(HudWindow::Exit));
    ASSERT_TRUE(menu->IsVisible());
    Click(Middle(menu->GetSaveButton()));
    EXPECT_TRUE(fs::is_regular_file(folder / "Player.chr"));
    ASSERT_TRUE(Hud().GetDialogWindow().IsDialogShown()) << "the game says it saved";
    Click(Middle(Hud().GetDialogWindow().GetOkButton()));
    Frames(2);
    Click(Middle(menu->GetExitButton()));
    Frames(2);
    ASSERT_TRUE(Hud().GetDialogWindow().IsDialogShown()) << "the game asks";
    fs::remove(folder / "Player.chr");
    Click(Middle(Hud().GetDialogWindow().GetYesButton()));
    for (int frame = 0; frame < 40 && game->GetInGameUI() != nullptr; ++frame)
        Frame();
    EXPECT_EQ(game->GetInGameUI(), nullptr) << "back in the menus";
    EXPECT_TRUE(fs::is_regular_file(folder / "Player.chr")) << "saved on the way out";
    bool questFile = false;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        questFile = questFile || entry.path().filename() == "QuestToken.zev";
    EXPECT_TRUE(questFile) << "the quests saved too";
}

} // namespace
} // namespace GAME
