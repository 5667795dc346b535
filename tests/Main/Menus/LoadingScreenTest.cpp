#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/SaveEntry.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuMainMenu.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "MenuManagerFixture.h"

namespace GAME {
namespace {

// The loading screen on the real program headless: the play menu's choices are written into
// the manager and the game information as that screen would, then state 8 is asked for.
class LoadingScreenTest : public MenuManagerFixture
{
protected:
    void Choose(const std::string& name, GameDifficulty difficulty, int role = 0, const std::string& mod = "")
    {
        GameInfo& info = gEngine->GetGameInfo();
        info.SetPlayerInfo(name, std::string(), {}, 1, std::string(), true, 0, std::string());
        info.SetGender(true);
        info.SetLevelName(GetDefaultMapName());
        info.SetModName(mod);
        info.SetDifficulty(static_cast<unsigned>(difficulty));
        menus->GetPlayMenuChoices().networkRole = role;
        menus->SetMenuState(MenuManager::kLoadingState);
    }
    // The screen's state after each frame, repeats collapsed, until the menus leave the screen,
    // the screen goes or the frames run out; how many frames each state was seen in.
    std::vector<int> RunLoading(std::vector<int>* counts = nullptr, int frames = 600)
    {
        std::vector<int> seen;
        Pass();
        for (int i = 0; i < frames && MenusShown(); ++i) {
            LoadingScreen* screen = menus->GetLoadingScreen();
            if (screen == nullptr)
                break;
            Pass();
            screen = menus->GetLoadingScreen();
            const int state = screen != nullptr ? screen->GetState() : -1;
            if (seen.empty() || seen.back() != state) {
                seen.push_back(state);
                if (counts != nullptr)
                    counts->push_back(0);
            }
            if (counts != nullptr)
                ++counts->back();
            if (state == -1)
                break;
        }
        return seen;
    }
};

TEST_F(LoadingScreenTest, SinglePlayerFadesOutStartsTheGameFadesInAndLeavesTheMenus)
{
    StartOnMenus();
    Choose("Rowan", GameDifficultyNormal);
    std::vector<int> counts;
    const std::vector<int> states = RunLoading(&counts);
    const std::vector<int> expected = {1, 2, 3, 4, 5, 11, 12, 10};
    // State 4 may be over within one frame when the regions were loaded at once.
    std::vector<int> withoutWait = states;
    std::erase(withoutWait, 4);
    std::vector<int> expectedWithoutWait = expected;
    std::erase(expectedWithoutWait, 4);
    EXPECT_EQ(withoutWait, expectedWithoutWait);
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i] == LoadingScreen::kCountdown) {
            EXPECT_EQ(counts[i], 5) << "five updates in the countdown, the fifth starting the fade";
        }
    }

    EXPECT_FALSE(MenusShown());
    Player* hero = game->GetPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerName(), u"Rowan") << "a hero made for the name chosen";
    EXPECT_TRUE(hero->IsInWorld());
    EXPECT_TRUE(gGameEngine->IsGameEngineEnabled());
    // The screen stays the manager's child while the game runs.
    ASSERT_NE(menus->GetLoadingScreen(), nullptr);
    EXPECT_EQ(menus->GetLoadingScreen()->GetState(), LoadingScreen::kDone);
    EXPECT_LT(menus->GetLoadingScreen()->GetOverlayAlpha(), 0.0f) << "nothing drawn in state 10";
}

TEST_F(LoadingScreenTest, ASavedGameOfAnotherDifficultyIsNotTakenANewHeroIsMade)
{
    StartOnMenus();
    ASSERT_TRUE(game->CreateNewCharacter(u"Rowan", PlayerCharacterClassWarrior, GetDefaultMapName(), "", 0,
                                         GameDifficultyNormal));
    Choose("Rowan", GameDifficultyEpic);
    RunLoading();
    LoadingScreen* screen = menus->GetLoadingScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSavedGame().characterName, "Rowan");
    EXPECT_EQ(screen->GetSavedGame().difficulty, GameDifficultyEpic);
    std::vector<SaveEntry> entries;
    game->ListCharacters(entries);
    int atEpic = 0;
    for (const SaveEntry& entry : entries)
        atEpic += entry.characterName == "Rowan" && entry.difficulty == GameDifficultyEpic;
    EXPECT_EQ(atEpic, 1);
}

