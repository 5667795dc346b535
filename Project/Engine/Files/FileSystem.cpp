#include "Engine/Files/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Engine/Core/Utility.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Files/FileSourceDirectory.h"

namespace GAME {
namespace {

bool HasArchiveExtension(const std::string& name)
{
    // A bare ".arc" has no archive name.
    return name.size() > 4 && EndsWithNoCaseAscii(name, ".arc");
}

// The ".arc" files of a folder, in case-insensitive name order so that which
// archive shadows which does not depend on how the disk orders its entries.
std::vector<std::string> ListArchives(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (HasArchiveExtension(name) && ::stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessNoCaseAscii);
    return names;
}

// Asks the sources in search order (partition by partition, each in the order
// it keeps); the first answer that is not null or false is the answer.
template <typename Partitions, typename Ask>
auto AskSources(const Partitions& partitions, Ask ask) -> decltype(ask(*partitions[0][0]))
{
    for (const auto& partition : partitions) {
        for (const auto& source : partition) {
            if (auto answer = ask(*source))
                return answer;
        }
    }
    return {};
}

int CompareCounts(const FileTime& a, const FileTime& b)
{
    const uint64_t countA = a.GetCount();
    const uint64_t countB = b.GetCount();
    return countA < countB ? -1 : (countA > countB ? 1 : 0);
}

} // namespace

FileSystem::FileSystem() = default;

FileSystem::~FileSystem() = default;

void FileSystem::ConvertFileName(std::string& name)
{
    for (char& c : name)
        c = (c == '\\') ? '/' : ToLowerAscii(c);
}

bool FileSystem::AddSource(Partition partition, const std::string& path, const char* subFolder, bool,
                           bool archives, bool closeArchivesWhenIdle)
{
    if (!IsValid(partition))
        return false;
    const bool hasSubFolder = subFolder != nullptr && *subFolder != '\0';
    // The sub-folder is matched on disk ignoring case, as file names are.
    PathCaseResolver resolver;
    // An empty path is the current folder (a folder source over it stays
    // unattached, below).
    std::string folder = path.empty() ? std::string(".") : ToSystemPath(path);
    if (hasSubFolder)
        folder = resolver.Resolve(folder + "/", subFolder);

    if (!archives) {
        auto source = std::make_unique<FileSourceDirectory>();
        if (!path.empty() && !source->Attach(folder.c_str()))
            return false;
        partitions[partition].push_back(std::move(source));
        return true;
    }

    folder += "/";
    if (!IsFullPath(folder) && folder.rfind("./", 0) != 0)
        folder = "./" + folder;
    for (const std::string& name : ListArchives(folder))
        AddSourceArchive(partition, folder + name, hasSubFolder ? subFolder : nullptr, closeArchivesWhenIdle);
    return true;
}

bool FileSystem::AddSourceArchive(Partition partition, const std::string& archivePath, const char* mountPath,
                                  bool closeWhenIdle)
{
    if (!IsValid(partition))
        return false;
    auto source = std::make_unique<FileSourceArchive>(closeWhenIdle);
    if (!source->Attach(archivePath.c_str(), mountPath))
        return false;
    partitions[partition].push_back(std::move(source));
    return true;
}

void FileSystem::RemoveSourcesFromPartition(Partition partition)
{
    if (IsValid(partition))
        partitions[partition].clear();
}

std::vector<FileSource*> FileSystem::GetSources(Partition partition) const
{
    std::vector<FileSource*> sources;
    if (IsValid(partition)) {
        for (const auto& source : partitions[partition])
            sources.push_back(source.get());
    }
    return sources;
}

bool FileSystem::IsFileWriteable(const char* name)
{
    if (name == nullptr)
        return false;
    std::string converted = name;
    ConvertFileName(converted);
    return AskSources(partitions, [&](FileSource& source) { return source.IsFileWriteable(converted.c_str()); });
}

File* FileSystem::OpenFile(const char* name, FileMode mode)
{
    if (name == nullptr)
        return nullptr;
    std::string converted = name;
    ConvertFileName(converted);
    return AskSources(partitions, [&](FileSource& source) { return source.OpenFile(converted.c_str(), mode); });
}

void FileSystem::CloseFile(File*& file)
{
    if (file == nullptr)
        return;
    if (FileSource* source = file->GetSource()) {
        source->CloseFile(file);
    } else {
        delete file;
        file = nullptr;
    }
}

FileStream* FileSystem::OpenFileStream(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::string converted = name;
    ConvertFileName(converted);
    return AskSources(partitions, [&](FileSource& source) { return source.OpenFileStream(converted.c_str()); });
}

void FileSystem::CloseFileStream(FileStream*& stream)
{
    if (stream == nullptr)
        return;
    if (FileSource* source = stream->GetSource()) {
        source->CloseFileStream(stream);
    } else {
        delete stream;
        stream = nullptr;
    }
}

bool FileSystem::GetFileTime(const char* name, FileTime& time)
{
    if (name == nullptr)
        return false;
    return AskSources(partitions, [&](FileSource& source) { return source.GetFileTime(name, time); });
}

int FileSystem::CompareFileTimes(const char* nameA, const char* nameB)
{
    FileTime timeA;
    FileTime timeB;
    GetFileTime(nameA, timeA);
    GetFileTime(nameB, timeB);
    return CompareCounts(timeA, timeB);
}

int FileSystem::CompareFileTimes(const char* name, const FileTime& time)
{
    FileTime known;
    GetFileTime(name, known);
    return CompareCounts(known, time);
}

int FileSystem::GetFileSize(const char* name)
{
    File* file = OpenFile(name, FileMode::Read);
    if (file == nullptr)
        return 0;
    const int size = static_cast<int>(file->GetLength());
    CloseFile(file);
    return size;
}

bool FileSystem::DoesFileExist(const char* name)
{
    if (name == nullptr)
        return false;
    std::string converted = name;
    ConvertFileName(converted);
    // Whether the file could be opened for reading. A folder's listed file is asked of the
    // system without opening it (opening, sizing and closing it cost three calls where one
    // serves); a name its listing does not hold, and every other source, is tried by opening.
    return AskSources(partitions, [&](FileSource& source) {
        std::string path;
        if (dynamic_cast<FileSourceDirectory*>(&source) != nullptr && source.FindFilePath(converted.c_str(), path)) {
            // What opening checks: a regular file of at most 4 GiB that this process may read
            // (asked separately only when not everyone may).
            struct stat info;
            return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= 0xFFFFFFFFLL
                   && ((info.st_mode & S_IROTH) != 0 || ::access(path.c_str(), R_OK) == 0);
        }
        File* file = source.OpenFile(converted.c_str(), FileMode::Read);
        if (file == nullptr)
            return false;
        source.CloseFile(file);
        return true;
    });
}

bool FileSystem::FindFullFilePath(const std::string& name, std::string& fullPath) const
{
    std::string converted = name;
    ConvertFileName(converted);
    return AskSources(partitions, [&](FileSource& source) {
        std::string path;
        if (!source.FindFilePath(converted.c_str(), path))
            return false;
        // Not lower-cased: on this system the case is part of the path.
        fullPath = ToSystemPath(path);
        return true;
    });
}

void FileSystem::GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const
{
    for (const auto& partition : partitions) {
        for (const auto& source : partition)
            source->GetMatchingFiles(names, pattern);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

void FileSystem::GetFileList(std::vector<std::string>& names) const
{
    GetMatchingFiles(names, "*");
}

} // namespace GAME
