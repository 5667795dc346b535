#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// The bytes that the calling user may still write on the file system that
// holds the path (either separator). False when the path cannot be
// examined.
bool GetDiskFreeSpaceForUser(const std::string& path, uint64_t& bytes);

} // namespace GAME
