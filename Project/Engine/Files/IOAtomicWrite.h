#pragma once

#include "Engine/Files/IOStreamWrite.h"

namespace GAME {

// The writing property stream for saved games: a disk-path stream reaches the
// disk at Shutdown through FileAtomic, so a crash or a full disk during the
// save leaves the old file or the new one, never a cut one.
class IOAtomicWrite : public IOStreamWrite
{
public:
    IOAtomicWrite(const char* path, IOStreamType type, int flags);
    ~IOAtomicWrite() override;

    // Disk path: replaces the file with the stream's bytes; 1 when the file
    // holds them, 0 when the replacement failed or the stream lost bytes in
    // memory (the file then keeps its old content). Other types: as
    // IOStreamWrite.
    int Shutdown() override;
};

} // namespace GAME
