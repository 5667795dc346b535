#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Skill_Modifier.h"

namespace GAME {

class CombatAttributeAccumulator;

// A modifier that rides on the projectiles of the skill it modifies: it
// brings a damage source of its own to each one, and the targets that source
// reaches come back to every machine as a hit of the modifier's.
class Skill_ProjectileModifier : public Skill_Modifier
{
    GAME_DECLARE_CLASS(Skill_ProjectileModifier)

public:
    Skill_ProjectileModifier() { kindLabel = "^bSkill Projectile Modifier"; }

    virtual void CollectModifierDamageAttributes(CombatAttributeAccumulator& /*out*/) {}
    // Where the caster is controlled, the targets go out as a hit; the impact
    // effect shows on every machine.
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;

protected:
    // The profile's impact effect of the current level, when it names one.
    void CreateImpactFx(const WorldCoords& coords);
};

} // namespace GAME
