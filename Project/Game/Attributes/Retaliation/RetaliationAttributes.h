#pragma once

// The 49 retaliation attributes: damage attributes (same kinds, loading,
// chance groups, jitter and packets) under their own record keys and display
// tags. Elemental instant and over-time retaliation adds plain packets, not
// the elemental ones of the damage family.

#include "Game/Attributes/Damage/DamageAttribute.h"
#include "Game/Attributes/Damage/DamageAttributeKeys.h"

namespace GAME {

#include "Game/Attributes/Retaliation/RetaliationAttributeTable.h"

} // namespace GAME
