/*
 * Passes loader state changes to the game engine for sending out; without an engine they are
 * dropped.
 */
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServerPlayer.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

void NetworkRegionLoaderServerPlayer::ReportState(uint32_t player, NRLoaderState state)
{
    if (gGameEngine != nullptr)
        gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(player, state);
}

} // namespace GAME
