#pragma once

namespace GAME {

class GameCharacterActionPacket;

// What became of a received character action.
enum class ReceivedActionResult
{
    // Handed to the character's controller.
    Applied,
    // A character without controller took the carried position as its path position.
    PathPositionOnly,
    // Cut short, or no action could be rebuilt from it.
    Filtered,
    NoCharacter,
    // This machine controls the character: it made the action and ran it already.
    ControlledHere,
    // The sender may not drive that character.
    Refused,
};

// Replays a received action packet on this machine. The link the packet came
// over decides who sent it (never its header): a server takes an action
// only from the host that owns the character (its player, or the master of
// its pet or ally), a client only from the server. Relaying is the network
// controller's.
ReceivedActionResult ApplyReceivedCharacterAction(const GameCharacterActionPacket& packet);

} // namespace GAME
