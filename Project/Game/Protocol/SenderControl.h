#pragma once

namespace GAME {

class Character;

// Whether the host at the other end of the link may drive the character: on
// the server the host of the player it is, or of the player it serves; on a
// client only the server (host 0). Never the header's claim, always the link's.
bool SenderControlsCharacter(const Character& character, int senderHost);

} // namespace GAME
