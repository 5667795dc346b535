#include "Engine/Files/IOStream.h"

#include <atomic>

namespace GAME {

namespace {

std::atomic<FileSystem*> gStreamFileSystem{nullptr};

} // namespace

IOStream::~IOStream() = default;

void IOStream::SetFileSystem(FileSystem* fileSystem)
{
    gStreamFileSystem.store(fileSystem);
}

FileSystem* IOStream::GetFileSystem()
{
    return gStreamFileSystem.load();
}

std::string IOStream::ToDiskPath(const char* path)
{
    std::string result = path != nullptr ? path : "";
    for (char& c : result) {
        if (c == '\\')
            c = '/';
    }
    return result;
}

} // namespace GAME
