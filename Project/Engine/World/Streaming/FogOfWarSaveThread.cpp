/*
 * Saves one region's fog of war on a separate, named thread.
 */
#include "Engine/World/Streaming/FogOfWarSaveThread.h"

#include "Engine/World/Region.h"

namespace GAME {

void FogOfWarSaveThread::Run()
{
    SetThreadName(kThreadName);
    region->SaveFogOfWar();
}

} // namespace GAME
