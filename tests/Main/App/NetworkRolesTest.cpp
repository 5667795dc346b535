/*
 * Runs the game object through its network roles and checks that the engine, the rules and the
 * installed controller agree after each change. The first test covers startup and shutdown; the
 * second goes through client, server and stub in turn, using recorded calls to see the state in
 * the middle of a switch. Both work through the globals gEngine and gGameEngine, which are valid
 * only between StartGame and the shutdown.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "Main/App/NetworkControllerStub.h"
#include "Main/App/NetworkPacketCreator.h"
#include "Support/ProgramFixture.h"
#include "Support/RecordingCalls.h"

namespace GAME {
namespace {

using NetworkRolesTest = ProgramFixture;

GameInfo Info(bool multiPlayer, bool server)
{
    GameInfo info;
    info.SetIsMultiPlayer(multiPlayer);
    info.SetIsServer(server);
    return info;
}

TEST_F(NetworkRolesTest, TheProgramStartsAsASinglePlayer)
{
    TestGame* started = StartGame();
    EXPECT_NE(dynamic_cast<NetworkControllerStub*>(started->GetNetworkController()), nullptr);
    EXPECT_EQ(gEngine->GetNetworkController(), started->GetNetworkController());
    EXPECT_NE(dynamic_cast<NetworkPacketCreator*>(gEngine->GetNetPacketCreator()), nullptr);
    EXPECT_FALSE(gEngine->IsNetworkEnabled());
    EXPECT_TRUE(gGameEngine->IsServerOrSingle());

    started->Shutdown();
    // Only Shutdown has run at this point, so the engine and the game object can still be queried
    // for what they let go of.
    EXPECT_EQ(gEngine->GetNetworkController(), nullptr) << "taken back before deletion";
    EXPECT_EQ(gEngine->GetNetPacketCreator(), nullptr);
    EXPECT_EQ(started->GetNetworkController(), nullptr);
    StopGame(false);
}

// Each switch installs its controller in the engine, switches the engine and only then the
// rules; the controllers are made once and keep their identity across switches.
TEST_F(NetworkRolesTest, TheEngineSwitchesBeforeTheRules)
{
    TestGame* started = StartGame();
    // Kept from startup so that the later return to single-player can be checked against this very
    // object.
    NetworkControllerBase* const stub = started->GetNetworkController();
    std::map<std::string, NetworkControllerBase*> controllers;

    struct Case
    {
        const char* name;
        GameInfo info;
        void (Game::*switchRole)();
        bool isClient;
        bool isServer;
    };
    // The stub row sets the server flag without multiplayer, which shows that the server flag
    // alone does not make a server.
    const Case cases[] = {
        {"Client", Info(true, false), &Game::SetAsNetworkClient, true, false},
        {"Server", Info(true, true), &Game::SetAsNetworkServer, false, true},
        {"Stub", Info(false, true), &Game::SetAsNetworkStub, false, false},
    };
    for (const Case& c : cases) {
        // Each role is entered twice in a row, first by the direct call and then through
        // InitializeNetwork while already in that role.
        for (bool throughInitialize : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughInitialize ? " through InitializeNetwork" : ""));
            const std::string engineCall = std::string("Engine::SetAsNetwork") + c.name;
            const std::string rulesCall = std::string("GameEngine::SetAsNetwork") + c.name;
            RecordingCalls calls;
            // Both flags start false and are set only inside the observer, so a call that never
            // happens fails the test too.
            bool rulesStillOldRole = false;
            bool controllerInstalledFirst = false;
            // Sampled before the switch for the observer to compare with. On the first client pass
            // it is true, must still be true during the engine call, and is false once the rules
            // have switched. Where the value is the same before and after, the recorded call order
            // carries the check.
            const bool wasServerOrSingle = gGameEngine->IsServerOrSingle();
            calls.SetObserver([&](const std::string& call) {
                if (call == engineCall)
                    rulesStillOldRole = gGameEngine->IsServerOrSingle() == wasServerOrSingle;
                else if (call == rulesCall)
                    controllerInstalledFirst = gEngine->GetNetworkController() == started->GetNetworkController() &&
                                               gEngine->IsNetworkClient() == c.isClient &&
                                               gEngine->IsNetworkServer() == c.isServer;
            });
            if (throughInitialize)
                started->InitializeNetwork(c.info);
            else
                (started->*c.switchRole)();

            // The comparison is exact and ordered: one engine call followed by one rules call,
            // even when the role is already active.
            EXPECT_EQ(calls.Only({engineCall.c_str(), rulesCall.c_str()}),
                      (std::vector<std::string>{engineCall, rulesCall}));
            EXPECT_TRUE(rulesStillOldRole);
            EXPECT_TRUE(controllerInstalledFirst);
            EXPECT_EQ(gGameEngine->IsServerOrSingle(), !c.isClient);
            NetworkControllerBase* current = started->GetNetworkController();
            EXPECT_EQ(current != nullptr && dynamic_cast<NetworkControllerClient*>(current) != nullptr, c.isClient);
            EXPECT_EQ(current != nullptr && dynamic_cast<NetworkControllerServer*>(current) != nullptr, c.isServer);
            EXPECT_EQ(current == stub, !c.isClient && !c.isServer);
            // The second switch to a role finds the same controller.
            auto [known, first] = controllers.emplace(c.name, current);
            // emplace leaves an existing entry alone, so on the second pass first is false and
            // known still holds the pointer from the first.
            EXPECT_TRUE(first || known->second == current);
        }
    }
    StopGame();
}

} // namespace
} // namespace GAME
