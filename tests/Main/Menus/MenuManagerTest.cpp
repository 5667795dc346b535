/*
 * Drives the menu manager through the running program. SetMenuState only records a request, and
 * the next render swaps the current screen for the requested one, so the tests alternate between
 * requesting, rendering and looking at the result. A connection failure arrives as an event and
 * leaves both a request and a pending message, which the next suitable screen takes over. Timed
 * behaviour runs on the fixture's clock, so the length of a fade is counted in Pass calls.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Display/Display.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/World/Region.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuMainMenu.h"
#include "Main/Menus/MenuOptionsMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Engine/Core/TimeSystem.h"
#include "MenuManagerFixture.h"

namespace GAME {
namespace {

using MenuManagerTest = MenuManagerFixture;

// Screens are recognised by their dynamic type among the menu window's children, so an old main
// menu left behind by a switch would raise the count to 2.
int CountMainMenus(MenuManager& menus)
{
    const auto& children = menus.GetMenuWindow().GetChildren();
    return static_cast<int>(std::count_if(children.begin(), children.end(), [](MenuControl* child) {
        return dynamic_cast<MenuMainMenu*>(child) != nullptr;
    }));
}

TEST_F(MenuManagerTest, OpensOnTheMainMenuOverTheBackdrop)
{
    StartOnMenus();
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kMainMenuState);
    // No other screen has been shown yet, so the previous state is the main menu as well.
    EXPECT_EQ(menus->GetPreviousState(), MenuManager::kMainMenuState);
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kNoRequest);
    ASSERT_NE(menus->GetMainMenu(), nullptr);
    EXPECT_EQ(CountMainMenus(*menus), 1);
    EXPECT_TRUE(MenusShown());

    // The backdrop: its own region over (0,0,0)-(100,100,100), the camera looking at the scene.
    ASSERT_NE(menus->GetRegion(), nullptr);
    const ABBox& box = menus->GetRegion()->GetBoundingBox();
    // The box holds a centre and half extents, so its lower bound is centre minus half and its
    // upper bound centre plus half: a centre of 50 with a half extent of 50 spans 0 to 100.
    EXPECT_FLOAT_EQ(box.centre.x - box.halfExtents.x, 0.0f);
    EXPECT_FLOAT_EQ(box.centre.y + box.halfExtents.y, 100.0f);
    const Camera& camera = menus->GetCamera();
    // The angle of 28.842 degrees is about 0.5034 radians, and the factor brings it down to about
    // 0.3775.
    EXPECT_NEAR(camera.GetFOV(), 28.842f * 3.14159265f / 180.0f * 0.7500018f, 1e-6f);
    EXPECT_FLOAT_EQ(camera.GetNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetFarPlane(), 50.0f);
    EXPECT_NEAR(camera.GetCoords().origin.x, 3.054f, 1e-5f);
    EXPECT_NEAR(camera.GetCoords().origin.z, 12.088f, 1e-5f);
    // Facing the target.
    const Vec3 toTarget = (Vec3(1.641f, 1.259f, -0.052f) - Vec3(3.054f, 0.474f, 12.088f)).Unit();
    const Vec3 facing = camera.GetCoords().zAxis;
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // roughly 2.6 degrees. The absolute value accepts a z axis that points either towards the
    // target or away from it.
    EXPECT_GT(std::fabs(facing.x * toTarget.x + facing.y * toTarget.y + facing.z * toTarget.z), 0.999f);
}

TEST_F(MenuManagerTest, ARequestWaitsForTheRenderAndTheLastOneOfAFrameWins)
{
    StartOnMenus();
    MenuMainMenu* first = menus->GetMainMenu();
    // Both requests fall before the same render, so the second replaces the first and the options
    // screen is never made.
    menus->SetMenuState(MenuManager::kOptionsState);
    menus->SetMenuState(MenuManager::kMainMenuState);
    menus->Update();
    EXPECT_EQ(menus->GetMainMenu(), first) << "an update switches nothing";
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kMainMenuState);

    // After this render the pointer in first no longer belongs to the shown menu, because asking
    // for the current state also rebuilds the screen.
    RenderMenus();
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kNoRequest);
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kMainMenuState);
    EXPECT_EQ(CountMainMenus(*menus), 1) << "one screen made, the old one gone";
    EXPECT_EQ(menus->GetMenuWindow().GetChildren().size(), 1u);

    // The main menu goes; the options screen is the only one.
    menus->SetMenuState(MenuManager::kOptionsState);
    RenderMenus();
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kOptionsState);
    EXPECT_EQ(menus->GetPreviousState(), MenuManager::kMainMenuState);
    EXPECT_EQ(menus->GetMainMenu(), nullptr);
    // This must stop the test on an empty list, since calling front() on one is undefined.
    ASSERT_EQ(menus->GetMenuWindow().GetChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<MenuOptionsMenu*>(menus->GetMenuWindow().GetChildren().front()), nullptr);
}

// The reasons are matched exactly, including case: "Banned" has its own message, while "banned"
// falls to the general tagMenuError08 like an unknown reason.
TEST_F(MenuManagerTest, ConnectionFailureReasonsBecomeMessages)
{
    const struct
    {
        const char* reason;
        const char* tag;
    } cases[] = {
        {"Banned", "tagMenuError16"},
        {"ModOrMapMismatch", "xtagMenuError10"},
        {"Password", "tagMenuError20"},
        {"Version", "tagMenuError32"},
        {"InternetUnavailable", "tagMenuError11"},
        {"InternetTempUnavailable", "tagMenuError12"},
        {"InternetUnknownError", "tagMenuError13"},
        {"NetworkProblem", "tagMenuError14"},
        {"banned", "tagMenuError08"},
        {"", "tagMenuError08"},
        {"Something", "tagMenuError08"},
    };
    for (const auto& entry : cases)
        EXPECT_STREQ(MenuManager::GetConnectionFailureTag(entry.reason), entry.tag) << entry.reason;
}

TEST_F(MenuManagerTest, AConnectionFailureGoesBackPlaysOrShowsTheScreenAgainWithItsMessageOnce)
{
    StartOnMenus();
    menus->SetMenuState(MenuManager::kLanListState);
    RenderMenus();
    // The go-back case below needs a previous state that differs from the current one, here the
    // main menu behind the LAN list.
    ASSERT_EQ(menus->GetPreviousState(), MenuManager::kMainMenuState);

    // Go back: the state before, which shows the message once.
    const GameEvent_NetworkFailure back("Password", true, "");
    // The manager reacts before Send returns, so the message and the request can be checked
    // straight away.
    EventManager::Get()->Send(&back, kNetworkFailureEventId);
    EXPECT_EQ(menus->GetPendingMessage(), "tagMenuError20");
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kMainMenuState);
    RenderMenus();
    ASSERT_NE(menus->GetMainMenu(), nullptr);
    // Building the screen moves the message from the manager to the new menu, which leaves the
    // manager's copy empty.
    EXPECT_EQ(menus->GetMainMenu()->GetQueuedMessage(), "tagMenuError20");
    EXPECT_TRUE(menus->GetPendingMessage().empty());
    menus->SetMenuState(MenuManager::kMainMenuState);
    RenderMenus();
    EXPECT_TRUE(menus->GetMainMenu()->GetQueuedMessage().empty()) << "shown once only";

    // "Play": the campaign play menu.
    const GameEvent_NetworkFailure play("NetworkProblem", false, "Play");
    EventManager::Get()->Send(&play, kNetworkFailureEventId);
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kCampaignPlayMenuState);
    EXPECT_EQ(menus->GetPendingMessage(), "tagMenuError14");

    // Anything else: the current screen again.
    const GameEvent_NetworkFailure again("Banned", false, "");
    // The request from "Play" was not rendered, so the main menu is still the current screen and
    // is requested again. The new message also replaces tagMenuError14, as the last check shows.
    EventManager::Get()->Send(&again, kNetworkFailureEventId);
    EXPECT_EQ(menus->GetRequestedState(), MenuManager::kMainMenuState);

    // The credits keep the message for a later screen.
    menus->SetMenuState(MenuManager::kCreditsState);
    RenderMenus();
    EXPECT_EQ(menus->GetPendingMessage(), "tagMenuError16");
}

TEST_F(MenuManagerTest, TheQuitFlagEndsTheProgramAtTheNextRender)
{
    StartOnMenus();
    menus->quitRequested = true;
    // Raising the flag does nothing by itself; the render is what acts on it.
    EXPECT_FALSE(game->IsQuitRequested());
    RenderMenus();
    EXPECT_TRUE(game->IsQuitRequested());
    EXPECT_EQ(game->GetMenuManager(), nullptr);
    // The manager is gone after that render, so the fixture's pointer would dangle if it were
    // kept.
    menus = nullptr;
}

TEST_F(MenuManagerTest, WithInputDisabledEventsFallThrough)
{
    StartOnMenus();
    MenuMainMenu* main = menus->GetMainMenu();
    ASSERT_NE(main, nullptr);
    const Rect& button = main->GetButton(5)->GetPosition();
    InputDevice::MouseEvent down{};
    down.type = 1;
    // The click aims at the middle of the button. The same event is sent with input off and then
    // on, which shows that the first was refused because of the switch and not because it missed.
    down.x = button.x + button.width / 2;
    down.y = button.y + button.height / 2;
    menus->SetInputEnabled(false);
    EXPECT_FALSE(menus->HandleMouseEvent(down));
    InputDevice::ButtonEvent key{};
    EXPECT_FALSE(menus->HandleKeyEvent(key));
    menus->SetInputEnabled(true);
    EXPECT_TRUE(menus->HandleMouseEvent(down)) << "the main menu takes a click on its button";
}

TEST_F(MenuManagerTest, CustomMapsAreTheFoldersWithTheirMapsOrTheCampaignMap)
{
    StartOnMenus();
    namespace fs = std::filesystem;
    const fs::path root = Game::GetMyGamesFolder() + "CustomMaps";
    // Isles yields one entry for each of its two .map files and none for notes.txt. Empty has no
    // map and is listed with the campaign map, while loose.map lies outside a folder and is left
    // out.
    fs::create_directories(root / "Isles/Resources/Levels");
    std::ofstream(root / "Isles/Resources/Levels/North.map") << "x";
    std::ofstream(root / "Isles/Resources/Levels/South.map") << "x";
    std::ofstream(root / "Isles/Resources/Levels/notes.txt") << "x";
    fs::create_directories(root / "Empty");
    std::ofstream(root / "loose.map") << "x";

    std::vector<std::pair<std::string, std::string>> maps;
    menus->GetCustomMaps(maps);
    // Directory order is not specified, so the entries are sorted before they are compared.
    std::sort(maps.begin(), maps.end());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Empty", "Levels/World/World01.map"},
        {"Isles", "Levels/North.map"},
        {"Isles", "Levels/South.map"},
    };
    EXPECT_EQ(maps, expected);
    // The display name keeps only the file part of the path: "Levels/North.map" in Isles becomes
    // "Isles ~ North.map".
    EXPECT_EQ(MenuManager::GetCustomMapDisplayName(expected[1]), u"Isles ~ North.map");
    EXPECT_EQ(MenuManager::GetCustomMapDisplayName({"Plain", "Top.map"}), u"Plain ~ Top.map");
}

TEST_F(MenuManagerTest, TheCreditsTurnTheLightToNightAndLeavingThemBackToDayOverEightSeconds)
{
    StartOnMenus();
    EXPECT_FLOAT_EQ(menus->GetLightBlend(), 1.0f);
    menus->SetMenuState(MenuManager::kCreditsState);
    // This first frame carries out the switch, and the frames after it are the ones counted.
    // Eighty passes of 50 ms make 4 of the 8 seconds, so the blend has fallen from 1 to about 0.5;
    // the tolerance of 0.02 is worth 160 ms, about three frames.
    Pass();
    for (int i = 0; i < 80; ++i)
        Pass(50);
    EXPECT_NEAR(menus->GetLightBlend(), 0.5f, 0.02f) << "half way after four seconds";
    // Another 5 seconds bring the total past 8, so the blend must stop at 0 and not run below it.
    for (int i = 0; i < 100; ++i)
        Pass(50);
    EXPECT_FLOAT_EQ(menus->GetLightBlend(), 0.0f);

    menus->SetMenuState(MenuManager::kMainMenuState);
    Pass();
    for (int i = 0; i < 40; ++i)
        Pass(50);
    // Forty passes are 2 of the 8 seconds, so the way back has reached 2 / 8 = 0.25.
    EXPECT_NEAR(menus->GetLightBlend(), 0.25f, 0.02f);

    Color palette[5];
    MenuManager::BlendPalette(0.0f, palette);
    EXPECT_EQ(palette[0], Color(0.15f, 0.2f, 0.4f, 1.0f));
    MenuManager::BlendPalette(1.0f, palette);
    EXPECT_EQ(palette[4], Color(0.0f, 0.0f, 0.0f, 1.0f));
    MenuManager::BlendPalette(0.5f, palette);
    // Blend 0 gives the night colours and 1 the day colours; halfway is their mean, here (0.086 +
    // 0.43) / 2 = 0.258.
    EXPECT_NEAR(palette[1].red, (0.086f + 0.43f) / 2.0f, 1e-6f);
}

TEST_F(MenuManagerTest, TheLoadingStateStopsTheMusicHidesTheBackdropAndStampsTheStart)
{
    StartOnMenus();
    Pass();
    EXPECT_NE(menus->GetMusic(), nullptr) << "the first update starts the music";
    // Moving the clock on makes a start time stamped before the loading state differ from the one
    // expected below.
    clock.Advance(12345);
    menus->SetMenuState(MenuManager::kLoadingState);
    RenderMenus();
    EXPECT_EQ(menus->GetMusic(), nullptr);
    EXPECT_FALSE(menus->IsMusicAllowed());
    EXPECT_FALSE(menus->IsBackdropVisible());
    EXPECT_NE(menus->GetLoadingScreen(), nullptr);
    EXPECT_EQ(gEngine->GetGameInfo().GetGameStartTime(), static_cast<unsigned>(GetMachineTime()));
    menus->Update();
    EXPECT_EQ(menus->GetMusic(), nullptr) << "no music while a game loads";

    // Back from the game: music again.
    menus->ReturnToMainMenu();
    EXPECT_TRUE(menus->IsMusicAllowed());
    // ReturnToMainMenu builds the menu at once, without waiting for a render as SetMenuState does.
    // The music comes back only with the next update.
    EXPECT_NE(menus->GetMainMenu(), nullptr);
    menus->Update();
    EXPECT_NE(menus->GetMusic(), nullptr);
}

} // namespace
} // namespace GAME
