#pragma once

namespace GAME {

// CRC-32 over the standard reflected table (polynomial 0xEDB88320), but
// started at 0 and returned without the final inversion: the caravan storage,
// quest and fog-of-war files and the version check store this value, so it
// must not be swapped for zlib's crc32. A length of 0 or less gives 0.
unsigned int Crc32(const unsigned char* data, int length);

} // namespace GAME
