#include "Engine/Files/IOAtomicRead.h"

#include "Engine/Files/FileAtomic.h"

namespace GAME {

IOAtomicRead::IOAtomicRead(const char* path, IOStreamType type, int flags)
    : IOStreamRead(RecoverFile(path, type), type, flags)
{
}

IOAtomicRead::~IOAtomicRead() = default;

const char* IOAtomicRead::RecoverFile(const char* path, IOStreamType type)
{
    // A memory stream's "path" is the caller's data, never a file name.
    if (path != nullptr && type != IOStreamTypeMemory) {
        FileAtomic file(path, 0);
        file.Recover();
    }
    return path;
}

} // namespace GAME
