#pragma once

#include <string>

namespace GAME {

// Shows the text in an error box titled "Fatal Error" (and on stderr) and,
// once the box is closed, ends the process with exit code -1. Static
// destructors do not run: other threads may still be working.
[[noreturn]] void FatalError(const std::u16string& text);

} // namespace GAME
