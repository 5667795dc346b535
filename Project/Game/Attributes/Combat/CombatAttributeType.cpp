/*
 * Turns combat attribute types and body regions into text. Each lookup checks its number against
 * the length of a constant table and then uses it as the index, so an entry's position is its
 * enumerator's value: a new enumerator needs its name at the same place, or the names after it
 * shift. The results are string literals, so they are never null, stay valid for the whole run and
 * must not be freed.
 */
#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

namespace {

// Value 10 keeps its trailing blanks: the texts that print it line up on them.
constexpr const char* kTypeNames[] = {
    "CombatAttributeType_Unknown",
    "CombatAttributeType_PhysicalPierce",
    "CombatAttributeType_Physical",
    "CombatAttributeType_PierceRatio",
    "CombatAttributeType_Pierce",
    "CombatAttributeType_Cold",
    "CombatAttributeType_Fire",
    "CombatAttributeType_Poison",
    "CombatAttributeType_Lightning",
    "CombatAttributeType_Life",
    "CombatAttributeType_ManaBurn         ",
    "CombatAttributeType_Disruption",
    "CombatAttributeType_PercentCurrentLife",
    "CombatAttributeType_Bleeding",
    "CombatAttributeType_TotalSpeed",
    "CombatAttributeType_AttackSpeed",
    "CombatAttributeType_SpellCastSpeed",
    "CombatAttributeType_RunSpeed",
    "CombatAttributeType_LifeLeach",
    "CombatAttributeType_ManaLeach",
    "CombatAttributeType_OffensiveAbility",
    "CombatAttributeType_DefensiveAbility",
    "CombatAttributeType_OffensiveReduction",
    "CombatAttributeType_DefensiveReduction",
    "CombatAttributeType_Fumble",
    "CombatAttributeType_ProjectileFumble",
    "CombatAttributeType_TotalDamageReductionPercent",
    "CombatAttributeType_TotalDamageReductionAbsolute",
    "CombatAttributeType_TotalResistanceReductionPercent",
    "CombatAttributeType_TotalResistanceReductionAbsolute",
    "CombatAttributeType_AbsorptionProtection",
    "CombatAttributeType_Absorption",
    "CombatAttributeType_Protection",
    "CombatAttributeType_ArmorRating",
    "CombatAttributeType_Stun",
    "CombatAttributeType_Sleep",
    "CombatAttributeType_Trap",
    "CombatAttributeType_Freeze",
    "CombatAttributeType_Petrify",
    "CombatAttributeType_Immobilize",
    "CombatAttributeType_Taunt",
    "CombatAttributeType_Convert",
    "CombatAttributeType_Fear",
    "CombatAttributeType_Confusion",
    "CombatAttributeType_BlockModifier",
    "CombatAttributeType_Reflect",
    "CombatAttributeType_ElementalGroup",
};

// In enumerator order, from FullyProtected at 0 to Legs at 5.
constexpr const char* kRegionNames[] = {"FullyProtected", "Unprotected", "Head", "Torso", "Arms", "Legs"};

} // namespace

const char* GetCombatAttributeTypeName(int type)
{
    // The limit comes from the table itself, which has 47 names. Types 47 and 48 are valid
    // enumerators but lie past its end, so they get the empty text too.
    if (type < 0 || type >= static_cast<int>(sizeof(kTypeNames) / sizeof(kTypeNames[0])))
        return "";
    return kTypeNames[type];
}

const char* GetCombatAttributeRegionName(int region)
{
    // Both ends are tested because the parameter is a plain int: -1 would read before the table
    // and 6 past it.
    if (region < 0 || region >= static_cast<int>(sizeof(kRegionNames) / sizeof(kRegionNames[0])))
        return "Unknown Region";
    return kRegionNames[region];
}

} // namespace GAME
