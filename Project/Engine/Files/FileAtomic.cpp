#include "Engine/Files/FileAtomic.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string FolderForSystem(const std::string& folder)
{
    return folder.empty() ? std::string(".") : folder;
}

void CloseKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool WriteAll(int fd, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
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

// Copies a file to a name that must not exist yet; a half-made copy is
// removed. errno tells why it failed.
bool CopyNoReplace(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        CloseKeepingErrno(in);
        return false;
    }
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!WriteAll(out, chunk, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    CloseKeepingErrno(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        const int saved = errno;
        ::unlink(to.c_str());
        errno = saved;
    }
    return ok;
}

// Creates an empty file under a name that must not exist yet.
bool CreateNoReplace(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

// Renames without ever replacing an existing file.
bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace flag: check, then rename.
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

FileAtomic::FileAtomic(const std::string& targetFolder, const std::string& targetName, int stop)
    : folder(ToSystemPath(targetFolder)), name(targetName), stopStep(stop)
{
}

FileAtomic::FileAtomic(const std::string& path, int stop) : stopStep(stop)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        name = path;
    } else {
        folder = ToSystemPath(path.substr(0, slash + 1));
        name = path.substr(slash + 1);
    }
}

FileAtomic::~FileAtomic() = default;

std::string FileAtomic::GetBase() const
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FileAtomic::GetExtension() const
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FileAtomic::MakeFileName(const std::string& tag, unsigned number) const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04x", number);
    return folder + GetBase() + tag + digits + GetExtension();
}

namespace {

constexpr unsigned kHighestNumber = 0xffff;

// The number part of a companion name read whole: lower case, without leading
// zeros, so two numbers compare by length and then by text. False when the part
// is empty or holds anything but hex digits.
bool NormalizeNumber(const std::string& text, std::string& number)
{
    if (text.empty())
        return false;
    number.clear();
    for (char c : text) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
        if (number.empty() && c == '0')
            continue;
        number += c;
    }
    return true;
}

