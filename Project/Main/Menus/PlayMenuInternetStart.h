#pragma once

namespace GAME {

class ConnectionManager;

// Brings the internet service up without holding the main thread: begun
// once, then polled once a frame until it is up (and the patch check has
// answered), has failed, or has taken longer than the time allowed.
class PlayMenuInternetStart
{
public:
    enum class State {
        Running,
        Failed,          // no service, a failed patch check, or too long
        PatchAvailable,  // up, and a newer version is offered
        Ready,           // up, nothing to patch
    };
    static constexpr int kTimeLimitMs = 10000;

    // Asks the connection manager (null: fails at once) to start.
    explicit PlayMenuInternetStart(ConnectionManager* connections);

    // One frame: the connection manager's update with 0 ms, then the answer.
    State Poll(int elapsedMs);
    State GetState() const { return state; }

private:
    ConnectionManager* connections;
    State state = State::Running;
    int waitedMs = 0;
};

} // namespace GAME
