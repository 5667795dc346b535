/*
 * Keeps what the region loaders share: the target, the player, and two progress states, one for
 * this machine and one reported by the other. Initialize enters the loader in the game engine's
 * list and destruction takes it out.
 */
#include "Game/Protocol/NetworkRegionLoaderBase.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

NetworkRegionLoaderBase::~NetworkRegionLoaderBase()
{
    if (gGameEngine != nullptr)
        gGameEngine->UnregisterNRLoader(this);
}

void NetworkRegionLoaderBase::StateChange(NRLoaderState reported)
{
    reportedState = reported;
}

bool NetworkRegionLoaderBase::IsDone() const
{
    return state == NRLoaderStateDone && reportedState == NRLoaderStateDone;
}

void NetworkRegionLoaderBase::Initialize(const WorldVec3& newTarget, uint32_t player)
{
    target = newTarget;
    playerId = player;
    if (gGameEngine != nullptr)
        gGameEngine->RegisterNRLoader(player, this);
}

} // namespace GAME
