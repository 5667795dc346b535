#pragma once

#include "Support/XvfbDisplay.h"

namespace GAME {

// What an SDL window on an X display shows now, as the X server holds it (a TrueColor or
// DirectColor window of 24 or 32 bits): red, green, blue bytes, rows top first. Empty when it
// cannot be read (not on X, not shown, another kind of visual).
XwdScreen ReadShownWindow(void* sdlWindow);

} // namespace GAME
