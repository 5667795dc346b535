/*
 * Sets up swords, axes and maces in two steps: the shared constructor passes the melee requirement
 * reductions, then the weapon's own constructor names its equations.
 */
#include "Game/Items/Equipment/WeaponMelee.h"

namespace GAME {

GAME_REGISTER_CLASS(WeaponMelee, Weapon)
GAME_REGISTER_CLASS(WeaponMelee_Sword, WeaponMelee)
GAME_REGISTER_CLASS(WeaponMelee_Axe, WeaponMelee)
GAME_REGISTER_CLASS(WeaponMelee_Mace, WeaponMelee)

WeaponMelee::WeaponMelee()
{
    SetRequirementReductions(CharAttributeType_MeleeStrengthReqReduction, CharAttributeType_MeleeDexterityReqReduction,
                             CharAttributeType_MeleeIntelligenceReqReduction);
}

WeaponMelee_Sword::WeaponMelee_Sword()
{
    // The cost key is the same for sword, axe and mace; the strength, dexterity, intelligence and
    // level keys are the weapon's own.
    SetEquationKeys("weaponCostEquation", "swordStrengthEquation", "swordDexterityEquation",
                    "swordIntelligenceEquation", "swordLevelEquation");
}

WeaponMelee_Axe::WeaponMelee_Axe()
{
    SetEquationKeys("weaponCostEquation", "axeStrengthEquation", "axeDexterityEquation", "axeIntelligenceEquation",
                    "axeLevelEquation");
}

WeaponMelee_Mace::WeaponMelee_Mace()
{
    SetEquationKeys("weaponCostEquation", "maceStrengthEquation", "maceDexterityEquation",
                    "maceIntelligenceEquation", "maceLevelEquation");
}

} // namespace GAME
