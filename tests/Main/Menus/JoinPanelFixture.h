#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Net/Matchmaking/ServerInfo.h"
#include "Main/App/Game.h"
#include "Main/App/NetworkPacketCreator.h"
#include "Main/Menus/MenuJoinPanel.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuListBox.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestFont.h"

namespace GAME {

// What the game lists need of the menu manager, recorded: the choices of
// the play menu, the game information, the states asked for and the
// installed custom maps.
class RecordingJoinHost : public PlayMenuHost
{
public:
    PlayMenuChoices& GetPlayMenuChoices() override { return choices; }
    GameInfo& GetPlayMenuGameInfo() override { return info; }
    void SetMenuState(int state) override { states.push_back(state); }
    Region* GetRegion() override { return nullptr; }
    void GetCustomMaps(std::vector<std::pair<std::string, std::string>>& maps) const override
    {
        maps.insert(maps.end(), customMaps.begin(), customMaps.end());
    }

    PlayMenuChoices choices;
    GameInfo info;
    std::vector<int> states;
    std::vector<std::pair<std::string, std::string>> customMaps;
};

// Servers the test lists; a vanished one is still a row but no server.
class ListedJoinPanel : public MenuJoinPanel
{
public:
    using MenuJoinPanel::MenuJoinPanel;

    void SetRowData(int row, ServerInfo* server) override
    {
        for (std::size_t i = 0; i < servers.size(); ++i)
            if (servers[i].get() == server)
                GetList()->SetRowData(row, static_cast<int>(i));
    }
    ServerInfo* GetServer(int row) override
    {
        const int index = GetList()->GetRowData(row);
        return vanished ? nullptr : servers.at(static_cast<std::size_t>(index)).get();
    }
    bool Connect(ServerInfo* server) override
    {
        connected.push_back(server);
        return true;
    }
    ServerInfo& List(const ServerInfo& server)
    {
        servers.push_back(std::make_unique<ServerInfo>(server));
        AddServer(servers.back().get());
        return *servers.back();
    }

    std::vector<std::unique_ptr<ServerInfo>> servers;
    std::vector<ServerInfo*> connected;
    bool vanished = false;
};

// A headless engine on the test's clock with the application object, the
// program's packet factory, a user folder inside the test's folder, the
// few texts whose arguments the tests read back and the test font in place
// of the lists' font.
class JoinPanelFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        const std::string texts = "tagMenuError23=Levels %d0 to %d1\n"
                                  "tagMenuError21=Map %t0 is not installed\n"
                                  "tagMultiplayer12=%d0 / %d1\n"
                                  "tagCharLevel=Level %d0\n"
                                  "tagWarrior=Warrior\n"
                                  "xtagGameSummary=%d0 games, %d1 players\n"
                                  "tagDefaultMap=Vorlund\n";
        WriteData("Text_EN/UI.txt", std::vector<uint8_t>(texts.begin(), texts.end()));
        // The lists' font is the tests' fixed-width one, so that what they draw can be read.
        WriteData("Fonts/Albertus MT Light.fnt", WriteTestFont());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        engine->SetNetPacketCreator(&packets);
        game = std::make_unique<Game>();
        gGame = game.get();
        host.choices.characterLevel = 20;
    }
    void TearDown() override
    {
        gGame = nullptr;
        game.reset();
        engine->SetNetPacketCreator(nullptr);
        EngineFixture::TearDown();
    }

    FakeClock clock;
    ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", folder.Path("docs").c_str()};
    NetworkPacketCreator packets;
    std::unique_ptr<Game> game;
    RecordingJoinHost host;
};

} // namespace GAME
