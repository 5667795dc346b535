#include "Engine/Platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Engine/Core/Utility.h"
#include "Engine/Platform/UserFolders.h"

namespace GAME {

namespace {

// A name stays a file name inside the lock folder.
bool IsLockName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

} // namespace

NamedMutex::~NamedMutex()
{
    Close();
}

std::string NamedMutex::GetLockFilePath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return EnsureTrailingSeparator(runtime) + name + ".lock";
    // The temporary folder is shared by every user: the user's id keeps one
    // user's lock from blocking another's.
    return UserFolders::GetTemporaryFolder() + name + "-" + std::to_string(getuid()) + ".lock";
}

bool NamedMutex::Open(const std::string& name)
{
    Close();
    if (!IsLockName(name))
        return false;
    const std::string path = GetLockFilePath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid()) {
        close(fd);
        return false;
    }
    descriptor = fd;
    return true;
}

bool NamedMutex::TryLock()
{
    if (descriptor < 0)
        return false;
    if (locked)
        return true;
    locked = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    return locked;
}

void NamedMutex::Close()
{
    if (descriptor < 0)
        return;
    if (locked)
        flock(descriptor, LOCK_UN);
    close(descriptor);
    descriptor = -1;
    locked = false;
}

} // namespace GAME
