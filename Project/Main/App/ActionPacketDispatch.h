#pragma once

#include "Engine/Net/Packets/PacketType.h"
#include "Game/Protocol/CharacterActionReceiver.h"
#include "Game/Protocol/ConfigCmdReceiver.h"

namespace GAME {

class ActorConfigCommand;
class CharacterAction;
class NetPacket;
class WorldVec3;

// Turns the character actions and configuration commands that arrive over
// the network back into the step the sending machine took, and hands it to
// the character. Shared by the client and the server controllers; the server
// relays what these let through. Who sent a packet is always the host of the
// link it came over, never what its header claims.

// The character-action packets, 75 to 92 (the look-at, 88, included).
bool IsActionPacketType(PACKET_TYPE type);
// The configuration-command packets, 94 to 127 and 137 to 148.
bool IsConfigCommandPacketType(PACKET_TYPE type);

// A new action, owned by the caller, from a whole action packet; null for a
// cut packet, another kind of packet or one whose action cannot be made here.
// `fallbackPosition` points into the packet for the actions that carry the
// actor's position (idles, item use and pick-up, attack), else it is null.
CharacterAction* BuildCharacterAction(const NetPacket& packet, const WorldVec3*& fallbackPosition);

// A new command, owned by the caller, from a whole configuration-command
// packet; null otherwise. An item added to an inventory is made here first
// when this machine does not have it.
ActorConfigCommand* BuildConfigCommand(const NetPacket& packet);

// Replays an action packet on this machine: handed to the character's
// controller, or only its carried position for a character without one.
// Dropped for a character this machine controls, one the sender may not
// drive, a look-at, and a packet that is cut or of another kind. A server
// relays after it with `ShouldRelayAction`.
ReceivedActionResult HandleActionPacket(const NetPacket& packet);

// Applies a configuration-command packet on this machine (a client activates
// the parent first). On a server the first pick-up of an item wins and later
// ones are refused. Relay after it with `ShouldRelayConfigCommand`.
ReceivedCommandResult HandleConfigCommandPacket(NetPacket& packet);

} // namespace GAME
