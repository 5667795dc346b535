#pragma once

namespace GAME {

// Manual-reset event: waiting never clears it, only Reset does.
class Event
{
public:
    explicit Event(bool signalled = false);
    virtual ~Event();

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void SetSignaled();
    void Reset();
    bool GetSignaled() const;
    void Wait();

    // Returns once at least one of the first `count` events is signalled.
    static void WaitForAny(Event** events, unsigned count);

private:
    bool signalled;
};

} // namespace GAME
