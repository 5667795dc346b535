/*
 * Creates and destroys the packet set here, where its full definition is included and the header's
 * forward declaration is not enough.
 */
#include "Game/Protocol/GameEngineNetworkInterface.h"

#include "Game/Protocol/GameEngineNetworkPackets.h"

namespace GAME {

GameEngineNetworkInterface::GameEngineNetworkInterface()
    : packets(std::make_unique<GameEngineNetworkPackets>())
{
}

GameEngineNetworkInterface::~GameEngineNetworkInterface() = default;

} // namespace GAME
