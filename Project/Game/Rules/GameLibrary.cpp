/*
 * Ties the engine's lifetime to gGameEngine, whose null test makes repeated calls harmless.
 */
#include "Game/Rules/GameLibrary.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

extern "C" void InitializeObjects()
{
    if (gGameEngine != nullptr)
        return;
    gGameEngine = new GameEngine();
    // The pointer is set first, so code run from Initialize can already reach gGameEngine.
    gGameEngine->Initialize();
}

extern "C" void ShutdownObjects()
{
    if (gGameEngine == nullptr)
        return;
    gGameEngine->Shutdown();
    delete gGameEngine;
    gGameEngine = nullptr;
}

} // namespace GAME
