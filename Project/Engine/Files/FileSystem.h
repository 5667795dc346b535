#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/File.h"
#include "Engine/Files/FileSource.h"
#include "Engine/Files/FileStream.h"

namespace GAME {

// Every read of game data goes through here. Sources live in two partitions:
// the active mod's (searched first) and the base game's; within a partition
// they are asked in the order they were added, and the first that answers
// wins, so a mod's files shadow the base game's of the same name.
//
// Names may use either separator and any case: they are lower-cased and get
// '/' (ConvertFileName) before the sources see them, except in GetFileTime.
//
// The file system takes no lock: sources are added and removed while no
// other thread uses it.
class FileSystem
{
public:
    enum Partition : int { PartitionMod = 0, PartitionBase = 1 };
    static constexpr int numPartitions = 2;

    FileSystem();
    virtual ~FileSystem();

    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Without archives: one folder source rooted at path (plus "/" and the
    // sub-folder when given); false when it cannot be attached; an empty path
    // adds an unattached source. With archives: one archive source for every
    // ".arc" file in that folder, the sub-folder as their mount path; true
    // even when none was found. The fourth argument has no effect.
    bool AddSource(Partition partition, const std::string& path, const char* subFolder, bool unused,
                   bool archives, bool closeArchivesWhenIdle);
    bool AddSourceArchive(Partition partition, const std::string& archivePath, const char* mountPath,
                          bool closeWhenIdle);
    // Deletes every source of the partition.
    void RemoveSourcesFromPartition(Partition partition);

    // True when any source says the file can be written.
    virtual bool IsFileWriteable(const char* name);
    // The first source that opens the file; null when none does.
    virtual File* OpenFile(const char* name, FileMode mode);
    // Hands the file back to its source, which deletes it; nulls the pointer.
    virtual void CloseFile(File*& file);
    virtual FileStream* OpenFileStream(const char* name);
    virtual void CloseFileStream(FileStream*& stream);
    // The time from the first source that knows the file, the name passed on
    // unchanged; false with the time unchanged when none does.
    virtual bool GetFileTime(const char* name, FileTime& time);

    // -1, 0 or 1 as the first time is earlier, equal or later. A file that no
    // source knows counts as the earliest time (0).
    int CompareFileTimes(const char* nameA, const char* nameB);
    int CompareFileTimes(const char* name, const FileTime& time);
    // 0 when the file cannot be opened for reading.
    int GetFileSize(const char* name);
    bool DoesFileExist(const char* name);
    // The path the first knowing source gives, with '/' between folders. A
    // folder source's path names the file on disk; an archive source's names
    // the archive followed by the path inside it.
    bool FindFullFilePath(const std::string& name, std::string& fullPath) const;
    // Appends every source's matching names, then sorts the whole vector
    // byte-wise and drops exact duplicates (names already there included).
    void GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const;
    void GetFileList(std::vector<std::string>& names) const;

    // Lower case, '\' turned into '/'.
    static void ConvertFileName(std::string& name);

    // The partition's sources in search order; empty for a bad partition.
    std::vector<FileSource*> GetSources(Partition partition) const;

private:
    static bool IsValid(Partition partition) { return partition >= 0 && partition < numPartitions; }

    std::vector<std::unique_ptr<FileSource>> partitions[numPartitions];
};

} // namespace GAME