struct LoadingFailure
{
    const char* what;
    const char* name;
    int role;
    int failedState;
    int menuState;
    // Pieces of the text the next screen shows in a box; none: no box.
    std::vector<std::string> said;
};

void PrintTo(const LoadingFailure& failure, std::ostream* out)
{
    *out << failure.what;
}

const LoadingFailure kLoadingFailures[] = {
    // No folder can have that name: no hero is made, so none starts.
    {"no hero", "bad/name", 0, LoadingScreen::kBackToPlayMenu, MenuManager::kCampaignPlayMenuState,
     {"No saved game of the character \"bad/name\" was found, and none could be made."}},
    // Nothing was started, so there is nothing to tell.
    {"an unknown role", "Rowan", 7, LoadingScreen::kIllegal, MenuManager::kMainMenuState, {}},
};

class LoadingScreenFailureTest : public LoadingScreenTest, public ::testing::WithParamInterface<LoadingFailure>
{
};

// Back on the menus, the next screen says why the game did not start, as
// "/play" does on its way out, and the player may go on from there.
TEST_P(LoadingScreenFailureTest, GoesBackToThePlayMenuOrTheMainMenuSayingWhy)
{
    const LoadingFailure& entry = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnMenus());
    Choose(entry.name, GameDifficultyNormal, entry.role);
    const std::vector<int> states = RunLoading(nullptr, 200);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[states.size() - 2], entry.failedState);
    EXPECT_EQ(states.back(), -1) << "the switch deleted the screen";
    EXPECT_EQ(menus->GetMenuState(), entry.menuState);
    EXPECT_TRUE(MenusShown());
    EXPECT_EQ(game->GetPlayer(), nullptr);
    EXPECT_FALSE(gGameEngine->IsGameLoading());
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());

    Pass();
    MenuWindow* screen = menus->GetMenuWindow().GetChildren().empty()
                             ? nullptr
                             : menus->GetMenuWindow().GetChildren().back()->GetWindow();
    ASSERT_NE(screen, nullptr);
    MenuMessageBox* box = screen->GetActiveMessageBox();
    EXPECT_TRUE(menus->GetPendingFailureText().empty()) << "shown once";
    if (entry.said.empty()) {
        EXPECT_EQ(box, nullptr);
        return;
    }
    ASSERT_NE(box, nullptr);
    const std::string text = Utf16ToUtf8(box->GetText());
    for (const std::string& piece : entry.said)
        EXPECT_NE(text.find(piece), std::string::npos) << text;
    EXPECT_EQ(screen->GetChildren().back(), box) << "over the screen, taking its clicks";

    // OK closes it and leaves the player on the screen.
    box->OnButtonEvent(box->GetOkButton());
    Pass();
    EXPECT_EQ(screen->GetActiveMessageBox(), nullptr);
    EXPECT_EQ(menus->GetMenuState(), entry.menuState);
    EXPECT_EQ(game->GetExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingScreenFailureTest, ::testing::ValuesIn(kLoadingFailures),
                         [](const ::testing::TestParamInfo<LoadingFailure>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += name.empty() || c[-1] != ' ' ? *c : static_cast<char>(std::toupper(*c));
                             return name;
                         });

