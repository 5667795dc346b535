#pragma once

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// Projectiles laid out round the caster: "projectileLaunchNumber" of them
// spread over "projectileLaunchRotation" degrees starting at half of it to
// the left, each flying straight out along its own facing. The ring aims at
// nobody; the fan kind below keeps its target.
class Skill_AttackProjectileRing : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileRing)

public:
    Skill_AttackProjectileRing();

    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    // The yaw of the i-th of n projectiles spread over `degrees`.
    static float LaunchYaw(int index, int count, float degrees);
};

class Skill_AttackProjectileFan : public Skill_AttackProjectileRing
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileFan)

public:
    Skill_AttackProjectileFan();

    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
};

} // namespace GAME
