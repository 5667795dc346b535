#pragma once

namespace GAME {

class Character;
class GameCharacterActionPacket;

// What became of a received character action.
enum class ReceivedActionResult
{
    // Handed to the character's controller.
    Applied,
    // A character without controller took the carried position as its path position.
    PathPositionOnly,
    // No action could be built here (a move outside every region, an item
    // action without its character): nothing ran.
    Filtered,
    NoCharacter,
    // This machine controls the character: it made the action and ran it already.
    ControlledHere,
    // The sender may not drive that character.
    Refused,
    // The packet came short: nothing of it is trusted.
    Unreadable,
    // A look-at (88): made and sent, but no machine replays or relays it.
    Dropped,
};

// Replays a received action packet on this machine. The link the packet came
// over decides who sent it (never its header): a server takes an action
// for a character it drives itself only from its own loopback, for any
// other only from the host that owns the character (its player, or the
// master of its pet or ally); a client takes actions only from the server.
// Relaying is the network controller's (`ShouldRelayAction`).
ReceivedActionResult ApplyReceivedCharacterAction(const GameCharacterActionPacket& packet);

// Whether a server passes an action packet on to its clients after that
// result: whatever became of it here, as long as the sender may speak for
// the character and the packet was whole and not a look-at.
bool ShouldRelayAction(ReceivedActionResult result);

// Whether the host at the link's other end is this server itself: its own
// sends come back to it over its loopback link.
bool IsOwnLoopbackSender(int senderHost);

} // namespace GAME
