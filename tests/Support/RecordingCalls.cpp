/*
 * Keeps an ordered list of the call names the engine reports. The trace hook is a static function,
 * so it reaches the living recorder through one global pointer, which is why only one may exist at
 * a time.
 */
#include "Support/RecordingCalls.h"

#include <algorithm>

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

namespace {

RecordingCalls* gRecorder = nullptr;

} // namespace

RecordingCalls::RecordingCalls()
{
    // The pointer is set before the hook is installed, and the destructor undoes the two in
    // reverse, so the hook is not installed while the pointer is null.
    gRecorder = this;
    SetEngineCallTrace(&RecordingCalls::Record);
}

RecordingCalls::~RecordingCalls()
{
    SetEngineCallTrace(nullptr);
    gRecorder = nullptr;
}

void RecordingCalls::Record(const char* call)
{
    if (gRecorder == nullptr)
        return;
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(gRecorder->mutex);
        gRecorder->calls.emplace_back(call);
        // The observer is copied under the lock and called after it, so it may itself use
        // GetCalls, Count or Clear, which lock the same mutex. The call is already in the list by
        // then.
        observer = gRecorder->observer;
    }
    if (observer)
        observer(call);
}

std::vector<std::string> RecordingCalls::GetCalls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

std::vector<std::string> RecordingCalls::Only(std::initializer_list<const char*> names) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> selected;
    for (const std::string& call : calls)
        if (std::any_of(names.begin(), names.end(), [&](const char* name) { return call == name; }))
            selected.push_back(call);
    return selected;
}

int RecordingCalls::Count(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

void RecordingCalls::SetObserver(std::function<void(const std::string&)> function)
{
    std::lock_guard<std::mutex> lock(mutex);
    observer = std::move(function);
}

void RecordingCalls::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
}

} // namespace GAME
