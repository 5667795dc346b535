/*
 * Sets up networking and picks which of three controllers drives the session: a stub for single
 * player, a server or a client. InitializeNetwork makes the objects and passes control to one
 * SetAs method, which sets currentController and gives the role to the engine and, when present,
 * the rules engine. The game frame then updates whatever currentController points to.
 */
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/GameInfo.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "Main/App/NetworkControllerStub.h"
#include "Main/App/NetworkPacketCreator.h"

namespace GAME {

void Game::InitializeNetwork(const GameInfo& info)
{
    // Made once: a later call only picks the role again.
    if (packetCreator == nullptr) {
        // All three are made at once, so a later role change only swaps pointers. packetCreator
        // marks the set as made.
        clientController = new NetworkControllerClient();
        serverController = new NetworkControllerServer();
        singlePlayerController = new NetworkControllerStub();
        packetCreator = new NetworkPacketCreator();
    }
    gEngine->SetNetPacketCreator(packetCreator);

    if (!info.GetIsMultiPlayer())
        SetAsNetworkStub();
    else if (info.GetIsServer())
        SetAsNetworkServer();
    else
        SetAsNetworkClient();
    gEngine->Log(LogPriorityInfo, "Network Initialized.");
}

void Game::SetAsNetworkStub()
{
    // InitializeNetwork must have made the controllers before a role is set.
    currentController = singlePlayerController;
    gEngine->SetAsNetworkStub();
    gEngine->SetNetworkController(currentController);
    if (gGameEngine != nullptr)
        gGameEngine->SetAsNetworkStub();
}

void Game::SetAsNetworkClient()
{
    currentController = clientController;
    gEngine->SetAsNetworkClient();
    gEngine->SetNetworkController(currentController);
    if (gGameEngine != nullptr)
        gGameEngine->SetAsNetworkClient();
}

void Game::SetAsNetworkServer()
{
    currentController = serverController;
    gEngine->SetAsNetworkServer();
    gEngine->SetNetworkController(currentController);
    if (gGameEngine != nullptr)
        gGameEngine->SetAsNetworkServer();
}

} // namespace GAME
