/*
 * Saves one region's fog of war on its own thread.
 */
#include "Engine/World/FogOfWarSaveThread.h"

#include "Engine/World/Region.h"

namespace GAME {

void FogOfWarSaveThread::Run()
{
    SetThreadName(kThreadName);
    region->SaveFogOfWar();
}

} // namespace GAME
