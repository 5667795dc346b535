#pragma once

#include <string>
#include <vector>

#include "Game/Skills/Launchers/Skill_AttackProjectile.h"

namespace GAME {

// A projectile attack that lays a buff skill on whomever its projectile
// reaches. Its own record names only the projectiles (one per level) and the
// buff; levels, costs, cooldown and effects are the buff skill's, so the
// skill shows as the buff does.
class Skill_AttackProjectileDebuf : public Skill_AttackProjectile
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileDebuf)

public:
    Skill_AttackProjectileDebuf();

    void Load(const LoadTable& table) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    // The name at (current level - 1), the last one past the end; empty at
    // level 0 or without names.
    const std::string& GetProjectileName() const override;

private:
    std::vector<std::string> projectileNames;
};

} // namespace GAME