bool NumberLess(const std::string& a, const std::string& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

std::vector<FileAtomic::Companion> FileAtomic::FindFiles(const std::string& tag) const
{
    std::vector<Companion> found;
    const std::string prefix = GetBase() + tag;
    const std::string suffix = GetExtension();
    DIR* listing = ::opendir(FolderForSystem(folder).c_str());
    if (listing == nullptr)
        return found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string entryName = entry->d_name;
        if (entryName.size() < prefix.size() + suffix.size() || entryName.compare(0, prefix.size(), prefix) != 0 ||
            entryName.compare(entryName.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        Companion companion;
        companion.fileName = entryName;
        const std::string digits = entryName.substr(prefix.size(), entryName.size() - prefix.size() - suffix.size());
        if (!NormalizeNumber(digits, companion.number))
            continue;
        struct stat info {};
        if (::lstat((folder + entryName).c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        found.push_back(std::move(companion));
    }
    ::closedir(listing);
    return found;
}

const FileAtomic::Companion* FileAtomic::FindHighest(const std::vector<Companion>& companions)
{
    const Companion* highest = nullptr;
    for (const Companion& companion : companions) {
        if (highest == nullptr || NumberLess(highest->number, companion.number))
            highest = &companion;
    }
    return highest;
}

bool FileAtomic::GetNextFileName(const std::string& tag, std::string& out)
{
    out.clear();
    const std::vector<Companion> companions = FindFiles(tag);
    const Companion* highest = FindHighest(companions);
    if (highest == nullptr) {
        out = MakeFileName(tag, 0);
        return true;
    }
    if (highest->number.size() > 4)
        return false;
    const unsigned number = static_cast<unsigned>(std::strtoul(highest->number.c_str(), nullptr, 16));
    if (number >= kHighestNumber)
        return false;
    out = MakeFileName(tag, number + 1);
    return true;
}

bool FileAtomic::GetLastFileName(const std::string& tag, std::string& out)
{
    const std::vector<Companion> companions = FindFiles(tag);
    const Companion* highest = FindHighest(companions);
    if (highest == nullptr) {
        out = MakeFileName(tag, 0);
        return false;
    }
    out = folder + highest->fileName;
    return true;
}

bool FileAtomic::ReserveCompanionNames(std::string& tmp)
{
    std::string alt;
    if (GetNextFileName("Tmp", tmp) && GetNextFileName("Alt", alt))
        return true;
    // Only called once the target exists after Recover, so every companion is
    // a leftover of an earlier write and goes as after a successful one.
    DeleteFiles("Alt");
    DeleteFiles("Tmp");
    return GetNextFileName("Tmp", tmp) && GetNextFileName("Alt", alt);
}

void FileAtomic::DeleteFiles(const std::string& tag)
{
    for (const Companion& companion : FindFiles(tag))
        ::unlink((folder + companion.fileName).c_str());
}

void FileAtomic::SyncFolder() const
{
    // Makes renames durable; some file systems refuse, which changes nothing.
    const int fd = ::open(FolderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool FileAtomic::Write(const void* data, unsigned length)
{
    // An earlier replacement that stopped between W5 and W6 is finished first:
    // W1 would otherwise put an empty target in its place, and were this write
    // to fail too, no read could repair the file any more.
    const int requestedStop = stopStep;
    stopStep = 0;
    Recover();
    stopStep = requestedStop;

    replaced = false;
    const std::string target = GetTargetPath();

    // W1. A first save makes no target here: an empty target would stand for
    // content that never existed, and would hide the new content from
    // Recover after a stop before W6. Its folder must exist all the same.
    const bool firstSave = !Exists(target);
    if (firstSave) {
        struct stat info {};
        if (::stat(FolderForSystem(folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            LogLine(1, "FileAtomic::Write - Failed to create file %s with Win32 error %d", target.c_str(),
                errno != 0 ? errno : ENOTDIR);
            return false;
        }
    } else {
        const int opened = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (opened < 0) {
            LogLine(1, "FileAtomic::Write - Failed to create file %s with Win32 error %d", target.c_str(), errno);
            return false;
        }
        if (::close(opened) != 0) {
            LogLine(1, "FileAtomic::Write - Close failed on file %s with Win32 error %d", target.c_str(), errno);
            return false;
        }
    }
    if (StopsAfter(1))
        return false;

    // A first save's own Alt marker (W5) is what lets Recover finish it, so
    // no lone companion an earlier write left may pair with its Tmp file
    // before that: a stray Alt beside it would have Recover promote content
    // not yet whole. (Recover, just above, declined every such lone one.)
    if (firstSave) {
        std::string anyTmp;
        std::string anyAlt;
        const bool haveTmp = GetLastFileName("Tmp", anyTmp);
        const bool haveAlt = GetLastFileName("Alt", anyAlt);
        if (haveTmp != haveAlt)
            DeleteFiles(haveTmp ? "Tmp" : "Alt");
    }

    // W2: a copy of the old content, or an empty file for a first save.
    std::string tmp;
    if (!ReserveCompanionNames(tmp)) {
        LogLine(1, "FileAtomic::Write - Copy From %s To %s Failed with Win32 Error %d", target.c_str(), tmp.c_str(),
            EEXIST);
        return false;
    }
    if (!(firstSave ? CreateNoReplace(tmp) : CopyNoReplace(target, tmp))) {
        LogLine(1, "FileAtomic::Write - Copy From %s To %s Failed with Win32 Error %d", target.c_str(), tmp.c_str(),
            errno);
        return false;
    }
    if (StopsAfter(2))
        return false;

    // W3
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        LogLine(1, "FileAtomic::Write - Open File %s Failed with Win32 Error %d", tmp.c_str(), errno);
        return false;
    }
    if (length > 0 && (data == nullptr || !WriteAll(fd, data, length))) {
        LogLine(1, "FileAtomic::Write - Write File %s Failed with Win32 Error %d", tmp.c_str(), data ? errno : EINVAL);
        ::close(fd);
        return false;
    }
    if (StopsAfter(3)) {
        ::close(fd);
        return false;
    }

    // W4: the new content is on the disk before the target is moved away.
    if (::fsync(fd) != 0) {
        LogLine(1, "FileAtomic::Write - Flush File %s Failed with Win32 Error %d", tmp.c_str(), errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0)
        return false;
    if (StopsAfter(4))
        return false;

    if (!StepW5ToW7(tmp, firstSave))
        return replaced;

    DeleteFiles("Alt");
    DeleteFiles("Tmp");
    return true;
}

bool FileAtomic::StepW5ToW7(const std::string& tmp, bool firstSave)
{
    const std::string target = GetTargetPath();
    std::string alt;
    // A first save has no old content to move aside: an empty Alt file stands
    // for the nothing there was, and marks the Tmp file whole for Recover.
    if (!GetNextFileName("Alt", alt) || !(firstSave ? CreateNoReplace(alt) : MoveNoReplace(target, alt))) {
        LogLine(1, "FileAtomic::StepW5ToW7 - Rename File %s  To %s Failed with Win32 Error %d", target.c_str(),
            alt.c_str(), errno);
        return false;
    }
    SyncFolder();
    if (StopsAfter(5))
        return false;
    return StepW6ToW7(tmp, target, alt);
}

bool FileAtomic::StepW6ToW7(const std::string& tmp, const std::string& target, const std::string& alt)
{
    if (!MoveNoReplace(tmp, target)) {
        LogLine(1, "FileAtomic::StepW5ToW7 - Rename File %s  To %s Failed with Win32 Error %d", tmp.c_str(),
            target.c_str(), errno);
        return false;
    }
    SyncFolder();
    replaced = true;
    if (StopsAfter(6))
        return false;

    if (!alt.empty() && ::unlink(alt.c_str()) != 0) {
        LogLine(0, "FileAtomic::StepW5ToW7 - DeleteFile File %s  Failed with Win32 Error %d", alt.c_str(), errno);
        return false;
    }
    if (StopsAfter(7))
        return false;
    return true;
}

bool FileAtomic::Recover()
{
    const std::string target = GetTargetPath();
    if (Exists(target))
        return false;
    struct stat info {};
    if (::stat(FolderForSystem(folder).c_str(), &info) != 0)
        return false;
    // The newest companions by their real numbers and names.
    std::string tmp;
    std::string alt;
    if (!GetLastFileName("Tmp", tmp) || !GetLastFileName("Alt", alt))
        return false;

    replaced = false;
    if (StepW6ToW7(tmp, target, alt)) {
        DeleteFiles("Alt");
        DeleteFiles("Tmp");
    }
    return replaced;
}

} // namespace GAME
