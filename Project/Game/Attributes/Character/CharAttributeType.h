/*
 * Numbers the attributes by which a character's stores and accumulators look values up, plus a
 * count one past the last number. There is no logic here: CharacterBio asks its totals for life,
 * mana, regeneration and mana reserve through these values.
 */
#pragma once

#include <cstdint>

namespace GAME {

// A character's non-combat numbers; 0 names none.
enum CharAttributeType : int32_t
{
    CharAttributeType_None = 0,
    CharAttributeType_Strength = 1,
    CharAttributeType_Dexterity = 2,
    CharAttributeType_Intelligence = 3,
    CharAttributeType_Life = 4,
    CharAttributeType_Mana = 5,
    CharAttributeType_LifeRegen = 6,
    CharAttributeType_ManaRegen = 7,
    CharAttributeType_ManaLimitReserve = 8,
    // A percentage taken off ManaLimitReserve, not off the mana limit:
    // CharacterBio::GetManaReserve turns a reserve of 200 with a reduction of 25 into 150.
    CharAttributeType_ManaLimitReserveReduction = 9,
    CharAttributeType_TotalSpeed = 10,
    CharAttributeType_RunSpeed = 11,
    CharAttributeType_AttackSpeed = 12,
    CharAttributeType_SpellCastSpeed = 13,
    CharAttributeType_BaseAttackSpeed = 14,
    CharAttributeType_OffensiveAbility = 15,
    CharAttributeType_OffensiveAbilityModifier = 16,
    CharAttributeType_DefensiveAbility = 17,
    CharAttributeType_DefensiveAbilityModifier = 18,
    CharAttributeType_DefensiveBlockRecoveryReduction = 19,
    CharAttributeType_EnergyAbsorptionPercent = 20,
    CharAttributeType_DodgePercent = 21,
    CharAttributeType_DeflectProjectile = 22,
    // Seven groups of three run from here to 43, each in the order strength, dexterity,
    // intelligence. Staff is the fourth group, so its dexterity entry is 23 + 3 * 3 + 1 = 33.
    CharAttributeType_WeaponStrengthReqReduction = 23,
    CharAttributeType_WeaponDexterityReqReduction = 24,
    CharAttributeType_WeaponIntelligenceReqReduction = 25,
    CharAttributeType_MeleeStrengthReqReduction = 26,
    CharAttributeType_MeleeDexterityReqReduction = 27,
    CharAttributeType_MeleeIntelligenceReqReduction = 28,
    CharAttributeType_HuntingStrengthReqReduction = 29,
    CharAttributeType_HuntingDexterityReqReduction = 30,
    CharAttributeType_HuntingIntelligenceReqReduction = 31,
    CharAttributeType_StaffStrengthReqReduction = 32,
    CharAttributeType_StaffDexterityReqReduction = 33,
    CharAttributeType_StaffIntelligenceReqReduction = 34,
    CharAttributeType_ShieldStrengthReqReduction = 35,
    CharAttributeType_ShieldDexterityReqReduction = 36,
    CharAttributeType_ShieldIntelligenceReqReduction = 37,
    CharAttributeType_ArmorStrengthReqReduction = 38,
    CharAttributeType_ArmorDexterityReqReduction = 39,
    CharAttributeType_ArmorIntelligenceReqReduction = 40,
    CharAttributeType_JewelryStrengthReqReduction = 41,
    CharAttributeType_JewelryDexterityReqReduction = 42,
    CharAttributeType_JewelryIntelligenceReqReduction = 43,
    CharAttributeType_GlobalReqReduction = 44,
    CharAttributeType_LevelReqReduction = 45,
    CharAttributeType_IncreasedExperience = 46,
};

// One more than the highest value, 46, so an array of this size has a slot for None as well.
// Adding a type at the end means raising it.
constexpr int kCharAttributeTypeCount = 47;

} // namespace GAME
