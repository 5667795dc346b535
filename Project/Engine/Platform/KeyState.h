#pragma once

namespace GAME {

// The toggle-and-held state of a key by its virtual-key code, in the shape
// the trapezoidal shadow fit reads it: 0 when the key is neither toggled on
// nor held. This layer answers 0 for every key, Caps Lock (0x14) included,
// so the fit's camera never freezes.
int GetKeyState(int virtualKey);

} // namespace GAME
