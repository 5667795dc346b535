#pragma once

#include <cstdint>

namespace GAME {

// The machine's memory figures in bytes, read afresh on every call. A figure
// that does not fit 32 bits reads as 0xFFFFFFFF; an unknown one as 0.
uint32_t GetTotalPhysicalMemory();
uint32_t GetAvailPhysicalMemory();
// The address space of this process (its limit when one is set) and the part
// of it not yet in use.
uint32_t GetTotalVirtualMemory();
uint32_t GetAvailVirtualMemory();

// Always true: pointers are not probed.
bool IsMemoryValid(const void* address, unsigned size);

// One "Name: <number> kB" line of a /proc file such as "/proc/meminfo" or
// "/proc/self/status", in bytes; 0 when the file or the field is missing.
uint64_t ReadProcMemoryField(const char* path, const char* field);

} // namespace GAME
