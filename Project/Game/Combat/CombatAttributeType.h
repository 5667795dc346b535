/*
 * Numbers the damage and effect kinds that select what a combat value applies to. Each name
 * carries an explicit number, so adding or reordering names leaves the others unchanged. The fixed
 * 32-bit base lets a variable hold a number without a name here.
 */
#pragma once

#include <cstdint>

namespace GAME {

// The damage, defense and effect kinds of combat; the values the characters
// name so far.
enum CombatAttributeType : int32_t
{
    CombatAttributeType_Cold = 5,
    CombatAttributeType_Fire = 6,
    CombatAttributeType_Poison = 7,
    CombatAttributeType_Lightning = 8,
    CombatAttributeType_Life = 9,
    CombatAttributeType_ManaBurn = 10,
    CombatAttributeType_Disruption = 11,
    CombatAttributeType_PercentCurrentLife = 12,
    CombatAttributeType_Bleeding = 13,
    CombatAttributeType_AttackSpeed = 15,
    CombatAttributeType_SpellCastSpeed = 16,
    CombatAttributeType_RunSpeed = 17,
    CombatAttributeType_LifeLeach = 18,
    CombatAttributeType_ManaLeach = 19,
    CombatAttributeType_OffensiveAbility = 20,
    CombatAttributeType_DefensiveAbility = 21,
    CombatAttributeType_OffensiveReduction = 22,
    CombatAttributeType_DefensiveReduction = 23,
    CombatAttributeType_Fumble = 24,
    // Numbering resumes after an unnamed span, 25 to 33; the missing numbers are not consecutive
    // names left to the compiler.
    CombatAttributeType_Stun = 34,
    CombatAttributeType_Sleep = 35,
    CombatAttributeType_Trap = 36,
    CombatAttributeType_Freeze = 37,
    CombatAttributeType_Petrify = 38,
    CombatAttributeType_Immobilize = 39,
};

} // namespace GAME
