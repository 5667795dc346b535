/*
 * Helper functions for the program: deleting folder trees, comparing paths, keeping a shared
 * settings value, judging the system's memory limits and formatting short texts. They are
 * independent of one another apart from thin layers, such as PathsEqual over NormalizePath and the
 * mutex owner functions over the registry. DeleteDirectoryTree checks and opens the top folder,
 * lets EmptyFolder clear it recursively, and removes it last. FormatTemp alone keeps state between
 * calls, in buffers owned by the calling thread.
 */
#include "Main/App/MainUtilities.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "Engine/Core/MemoryStatus.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Platform/UserFolders.h"

namespace GAME {

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string GetMyDocumentsFolder()
{
    return UserFolders::GetDocumentsFolder();
}

namespace {

// Empties the folder open as `folder` (which this call closes): entries are
// examined without following links, sub-folders emptied through their own
// descriptors, so neither a link nor a long path leads anywhere else.
bool EmptyFolder(int folder)
{
    // On success the stream owns the descriptor and closedir releases it; only on failure must it
    // be closed here. The recursion keeps one descriptor open per level of depth.
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
        close(folder);
        return false;
    }
    bool ok = true;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent* entry = readdir(listing);
        if (entry == nullptr) {
            if (errno != 0)
                ok = false;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        // A link to a folder is not a folder here, because the status is that of the link itself;
        // it goes to the plain unlinkat below.
        if (S_ISDIR(status.st_mode)) {
            // A read-only folder could not lose its entries.
            if ((status.st_mode & S_IWUSR) == 0)
                fchmodat(folder, name.c_str(), status.st_mode | S_IWUSR | S_IXUSR, 0);
            const int child = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !EmptyFolder(child)) {
                ok = false;
                break;
            }
            // Works only on an empty folder, hence after the recursion.
            if (unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) {
                ok = false;
                break;
            }
        } else if (unlinkat(folder, name.c_str(), 0) != 0) {
            ok = false;
            break;
        }
    }
    closedir(listing);
    return ok;
}

} // namespace

bool DeleteDirectoryTree(const std::string& path)
{
    if (path.empty())
        return false;
    std::string systemPath = ToSystemPath(path);
    // With a trailing slash lstat would follow a link and report its target, and the link test
    // below would miss it. The size check keeps "/" intact.
    while (systemPath.size() > 1 && systemPath.back() == '/')
        systemPath.pop_back();
    struct stat status {};
    if (lstat(systemPath.c_str(), &status) != 0)
        return false;
    if (S_ISLNK(status.st_mode))
        return unlink(systemPath.c_str()) == 0;
    if (!S_ISDIR(status.st_mode))
        return false;
    if ((status.st_mode & S_IWUSR) == 0)
        chmod(systemPath.c_str(), status.st_mode | S_IWUSR | S_IXUSR);
    const int folder = open(systemPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 || !EmptyFolder(folder))
        return false;
    return rmdir(systemPath.c_str()) == 0;
}

// Compares text only: "Data/A" equals "data\a", but "a//b" differs from "a/b", and links or ".."
// are not resolved.
bool PathsEqual(std::string a, std::string b)
{
    return NormalizePath(a) == NormalizePath(b);
}

std::string NormalizePath(const std::string& path)
{
    std::string normalized = ToLowerAscii(path);
    for (char& c : normalized)
        if (c == '/')
            c = '\\';
    return normalized;
}

bool WriteRegistryDword(const std::string& keyPath, const std::string& valueName, uint32_t value)
{
    return Registry::WriteDword(keyPath, valueName, value);
}

bool SetLastMutexOwner(uint32_t owner)
{
    return WriteRegistryDword(kBaseGameKey, kLastMutexOwnerValue, owner);
}

// A stored 0 and a missing value look the same to the caller.
uint32_t GetLastMutexOwner()
{
    uint32_t owner = 0;
    if (!Registry::ReadDword(kBaseGameKey, kLastMutexOwnerValue, owner))
        return 0;
    return owner;
}

bool IsCommitLimitAboveMemory(int overcommitMode, uint64_t commitLimit, uint64_t memoryTotal)
{
    // Other modes, such as 2 on Linux, enforce the limit, so the figures decide: 12 against 8
    // gives true, 8 against 8 false.
    if (overcommitMode < 0 || overcommitMode == 0 || overcommitMode == 1)
        return true;
    return commitLimit > memoryTotal;
}

bool IsPageFileLargerThanMemory()
{
    int mode = -1;
    std::ifstream file("/proc/sys/vm/overcommit_memory");
    // A failed extraction may have stored 0, so unknown is set again.
    if (!(file >> mode))
        mode = -1;
    return IsCommitLimitAboveMemory(mode, ReadProcMemoryField("/proc/meminfo", "CommitLimit"),
                                    ReadProcMemoryField("/proc/meminfo", "MemTotal"));
}

float Sign(float value)
{
    if (value > 0.0f)
        return 1.0f;
    if (value < 0.0f)
        return -1.0f;
    return 0.0f;
}

const char* FormatTemp(const char* format, ...)
{
    // Per thread: a second thread must not overwrite a result in use.
    thread_local char buffers[2][kFormatTempLength + 1];
    thread_local int next = 0;
    char* buffer = buffers[next];
    // Results alternate between buffers 0 and 1: a third call overwrites the first result. An
    // earlier result may be an argument of the very next call, but not of the one after it.
    next ^= 1;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kFormatTempLength + 1, format, args);
    va_end(args);
    // Negative means a formatting error, not a cut result, so the buffer's content cannot be
    // relied on.
    if (written < 0)
        buffer[0] = '\0';
    return buffer;
}

std::u16string IntToWString(int value)
{
    const std::string text = IntToString(value);
    // Digits and the minus sign are ASCII, so each char becomes one UTF-16 unit.
    return std::u16string(text.begin(), text.end());
}

} // namespace GAME
