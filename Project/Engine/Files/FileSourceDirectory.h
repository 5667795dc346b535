#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Files/FileSource.h"

namespace GAME {

class FileDirectory;

// Finds a relative path on a case-sensitive disk whatever the case it is
// asked in: each component that does not exist as written is matched against
// its folder's listing ignoring ASCII case. Listings are cached per folder and
// reused only while the folder's identity and change time are unchanged and
// the kernel's coarse clock, when the listing was taken, stood at least one
// timestamp step past that change time (two seconds for whole-second stamps),
// so a folder changed within the tick of a listing is listed again rather
// than served stale. Thread-safe.
class PathCaseResolver
{
public:
    // base + relative, where relative may use either separator and any case.
    // When some spelling of the path exists it is returned, exact spellings
    // tried first (folders that differ only in case are all searched).
    // Otherwise the existing folders take the disk's spelling and the rest is
    // kept as given, so the result names where a new file would be created.
    // base is used as written and must be empty or end with '/'.
    std::string Resolve(const std::string& base, const std::string& relative);

    // The path of a spelling of base + relative that the folders' listings
    // show, exact spellings tried first; false when there is none. Unlike
    // Resolve it never asks after the name as written on its own.
    bool Find(const std::string& base, const std::string& relative, std::string& found);

private:
    struct Listing
    {
        dev_t device = 0;
        ino_t inode = 0;
        int64_t changeSeconds = 0;
        int64_t changeNanoseconds = 0;
        bool trusted = false;
        // lower case -> the spellings on disk, byte-wise sorted
        std::unordered_map<std::string, std::vector<std::string>> names;
        // Spellings that are symbolic links: only these may name nothing.
        std::unordered_set<std::string> links;
    };

    // A folder's entries that equal a name ignoring case, and whether the
    // name as written is one of them (and leads somewhere).
    struct Match
    {
        std::vector<std::string> spellings;
        bool exact = false;
    };

    // Find over `wanted` ('/' between folders), cut into `components`;
    // firstThere tells whether some spelling of the first one is.
    bool FindSpelling(const std::string& base, const std::string& wanted, std::vector<std::string>& components,
                      std::string& found, bool& firstThere);
    // known: the folder's match for components[next], when already looked up.
    bool Search(const std::string& folder, const std::vector<std::string>& components, size_t next,
                std::string& found, const Match* known = nullptr);
    // The folder's entries that equal the name ignoring case, from the
    // folder's cached listing (one stat of the folder to trust it).
    Match FindInFolder(const std::string& folder, const std::string& name);

    std::mutex mutex;
    std::unordered_map<std::string, Listing> listings;
};

// A folder on disk. The files under it are listed once when it is attached;
// that list serves FindFilePath and the listings, while opening goes to the
// disk, so files created later are found too.
class FileSourceDirectory : public FileSource
{
public:
    FileSourceDirectory();
    ~FileSourceDirectory() override;

    // Makes the root (a relative path is taken from the current folder) and
    // lists the files under it. Fails only when the root exists and is not a
    // folder; a root that does not exist yet attaches as an empty folder.
    bool Attach(const char* path);

    bool IsFileWriteable(const char* name) override;
    File* OpenFile(const char* name, FileMode mode) override;
    void CloseFile(File*& file) override;
    FileStream* OpenFileStream(const char* name) override;
    void CloseFileStream(FileStream*& stream) override;
    // Names relative to the root, '/' between folders, with the disk's case.
    void GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const override;
    // The root plus the listed file's name as spelled on disk.
    bool FindFilePath(const char* name, std::string& path) const override;
    bool GetFileTime(const char* name, FileTime& time) const override;

    // Empty, or a full path ending with '/'.
    const std::string& GetRoot() const { return root; }
    const std::vector<std::string>& GetFileNames() const { return files; }

    // The path on disk of a name below the root, matched ignoring case: the
    // spelling listed at attach time when it is the only one and still
    // exists, else the resolver's answer (the name as written first).
    std::string ResolvePath(const char* name) const;

private:
    using FolderId = std::pair<dev_t, ino_t>;
    void Scan(const std::string& prefix, std::vector<std::string>& names, std::set<FolderId>& visited) const;
    void BuildIndex();
    // The listed file with this name (any case, either separator), or -1;
    // with several spellings of one name, the first listed.
    int FindListed(const char* name) const;
    // The only spelling listed at attach time of a name ('/' between
    // folders), or null when there are none or several.
    const std::string* UniqueListed(const std::string& name) const;
    // Opens the file ResolvePath names, for reading.
    bool OpenForReading(FileDirectory& file, const char* name) const;

    static constexpr uint32_t kAmbiguous = 0x80000000u;

    mutable CriticalSection lock;
    std::string root;
    std::vector<std::string> files;
    // The listed names case-folded ('/' between folders), one after another;
    // the index maps each to its place in `files`, kAmbiguous set when the
    // disk holds several spellings of it.
    std::string foldedNames;
    std::unordered_map<std::string_view, uint32_t> index;
    mutable PathCaseResolver resolver;
};

} // namespace GAME
