#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldVec3.h"
#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

class Character;

// The typed base of every common monster state.
using MonsterState = ControllerMonsterState<ControllerMonster, Monster>;

// A point on the floor between the radii around the centre, in a loaded
// region, farther than `minDistance` from the character, within `maxDy` of
// its height (0: any) and reachable by it; five tries on Rand15. False (and
// logged) when none qualifies.
bool PickRandomPointInVicinity(WorldVec3& out, const Character& character, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxDy);

// "ShortRange" 1, "MediumRange" 2, "LongRange" 3, anything else 0.
SkillUseRange SkillUseRangeFromText(const std::string& text);
// "BuffClosest" 0, "BuffStrongest" 1, "BuffWeakest" 2, anything else 3.
int BuffAllyTargetingFromText(const std::string& text);

// A roll of 0 .. 99 on the engine's 15-bit generator.
int MonsterPercentRoll();

} // namespace GAME

#include "Game/Control/Monster/MonsterStateResponses.inl"
