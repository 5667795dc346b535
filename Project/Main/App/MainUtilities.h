#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// The registry value through which the program and its updater agree on
// who last owned the updater's mutex.
inline constexpr const char* kLastMutexOwnerValue = "LastMutexOwner";

// True for '/' and '\'.
bool IsPathSeparator(char c);

// The user's documents folder (the XDG documents folder), with '/'
// separators and no trailing one.
std::string GetMyDocumentsFolder();

// Deletes the folder and everything in it. Symbolic links inside are
// removed as links: nothing outside the folder is ever touched. A path that
// is itself a link loses only the link. Paths have no length limit. False
// when anything could not be deleted (what could be is gone).
bool DeleteDirectoryTree(const std::string& path);

// Equal without regard to ASCII case, '/' and '\' alike.
bool PathsEqual(std::string a, std::string b);
// Lower case with '\' separators.
std::string NormalizePath(const std::string& path);

// Settings values under the local machine's keys (Engine/Platform/Registry.h).
bool WriteRegistryDword(const std::string& keyPath, const std::string& valueName, uint32_t value);
bool SetLastMutexOwner(uint32_t owner);
// 0 when the value is missing or not a number.
uint32_t GetLastMutexOwner();

// Whether the system can commit more memory than it has: true while the
// kernel overcommits (vm.overcommit_memory 0 or 1), else whether its commit
// limit exceeds the physical memory.
bool IsPageFileLargerThanMemory();
// The rule above over given figures; an overcommit mode below 0 (unknown)
// counts as the kernel's default, 0.
bool IsCommitLimitAboveMemory(int overcommitMode, uint64_t commitLimit, uint64_t memoryTotal);

// 1 above 0, -1 below 0, 0 otherwise (NaN and -0 included).
float Sign(float value);

// printf into one of two buffers of this thread, used in turn, so a result
// stays valid until this thread's call after next. At most kFormatTempLength
// characters are kept; longer results are cut.
inline constexpr int kFormatTempLength = 1023;
const char* FormatTemp(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Decimal text, '-' for negative values.
std::u16string IntToWString(int value);

} // namespace GAME
