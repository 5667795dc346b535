/*
 * Keeps the one file system pointer shared by all streams, atomic so that threads can set and
 * fetch it without a data race, and converts disk paths, taking null as empty.
 */
#include "Engine/Files/IOStream.h"

#include <atomic>

#include "Engine/Core/Utility.h"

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
    return ToSystemPath(path != nullptr ? path : "");
}

} // namespace GAME
