// The program's own front end joins a game hosted on this machine: the networked player hosts
// the demo world over 127.0.0.1, and the program, on a copy of the demo with its own ports,
// goes Play -> Join -> LAN -> Next, finds the game in its LAN list and joins it from there.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/Display.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Platform/Registry.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuLanBrowser.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "Support/FakeClock.h"
#include "Support/LoopbackPorts.h"
#include "Support/PeerProcess.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

class LanJoinFromMenusTest : public ProgramFixture
{
protected:
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : server.Lines())
                std::printf("  server: %s\n", line.substr(0, 160).c_str());
        if (game != nullptr)
            StopGame();
        ProgramFixture::TearDown();
    }
    // The copy's settings with this test's ports: its own control and link ports, and its LAN
    // query sent to the hosted game's port.
    void UsePorts(const std::filesystem::path& demo)
    {
        const std::filesystem::path path = demo / "Settings" / "defaults.txt";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string settings = text.str();
        settings = std::regex_replace(settings, std::regex("networkListeningPort *= *[0-9]+"),
                                      "networkListeningPort = " + std::to_string(FindFreeUdpPort()));
        settings = std::regex_replace(settings, std::regex("networkFirstLinkPort *= *[0-9]+"),
                                      "networkFirstLinkPort = " + std::to_string(FindFreeUdpPort()));
        settings = std::regex_replace(settings, std::regex("networkQueryAddress *= *\"[^\"]*\""),
                                      "networkQueryAddress = \"127.0.0.1:" + std::to_string(serverPort) + "\"");
        std::ofstream(path, std::ios::trunc) << settings;
    }
    // Passes of the program until the condition holds, within a bound of real time.
    template <class Done>
    bool PassUntil(Done done, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            game->RunPass();
            clock.Advance(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool MenusShown(MenuManager* menus) const
    {
        const Display& display = gEngine->GetDisplay();
        for (int i = 0; i < display.GetNumWidgets(); ++i)
            if (display.GetWidget(i) == menus)
                return true;
        return false;
    }
    static MenuLanBrowser* LanList(MenuManager* menus)
    {
        for (MenuControl* child : menus->GetMenuWindow().GetChildren())
            if (auto* lan = dynamic_cast<MenuLanBrowser*>(child))
                return lan;
        return nullptr;
    }

    FakeClock clock;
    PeerProcess server;
    int serverPort = 0;
};

TEST_F(LanJoinFromMenusTest, PlayJoinLanListsTheHostedGameAndJoinsIt)
{
    serverPort = FindFreeUdpPort();
    server.program = NET_PEER;
    server.dataFolder = std::string(BUILD_ROOT) + "/demo";
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(serverPort), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--seconds", "240"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(60)));

    UsePorts(InstallDemo());
    Registry::WriteString(kBaseGameKey, kVersionValue, "1.30");
    StartGame({}, [this](TestGame& program) { program.clock = &clock; });
    MenuManager* menus = game->GetMenuManager();
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(game->CreateCharacterFromMenu(u"Guest", 0, true, 0, GameDifficultyNormal));

    // Play, Join, LAN, Next.
    menus->SetMenuState(MenuManager::kCampaignPlayMenuState);
    ASSERT_TRUE(PassUntil([&] { return menus->GetPlayMenu() != nullptr; }, 10));
    MenuPlayMenu* play = menus->GetPlayMenu();
    play->OnButtonEvent(play->GetRoleToggle(1));
    ASSERT_NE(play->GetNetworkToggle(0), nullptr);
    play->OnButtonEvent(play->GetNetworkToggle(0));
    ASSERT_TRUE(PassUntil([&] { return play->GetNextButton()->IsVisible(); }, 10));
    play->OnButtonEvent(play->GetNextButton());
    ASSERT_TRUE(PassUntil([&] { return LanList(menus) != nullptr; }, 10));
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kLanListState);

    // The hosted game answers the list's query.
    MenuLanBrowser* lan = LanList(menus);
    ASSERT_TRUE(PassUntil([&] { return lan->GetList()->GetNumRows() == 1; }, 30));
    lan->GetList()->SetSelectedRow(0);
    ASSERT_TRUE(PassUntil([&] { return lan->GetNextButton()->IsVisible(); }, 10));
    lan->OnButtonEvent(lan->GetNextButton());
    EXPECT_EQ(lan->GetQueuedMessage(), "");

    // The loading screen finishes the join and takes the menus away.
    ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    ASSERT_TRUE(PassUntil([&] { return !MenusShown(menus); }, 180))
        << "menu state " << menus->GetMenuState() << ", loading state "
        << (menus->GetLoadingScreen() != nullptr ? menus->GetLoadingScreen()->GetState() : -1);
    EXPECT_TRUE(gEngine->IsNetworkClient());
    EXPECT_TRUE(connection->IsConnectedToServer());
    EXPECT_NE(game->GetPlayer(), nullptr);
    EXPECT_TRUE(server.WaitForLine("handshake-done", std::chrono::seconds(10)));
}

} // namespace
} // namespace GAME
