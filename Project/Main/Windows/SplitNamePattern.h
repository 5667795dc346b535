#pragma once

#include <string>

namespace GAME {

// Splits a texture-name pattern at its first '*' into the part before and the
// part after; without a '*' both parts are the whole pattern.
void SplitNamePattern(const std::string& pattern, std::string& prefix, std::string& suffix);

} // namespace GAME
