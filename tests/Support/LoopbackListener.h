#pragma once

#include <cstddef>
#include <string>

namespace GAME {

// A listening TCP socket on 127.0.0.1 at a port the system picks, accepting one
// peer; every wait is bounded.
class LoopbackListener
{
public:
    static constexpr int kWaitMilliseconds = 5000;

    LoopbackListener();
    ~LoopbackListener();

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // 0 when the socket could not be set up.
    int GetPort() const { return port; }
    void StopListening();
    bool Accept();
    // Reads until `count` bytes came, the peer closed or the wait ran out.
    std::string Receive(size_t count);
    // True when the peer has closed its end (a read gives end of stream).
    bool PeerClosed();
    void CloseAccepted();

private:
    int listener = -1;
    int accepted = -1;
    int port = 0;
};

} // namespace GAME
