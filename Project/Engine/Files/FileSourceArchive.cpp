/*
 * Serves files out of one read-only archive by turning a caller's name into a record index. A name
 * passes through GetArchiveRelativePath, which checks the mount and archive components, then
 * FindRecord, which looks the remainder up in the archive's tables. Attach must succeed before
 * lookups find anything. With close-when-idle, OpenFile reopens the archive and its mapping on
 * demand, a count tracks the files handed out, and CloseFile closes both again when it reaches
 * zero.
 */
#include "Engine/Files/FileSourceArchive.h"

#include <unistd.h>

#include <cerrno>

#include "Engine/Core/Utility.h"
#include "Engine/Files/FileArchive.h"

namespace GAME {
namespace {

// Path components are compared over at most this many characters.
constexpr size_t kMaxComponentLength = 64;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Skips leading '.' and separators, then takes the component up to the next
// separator (cut to kMaxComponentLength characters); cursor ends on that
// separator or the terminator.
std::string TakeComponent(const char*& cursor)
{
    // Given "/levels/a.map" this returns "levels" and leaves the cursor on "/a.map", ready for
    // another call.
    while (*cursor == '.' || IsSeparator(*cursor))
        ++cursor;
    std::string component;
    for (; *cursor != '\0' && !IsSeparator(*cursor); ++cursor) {
        // The cursor advances past the cut too, so the tail of an overlong component is not taken
        // for the next one.
        if (component.size() < kMaxComponentLength)
            component += *cursor;
    }
    return component;
}

// Holds the source's lock only when the source reopens its archive.
class OptionalLock
{
public:
    // Without reopening, lookups and opens leave the archive and mapping as they are and skip the
    // lock, so Attach and Detach must not overlap them.
    OptionalLock(CriticalSection& section, bool take) : held(take ? &section : nullptr)
    {
        if (held)
            held->Enter();
    }
    ~OptionalLock()
    {
        if (held)
            held->Exit();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    CriticalSection* held;
};

} // namespace

FileSourceArchive::FileSourceArchive(bool closeIdle) : closeWhenIdle(closeIdle) {}

FileSourceArchive::~FileSourceArchive()
{
    Detach();
}

bool FileSourceArchive::Attach(const char* archivePath, const char* mount)
{
    CriticalSectionLock hold(lock);
    // The old archive goes before the new one is tried, so a failed Attach leaves none. Detach
    // takes the lock again, which therefore has to be re-entrant.
    Detach();
    const std::string path = ToSystemPath(archivePath ? archivePath : "");
    archive = std::make_unique<Archive>();
    if (!archive->Open(path.c_str(), Archive::FileMode::Read)) {
        // The engine's log is silent, so the failure is reported by the result.
        archive.reset();
        return false;
    }
    archiveName = GetFileName(path, true);
    mountPath = mount ? mount : "";
    if (IsFullPath(path)) {
        fullPath = path;
    } else {
        // Searching backwards from position 0 makes rfind a prefix test: "./data/Levels.arc" in
        // /game becomes "/game/data/Levels.arc".
        const std::string relative = path.rfind("./", 0) == 0 ? path.substr(2) : path;
        fullPath = GetCurrentFolder() + "/" + relative;
    }
    if (closeWhenIdle)
        archive->Close(true);
    else
        OpenMapping();
    return true;
}

void FileSourceArchive::Detach()
{
    CriticalSectionLock hold(lock);
    mapping.reset();
    archive.reset();
}

void FileSourceArchive::OpenMapping()
{
    mapping = std::make_unique<MemoryMappedFile>();
    // A failed mapping does not fail the caller; GetMapping then returns null.
    if (!mapping->Open(archive->GetPath()))
        mapping.reset();
}

bool FileSourceArchive::IsFileWriteable(const char*)
{
    return false;
}

File* FileSourceArchive::OpenFile(const char* name, FileMode mode)
{
    if (mode != FileMode::Read)
        return nullptr;
    OptionalLock hold(lock, closeWhenIdle);
    int index = FindRecord(name);
    if (index < 0)
        return nullptr;
    if (closeWhenIdle && archive->IsClosedForReopening()) {
        if (!archive->ReOpen())
            return nullptr;
        OpenMapping();
        // A changed archive file is read afresh, so look the name up again.
        index = FindRecord(name);
        if (index < 0) {
            // No CloseFile will follow this failed open, so the archive is closed here, unless
            // other files still need it.
            if (openCount == 0) {
                archive->Close(true);
                mapping.reset();
            }
            return nullptr;
        }
    }
    FileArchive* file = new FileArchive(this, archive->GetFileEntry(index), index);
    // Opens may get here without holding the lock, so the count has to be atomic.
    ++openCount;
    return file;
}

void FileSourceArchive::CloseFile(File*& file)
{
    if (file == nullptr)
        return;
    // The file goes first, while the archive and mapping it was opened from still exist.
    delete file;
    file = nullptr;
    // Closes may come from several threads whatever the flag.
    CriticalSectionLock hold(lock);
    if (openCount > 0)
        --openCount;
    if (closeWhenIdle && openCount == 0 && archive) {
        archive->Close(true);
        mapping.reset();
    }
}

FileStream* FileSourceArchive::OpenFileStream(const char*)
{
    return nullptr;
}

void FileSourceArchive::CloseFileStream(FileStream*&) {}

void FileSourceArchive::GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const
{
    OptionalLock hold(lock, closeWhenIdle);
    if (!archive)
        return;
    const std::string prefix = (mountPath.empty() ? archiveName : mountPath + "/" + archiveName) + "/";
    const std::string suffix = StripPattern(pattern);
    if (suffix.empty()) {
        for (unsigned i = 0; i < archive->GetNumFiles(); ++i) {
            const Archive::FileEntry& entry = archive->GetFileEntry(static_cast<int>(i));
            if (entry.IsInUse())
                names.push_back(prefix + std::string(archive->GetFileName(static_cast<int>(i))));
        }
        return;
    }
    std::vector<int> indices;
    archive->FindMatchingFilesEnd(indices, suffix);
    for (int index : indices)
        names.push_back(prefix + std::string(archive->GetFileName(index)));
}

bool FileSourceArchive::FindFilePath(const char* name, std::string& path) const
{
    OptionalLock hold(lock, closeWhenIdle);
    if (FindRecord(name) < 0)
        return false;
    // A record was found, so the relative path is not null. It starts with its separator, so
    // "/game/Levels.arc" and "/a.map" join without adding one.
    path = fullPath + ToSystemPath(GetArchiveRelativePath(name));
    return true;
}

bool FileSourceArchive::GetFileTime(const char* name, FileTime& time) const
{
    OptionalLock hold(lock, closeWhenIdle);
    const int index = FindRecord(name);
    if (index < 0)
        return false;
    // The tables stay loaded while idle, so no reopening is needed.
    const Archive::FileEntry& entry = archive->GetFileEntry(index);
    time.low = entry.timeLow;
    time.high = entry.timeHigh;
    return true;
}

int FileSourceArchive::FindRecord(const char* name) const
{
    if (!archive || name == nullptr)
        return -1;
    const char* relative = GetArchiveRelativePath(name);
    return relative ? archive->FindFile(relative) : -1;
}

const char* FileSourceArchive::GetArchiveRelativePath(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const char* rest = name;
    const std::string first = TakeComponent(rest);
    // A mounted archive is reached only through its mount path.
    if (mountPath.empty())
        return EqualsNoCaseAscii(first, archiveName) ? rest : nullptr;
    // For "zirad/levels/a.map" mounted at "ZIrad", the second call yields "levels" and rest
    // becomes "/a.map"; a bare "zirad" names no archive.
    if (*rest != '\0' && EqualsNoCaseAscii(first, mountPath)) {
        const std::string second = TakeComponent(rest);
        if (!second.empty() && EqualsNoCaseAscii(second, archiveName))
            return rest;
    }
    return nullptr;
}

} // namespace GAME
