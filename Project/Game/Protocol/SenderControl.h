#pragma once

#include <cstdint>

namespace GAME {

class Character;

// Whether the host at the other end of the link may drive the character: on
// the server the host of the player it is, or of the player it serves; on a
// client only the server (host 0). Never the header's claim, always the link's.
bool SenderControlsCharacter(const Character& character, int senderHost);

// For an object this machine does not have (its command is only passed on): on the server
// the host whose objects carry that id's host bits, on a client only the server.
bool SenderMayNameMissingObject(uint32_t objectId, int senderHost);

} // namespace GAME
