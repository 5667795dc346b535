#include "Engine/Files/IOAtomicWrite.h"

#include "Engine/Files/FileAtomic.h"

namespace GAME {

IOAtomicWrite::IOAtomicWrite(const char* path, IOStreamType type, int flags) : IOStreamWrite(path, type, flags) {}

IOAtomicWrite::~IOAtomicWrite() = default;

int IOAtomicWrite::Shutdown()
{
    if (GetType() != IOStreamTypeDiskPath)
        return IOStreamWrite::Shutdown();
    if (!IsComplete() || GetPath().empty())
        return 0;
    FileAtomic file(GetPath(), 0);
    return file.Write(GetFileBuffer(), GetFileLength()) ? 1 : 0;
}

} // namespace GAME
