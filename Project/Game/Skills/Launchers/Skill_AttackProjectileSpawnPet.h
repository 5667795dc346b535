#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Launchers/Skill_AttackProjectile.h"

namespace GAME {

// A projectile attack whose projectiles make pets spring up where they
// report targets: the caster's machine finds free room around the spot and
// sends the places; every machine then spawns the same pets under the same
// ids, and the pet limit releases the oldest of this skill's pets.
class Skill_AttackProjectileSpawnPet : public Skill_AttackProjectile
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileSpawnPet)

public:
    Skill_AttackProjectileSpawnPet();

    void Update(Character& character, int ms) override;
    // A monster caster keeps the skill disabled while a pet of it lives.
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    // Releases every pet of this skill; the base stop is not run.
    void StopSkill(Character& character) override;
    void PreLoadResources() override;
    virtual void SpawnPet(Character& character, const WorldCoords& coords, unsigned objectId, unsigned seed);
};

} // namespace GAME
