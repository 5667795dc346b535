#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace GAME {

// Records, while it lives, every call that the engine's services report
// through the engine call trace ("GraphicsEngine::CreateDevice" ...). One at
// a time.
class RecordingCalls
{
public:
    RecordingCalls();
    ~RecordingCalls();

    RecordingCalls(const RecordingCalls&) = delete;
    RecordingCalls& operator=(const RecordingCalls&) = delete;

    std::vector<std::string> GetCalls() const;
    // The recorded calls that are among `names`, in the order they happened.
    std::vector<std::string> Only(std::initializer_list<const char*> names) const;
    // How many times the call was recorded.
    int Count(const std::string& name) const;
    void Clear();
    // Called with each call as it is recorded, so that a test can look at
    // the state of things at that moment. Null for none.
    void SetObserver(std::function<void(const std::string&)> function);

private:
    static void Record(const char* call);

    mutable std::mutex mutex;
    std::vector<std::string> calls;
    std::function<void(const std::string&)> observer;
};

} // namespace GAME
