#include "Engine/Files/FileSourceDirectory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "Engine/Core/Utility.h"
#include "Engine/Files/ArchiveFileTime.h"
#include "Engine/Files/FileDirectory.h"
#include "Engine/Files/FileStreamDirectory.h"

namespace GAME {

// ---------------------------------------------------------------------------
// PathCaseResolver

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

// The step of a disk's change times, told from a stamp: whole-second stamps
// may come from a disk that keeps two-second ones; otherwise the stamp's
// trailing decimal zeros (a disk keeping ten-millisecond stamps writes only
// multiples of them). A fine stamp that happens to end in zeros is taken
// for a coarser one: only slower.
int64_t StampStep(long stampNanoseconds)
{
    if (stampNanoseconds == 0)
        return 2 * kNanosecondsPerSecond;
    int64_t step = 1;
    for (long rest = stampNanoseconds; rest % 10 == 0; rest /= 10)
        step *= 10;
    return step;
}

} // namespace

std::string PathCaseResolver::Resolve(const std::string& base, const std::string& relative)
{
    const std::string wanted = ToSystemPath(relative);
    struct stat info;
    const std::string direct = base + wanted;
    if (::stat(direct.c_str(), &info) == 0)
        return direct;

    std::vector<std::string> components;
    std::string found;
    bool firstThere = false;
    if (FindSpelling(base, wanted, components, found, firstThere))
        return found;
    if (!firstThere)
        return direct;

    // Found nowhere: follow the existing folders, keep the rest as given.
    std::string current = base;
    bool lost = false;
    for (size_t i = 0; i < components.size(); ++i) {
        std::string candidate = current + components[i];
        if (!lost) {
            const Match match = FindInFolder(current.empty() ? std::string(".") : current, components[i]);
            if (!match.exact) {
                if (!match.spellings.empty())
                    candidate = current + match.spellings.front();
                else
                    lost = true;
            }
        }
        current = (i + 1 == components.size()) ? candidate : candidate + '/';
    }
    return current;
}

bool PathCaseResolver::Find(const std::string& base, const std::string& relative, std::string& found)
{
    std::vector<std::string> components;
    bool firstThere = false;
    return FindSpelling(base, ToSystemPath(relative), components, found, firstThere);
}

bool PathCaseResolver::FindSpelling(const std::string& base, const std::string& wanted,
                                    std::vector<std::string>& components, std::string& found, bool& firstThere)
{
    components.clear();
    firstThere = false;
    for (size_t start = 0; start <= wanted.size();) {
        size_t end = wanted.find('/', start);
        if (end == std::string::npos)
            end = wanted.size();
        if (end > start)
            components.push_back(wanted.substr(start, end - start));
        start = end + 1;
    }
    if (components.empty())
        return false;
    // A first component no spelling of which is there (the common miss, a
    // file that lives in another source) ends here, with one listing check.
    const Match first = FindInFolder(base.empty() ? std::string(".") : base, components.front());
    firstThere = !first.spellings.empty() || first.exact;
    return firstThere && Search(base, components, 0, found, &first);
}

bool PathCaseResolver::Search(const std::string& folder, const std::vector<std::string>& components,
                              size_t next, std::string& found, const Match* known)
{
    const std::string& component = components[next];
    const bool last = next + 1 == components.size();
    auto tryPath = [&](const std::string& spelling) {
        const std::string path = folder + spelling;
        if (last) {
            found = path;
            return true;
        }
        return Search(path + '/', components, next + 1, found);
    };
    const Match match =
        known != nullptr ? *known : FindInFolder(folder.empty() ? std::string(".") : folder, component);
    if (match.exact && tryPath(component))
        return true;
    for (const std::string& spelling : match.spellings) {
        if (spelling != component && tryPath(spelling))
            return true;
    }
    return false;
}

