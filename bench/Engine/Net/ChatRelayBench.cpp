// A server's cost for one received chat line: choosing its recipients out of the list the
// sender sent and writing the copy each of them is sent, with a list of 16,000 entries (every
// one naming the same player) against a list of one. The list a peer sends must not make a
// line cost more than the players it can reach.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Engine/Net/Connections/ChatRecipients.h"
#include "Engine/Net/Packets/ChatPacket.h"

namespace {

constexpr uint32_t PlayerOfHost(uint32_t host)
{
    return host << 28 | 1u;
}

// The server's player and three clients'; the line comes from host 2 and names host 3's.
const std::vector<uint32_t> kPlayers = {PlayerOfHost(0), PlayerOfHost(1), PlayerOfHost(2), PlayerOfHost(3)};

void RelayChat(benchmark::State& state, size_t entries)
{
    GAME::ChatPacket received;
    received.playerName = u"Sender";
    received.message = u"Meet me at the bridge.";
    received.recipients.assign(entries, PlayerOfHost(3));
    for (auto _ : state)
    {
        const std::vector<uint32_t> recipients = GAME::ChooseChatRecipients(received.recipients, kPlayers);
        GAME::ChatPacket outgoing;
        outgoing.playerName = received.playerName;
        outgoing.message = received.message;
        unsigned bytes = 0;
        for (size_t i = 0; i < recipients.size(); ++i)
            bytes += outgoing.PrepareOutBuffer();
        benchmark::DoNotOptimize(bytes);
    }
}

void LongList(benchmark::State& state)
{
    RelayChat(state, 16000);
}

void OneEntry(benchmark::State& state)
{
    RelayChat(state, 1);
}

} // namespace

BENCHMARK(LongList)->Name("ChatRelay/Ours");
BENCHMARK(OneEntry)->Name("ChatRelay/Baseline");
