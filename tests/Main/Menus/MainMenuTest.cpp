/*
 * Exercises the main menu inside a running copy of the program: its layout, what its buttons
 * request, the update check and the start-up checks that successive Update calls step through.
 * StartOnMenus must come first in a test, because it starts the program, writes base game version
 * 1.30 and sets the shared menus pointer. To get a fresh main menu, a test requests kMainMenuState
 * and then renders, since the render is what carries the request out. That replaces the screen, so
 * a menu pointer has to be fetched again afterwards.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Options.h"
#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Main/Menus/MenuMainMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuRichText.h"
#include "MenuManagerFixture.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

using MainMenuTest = MenuManagerFixture;

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// vector, so a missing file shows up as a failed comparison in the caller.
std::vector<char> ReadMainMenuFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(MainMenuTest, SixButtonsInAColumnAtTheRightEdgeAndTheVersionInTheCorner)
{
    StartOnMenus();
    MenuMainMenu* main = menus->GetMainMenu();
    ASSERT_NE(main, nullptr);
    const float width = static_cast<float>(gEngine->GetGraphicsEngine()->GetWidth());
    const float height = static_cast<float>(gEngine->GetGraphicsEngine()->GetHeight());
    const Rect& window = main->GetPosition();
    // The window is 380 wide and starts 405 from the right edge, which leaves a margin of 25
    // beside it.
    EXPECT_FLOAT_EQ(window.x, width - 405.0f);
    EXPECT_FLOAT_EQ(window.y, 84.0f);
    EXPECT_FLOAT_EQ(window.width, 380.0f);

    const std::vector<std::string> tags = {"tagMenu01", "tagMenu02", "tagMenu04",
                                           "tagMenu05", "tagMenu06", "tagMenu07"};
    const Rect first = main->GetButton(0)->GetPosition();
    // The later positions build on the first button's measured height, so the test does not fix
    // that height itself. With a height of 40 the step is 42, and the third button sits 84 below
    // the first.
    const float step = first.height + 2.0f;
    EXPECT_FLOAT_EQ(first.y, window.y + 28.0f);
    EXPECT_FLOAT_EQ(first.x, window.x + (window.width - first.width) * 0.5f);
    for (int i = 0; i < MenuMainMenu::kButtonCount; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(MenuMainMenu::kButtonTags[i], tags[i]);
        MenuButton* button = main->GetButton(i);
        // The first button has the larger font, yet the rows below it keep the step taken from its
        // height.
        EXPECT_FLOAT_EQ(button->GetFontSize(), i == 0 ? 28.0f : 24.0f);
        EXPECT_FLOAT_EQ(button->GetPosition().x, first.x);
        EXPECT_FLOAT_EQ(button->GetPosition().y, first.y + step * static_cast<float>(i));
    }
    // There are 28 units above the column and 30 below its last step. That step includes the gap
    // of 2, so with buttons 40 high the window is 28 + 252 + 30 = 310, and 32 stay free under the
    // last button.
    EXPECT_FLOAT_EQ(window.height, 28.0f + 6.0f * step + 30.0f);

    MenuRichText* version = main->GetVersionLabel();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetText(), u"v" + Engine::GetVersion());
    EXPECT_FLOAT_EQ(version->GetPosition().x, width - 10.0f);
    EXPECT_FLOAT_EQ(version->GetPosition().y, height - 42.0f);
    EXPECT_EQ(version->GetXAlignment(), GraphicsCanvas::XAlignRight);
}

// Button 4 is missing from the table because it starts the update check, which has its own test.
// Button 5 raises the quit flag instead of requesting a state.
TEST_F(MainMenuTest, EachButtonAsksForItsScreen)
{
    const struct
    {
        int button;
        int state;
    } cases[] = {
        {0, MenuManager::kCampaignPlayMenuState}, {1, MenuManager::kCustomPlayMenuState},
        {2, MenuManager::kOptionsState},          {3, MenuManager::kCreditsState},
    };
    StartOnMenus();
    for (const auto& entry : cases) {
        MenuMainMenu* main = menus->GetMainMenu();
        ASSERT_NE(main, nullptr);
        main->OnButtonEvent(main->GetButton(entry.button));
        EXPECT_EQ(menus->GetRequestedState(), entry.state) << entry.button;
        // This overwrites the button's request before a render can act on it, so the requested
        // screen is not built. The render then makes a new main menu, which is why the loop
        // fetches the pointer again each round.
        menus->SetMenuState(MenuManager::kMainMenuState);
        RenderMenus();
    }
    menus->GetMainMenu()->OnButtonEvent(menus->GetMainMenu()->GetButton(5));
    EXPECT_TRUE(menus->quitRequested);
}

TEST_F(MainMenuTest, AnUpdateCheckThatCannotBeMadeSaysSoWithoutBlocking)
{
    StartOnMenus();
    MenuMainMenu* main = menus->GetMainMenu();
    ASSERT_NE(main, nullptr);
    // The default matchmaking kit is unavailable: the check ends within a few frames, the menus
    // drawing on, and says it could not be made.
    main->OnButtonEvent(main->GetButton(4));
    // The cap of five updates makes a check that hangs fail the test instead of looping forever.
    for (int i = 0; i < 5 && main->IsPatchCheckRunning(); ++i)
        main->Update();
    EXPECT_FALSE(main->IsPatchCheckRunning());
    EXPECT_EQ(main->GetQueuedMessage(), "tagMenuError13");
    EXPECT_NE(menus->GetRequestedState(), MenuManager::kPatchState);
}

TEST_F(MainMenuTest, TheUpdateCheckGivesUpAfterTenSecondsAndAnswersWhatTheServiceSays)
{
    StartOnMenus();
    ScriptedMatchmakingKit kit;
    OnlinePatchCheck silent;
    // An availability answer that stays at waiting leaves the check with nothing but its own time
    // limit to end it.
    kit.availabilityAnswer = MatchmakingWaiting;
    silent.Start();
    int waited = 0;
    // Only steps that return pending are counted, so 10000 means that ten steps of 1000 ms were
    // pending and the eleventh was not. The bound of 60000 stops the loop if the limit never takes
    // effect.
    while (silent.Step(1000) == OnlinePatchCheck::kPending && waited < 60000)
        waited += 1000;
    EXPECT_EQ(waited, 10000) << "pending for ten seconds, then failed";

    const struct
    {
        bool offered;
        OnlinePatchCheck::Result result;
    } cases[] = {{true, OnlinePatchCheck::kPatchFound}, {false, OnlinePatchCheck::kNoPatch}};
    for (const auto& entry : cases) {
        gEngine->ShutdownNetwork();
        ScriptedMatchmakingKit answering;
        answering.availabilityAnswer = MatchmakingAvailable;
        answering.patchOffer.available = entry.offered;
        answering.patchOffer.versionName = u"v2";
        OnlinePatchCheck check;
        check.Start();
        OnlinePatchCheck::Result result = OnlinePatchCheck::kPending;
        // Twenty steps of 50 ms add up to one second, well inside the ten-second limit, so the
        // result must come from the kit's answer and not from a timeout.
        for (int i = 0; i < 20 && result == OnlinePatchCheck::kPending; ++i)
            result = check.Step(50);
        EXPECT_EQ(result, entry.result) << entry.offered;
    }
}

TEST_F(MainMenuTest, WithEqualVersionsTheChecksFinishInThreeFrames)
{
    StartOnMenus();
    MenuMainMenu* main = menus->GetMainMenu();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetCheckState(), 0);
    main->Update();
    // State 1, where the base game question is shown, is skipped because the installed version is
    // the expected one.
    EXPECT_EQ(main->GetCheckState(), 2);
    main->Update();
    EXPECT_EQ(main->GetCheckState(), 4);
    EXPECT_FALSE(main->AreChecksDone());
    main->Update();
    EXPECT_TRUE(main->AreChecksDone());
    EXPECT_FALSE(menus->quitRequested);
}

TEST_F(MainMenuTest, AnOlderBaseGameEndsTheProgramWhateverTheAnswer)
{
    StartOnMenus();
    // This has to follow StartOnMenus, which writes 1.30 to the same value.
    Registry::WriteString(kBaseGameKey, kVersionValue, "1.2");
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        // The accepted round leaves both the flag and the patch filename set. The flag must be
        // down before RenderMenus, because a render that finds it raised ends the program and the
        // menu manager with it.
        menus->quitRequested = false;
        gEngine->SetPatchFilename("");
        menus->SetMenuState(MenuManager::kMainMenuState);
        RenderMenus();
        MenuMainMenu* main = menus->GetMainMenu();
        ASSERT_NE(main, nullptr);
        main->Update();
        ASSERT_EQ(main->GetCheckState(), 1) << "the question is shown";
        // The answer as the box gives it: its first button accepts.
        MenuControl* box = main->GetChildren().back();
        auto* question = dynamic_cast<MenuWindow*>(box);
        ASSERT_NE(question, nullptr);
        std::vector<MenuButton*> buttons;
        std::vector<MenuControl*> pending{box};
        // The buttons may sit at any depth below the box, so the whole tree is walked with a
        // stack.
        while (!pending.empty()) {
            MenuControl* control = pending.back();
            pending.pop_back();
            if (auto* button = dynamic_cast<MenuButton*>(control))
                buttons.push_back(button);
            for (MenuControl* child : control->GetChildren())
                pending.push_back(child);
        }
        ASSERT_EQ(buttons.size(), 2u);
        // The walk yields the buttons in no useful order. Sorting by x puts the left one, which
        // accepts, at index 0.
        std::sort(buttons.begin(), buttons.end(),
                  [](MenuButton* a, MenuButton* b) { return a->GetPosition().x < b->GetPosition().x; });
        question->OnButtonEvent(buttons[accept ? 0 : 1]);
        // The answer takes effect in the next update. Both answers reach state 4 and raise the
        // quit flag; the patch filename is what tells them apart.
        main->Update();
        EXPECT_EQ(main->GetCheckState(), 4);
        EXPECT_TRUE(menus->quitRequested);
        const std::string patch = gEngine->GetPatchFilename();
        if (accept)
            EXPECT_NE(patch.find("Patch/KVUpdater.exe"), std::string::npos) << patch;
        else
            EXPECT_TRUE(patch.empty()) << patch;
    }
    menus->quitRequested = false;
}

TEST_F(MainMenuTest, TheMarkerFileIsWrittenOnceAsOneAndNeverRewritten)
{
    StartOnMenus();
    const std::string marker = Game::GetUserFolder() + "KV.dhl";
    // Start-up may already have written the marker, so it is removed here; remove accepts a file
    // that does not exist.
    std::filesystem::remove(marker);
    menus->SetMenuState(MenuManager::kMainMenuState);
    RenderMenus();
    menus->GetMainMenu()->Render(gEngine->GetGraphicsEngine()->GetCanvas());
    // These bytes are the number one stored in four bytes, lowest byte first.
    EXPECT_EQ(ReadMainMenuFile(marker), (std::vector<char>{1, 0, 0, 0}));

    // The temporary stream closes at the end of this statement, so the new content is on disk
    // before the next menu renders.
    std::ofstream(marker, std::ios::binary | std::ios::trunc) << "other";
    menus->SetMenuState(MenuManager::kMainMenuState);
    RenderMenus();
    menus->GetMainMenu()->Render(gEngine->GetGraphicsEngine()->GetCanvas());
    menus->GetMainMenu()->Render(gEngine->GetGraphicsEngine()->GetCanvas());
    const std::vector<char> kept = ReadMainMenuFile(marker);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "other");
}

TEST_F(MainMenuTest, AnImportThatFindsNoCharactersIsMarkedDoneAndShowsNothing)
{
    StartOnMenus();
    gEngine->GetOptions()->SetBool(Options::importedCharacters, false);
    menus->SetMenuState(MenuManager::kMainMenuState);
    RenderMenus();
    MenuMainMenu* main = menus->GetMainMenu();
    // Equal versions need three updates; the fourth leaves room for the import.
    for (int i = 0; i < 4; ++i)
        main->Update();
    EXPECT_TRUE(main->AreChecksDone());
    // The option is set although nothing was imported, so an empty search counts as done.
    EXPECT_TRUE(gEngine->GetOptions()->GetBool(Options::importedCharacters));
    EXPECT_EQ(main->GetImportBox(), nullptr);
}

} // namespace
} // namespace GAME
