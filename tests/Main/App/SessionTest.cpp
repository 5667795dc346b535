// Game sessions: entering play, asking to leave, the main loop's teardown,
// quitting, and the in-game interface's requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/Display.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Framework/Options.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Support/ProgramFixture.h"
#include "ScriptedVideoPlayer.h"
#include "Support/RecordingCalls.h"

namespace GAME {
namespace {

// Counts the events of one id while it lives.
class EventCounter : public EventHandlerInterface
{
public:
    // The constructor registers and the destructor unregisters, so a counter has to exist before
    // the call whose events it counts. A local one leaves the event manager before its storage
    // goes away.
    explicit EventCounter(unsigned id) : id(id) { EventManager::Get()->Register(id, this); }
    ~EventCounter() override { EventManager::Get()->UnRegister(id, this); }
    void HandleEvent(const GameEvent* /*event*/) override { ++count; }
    const char* GetHandlerTypeName() const override { return "EventCounter"; }

    // Kept for the destructor, which has to unregister under the id used to register.
    unsigned id;
    int count = 0;
};

// Walks the display's list and compares addresses only. The widget is never dereferenced, so the
// answer says whether the pointer is in the list, not whether the object behind it still lives.
bool IsWidget(DisplayWidget* widget)
{
    const Display& display = gEngine->GetDisplay();
    for (int i = 0; i < display.GetNumWidgets(); ++i)
        if (display.GetWidget(i) == widget)
            return true;
    return false;
}

class SessionTest : public ProgramFixture
{
protected:
    // A session as StartGame leaves it: an in-game interface made, not yet
    // one of the engine's widgets.
    InGameUI* MakeInGameUI()
    {
        // StartGame has to come first, because the constructor needs the game's cursor set. The
        // tests never delete the interface themselves after handing it to SetInGameUI.
        auto* ui = new InGameUI(game->GetCursorSet());
        game->SetInGameUI(ui);
        return ui;
    }
};

TEST_F(SessionTest, EnteringPlaySwapsMenusForTheInterfaceAndStartsTheRules)
{
    StartGame();
    InGameUI* ui = MakeInGameUI();
    EXPECT_EQ(gGameEngine->GetUI(), ui->GetPlayerHud());
    EXPECT_FALSE(IsWidget(ui));
    // Time is paused and rendering switched off so that the checks below see EnterPlayingMode undo
    // both, not a state that was already right.
    PauseGameTime();
    gGameEngine->SetRenderingEnabled(false, RenderingDisableLoadingScreen);
    EventCounter preRun(kPreRunEventId);
    // Made after the setup, just before the call under test, so that sound calls from starting the
    // game do not mix with the ones compared below.
    RecordingCalls calls;

    game->EnterPlayingMode(true);
    EXPECT_EQ(preRun.count, 1);
    EXPECT_FALSE(IsWidget(game->GetMenuManager()));
    // The menus leave the display but are not destroyed: the way back to the main menu needs the
    // same manager.
    EXPECT_NE(game->GetMenuManager(), nullptr);
    EXPECT_TRUE(IsWidget(ui));
    EXPECT_EQ(ui->GetTransparencyClearCount(), 1);
    EXPECT_FALSE(IsGameTimePaused());
    // The whole list is compared, so both order and number count: a second StartMusic, or music
    // before the ambient sound, fails the check.
    EXPECT_EQ(calls.Only({"SoundManager::UnPause", "Jukebox::StartAmbient", "Jukebox::StartMusic"}),
              (std::vector<std::string>{"SoundManager::UnPause", "Jukebox::StartAmbient", "Jukebox::StartMusic"}));
    EXPECT_EQ(gGameEngine->GetSuperPreRunCount(), 1);
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());
    EXPECT_TRUE(gGameEngine->IsGameEngineEnabled());
    EXPECT_FALSE(gGameEngine->IsMouseLocked());
}

TEST_F(SessionTest, OnlyAClientAsksTheServerForTheQuestState)
{
    StartGame();
    MakeInGameUI();
    game->EnterPlayingMode(true);
    // The first entry is made without the client role and the second with it, in one session, so
    // the role is the only thing that changes between the two answers.
    EXPECT_FALSE(QuestRepository::Get()->IsClientDataRequested());
    game->SetAsNetworkClient();
    game->EnterPlayingMode(true);
    EXPECT_TRUE(QuestRepository::Get()->IsClientDataRequested());
    game->SetAsNetworkStub();
}

TEST_F(SessionTest, EnteringPlayKeepsTheMenusWhenNotAskedToRemoveThem)
{
    StartGame();
    MakeInGameUI();
    game->EnterPlayingMode(false);
    EXPECT_TRUE(IsWidget(game->GetMenuManager()));
}

TEST_F(SessionTest, TheConsoleIsOnlyForSinglePlayerModGames)
{
    struct Case
    {
        bool multiPlayer;
        const char* mod;
        bool enabled;
    };
    // One row of the four expects the console. The third has the same mod as the second but is a
    // multiplayer game, so a mod alone is not enough.
    const Case cases[] = {{false, "", false}, {false, "MyMod", true}, {true, "MyMod", false}, {true, "", false}};
    StartGame();
    MakeInGameUI();
    for (const Case& c : cases) {
        // Both values must be set before EnterPlayingMode, which decides about the console. The
        // rows share one session, so after the second row has switched the console on, the third
        // shows that entering play also switches it off.
        gEngine->GetGameInfo().SetIsMultiPlayer(c.multiPlayer);
        gEngine->GetGameInfo().SetModName(c.mod);
        game->EnterPlayingMode(true);
        EXPECT_EQ(game->GetConsole()->IsEnabled(), c.enabled) << c.multiPlayer << " " << c.mod;
    }
}

TEST_F(SessionTest, AskingToLeaveQuietensTheGameAndKeepsTheFirstReason)
{
    StartGame();
    InGameUI* ui = MakeInGameUI();
    gEngine->GetGameInfo().SetModName("MyMod");
    game->EnterPlayingMode(true);
    // Without a console that is on at this point, finding it off after the request would prove
    // nothing.
    ASSERT_TRUE(game->GetConsole()->IsEnabled());
    // The settings checked at the end are first put into the opposite state, for example the HUD
    // hidden here and expected to be shown later.
    ui->SetShowHud(false);
    game->GetCursorSet()->Show(false);
    gGameEngine->SetShowDynamicObstacles(true);
    gEngine->CharacterDataLogEnable(true);
    gEngine->CharacterCommandLogEnable(true);
    gEngine->GetGraphicsEngine()->EnableStats(true);
    gEngine->GetSoundManager()->EnableStats(true);
    gEngine->GetPhysicsEngine()->EnableDebugging(true);
    QuestRepository::Get()->EnableDebugging(true);
    SetTimeScale(3.0f);
    // Changed in memory only and not saved by the test. The settings file is read back further
    // down.
    gEngine->GetOptions()->SetBool(Options::quickBuy, false);
    RecordingCalls calls;

    game->RequestExitToMainMenu("");
    // The request quietens the game at once but stays pending. The teardown itself waits for the
    // next pass of the main loop, and that pass clears the request.
    EXPECT_TRUE(game->IsExitToMainMenuRequested());
    EXPECT_FALSE(game->GetConsole()->IsEnabled());
    EXPECT_TRUE(gEngine->GetSoundManager()->IsPaused());
    EXPECT_FALSE(gEngine->GetSoundManager()->IsDistanceCheckEnabled());
    EXPECT_EQ(calls.Only({"SoundManager::FastPause", "Jukebox::EndEventMusic", "Jukebox::StopAmbient",
                          "Jukebox::StopMusic", "SoundManager::StopAll", "Jukebox::Clean"}),
              (std::vector<std::string>{"SoundManager::FastPause", "Jukebox::EndEventMusic", "Jukebox::StopAmbient",
                                        "Jukebox::StopMusic", "SoundManager::StopAll", "Jukebox::Clean"}));
    // The options the player changed in play are on disk.
    Options saved;
    // Loaded into a fresh object, so the value is not taken from the engine's options in memory.
    saved.Load(gEngine->GetNormalSettingsPath());
    EXPECT_FALSE(saved.GetBool(Options::quickBuy));
    EXPECT_TRUE(ui->IsHudShown());
    EXPECT_TRUE(game->GetCursorSet()->IsShown());
    EXPECT_FALSE(gGameEngine->GetShowDynamicObstacles());
    EXPECT_FALSE(gEngine->IsCharacterDataLogEnabled());
    EXPECT_FALSE(gEngine->IsCharacterCommandLogEnabled());
    EXPECT_FALSE(gEngine->GetGraphicsEngine()->AreStatsEnabled());
    EXPECT_FALSE(gEngine->GetSoundManager()->AreStatsEnabled());
    EXPECT_FALSE(QuestRepository::Get()->IsDebuggingEnabled());

    // No reason yet: the first one given is kept.
    game->RequestExitToMainMenu("tagMenuError15");
    game->RequestExitToMainMenu("tagMenuError16");
    game->RunPass();
    EXPECT_FALSE(game->IsExitToMainMenuRequested());
    {
        MenuMessageBox* shown = game->GetMenuManager()->GetMenuWindow().GetActiveMessageBox();
        ASSERT_NE(shown, nullptr) << "the reason is shown on the main menu";
        // The expected text comes from a second box built with the same tag, so the check holds
        // whatever text the tag stands for.
        EXPECT_EQ(shown->GetText(), MenuMessageBox(nullptr, nullptr, "tagMenuError15", false).GetText());
    }
}

TEST_F(SessionTest, TheLoopTearsTheSessionDownAndReturnsToTheMainMenu)
{
    StartGame();
    MakeInGameUI();
    game->EnterPlayingMode(true);
    // The menu state, the cursor and the quest are leftovers for the teardown to clear. They are
    // set after EnterPlayingMode so that entering play cannot have reset them.
    game->GetMenuManager()->SetMenuState(4);
    game->GetCursorSet()->SetCursor(9);
    QuestRepository::Get()->AddQuest(new Quest(1));
    game->RequestExitToMainMenu("tagMenuError15");
    // Made after the request, which calls StopAll itself, so that the StopAll counted below
    // belongs to the pass.
    RecordingCalls calls;
    game->RunPass();
    EXPECT_FALSE(game->IsExitToMainMenuRequested());
    EXPECT_EQ(game->GetInGameUI(), nullptr);
    EXPECT_EQ(gGameEngine->GetUI(), nullptr);
    EXPECT_EQ(gGameEngine->GetExitPlayingModeCount(), 1);
    EXPECT_FALSE(gGameEngine->IsGameEngineEnabled());
    EXPECT_TRUE(IsWidget(game->GetMenuManager()));
    EXPECT_EQ(game->GetMenuManager()->GetMenuState(), MenuManager::kMainMenuState);
    {
        MenuMessageBox* shown = game->GetMenuManager()->GetMenuWindow().GetActiveMessageBox();
        ASSERT_NE(shown, nullptr) << "the reason is shown on the main menu";
        EXPECT_EQ(shown->GetText(), MenuMessageBox(nullptr, nullptr, "tagMenuError15", false).GetText());
    }
    // The menus hear from their backdrop's camera again.
    EXPECT_EQ(gEngine->GetSoundManager()->GetEarsPosition().GetRegion(), game->GetMenuManager()->GetRegion());
    // Going back to the menus ends the session, not the program. Only without menus does the same
    // request end in quitting, as LeavingWithoutMenusQuits shows.
    EXPECT_FALSE(game->IsQuitRequested());
    EXPECT_GE(calls.Count("SoundManager::StopAll"), 1);
    EXPECT_EQ(game->GetCursorSet()->GetCursorKind(), 1);
    EXPECT_EQ(QuestRepository::Get()->GetNumQuests(), 0u);
}

TEST_F(SessionTest, AfterAWonGameTheMenusShowTheirWonState)
{
    StartGame();
    MakeInGameUI();
    game->EnterPlayingMode(true);
    // Has to be set before the pass, which tears the session down. This flag is what takes the
    // menus on from the main menu to the credits.
    gGameEngine->SetPlayerCompletedLevel(true);
    game->RequestExitToMainMenu("");
    game->RunPass();
    // The main menu at once, the won state at the menus' render in the same frame.
    EXPECT_EQ(game->GetMenuManager()->GetMenuWindow().GetActiveMessageBox(), nullptr);
    EXPECT_EQ(game->GetMenuManager()->GetMenuState(), MenuManager::kCreditsState);
    EXPECT_EQ(game->GetMenuManager()->GetPreviousState(), MenuManager::kMainMenuState);
}

TEST_F(SessionTest, LeavingWithoutMenusQuits)
{
    StartGame();
    MakeInGameUI();
    game->EnterPlayingMode(true);
    game->RequestExitToMainMenu("tagMenuError15");
    // Quit drops the menu manager at once while the request to leave is still pending. The next
    // pass then has no menus to return to, so it clears the request and the program is left
    // quitting.
    game->Quit();
    EXPECT_EQ(game->GetMenuManager(), nullptr);
    game->RunPass();
    EXPECT_TRUE(game->IsQuitRequested());
    EXPECT_FALSE(game->IsExitToMainMenuRequested());
}

TEST_F(SessionTest, ReplacingTheInterfaceTakesThePlayingOneOffTheWidgets)
{
    StartGame();
    InGameUI* first = MakeInGameUI();
    game->EnterPlayingMode(true);
    ASSERT_TRUE(IsWidget(first));
    // Counted while the first interface is on the display. Replacing it takes one widget off, and
    // the second is not added until play is entered, hence one fewer.
    const int widgets = gEngine->GetDisplay().GetNumWidgets();
    InGameUI* second = MakeInGameUI();
    EXPECT_EQ(gEngine->GetDisplay().GetNumWidgets(), widgets - 1);
    EXPECT_EQ(game->GetInGameUI(), second);
    EXPECT_EQ(gGameEngine->GetUI(), second->GetPlayerHud());
    // Null is allowed and also clears the rules' pointer, which would otherwise still name the old
    // interface's HUD.
    game->SetInGameUI(nullptr);
    EXPECT_EQ(gGameEngine->GetUI(), nullptr);
}

TEST_F(SessionTest, TheInterfacesRequestsEndInTheApplication)
{
    // Only the name and the flag passed to the scripted player are checked, so the content need
    // not be a real video.
    folder.WriteFile("install/Videos/KVOutro.bik", "video");
    ScriptedVideoPlayer* video = nullptr;
    StartGame({}, [&video](TestGame& made) {
        auto player = std::make_unique<ScriptedVideoPlayer>();
        // The game takes ownership through the unique_ptr. This raw pointer only observes the
        // player and must not be used once the game has let it go.
        video = player.get();
        made.SetVideoPlayer(std::move(player));
    });
    MakeInGameUI();
    // The requests go in through the rules' pointer, the way game code makes them, and are checked
    // at the application's end.
    GameUIInterface* ui = gGameEngine->GetUI();
    ui->ShowPicture("UI/Won.tex", 5000);
    EXPECT_NE(game->GetSplash(), nullptr);
    ui->PlayVideo("KVOutro.bik", false);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // opened.
    ASSERT_FALSE(video->opened.empty());
    EXPECT_EQ(video->opened.back().fileName, "KVOutro.bik");
    EXPECT_FALSE(video->opened.back().skippable);
}

} // namespace
} // namespace GAME
