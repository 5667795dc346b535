/*
 * Sets up which named equations price jewellery and work out its requirements. The base
 * constructor runs before each subclass one, so the requirement reductions are set once in the
 * base, and the ring, bracelet and amulet constructors only choose their own equation keys.
 */
#include "Game/Items/Equipment/ArmorJewelry.h"

namespace GAME {

GAME_REGISTER_CLASS(ArmorJewelry, Armor)
GAME_REGISTER_CLASS(ArmorJewelry_Ring, ArmorJewelry)
GAME_REGISTER_CLASS(ArmorJewelry_Bracelet, ArmorJewelry)
GAME_REGISTER_CLASS(ArmorJewelry_Amulet, ArmorJewelry)

ArmorJewelry::ArmorJewelry()
{
    // Names just the cost equation: the strength, dexterity, intelligence and level keys differ by
    // slot, so the subclass constructors give the full set when they run after this one.
    SetEquationKeys("jewelryCostEquation", "", "", "", "");
    SetRequirementReductions(CharAttributeType_JewelryStrengthReqReduction,
                             CharAttributeType_JewelryDexterityReqReduction,
                             CharAttributeType_JewelryIntelligenceReqReduction);
}

ArmorJewelry_Ring::ArmorJewelry_Ring()
{
    SetEquationKeys("jewelryCostEquation", "ringStrengthEquation", "ringDexterityEquation",
                    "ringIntelligenceEquation", "ringLevelEquation");
}

ArmorJewelry_Bracelet::ArmorJewelry_Bracelet()
{
    SetEquationKeys("jewelryCostEquation", "braceletStrengthEquation", "braceletDexterityEquation",
                    "braceletIntelligenceEquation", "braceletLevelEquation");
}

ArmorJewelry_Amulet::ArmorJewelry_Amulet()
{
    SetEquationKeys("jewelryCostEquation", "amuletStrengthEquation", "amuletDexterityEquation",
                    "amuletIntelligenceEquation", "amuletLevelEquation");
}

} // namespace GAME
