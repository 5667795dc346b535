#pragma once

#include <cstdint>
#include <string>

#include "Game/Attributes/AttackRandoms.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/CharacterRagDoll.h"

namespace GAME {

class RandomUniform;

// How an attack is resolved: 1 probability (melee: dodge, fumble and to-hit),
// 2 projectile (deflection), 3 retaliation (a strike-back or a reflection:
// nothing is rolled and nothing strikes back), anything else direct.
enum ParametersCombatStyle : int32_t
{
    ParametersCombatStyle_None = 0,
    ParametersCombatStyle_Probability = 1,
    ParametersCombatStyle_Projectile = 2,
    ParametersCombatStyle_Retaliation = 3,
    ParametersCombatStyle_Direct = 4,
    ParametersCombatStyle_Debuff = 5,
};

// One attack, carried from the attacker to the defender: who attacks, how,
// the attack's random numbers and its packets.
class ParametersCombat
{
public:
    // Draws the attack's seven numbers from the generator and seeds the
    // accumulator with the first.
    explicit ParametersCombat(RandomUniform& rng);
    // Copies clone every packet.
    ParametersCombat(const ParametersCombat& other);
    ParametersCombat& operator=(const ParametersCombat& other);
    virtual ~ParametersCombat() = default;

    uint32_t attackerId = 0;
    ParametersCombatStyle style = ParametersCombatStyle_None;
    float offensiveAbility = 0.0f;
    AttackRandoms randoms{0, 32765};
    // Copied with the attack, not read by combat.
    uint32_t extra = 0;
    // An aura the defender takes on being attacked, with its value.
    std::string auraName;
    int32_t auraValue = 0;
    CombatAttributeAccumulator accumulator;
    CharacterRagDoll::EffectData ragdollData;
    float racialBonusDamage = 0.0f;
    // Percent.
    float fumbleChance = 0.0f;
    float manaCost = 0.0f;
};

} // namespace GAME
