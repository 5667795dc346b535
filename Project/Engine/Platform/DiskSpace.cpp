#include "Engine/Platform/DiskSpace.h"

#include <sys/statvfs.h>

#include "Engine/Core/Utility.h"

namespace GAME {

bool GetDiskFreeSpaceForUser(const std::string& path, uint64_t& bytes)
{
    struct statvfs status {};
    if (statvfs(ToSystemPath(path).c_str(), &status) != 0)
        return false;
    // Blocks free to unprivileged users, in fragment-size units.
    bytes = static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
    return true;
}

} // namespace GAME
