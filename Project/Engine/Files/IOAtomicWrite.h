#pragma once

#include <string>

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

    // Tests stand for a crash in the middle of a save: for each disk-path
    // Shutdown the hook names the step after which the replacement stops (1
    // to 7, see FileAtomic), 0 for the whole replacement, or a negative
    // value for none of it. Null (the default) runs every write whole.
    using StopHook = int (*)(const std::string& path);
    static void SetStopHook(StopHook hook);

    // Replaces the file at the disk path with the bytes as Shutdown does (the
    // stop hook included), for files whose bytes are not one property stream.
    // True when the file holds them.
    static bool WriteWhole(const std::string& path, const void* data, unsigned length);
};

} // namespace GAME
