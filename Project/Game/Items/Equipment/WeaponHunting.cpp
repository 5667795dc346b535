/*
 * Sets up the hunting weapons as they are constructed: the shared base constructor passes the
 * hunting requirement reductions, then the bow, spear or one-handed ranged constructor names its
 * equations and its enchantment kind.
 */
#include "Game/Items/Equipment/WeaponHunting.h"

namespace GAME {

GAME_REGISTER_CLASS(WeaponHunting, Weapon)
GAME_REGISTER_CLASS(WeaponHunting_Bow, WeaponHunting)
GAME_REGISTER_CLASS(WeaponHunting_Spear, WeaponHunting)
GAME_REGISTER_CLASS(WeaponHunting_RangedOneHand, WeaponHunting)

WeaponHunting::WeaponHunting()
{
    SetRequirementReductions(CharAttributeType_HuntingStrengthReqReduction,
                             CharAttributeType_HuntingDexterityReqReduction,
                             CharAttributeType_HuntingIntelligenceReqReduction);
}

WeaponHunting_Bow::WeaponHunting_Bow()
{
    SetEquationKeys("weaponRangedCostEquation", "bowStrengthEquation", "bowDexterityEquation",
                    "bowIntelligenceEquation", "bowLevelEquation");
    SetEnchantmentKind(WeaponEnchantment_Bow);
}

WeaponHunting_Spear::WeaponHunting_Spear()
{
    // The cost key is the one the melee weapons use, not the ranged key that the bow and the
    // one-handed ranged weapon name.
    SetEquationKeys("weaponCostEquation", "spearStrengthEquation", "spearDexterityEquation",
                    "spearIntelligenceEquation", "spearLevelEquation");
    SetEnchantmentKind(WeaponEnchantment_Melee);
}

WeaponHunting_RangedOneHand::WeaponHunting_RangedOneHand()
{
    // These are the same five keys the bow uses; the enchantment kind is what differs.
    SetEquationKeys("weaponRangedCostEquation", "bowStrengthEquation", "bowDexterityEquation",
                    "bowIntelligenceEquation", "bowLevelEquation");
    SetEnchantmentKind(WeaponEnchantment_None);
}

} // namespace GAME
