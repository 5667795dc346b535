/*
 * Converts between Unix seconds with nanoseconds and 100 ns ticks, clamping on the way in, with a
 * stat adapter on top.
 */
#include "Engine/Files/ArchiveFileTime.h"

#include <sys/stat.h>

namespace GAME {

namespace {
constexpr uint64_t kTicksPerSecond = 10000000ULL;
}

uint64_t UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds)
{
    if (seconds < -kFileTimeUnixEpochSeconds)
        return 0;
    const uint64_t sinceEpoch = static_cast<uint64_t>(seconds + kFileTimeUnixEpochSeconds);
    // Subtracting one second's ticks first leaves room for the fraction added below, at most
    // 9999999, so neither the product nor the sum can wrap.
    if (sinceEpoch > (UINT64_MAX - kTicksPerSecond) / kTicksPerSecond)
        return UINT64_MAX;
    return sinceEpoch * kTicksPerSecond + (nanoseconds % 1000000000u) / 100u;
}

void FileTimeToUnixTime(uint64_t fileTime, int64_t& seconds, uint32_t& nanoseconds)
{
    seconds = static_cast<int64_t>(fileTime / kTicksPerSecond) - kFileTimeUnixEpochSeconds;
    nanoseconds = static_cast<uint32_t>(fileTime % kTicksPerSecond) * 100u;
}

uint64_t GetStatWriteTime(const struct ::stat& info)
{
    return UnixTimeToFileTime(info.st_mtim.tv_sec, static_cast<uint32_t>(info.st_mtim.tv_nsec));
}

} // namespace GAME
