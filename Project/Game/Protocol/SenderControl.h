#pragma once

#include <cstdint>

namespace GAME {

class Character;
class NetPacket;

// Whether the host at the other end of the link may drive the character: on
// the server the host of the player it is, or of the player it serves; on a
// client only the server (host 0). Never the header's claim, always the link's.
bool SenderControlsCharacter(const Character& character, int senderHost);

// For an object this machine does not have (its command is only passed on): on the server
// the host whose objects carry that id's host bits, on a client only the server.
bool SenderMayNameMissingObject(uint32_t objectId, int senderHost);

// For an object a command has this machine create for the character: the id
// names nothing yet and carries the host bits of the host that decides for
// the character (on the server the sender, which must drive it; on a client
// the player's host, its master's, or the server's for the rest).
bool SenderMayCreateObject(const Character& character, uint32_t objectId, int senderHost);

// Whether the server takes a message of the game network interface from the
// host at the link's other end (localHost is the server's own loopback, which
// speaks for the server). Clients may not send what only the server says
// (player lists and heartbeats for all, the game's end, the balance level,
// bonus shares); what a client says about a player (its heartbeat, its record,
// its quest words, its gold claims) must be about a player of its own host.
// Other messages pass. A refused message is neither applied nor relayed.
bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost);

} // namespace GAME
