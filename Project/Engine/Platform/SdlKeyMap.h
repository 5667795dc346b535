#pragma once

#include <cstdint>

namespace GAME {

// SDL scancodes (the USB keyboard usage ids) and engine key codes. Keys that
// SDL reports under two scancodes map to one engine code; the way back gives
// the scancode that Linux keyboards report.

// 0 for scancodes without an engine key.
uint32_t SdlScancodeToKeyCode(int scancode);
// 0 (SDL's unknown scancode) for key codes that SDL cannot report.
int KeyCodeToSdlScancode(uint32_t key);

} // namespace GAME
