#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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

    // With pickUp the client picks up an item in place of the purchase ("pickup-..." lines).
    // With loot too, the host's game drops the things a few steps from the client's hero, as a
    // fallen foe's loot falls, and the client walks to each and picks it up.
    NetPeerMarket(Line line, bool host, bool pickUp = false, bool loot = false)
        : line(std::move(line)), host(host), pickUp(pickUp), loot(loot)
    {
    }

    // The host, its game started: a sword in the hand, a jerkin and a ring put on.
    void DressHost();
    // Each pass, on both peers.
    void Observe();
    // The client's purchase, start to end; false when a step could not be made (a line says why).
    bool PlayClient(const PassFor& passFor);

private:
    void Once(const std::string& text);
    // The client: a potion is dropped beside its hero through the server, and the hero's
    // pick-up command takes it ("pickup-asked", "pickup-held-here", "pickup-kept-here").
    bool PlayPickUp(const PassFor& passFor);
    // Both peers, each pass: an item the client's hero has held ("pickup-held", on the
    // client "pickup-held-here") that has left its bags or no longer exists ("pickup-lost").
    void ObservePickUps();
    // The host, each pass: the loot dropped once the client's hero has stood in its world a while
    // ("pickup-loot-dropped").
    void DropLootForClient();
    // The client: the loot walked to and picked up, one thing after the other.
    bool PlayPickUpLoot(const PassFor& passFor);

    Line line;
    bool host;
    bool pickUp;
    bool loot;
    // The host: when it first saw the client's hero, and whether it has dropped the loot.
    std::chrono::steady_clock::time_point clientHeroSeen{};
    bool lootDropped = false;
    std::set<std::string> written;
    // Each item a watched hero has held, with that hero.
    std::map<uint32_t, uint32_t> held;
};

} // namespace GAME
