/*
 * Feeds a pet's attributes into the accumulators that callers pass in, from two sources. The Misc
 * overrides add the leader's bonuses on top of the character's own, chosen by the type names read
 * in Load. The GameBalance overrides add the pet table's values for the current balance level.
 * Without a game engine both sources add nothing, and only the character's own part remains.
 */
#include "Game/Creatures/Pet.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Pet, Monster)
GAME_REGISTER_CLASS(PetNonScaling, Pet)

void Pet::Load(const LoadTable& table)
{
    Monster::Load(table);
    // Emptied first, so that loading again keeps no types from an earlier record.
    petTypeNames.clear();
    table.GetArrayValue("petTypeNames", petTypeNames);
}

// Each misc contribution: the character's own, then the leader's bonuses for
// this pet's types (none without a leader: bonuses are installed under
// character ids).
void Pet::ContributeMiscCharAttributes(CharAttributeAccumulator& accumulator) const
{
    // Names Character's version outright, which passes over any that Monster may have; the other
    // Misc overrides do the same.
    Character::ContributeMiscCharAttributes(accumulator);
    if (gGameEngine != nullptr)
        gGameEngine->ContributePetBonusCharAttributes(GetLeader(), petTypeNames, accumulator);
}

void Pet::ContributeMiscSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscSkillAttributes(accumulator);
    if (gGameEngine != nullptr)
        gGameEngine->ContributePetBonusSkillAttributes(GetLeader(), petTypeNames, accumulator);
}

// Defense, offensive damage, offensive modifiers and retaliation share one accumulator type, so
// the compiler would not notice a call to the wrong engine method here or in the three overrides
// that follow.
void Pet::ContributeMiscDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscDefenseAttributes(accumulator);
    if (gGameEngine != nullptr)
        gGameEngine->ContributePetBonusDefenseAttributes(GetLeader(), petTypeNames, accumulator);
}

void Pet::ContributeMiscOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscOffensiveDamageAttributes(accumulator);
    if (gGameEngine != nullptr)
        gGameEngine->ContributePetBonusOffensiveDamageAttributes(GetLeader(), petTypeNames, accumulator);
}

// Modifiers go through an engine call of their own, apart from the damage they belong with, so a
// change to how bonuses are passed has to be made in both.
void Pet::ContributeMiscOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscOffensiveModifierAttributes(accumulator);
    if (gGameEngine != nullptr)
        gGameEngine->ContributePetBonusOffensiveModifierAttributes(GetLeader(), petTypeNames, accumulator);
}

void Pet::ContributeMiscRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    Character::ContributeMiscRetaliationAttributes(accumulator);
    if (gGameEngine != nullptr)
        gGameEngine->ContributePetBonusRetaliationAttributes(GetLeader(), petTypeNames, accumulator);
}

// Each balance contribution: the pet table in place of the monster table, at
// the monster's balance level.
void Pet::ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const
{
    // The base version is deliberately not called: doing so would add the monster table's values
    // on top of the pet table's.
    if (gGameEngine != nullptr)
        gGameEngine->GetPetAttributePak().GetCharAttributes(accumulator, GetBalanceLevel());
}

// PetNonScaling switches scaling off by overriding each balance method with an empty body. A new
// balance method added to Pet needs an empty one there too, or those pets would begin to scale.
void Pet::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPetAttributePak().GetSkillAttributes(accumulator, GetBalanceLevel());
}

void Pet::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPetAttributePak().GetDefenseAttributes(accumulator, GetBalanceLevel());
}

void Pet::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    // The balance level is read at each call and not stored, so a changed level shows the next
    // time attributes are gathered.
    if (gGameEngine != nullptr)
        gGameEngine->GetPetAttributePak().GetOffensiveDamageAttributes(accumulator, GetBalanceLevel());
}

void Pet::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPetAttributePak().GetOffensiveModifierAttributes(accumulator, GetBalanceLevel());
}

void Pet::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPetAttributePak().GetRetaliationAttributes(accumulator, GetBalanceLevel());
}

} // namespace GAME
