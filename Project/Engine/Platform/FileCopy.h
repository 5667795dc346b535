#pragma once

#include <string>

namespace GAME {

// Copies a regular file (either separator in both paths). An existing target,
// or a symbolic link in its place, is never overwritten: the copy fails
// instead. A copy that fails part-way leaves no target behind. The target's
// folder must exist.
bool CopyFileIfAbsent(const std::string& source, const std::string& target);

} // namespace GAME
