/*
 * Configures armour by body part. Each subclass constructor picks the equations for cost and
 * requirements and the one region the piece defends, on top of the requirement reductions set once
 * in the base constructor. Upper body armour also switches a setting on the wearer, and forearm
 * armour takes an animation name from the game engine when it loads.
 */
#include "Game/Items/Equipment/ArmorProtective.h"

#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ArmorProtective, Armor)
GAME_REGISTER_CLASS(ArmorProtective_Head, ArmorProtective)
GAME_REGISTER_CLASS(ArmorProtective_UpperBody, ArmorProtective)
GAME_REGISTER_CLASS(ArmorProtective_LowerBody, ArmorProtective)
GAME_REGISTER_CLASS(ArmorProtective_Forearm, ArmorProtective)

ArmorProtective::ArmorProtective()
{
    SetRequirementReductions(CharAttributeType_ArmorStrengthReqReduction, CharAttributeType_ArmorDexterityReqReduction,
                             CharAttributeType_ArmorIntelligenceReqReduction);
}

ArmorProtective_Head::ArmorProtective_Head()
{
    SetEquationKeys("armorCostEquation", "headStrengthEquation", "headDexterityEquation",
                    "headIntelligenceEquation", "headLevelEquation");
    // The region is a number of its own, separate from the item type and equip location: head 2,
    // upper body 3, forearm 4 and lower body 5.
    SetDefenseRegion(static_cast<CombatAttributeRegion>(2));
}

ArmorProtective_UpperBody::ArmorProtective_UpperBody()
{
    SetEquationKeys("armorCostEquation", "upperBodyStrengthEquation", "upperBodyDexterityEquation",
                    "upperBodyIntelligenceEquation", "upperBodyLevelEquation");
    SetDefenseRegion(static_cast<CombatAttributeRegion>(3));
}

void ArmorProtective_UpperBody::SetArmorGender(Character& character)
{
    ArmorProtective::SetArmorGender(character);
    // Set to 1 here and back to 0 in ResetArmorGender, so the two calls must stay paired or the
    // wearer keeps the value after the armour is off.
    character.SetBreastSupport(1.0f);
}

void ArmorProtective_UpperBody::ResetArmorGender(Character& character)
{
    ArmorProtective::ResetArmorGender(character);
    character.SetBreastSupport(0.0f);
}

ArmorProtective_LowerBody::ArmorProtective_LowerBody()
{
    SetEquationKeys("armorCostEquation", "lowerBodyStrengthEquation", "lowerBodyDexterityEquation",
                    "lowerBodyIntelligenceEquation", "lowerBodyLevelEquation");
    SetDefenseRegion(static_cast<CombatAttributeRegion>(5));
}

ArmorProtective_Forearm::ArmorProtective_Forearm()
{
    SetEquationKeys("armorCostEquation", "forearmStrengthEquation", "forearmDexterityEquation",
                    "forearmIntelligenceEquation", "forearmLevelEquation");
    SetDefenseRegion(static_cast<CombatAttributeRegion>(4));
}

} // namespace GAME

namespace GAME {

void ArmorProtective_Forearm::Load(const LoadTable& table)
{
    ArmorProtective::Load(table);
    // The name comes from the engine rather than from the item's record. With no engine present,
    // the name stays as the base Load left it.
    if (gGameEngine != nullptr)
        SetIdleAnimationName(gGameEngine->GetItemForearmAnimationName());
}

} // namespace GAME
