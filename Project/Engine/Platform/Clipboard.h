#pragma once

#include <string>

namespace GAME {

// The system clipboard's plain text; empty when the clipboard cannot be read
// (no video subsystem) or holds no text.
std::u16string GetClipboardText();
// False when the clipboard cannot be written.
bool SetClipboardText(const std::u16string& text);

} // namespace GAME
