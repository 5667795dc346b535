/*
 * Builds and copies the record of one attack. The copy constructor and the assignment each list
 * the same twelve members by hand, so a member added to the class must be added to both or its
 * value is lost in copies.
 */
#include "Game/Combat/ParametersCombat.h"

#include "Engine/Math/RandomUniform.h"

namespace GAME {

ParametersCombat::ParametersCombat(RandomUniform& rng)
{
    randoms.Fill(rng);
    // Must follow Fill, which draws the number used as the seed.
    accumulator.SetSeed(randoms.GetValue(0));
}

ParametersCombat::ParametersCombat(const ParametersCombat& other)
    : attackerId(other.attackerId),
      style(other.style),
      offensiveAbility(other.offensiveAbility),
      randoms(other.randoms),
      extra(other.extra),
      auraName(other.auraName),
      auraValue(other.auraValue),
      accumulator(other.accumulator),
      ragdollData(other.ragdollData),
      racialBonusDamage(other.racialBonusDamage),
      fumbleChance(other.fumbleChance),
      manaCost(other.manaCost)
{
}

ParametersCombat& ParametersCombat::operator=(const ParametersCombat& other)
{
    // Assigning an attack to itself leaves its packets alone instead of replacing them from
    // themselves.
    if (this == &other)
        return *this;
    attackerId = other.attackerId;
    style = other.style;
    offensiveAbility = other.offensiveAbility;
    randoms = other.randoms;
    extra = other.extra;
    auraName = other.auraName;
    auraValue = other.auraValue;
    accumulator = other.accumulator;
    ragdollData = other.ragdollData;
    racialBonusDamage = other.racialBonusDamage;
    fumbleChance = other.fumbleChance;
    manaCost = other.manaCost;
    return *this;
}

} // namespace GAME
