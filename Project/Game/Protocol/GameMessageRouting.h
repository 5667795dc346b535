#pragma once

#include <cstdint>

namespace GAME {

// What a machine's network controller does with a message of the game
// network interface once it arrives. The server applies most of them and
// passes them on; a client applies what reaches it.
enum class GameRoute : uint8_t
{
    // Not a message of the game network interface: the controller's own business.
    NotGameMessage,
    // Dropped without a word.
    Ignore,
    Apply,
    // Applied, then relayed to every client (the sender included).
    ApplyAndRelay,
    // Applied when addressed to the local player; otherwise sent on to the addressee's host.
    ApplyIfLocalElseForward,
    // Applied when addressed to the local player; otherwise relayed to every client.
    ApplyIfLocalElseRelay,
    // Applied when addressed to the local player; otherwise dropped.
    ApplyIfLocal,
    // Applied for everybody (receiver 0, then relayed) or for the local player; any other
    // receiver's host gets it.
    ByQuestReceiver,
    // Each recipient: shown when local, else sent to its host without the list.
    PerChatRecipient,
};

// The route of a packet type on the server (onServer) or on a client.
GameRoute GetGameMessageRoute(int packetType, bool onServer);

// The route resolved for one message: whether to apply it here, to relay it
// to every client, and which host to send it on to (-1 for none).
struct GameRouteDecision
{
    bool apply = false;
    bool relay = false;
    int forwardHost = -1;

    bool operator==(const GameRouteDecision&) const = default;
};

// Resolves a route for a message addressed to receiver (0 for everybody) on a
// machine whose own player is localPlayer. Per-recipient chat is resolved by
// the controller, one recipient at a time, as ApplyIfLocalElseForward.
GameRouteDecision DecideGameRoute(GameRoute route, uint32_t receiver, uint32_t localPlayer);

} // namespace GAME
