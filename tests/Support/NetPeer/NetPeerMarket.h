#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace GAME {

// The merchant and the dressed hero seen from both peers of a networked game. The host dresses
// its hero once its game has started; each pass both peers write the gear every hero in their
// world wears ("market-gear"), and the host writes what the client's hero carries
// ("market-bags") and what its markets have sold ("market-sold"). The client buys the cheapest
// item of the trader's stock through the game's purchase request, as the market window does,
// and writes what it paid, what the server confirmed and what reached its bags.
class NetPeerMarket
{
public:
    using Line = std::function<void(const std::string&)>;
    // Passes the game until the test answers true or the time is up; the test's last answer.
    using PassFor = std::function<bool(std::chrono::milliseconds, const std::function<bool()>&)>;

    NetPeerMarket(Line line, bool host) : line(std::move(line)), host(host) {}

    // The host, its game started: a sword in the hand, a jerkin and a ring put on.
    void DressHost();
    // Each pass, on both peers.
    void Observe();
    // The client's purchase, start to end; false when a step could not be made (a line says why).
    bool PlayClient(const PassFor& passFor);

private:
    void Once(const std::string& text);

    Line line;
    bool host;
    std::set<std::string> written;
};

} // namespace GAME
