#pragma once

namespace GAME {

// The game library's two entry points, exported under plain names, called by
// the program around the engine's life: InitializeObjects creates gGameEngine
// and initialises it (once; a second call keeps the first), ShutdownObjects
// shuts it down, deletes it and clears the pointer (nothing while none exists).
extern "C" void InitializeObjects();
extern "C" void ShutdownObjects();

} // namespace GAME
