#pragma once

#include "Game/Characters/AnimationBase.h"

namespace GAME {

class LoadTable;

// The pose holders of fixed items: the record's animation at its speed ("<key>Speed",
// default 1: an animation at speed 0 would never end); an empty key leaves the holder empty.
void LoadFixedItemAnimation(const LoadTable& table, const char* key, AnimationSingle& holder);

} // namespace GAME
