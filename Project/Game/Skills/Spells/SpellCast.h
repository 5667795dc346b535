#pragma once

#include <cstdint>

namespace GAME {

class Character;
class Name;
class SkillActivated;
class WorldCoords;
class WorldVec3;

// The cast of the kinds that act on one character directly or through a
// projectile: with a projectile named, it is sent from the hand of the
// animation's event; otherwise the target alone, when it resolves and lies
// within a spell's reach. Only where the skill is decided.
void CastSpellDirectOrProjectile(SkillActivated& skill, Character& character, const Name& event, uint32_t targetId,
                                 const WorldVec3& targetPosition);

} // namespace GAME
