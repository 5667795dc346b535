#pragma once

#include <string>
#include <vector>

namespace GAME {

// Every test program sends datagrams to 127.0.0.1 alone: InstallLoopbackOnlyNetwork (from the
// test main) refuses any other destination and fails the running test, naming it. Inside an
// ExpectRefusedDestinations scope a refusal is recorded instead, for the tests of the guard.
void InstallLoopbackOnlyNetwork();

class ExpectRefusedDestinations
{
public:
    ExpectRefusedDestinations();
    ~ExpectRefusedDestinations();

    ExpectRefusedDestinations(const ExpectRefusedDestinations&) = delete;
    ExpectRefusedDestinations& operator=(const ExpectRefusedDestinations&) = delete;

    // "address:port" of each refused datagram, in order.
    const std::vector<std::string>& GetRefused() const;
};

} // namespace GAME
