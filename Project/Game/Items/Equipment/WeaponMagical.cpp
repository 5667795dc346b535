/*
 * Registers the magical weapons and gives a staff the ranged cost key, the staff equations and the
 * staff enchantment kind.
 */
#include "Game/Items/Equipment/WeaponMagical.h"

namespace GAME {

GAME_REGISTER_CLASS(WeaponMagical, Weapon)
GAME_REGISTER_CLASS(WeaponMagical_Staff, WeaponMagical)

WeaponMagical_Staff::WeaponMagical_Staff()
{
    SetEquationKeys("weaponRangedCostEquation", "staffStrengthEquation", "staffDexterityEquation",
                    "staffIntelligenceEquation", "staffLevelEquation");
    // Set here and not in the base class, whose defaulted constructor passes no reductions.
    SetRequirementReductions(CharAttributeType_StaffStrengthReqReduction, CharAttributeType_StaffDexterityReqReduction,
                             CharAttributeType_StaffIntelligenceReqReduction);
    SetEnchantmentKind(WeaponEnchantment_Staff);
}

} // namespace GAME
