#pragma once

#include <cstdint>

namespace GAME {

// The damage, defense and effect kinds a hit carries.
enum CombatAttributeType : int32_t
{
    CombatAttributeType_Unknown = 0,
    CombatAttributeType_PhysicalPierce = 1,
    CombatAttributeType_Physical = 2,
    CombatAttributeType_PierceRatio = 3,
    CombatAttributeType_Pierce = 4,
    CombatAttributeType_Cold = 5,
    CombatAttributeType_Fire = 6,
    CombatAttributeType_Poison = 7,
    CombatAttributeType_Lightning = 8,
    CombatAttributeType_Life = 9,
    CombatAttributeType_ManaBurn = 10,
    CombatAttributeType_Disruption = 11,
    CombatAttributeType_PercentCurrentLife = 12,
    CombatAttributeType_Bleeding = 13,
    CombatAttributeType_TotalSpeed = 14,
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
    CombatAttributeType_ProjectileFumble = 25,
    CombatAttributeType_TotalDamageReductionPercent = 26,
    CombatAttributeType_TotalDamageReductionAbsolute = 27,
    CombatAttributeType_TotalResistanceReductionPercent = 28,
    CombatAttributeType_TotalResistanceReductionAbsolute = 29,
    CombatAttributeType_AbsorptionProtection = 30,
    CombatAttributeType_Absorption = 31,
    CombatAttributeType_Protection = 32,
    CombatAttributeType_ArmorRating = 33,
    CombatAttributeType_Stun = 34,
    CombatAttributeType_Sleep = 35,
    CombatAttributeType_Trap = 36,
    CombatAttributeType_Freeze = 37,
    CombatAttributeType_Petrify = 38,
    CombatAttributeType_Immobilize = 39,
    CombatAttributeType_Taunt = 40,
    CombatAttributeType_Convert = 41,
    CombatAttributeType_Fear = 42,
    CombatAttributeType_Confusion = 43,
    CombatAttributeType_BlockModifier = 44,
    CombatAttributeType_Reflect = 45,
    CombatAttributeType_ElementalGroup = 46,
    // The total damage modifier answers this type; it only adds packets of
    // the named types.
    CombatAttributeType_TotalDamageModifier = 47,
    // Defense against the mana-to-damage ratio of mana burn.
    CombatAttributeType_ManaBurnRatio = 48,
};

// Types 0 to 48 are walked by the statistics.
constexpr int kCombatAttributeTypeCount = 49;

// The name of a named type (0 to 46) as texts and logs show it; "" for any
// other value.
const char* GetCombatAttributeTypeName(int type);

// The body region a hit lands on; armour of region 0 covers every region.
enum CombatAttributeRegion : int32_t
{
    FullyProtected = 0,
    Unprotected = 1,
    Head = 2,
    Torso = 3,
    Arms = 4,
    Legs = 5,
};

// The enumerator's name, "Unknown Region" for any other value.
const char* GetCombatAttributeRegionName(int region);

} // namespace GAME
