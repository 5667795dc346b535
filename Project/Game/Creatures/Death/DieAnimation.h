#pragma once

namespace GAME {

class Character;

// Whether the character's death plays its Die animation, and so will send
// "End": not when it falls as a rag doll at once, nor without a Die animation.
bool WillPlayDieAnimation(const Character& character);

} // namespace GAME
