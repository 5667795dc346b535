#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffOther.h"

namespace GAME {

// The profile's instant bonus (life, mana, an effect) for an ally within a
// spell's reach, or for the allies its projectile finds.
class Skill_GiveBonus : public SkillActivatedBuffOther
{
    GAME_DECLARE_CLASS(Skill_GiveBonus)

public:
    Skill_GiveBonus();

    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId, const WorldVec3& point,
                          unsigned weaponId, unsigned projectileId, unsigned seed) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

protected:
    void AdjustProjectileInfo(ProjectileInfo& info) const override;
};

} // namespace GAME
