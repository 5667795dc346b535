/*
 * Keeps the loading states, target and player of a region loader that loads nothing itself, and
 * handles its listing with the game engine.
 */
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

NetworkRegionLoaderBase::~NetworkRegionLoaderBase()
{
    if (gGameEngine != nullptr)
        gGameEngine->UnregisterNRLoader(this);
}

void NetworkRegionLoaderBase::Update(int /*milliseconds*/)
{
}

void NetworkRegionLoaderBase::SetRemoteState(NRLoaderState state)
{
    // Both are set because IsDone needs both, and no loading here would ever move localState.
    remoteState = state;
    localState = state;
}

bool NetworkRegionLoaderBase::IsDone() const
{
    return localState == NRLoaderStateDone && remoteState == NRLoaderStateDone;
}

void NetworkRegionLoaderBase::Initialize(const WorldVec3& newTarget, uint32_t player)
{
    if (gGameEngine != nullptr)
        gGameEngine->RegisterNRLoader(player, this);
    target = newTarget;
    playerId = player;
}

} // namespace GAME
