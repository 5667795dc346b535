#include "Game/Rules/GameLibrary.h"

#include "Game/Characters/ActivityManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void InitializeObjects()
{
    if (!gGameEngine)
        gGameEngine = new GameEngine();
}

void ShutdownObjects()
{
    ActivityManager::Destroy();
    delete gGameEngine;
    gGameEngine = nullptr;
}

} // namespace GAME
