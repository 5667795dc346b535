/*
 * Reports memory figures by parsing the text files under /proc and the process's resource limit.
 * Values are computed in 64 bits and narrowed only on return.
 */
#include "Engine/Core/MemoryStatus.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace GAME {

namespace {

uint32_t Saturate(uint64_t bytes)
{
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

// The user half of the x86-64 address space; a process limit narrows it.
uint64_t GetAddressSpaceSize()
{
    // This is 128 TiB, so the reported total saturates unless a limit below 4 GiB is set.
    uint64_t size = 1ull << 47;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && static_cast<uint64_t>(limit.rlim_cur) < size) {
        size = static_cast<uint64_t>(limit.rlim_cur);
    }
    return size;
}

} // namespace

uint64_t ReadProcMemoryField(const char* path, const char* field)
{
    std::ifstream in(path);
    if (!in)
        return 0;
    const size_t fieldLength = std::strlen(field);
    std::string line;
    while (std::getline(in, line)) {
        // The name must start the line and be followed by a colon, so "Cached" does not pick up
        // the "SwapCached:" line.
        if (line.size() <= fieldLength || line.compare(0, fieldLength, field) != 0 || line[fieldLength] != ':')
            continue;
        // strtoull skips the padding after the colon: "VmSize:    2048 kB" yields 2048, then
        // 2097152 bytes.
        const char* text = line.c_str() + fieldLength + 1;
        char* end = nullptr;
        unsigned long long value = std::strtoull(text, &end, 10);
        if (end == text)
            return 0;
        // The figures are in kB whenever a unit is given.
        if (std::strstr(end, "kB") != nullptr)
            value *= 1024;
        return value;
    }
    return 0;
}

uint32_t GetTotalPhysicalMemory()
{
    return Saturate(ReadProcMemoryField("/proc/meminfo", "MemTotal"));
}

uint32_t GetAvailPhysicalMemory()
{
    uint64_t available = ReadProcMemoryField("/proc/meminfo", "MemAvailable");
    // Kernels without MemAvailable read as 0 here; free memory plus buffers and page cache is a
    // rough substitute.
    if (available == 0) {
        available = ReadProcMemoryField("/proc/meminfo", "MemFree")
            + ReadProcMemoryField("/proc/meminfo", "Buffers")
            + ReadProcMemoryField("/proc/meminfo", "Cached");
    }
    return Saturate(available);
}

uint32_t GetTotalVirtualMemory()
{
    return Saturate(GetAddressSpaceSize());
}

uint32_t GetAvailVirtualMemory()
{
    const uint64_t total = GetAddressSpaceSize();
    const uint64_t used = ReadProcMemoryField("/proc/self/status", "VmSize");
    // Guards the unsigned subtraction, which would wrap to a huge figure if usage exceeded the
    // total.
    return Saturate(used < total ? total - used : 0);
}

bool IsMemoryValid(const void*, unsigned)
{
    return true;
}

} // namespace GAME
