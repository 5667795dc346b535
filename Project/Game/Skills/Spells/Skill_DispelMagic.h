#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// Strips an ally's debuffs; strips a foe's buffs, strikes it and leaves the
// profile's spell aura on it. Directly within a spell's reach, or by a
// projectile that reports friends and foes alike. Its target type keeps the
// player's chosen target, friend or foe.
class Skill_DispelMagic : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_DispelMagic)

public:
    // Neither foe nor friend: a player's request keeps the chosen target.
    static constexpr SkillTargetType kTargetTypeChosen = static_cast<SkillTargetType>(4);

    Skill_DispelMagic();

    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    void TargetFriendInformation(const ProjectileInfo& info, const WorldCoords& coords,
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
