#pragma once

#include "Engine/Files/IOStreamRead.h"

namespace GAME {

// The reading property stream for saved games: before reading, completes a
// replacement of the file that an interrupted save left half done (see
// FileAtomic), then reads exactly as IOStreamRead.
class IOAtomicRead : public IOStreamRead
{
public:
    // Types 0 and 1 repair the path taken from the current folder; type 2
    // (a memory buffer) has no file to repair.
    IOAtomicRead(const char* path, IOStreamType type, int flags);
    ~IOAtomicRead() override;

private:
    // Runs the repair and hands the path on to the reader.
    static const char* RecoverFile(const char* path, IOStreamType type);
};

} // namespace GAME
