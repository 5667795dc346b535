#pragma once

#include <cstdint>

struct stat;

namespace GAME {

// Archive records (and the file system) carry file times as the Windows count
// of 100-nanosecond intervals since 1 January 1601, split into a low and a high
// word. These convert between that count and Unix time.

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeUnixEpochSeconds = 11644473600LL;

// Times before 1601 give 0; times past the end of the count saturate.
uint64_t UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds);
// The inverse; nanoseconds keep the count's 100 ns resolution.
void FileTimeToUnixTime(uint64_t fileTime, int64_t& seconds, uint32_t& nanoseconds);

inline uint32_t FileTimeLow(uint64_t fileTime) { return static_cast<uint32_t>(fileTime); }
inline uint32_t FileTimeHigh(uint64_t fileTime) { return static_cast<uint32_t>(fileTime >> 32); }
inline uint64_t MakeFileTime(uint32_t low, uint32_t high)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

// The last-write time a stat call reported.
uint64_t GetStatWriteTime(const struct ::stat& info);

} // namespace GAME