PathCaseResolver::Match PathCaseResolver::FindInFolder(const std::string& folder, const std::string& name)
{
    Match match;
    // "." and ".." are in every folder but in no listing.
    auto existsAsWritten = [&] {
        struct stat entry;
        return ::stat((folder + '/' + name).c_str(), &entry) == 0;
    };
    std::lock_guard<std::mutex> hold(mutex);
    // Read before the folder is: see below.
    timespec coarse{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return match;
    if (name == "." || name == "..") {
        match.exact = true;
        return match;
    }

    Listing& listing = listings[folder];
    const bool current = listing.trusted && listing.device == info.st_dev && listing.inode == info.st_ino
                         && listing.changeSeconds == info.st_mtim.tv_sec
                         && listing.changeNanoseconds == info.st_mtim.tv_nsec;
    if (!current) {
        listing = Listing();
        listing.device = info.st_dev;
        listing.inode = info.st_ino;
        listing.changeSeconds = info.st_mtim.tv_sec;
        listing.changeNanoseconds = info.st_mtim.tv_nsec;
        // A folder's change time is the kernel's coarse clock (cut to the
        // disk's step) at the change. Once that clock, read before the
        // folder was, stands a step past the folder's stamp, any later
        // change carries another stamp, so this listing stays right while
        // the stamp does. Sooner, a change in the same tick would not show:
        // the listing is taken again on the next look.
        const int64_t sinceChange = (static_cast<int64_t>(coarse.tv_sec) - info.st_mtim.tv_sec) * kNanosecondsPerSecond
                                    + (static_cast<int64_t>(coarse.tv_nsec) - info.st_mtim.tv_nsec);
        listing.trusted = sinceChange >= StampStep(info.st_mtim.tv_nsec);
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            // A folder that may be passed through but not listed.
            listings.erase(folder);
            match.exact = existsAsWritten();
            return match;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..")
                continue;
            listing.names[ToLowerAscii(entryName)].push_back(entryName);
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                listing.links.insert(entryName);
        }
        ::closedir(dir);
        for (auto& [lower, spellings] : listing.names)
            std::sort(spellings.begin(), spellings.end());
    }
    const auto it = listing.names.find(ToLowerAscii(name));
    if (it == listing.names.end())
        return match;
    match.spellings = it->second;
    // The listing answers whether the name exists as written, without a
    // failing stat; only a link is asked whether it leads anywhere.
    if (std::binary_search(match.spellings.begin(), match.spellings.end(), name))
        match.exact = listing.links.count(name) == 0 || existsAsWritten();
    return match;
}

// ---------------------------------------------------------------------------
// FileSourceDirectory

FileSourceDirectory::FileSourceDirectory() = default;

FileSourceDirectory::~FileSourceDirectory() = default;

bool FileSourceDirectory::Attach(const char* path)
{
    CriticalSectionLock hold(lock);
    std::string folder = ToSystemPath(path ? path : "");
    if (!IsFullPath(folder))
        folder = GetCurrentFolder() + "/" + folder;
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return false;
    if (folder.back() != '/')
        folder += '/';
    root = folder;

    std::vector<std::string> names;
    names.reserve(30000);
    std::set<FolderId> visited;
    Scan("", names, visited);
    files.swap(names);
    BuildIndex();
    return true;
}

namespace {

// Lower case with '/' between folders: how a listed name and a name asked for
// are compared.
void FoldName(const char* name, std::string& folded)
{
    folded.clear();
    for (const char* c = name; *c != '\0'; ++c)
        folded += (*c == '\\') ? '/' : ToLowerAscii(*c);
}

} // namespace

void FileSourceDirectory::BuildIndex()
{
    index.clear();
    foldedNames.clear();
    size_t total = 0;
    for (const std::string& file : files)
        total += file.size();
    // Reserved whole first: the index keys point into it.
    foldedNames.reserve(total);
    index.reserve(files.size());
    std::string folded;
    for (size_t i = 0; i < files.size(); ++i) {
        FoldName(files[i].c_str(), folded);
        const size_t start = foldedNames.size();
        foldedNames += folded;
        const auto [it, added] =
            index.emplace(std::string_view(foldedNames.data() + start, folded.size()), static_cast<uint32_t>(i));
        if (!added)
            it->second |= kAmbiguous;
    }
}

int FileSourceDirectory::FindListed(const char* name) const
{
    std::string folded;
    FoldName(name, folded);
    const auto it = index.find(std::string_view(folded));
    return it == index.end() ? -1 : static_cast<int>(it->second & ~kAmbiguous);
}

