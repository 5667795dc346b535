#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/MemoryMappedFile.h"
#include "Engine/Files/Archive.h"
#include "Engine/Files/FileSource.h"

namespace GAME {

// One ".arc" archive, read only. Its files are named by the archive's name
// as their first folder, below the mount path when one is set: Levels.arc
// mounted at "ZIrad" serves "zirad/levels/<path inside the archive>".
//
// With close-when-idle, the archive file is open only while one of its files
// is: idle, only its tables stay in memory.
class FileSourceArchive : public FileSource
{
public:
    explicit FileSourceArchive(bool closeWhenIdle);
    ~FileSourceArchive() override;

    FileSourceArchive(const FileSourceArchive&) = delete;
    FileSourceArchive& operator=(const FileSourceArchive&) = delete;

    // Drops what the source held and opens the archive for reading. mountPath
    // may be null or empty.
    bool Attach(const char* archivePath, const char* mountPath);
    void Detach();

    Archive* GetArchive() { return archive.get(); }
    const Archive* GetArchive() const { return archive.get(); }
    // The read-only mapping of the whole archive while its file is open, or
    // null (closed while idle, or an empty archive file).
    const MemoryMappedFile* GetMapping() const { return mapping.get(); }
    // The archive's file name without folder and extension, as on disk.
    const std::string& GetArchiveName() const { return archiveName; }
    const std::string& GetMountPath() const { return mountPath; }
    // The archive's full path on disk.
    const std::string& GetFullPath() const { return fullPath; }
    int GetOpenCount() const { return openCount; }

    bool IsFileWriteable(const char* name) override;
    // Only reading opens anything.
    File* OpenFile(const char* name, FileMode mode) override;
    void CloseFile(File*& file) override;
    FileStream* OpenFileStream(const char* name) override;
    void CloseFileStream(FileStream*& stream) override;
    // "[mount path/]archive name/" followed by the record names as stored.
    void GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const override;
    // The archive's full path followed by the path inside the archive; it
    // names no file on disk.
    bool FindFilePath(const char* name, std::string& path) const override;
    bool GetFileTime(const char* name, FileTime& time) const override;

private:
    // The part of the name inside the archive (beginning with its separator),
    // or null when the name is not below this archive.
    const char* GetArchiveRelativePath(const char* name) const;
    // The index of the named record in use, or -1.
    int FindRecord(const char* name) const;
    void OpenMapping();

    bool closeWhenIdle;
    std::atomic<int> openCount{0};
    std::unique_ptr<Archive> archive;
    std::string archiveName;
    std::string mountPath;
    std::string fullPath;
    // Guards opening and closing while close-when-idle reopens the archive.
    mutable CriticalSection lock;
    std::unique_ptr<MemoryMappedFile> mapping;
};

} // namespace GAME
