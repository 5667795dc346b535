#pragma once

namespace GAME {

// The game library's two entry points, called by the program around the
// engine's life: InitializeObjects creates gGameEngine (once; a second call
// keeps the first), ShutdownObjects deletes it and clears the pointer.
void InitializeObjects();
void ShutdownObjects();

} // namespace GAME