void FileSourceDirectory::Scan(const std::string& prefix, std::vector<std::string>& names,
                               std::set<FolderId>& visited) const
{
    const std::string folder = root + prefix;
    struct stat info;
    // A folder reached twice through links is listed once.
    if (::stat(folder.c_str(), &info) != 0 || !visited.insert({info.st_dev, info.st_ino}).second)
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> entries;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            isFolder = ::stat((folder + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (!isFolder)
            entries.push_back(name);
        else if (name[0] != '.')
            folders.push_back(name);
    }
    ::closedir(dir);

    std::sort(entries.begin(), entries.end(), LessNoCaseAscii);
    std::sort(folders.begin(), folders.end(), LessNoCaseAscii);
    for (const std::string& name : entries)
        names.push_back(prefix + name);
    for (const std::string& name : folders)
        Scan(prefix + name + "/", names, visited);
}

std::string FileSourceDirectory::ResolvePath(const char* name) const
{
    const std::string wanted = ToSystemPath(name ? name : "");
    // The only spelling listed at attach time, while it is still there,
    // answers with one stat and no walk through the folders. Several listed
    // spellings, or none, or one gone since, go to the resolver, which tries
    // the name as written first.
    const std::string* listed = UniqueListed(wanted);
    if (listed != nullptr) {
        std::string path = root + *listed;
        struct stat info;
        if (::stat(path.c_str(), &info) == 0)
            return path;
    }
    return resolver.Resolve(root, wanted);
}

const std::string* FileSourceDirectory::UniqueListed(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    std::string folded;
    FoldName(name.c_str(), folded);
    const auto it = index.find(std::string_view(folded));
    if (it == index.end() || (it->second & kAmbiguous) != 0)
        return nullptr;
    return &files[it->second];
}

bool FileSourceDirectory::OpenForReading(FileDirectory& file, const char* name) const
{
    // The file ResolvePath names, with fewer calls to the disk: the listed
    // spelling is opened rather than asked after first, and otherwise the
    // folders' listings say which spelling is there, so a name that is in
    // none (the common case of a file that lives in a source further on)
    // costs one look at the root and no failed open.
    const std::string wanted = ToSystemPath(name);
    const std::string* listed = UniqueListed(wanted);
    std::string listedPath;
    if (listed != nullptr) {
        listedPath = root + *listed;
        if (file.Open(listedPath, FileMode::Read))
            return true;
    }
    std::string found;
    if (!resolver.Find(root, wanted, found))
        return false;
    return found != listedPath && file.Open(found, FileMode::Read);
}

bool FileSourceDirectory::IsFileWriteable(const char* name)
{
    if (name == nullptr)
        return false;
    CriticalSectionLock hold(lock);
    struct stat info;
    if (::stat(ResolvePath(name).c_str(), &info) != 0)
        return true;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

File* FileSourceDirectory::OpenFile(const char* name, FileMode mode)
{
    if (name == nullptr)
        return nullptr;
    CriticalSectionLock hold(lock);
    FileDirectory* file = new FileDirectory(this);
    const bool opened = mode == FileMode::Read ? OpenForReading(*file, name) : file->Open(ResolvePath(name), mode);
    if (!opened) {
        delete file;
        return nullptr;
    }
    return file;
}

void FileSourceDirectory::CloseFile(File*& file)
{
    delete file;
    file = nullptr;
}

FileStream* FileSourceDirectory::OpenFileStream(const char* name)
{
    if (name == nullptr)
        return nullptr;
    CriticalSectionLock hold(lock);
    FileStreamDirectory* stream = new FileStreamDirectory(this);
    if (!stream->Open(ResolvePath(name))) {
        delete stream;
        return nullptr;
    }
    return stream;
}

void FileSourceDirectory::CloseFileStream(FileStream*& stream)
{
    delete stream;
    stream = nullptr;
}

void FileSourceDirectory::GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const
{
    const std::string suffix = StripPattern(pattern);
    if (suffix.empty()) {
        names.insert(names.end(), files.begin(), files.end());
        return;
    }
    for (const std::string& file : files) {
        if (file.size() >= pattern.size() && EndsWithNoCaseAscii(file, suffix))
            names.push_back(file);
    }
}

bool FileSourceDirectory::FindFilePath(const char* name, std::string& path) const
{
    if (name == nullptr)
        return false;
    const int listed = FindListed(name);
    if (listed < 0)
        return false;
    path = root + files[static_cast<size_t>(listed)];
    return true;
}

bool FileSourceDirectory::GetFileTime(const char* name, FileTime& time) const
{
    if (name == nullptr)
        return false;
    struct stat info;
    if (::stat(ResolvePath(name).c_str(), &info) != 0)
        return false;
    time = FileTime::FromCount(GetStatWriteTime(info));
    return true;
}

} // namespace GAME
