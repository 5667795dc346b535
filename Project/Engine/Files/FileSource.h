#pragma once

#include <string>
#include <vector>

#include "Engine/Files/File.h"
#include "Engine/Files/FileStream.h"

namespace GAME {

// One place the file system takes files from: a folder or an archive. Names
// reach a source as the file system passes them on (lower case with '/',
// except in GetFileTime, which gets the caller's name unchanged).
class FileSource
{
public:
    virtual ~FileSource();

    virtual bool IsFileWriteable(const char* name) = 0;
    // Null when the source cannot open the file in this mode.
    virtual File* OpenFile(const char* name, FileMode mode) = 0;
    // Deletes a file this source opened and nulls the pointer.
    virtual void CloseFile(File*& file) = 0;
    virtual FileStream* OpenFileStream(const char* name) = 0;
    virtual void CloseFileStream(FileStream*& stream) = 0;
    // Appends the names of the files whose names end with the pattern (after
    // its leading '*' and '.' are dropped); an empty remainder lists them all.
    virtual void GetMatchingFiles(std::vector<std::string>& names, const std::string& pattern) const = 0;
    // The path a file is known by outside the engine.
    virtual bool FindFilePath(const char* name, std::string& path) const = 0;
    // False (time unchanged) when the source does not know the file.
    virtual bool GetFileTime(const char* name, FileTime& time) const = 0;

    // What remains of a pattern once its leading '*' and '.' are dropped:
    // "*.dbr" gives "dbr", "*" and "*.*" give "".
    static std::string StripPattern(const std::string& pattern);
};

} // namespace GAME
