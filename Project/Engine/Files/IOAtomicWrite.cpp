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
    if (!IsComplete() || GetPath().empty())
        return 0;
    const StopHook hook = gStopHook.load();
    const int stopStep = hook != nullptr ? hook(GetPath()) : 0;
    if (stopStep < 0)
        return 0;
    FileAtomic file(GetPath(), stopStep > FileAtomic::kStepCount ? 0 : stopStep);
    return file.Write(GetFileBuffer(), GetFileLength()) ? 1 : 0;
}

} // namespace GAME
