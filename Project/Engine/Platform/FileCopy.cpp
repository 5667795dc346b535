#include "Engine/Platform/FileCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

bool WriteAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Copies the open file `in` into the open file `out`.
bool CopyBytes(int in, int out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(out, buffer, static_cast<size_t>(got)))
            return false;
    }
}

// A path without trailing separators, so that opening it never follows a
// link at its end ("link/" would).
std::string WithoutTrailingSeparators(const std::string& path)
{
    std::string result = ToSystemPath(path);
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

const int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One recursive copy: the target root stays open, every entry made is kept
// (relative to that root) so that a failure can take them away again.
class FolderCopy
{
public:
    FolderCopy(int targetRoot, dev_t targetDevice, ino_t targetInode)
        : targetRoot(targetRoot), targetDevice(targetDevice), targetInode(targetInode)
    {
    }

    bool CopyContents(int from, int to, const std::string& relative, int depth)
    {
        if (depth > kMaxFolderCopyDepth)
            return false;
        std::vector<std::string> names;
        if (!ListNames(from, names))
            return false;
        for (const std::string& name : names) {
            struct stat status {};
            if (fstatat(from, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
            const std::string path = relative.empty() ? name : relative + "/" + name;
            if (S_ISREG(status.st_mode)) {
                if (!CopyOneFile(from, to, name, path, status))
                    return false;
            } else if (S_ISDIR(status.st_mode)) {
                // The target inside the source: never copy it into itself.
                if (status.st_dev == targetDevice && status.st_ino == targetInode)
                    continue;
                if (!CopyOneFolder(from, to, name, path, depth))
                    return false;
            }
            // Links, devices, pipes and sockets are not part of a save.
        }
        return true;
    }

    // Removes what was made, the deepest first.
    void Undo()
    {
        for (auto made = created.rbegin(); made != created.rend(); ++made)
            unlinkat(targetRoot, made->first.c_str(), made->second ? AT_REMOVEDIR : 0);
        created.clear();
    }

private:
    static bool ListNames(int folder, std::vector<std::string>& names)
    {
        const int listing = dup(folder);
        if (listing < 0)
            return false;
        DIR* dir = fdopendir(listing);
        if (dir == nullptr) {
            close(listing);
            return false;
        }
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        return true;
    }

    bool CopyOneFile(int from, int to, const std::string& name, const std::string& path,
                     const struct stat& listed)
    {
        // Non-blocking, so that a pipe put in the file's place cannot hang
        // the copy; it is refused below.
        const int in = openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            return false;
        struct stat status {};
        if (fstat(in, &status) != 0 || !S_ISREG(status.st_mode) || status.st_ino != listed.st_ino
            || status.st_dev != listed.st_dev) {
            close(in);
            return false;
        }
        const int out = openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               status.st_mode & 0777);
        if (out < 0) {
            close(in);
            return false;
        }
        created.emplace_back(path, false);
        bool ok = CopyBytes(in, out);
        close(in);
        if (close(out) != 0)
            ok = false;
        return ok;
    }

    bool CopyOneFolder(int from, int to, const std::string& name, const std::string& path, int depth)
    {
        if (mkdirat(to, name.c_str(), 0777) == 0)
            created.emplace_back(path, true);
        else if (errno != EEXIST)
            return false;
        // An existing folder is filled in; a link or file in its place fails.
        const int target = openat(to, name.c_str(), kOpenFolder);
        if (target < 0)
            return false;
        const int source = openat(from, name.c_str(), kOpenFolder);
        if (source < 0) {
            close(target);
            return false;
        }
        const bool ok = CopyContents(source, target, path, depth + 1);
        close(source);
        close(target);
        return ok;
    }

    int targetRoot;
    dev_t targetDevice;
    ino_t targetInode;
    // Paths below the target root, with whether each is a folder.
    std::vector<std::pair<std::string, bool>> created;
};

} // namespace

bool CopyFileIfAbsent(const std::string& source, const std::string& target)
{
    const std::string from = ToSystemPath(source);
    const std::string to = ToSystemPath(target);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat status {};
    if (fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(in);
        return false;
    }
    // O_EXCL refuses an existing name, a dangling link included.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = CopyBytes(in, out);
    close(in);
    if (close(out) != 0)
        ok = false;
    if (!ok)
        unlink(to.c_str());
    return ok;
}

bool CopyFolderContents(const std::string& source, const std::string& target)
{
    const std::string from = WithoutTrailingSeparators(source);
    const std::string to = WithoutTrailingSeparators(target);
    const int sourceRoot = open(from.c_str(), kOpenFolder);
    if (sourceRoot < 0)
        return false;
    const bool madeRoot = mkdir(to.c_str(), 0777) == 0;
    const int targetRoot = open(to.c_str(), kOpenFolder);
    struct stat targetStatus {};
    if (targetRoot < 0 || fstat(targetRoot, &targetStatus) != 0) {
        if (targetRoot >= 0)
            close(targetRoot);
        if (madeRoot)
            rmdir(to.c_str());
        close(sourceRoot);
        return false;
    }
    FolderCopy copy(targetRoot, targetStatus.st_dev, targetStatus.st_ino);
    const bool ok = copy.CopyContents(sourceRoot, targetRoot, std::string(), 0);
    if (!ok)
        copy.Undo();
    close(sourceRoot);
    close(targetRoot);
    if (!ok && madeRoot)
        rmdir(to.c_str());
    return ok;
}

} // namespace GAME
