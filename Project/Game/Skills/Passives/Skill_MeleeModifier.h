#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Skill_Modifier.h"

namespace GAME {

class CombatAttributeAccumulator;

// A modifier that strikes on its own when the skill it modifies hits in
// melee: its hits come back to every machine as a target result.
class Skill_MeleeModifier : public Skill_Modifier
{
    GAME_DECLARE_CLASS(Skill_MeleeModifier)

public:
    Skill_MeleeModifier() = default;

    virtual void ActivateModifierAttack(Character& /*character*/, uint32_t /*targetId*/, const WorldVec3& /*point*/) {}
    virtual void CollectModifierDamageAttributes(CombatAttributeAccumulator& /*out*/) {}
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
};

// Strikes every foe close around the user, not only the one attacked.
class Skill_MeleeModifierRadius : public Skill_MeleeModifier
{
    GAME_DECLARE_CLASS(Skill_MeleeModifierRadius)

public:
    Skill_MeleeModifierRadius() = default;

    void ActivateModifierAttack(Character& character, uint32_t targetId, const WorldVec3& point) override;

    static constexpr float kReach = 3.0f;
};

} // namespace GAME
