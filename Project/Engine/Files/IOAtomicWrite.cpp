/*
 * Collects a saved stream in memory and puts it on disk only at Shutdown, as one replacement
 * through FileAtomic. Streams of other types fall through to the base class. A stop hook, shared
 * by all streams, can cut the replacement short.
 */
#include "Engine/Files/IOAtomicWrite.h"

#include <atomic>

#include "Engine/Files/FileAtomic.h"

namespace GAME {

namespace {

std::atomic<IOAtomicWrite::StopHook> gStopHook{nullptr};

} // namespace

void IOAtomicWrite::SetStopHook(StopHook hook)
{
    gStopHook.store(hook);
}

IOAtomicWrite::IOAtomicWrite(const char* path, IOStreamType type, int flags) : IOStreamWrite(path, type, flags) {}

IOAtomicWrite::~IOAtomicWrite() = default;

int IOAtomicWrite::Shutdown()
{
    if (GetType() != IOStreamTypeDiskPath)
        return IOStreamWrite::Shutdown();
    if (!IsComplete())
        return 0;
    return WriteWhole(GetPath(), GetFileBuffer(), GetFileLength()) ? 1 : 0;
}

bool IOAtomicWrite::WriteWhole(const std::string& path, const void* data, unsigned length)
{
    if (path.empty())
        return false;
    const StopHook hook = gStopHook.load();
    const int stopStep = hook != nullptr ? hook(path) : 0;
    if (stopStep < 0)
        return false;
    // A step beyond the last one counts as 0, which runs the whole replacement.
    FileAtomic file(path, stopStep > FileAtomic::kStepCount ? 0 : stopStep);
    return file.Write(data, length);
}

} // namespace GAME