// The menus' way in with the levels archive cut in half: Next on the play
// menu, the loading screen, and back on the play menu the message "/play"
// gives on its way out; OK closes it and the program goes on.
TEST_F(LoadingScreenTest, ADamagedArchiveIsNamedOnThePlayMenuAfterNext)
{
    const std::filesystem::path demo = InstallDemo();
    const std::filesystem::path archive = demo / "Resources/Levels.arc";
    std::filesystem::resize_file(archive, std::filesystem::file_size(archive) / 2);
    Registry::WriteString(kBaseGameKey, kVersionValue, "1.30");
    StartGame({}, [this](TestGame& program) { program.clock = &clock; });
    menus = game->GetMenuManager();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(game->CreateNewCharacter(u"Rowan", PlayerCharacterClassWarrior, GetDefaultMapName(), "", 0,
                                         GameDifficultyNormal));

    menus->SetMenuState(MenuManager::kCampaignPlayMenuState);
    for (int i = 0; i < 5; ++i)
        Pass();
    MenuPlayMenu* play = menus->GetPlayMenu();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->GetNextButton()->IsVisible()) << "the listed hero is chosen";
    play->OnButtonEvent(play->GetNextButton());
    Pass();
    ASSERT_NE(menus->GetLoadingScreen(), nullptr);
    PassUntil([this] { return menus->GetPlayMenu() != nullptr; });
    play = menus->GetPlayMenu();
    ASSERT_NE(play, nullptr) << "back on the play menu";
    Pass();
    MenuMessageBox* box = play->GetActiveMessageBox();
    ASSERT_NE(box, nullptr) << "the failure is told";
    const std::string text = Utf16ToUtf8(box->GetText());
    for (const std::string piece : {"The world \"Levels/World/World01.map\" cannot be loaded: the archive \"",
                                    "Levels.arc\" cannot be read (damaged or cut short)."})
        EXPECT_NE(text.find(piece), std::string::npos) << text;
    EXPECT_EQ(text, game->GetStartFailure()) << "word for word what \"/play\" says";

    box->OnButtonEvent(box->GetOkButton());
    Pass();
    EXPECT_EQ(play->GetActiveMessageBox(), nullptr);
    EXPECT_EQ(menus->GetPlayMenu(), play);
    EXPECT_TRUE(MenusShown());
    EXPECT_EQ(game->GetExitCode(), 0);
    EXPECT_FALSE(menus->HasQuickPlayFailed());
}

TEST_F(LoadingScreenTest, TheOverlayFadesInFifteenHundredMillisecondsAndAnAbortKeepsItBlack)
{
    StartOnMenus();
    Choose("Rowan", GameDifficultyNormal, 1);
    Pass(0);
    LoadingScreen* screen = menus->GetLoadingScreen();
    ASSERT_NE(screen, nullptr);
    game->RunPass();
    ASSERT_EQ(screen->GetState(), LoadingScreen::kFadeOut);
    clock.Advance(750);
    EXPECT_NEAR(screen->GetOverlayAlpha(), 0.5f, 0.05f);
    for (int i = 0; i < 40 && screen->GetState() != LoadingScreen::kConnect; ++i)
        Pass();
    ASSERT_EQ(screen->GetState(), LoadingScreen::kConnect) << "a client waits for its server";
    for (int i = 0; i < 10; ++i)
        Pass();
    EXPECT_EQ(screen->GetState(), LoadingScreen::kConnect);

    // A failed connect goes back to the screen before the loading screen.
    const GameEvent_NetworkFailure failure("NetworkProblem", true, "");
    EventManager::Get()->Send(&failure, kNetworkFailureEventId);
    EXPECT_TRUE(screen->IsAborted());
    EXPECT_FLOAT_EQ(screen->GetOverlayAlpha(), 1.0f);
    EXPECT_FALSE(gGameEngine->IsGameLoading());
    screen->Update();
    EXPECT_EQ(screen->GetState(), LoadingScreen::kConnect) << "the machine stops";
    EXPECT_EQ(menus->GetPendingMessage(), "tagMenuError14");
    Pass();
    EXPECT_EQ(menus->GetLoadingScreen(), nullptr);
    ASSERT_NE(menus->GetMainMenu(), nullptr);
    EXPECT_EQ(menus->GetMainMenu()->GetQueuedMessage(), "tagMenuError14");
}

} // namespace
} // namespace GAME
