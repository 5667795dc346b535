/*
 * Checks the decisions behind message routing as plain functions, without an engine or a
 * connection. A message type and a role give a route, a route and a receiver give a decision to
 * apply, relay or forward, and a packet with its sending host is accepted or refused. Player ids
 * carry their host in the top four bits, which is how a receiver or speaker is matched to a
 * machine. Each test walks a table, and the failure text names the row.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Protocol/GameMessageRouting.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SenderControl.h"
#include "Game/Protocol/SessionPackets.h"

namespace GAME {
namespace GameMessageRoutingTestLocal {

// The shift binds before the or, so host 3 and serial 9 give 0x30000009. The host has to fit in
// four bits and the serial in the lower 28; nothing here checks it.
constexpr uint32_t RoutedId(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

// Every message of the game network interface, with what the server and a
// client do with it.
TEST(GameMessageRoutingTest, EveryMessageHasItsRouteOnEachRole)
{
    using R = GameRoute;
    // Types that share both routes are kept in one row, so a type that changes its route has to
    // move to another row.
    struct Row
    {
        std::vector<int> types;
        GameRoute server;
        GameRoute client;
    };
    // Where the server applies and the client ignores, the message travels up from a client, like
    // the single heartbeat (22) or the market requests (54 to 56). Type 38 is the reverse: only
    // clients apply it.
    const Row rows[] = {
        {{17}, R::ByQuestReceiver, R::Apply},
        {{18}, R::PerChatRecipient, R::Apply},
        {{21, 23}, R::ApplyAndRelay, R::Apply},
        {{22, 24}, R::Apply, R::Ignore},
        {{26, 27}, R::ApplyIfLocalElseForward, R::ApplyIfLocal},
        {{32}, R::ApplyAndRelay, R::Apply},
        {{33}, R::Apply, R::Apply},
        {{38}, R::Ignore, R::Apply},
        {{41, 42, 43, 44, 45, 46}, R::ApplyIfLocalElseRelay, R::ApplyIfLocal},
        {{47, 48, 49, 50}, R::ApplyAndRelay, R::Apply},
        {{54, 55, 56}, R::Apply, R::Ignore},
        {{57, 58, 59, 60}, R::ApplyAndRelay, R::Apply},
        {{61, 62}, R::ApplyAndRelay, R::Apply},
        {{63, 64, 65, 66}, R::Apply, R::Ignore},
        {{67, 68}, R::ApplyAndRelay, R::Apply},
        {{69, 70}, R::Apply, R::Ignore},
        {{71, 72, 73}, R::ApplyAndRelay, R::Apply},
        {{129, 130, 134, 135}, R::ApplyAndRelay, R::Apply},
        {{136}, R::Apply, R::Ignore},
        // Not messages of the interface: the controllers' own.
        {{0, 19, 20, 25, 28, 39, 51, 99, 131, 137, 149}, R::NotGameMessage, R::NotGameMessage},
    };
    for (const Row& row : rows)
        for (int type : row.types) {
            EXPECT_EQ(GetGameMessageRoute(type, true), row.server) << "server, type " << type;
            EXPECT_EQ(GetGameMessageRoute(type, false), row.client) << "client, type " << type;
        }
}

// What one message does where, given its receiver: apply, relay to every
// client, or pass on to the receiver's host.
TEST(GameMessageRoutingTest, ARouteResolvesByTheReceiver)
{
    // The local player sits on host 0 and the other on host 3, so each row that forwards expects
    // host 3, the top four bits of the receiver's id.
    const uint32_t local = RoutedId(0, 7);
    const uint32_t other = RoutedId(3, 9);
    struct Case
    {
        const char* what;
        GameRoute route;
        uint32_t receiver;
        // In order: apply here, relay to every client, and the one host to forward to, with -1 for
        // none.
        GameRouteDecision expected;
    };
    // The two "ElseX" routes agree for a local receiver and part for a foreign one: forwarding
    // goes to host 3 alone, relaying goes to all clients. For quest words receiver 0 means
    // everybody, so they are both applied and relayed.
    const Case cases[] = {
        {"ignored", GameRoute::Ignore, 0, {false, false, -1}},
        {"applied", GameRoute::Apply, other, {true, false, -1}},
        {"applied and relayed", GameRoute::ApplyAndRelay, 0, {true, true, -1}},
        {"a message for us", GameRoute::ApplyIfLocalElseForward, local, {true, false, -1}},
        {"a message for another", GameRoute::ApplyIfLocalElseForward, other, {false, false, 3}},
        {"a trade with us", GameRoute::ApplyIfLocalElseRelay, local, {true, false, -1}},
        {"a trade between others", GameRoute::ApplyIfLocalElseRelay, other, {false, true, -1}},
        {"a client's own trade", GameRoute::ApplyIfLocal, local, {true, false, -1}},
        {"another's trade on a client", GameRoute::ApplyIfLocal, other, {false, false, -1}},
        {"quest words for all", GameRoute::ByQuestReceiver, 0, {true, true, -1}},
        {"quest words for us", GameRoute::ByQuestReceiver, local, {true, false, -1}},
        {"quest words for another", GameRoute::ByQuestReceiver, other, {false, false, 3}},
        {"a chat line for us", GameRoute::PerChatRecipient, local, {true, false, -1}},
        {"a chat line for another", GameRoute::PerChatRecipient, other, {false, false, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideGameRoute(c.route, c.receiver, local), c.expected) << c.what;
    // Without a local player nothing is addressed to this machine.
    EXPECT_EQ(DecideGameRoute(GameRoute::ApplyIfLocal, 0, 0), (GameRouteDecision{false, false, -1}));
}

// A client may not say what only the server says, and speaks only for the
// players of its own host; the server's loopback (host 0) says anything.
TEST(GameMessageRoutingTest, TheServerTakesFromAClientOnlyWhatItMaySay)
{
    const int client = 2;
    const uint32_t own = RoutedId(2, 5);
    const uint32_t foreign = RoutedId(1, 5);

    // These packets are left unfilled, so the outcome has to follow from their type and the host
    // they came from, not from a player id inside.
    std::vector<std::unique_ptr<NetPacket>> serverOnly;
    serverOnly.push_back(std::make_unique<AllPlayersHeartbeatPacket>());
    serverOnly.push_back(std::make_unique<AllPlayersBasicInfoPacket>());
    serverOnly.push_back(std::make_unique<GameWonPacket>());
    serverOnly.push_back(std::make_unique<GameBalanceUpdatePacket>());
    serverOnly.push_back(std::make_unique<BonusToClientPacket>());
    for (const auto& packet : serverOnly) {
        EXPECT_FALSE(AcceptGameMessageFrom(*packet, client, 0)) << "type " << packet->GetPacketType();
        EXPECT_TRUE(AcceptGameMessageFrom(*packet, 0, 0)) << "the server's own, type " << packet->GetPacketType();
    }

    // Each of these four makers puts the speaking player's id where that packet type keeps it: in
    // the heartbeat, in the heartbeat inside the player record, as sender, or as active player.
    const auto heartbeat = [](uint32_t player) {
        auto packet = std::make_unique<SinglePlayerHeartbeatPacket>();
        packet->heartbeat.playerId = player;
        return packet;
    };
    const auto record = [](uint32_t player) {
        auto packet = std::make_unique<SinglePlayerBasicInfoPacket>();
        packet->player.heartbeat.playerId = player;
        return packet;
    };
    const auto words = [](uint32_t player) {
        auto packet = std::make_unique<QuestMessagePacket>();
        packet->senderId = player;
        return packet;
    };
    const auto gold = [](uint32_t player) {
        auto packet = std::make_unique<BonusToServerPacket>();
        packet->activePlayerId = player;
        return packet;
    };
    // The row owns its packet through a unique_ptr and so cannot be copied; the loop below takes
    // rows by reference.
    struct Case
    {
        const char* what;
        std::unique_ptr<NetPacket> packet;
        bool taken;
    };
    // Ownership is read from the id: 0x20000005 belongs to host 2, the client, and 0x10000005 to
    // host 1. Id 0 and the server's player both carry host 0 and are refused as well, because the
    // freedom of host 0 belongs to the sender, not to the player named.
    Case cases[] = {
        {"its own heartbeat", heartbeat(own), true},
        {"another host's heartbeat", heartbeat(foreign), false},
        {"its own record", record(own), true},
        {"another host's record", record(foreign), false},
        {"a record of nobody", record(0), false},
        {"its own quest words", words(own), true},
        {"another host's quest words", words(foreign), false},
        {"its own gold claim", gold(own), true},
        {"a gold claim for the server's player", gold(RoutedId(0, 5)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptGameMessageFrom(*c.packet, client, 0), c.taken) << c.what;
        // Host -1 is refused for every row, including those that are taken from host 2 with the
        // very same packet.
        EXPECT_FALSE(AcceptGameMessageFrom(*c.packet, -1, 0)) << c.what << " from no host";
    }
    // What anyone may say passes.
    JoinPartyConfigCmdPacket join;
    // The player id was never filled in, so this acceptance does not rest on a matching host.
    EXPECT_TRUE(AcceptGameMessageFrom(join, client, 0));
}

} // namespace GameMessageRoutingTestLocal
} // namespace GAME
