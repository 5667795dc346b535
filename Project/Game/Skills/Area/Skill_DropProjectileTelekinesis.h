#pragma once

#include <string>
#include <vector>

#include "Game/Skills/Area/Skill_AttackProjectileAreaEffect.h"

namespace GAME {

// Drops objects from the sky around its caster, or over a drop zone near
// it; a falling telekinesis object first sets off the idle ones about.
class Skill_DropProjectileTelekinesis : public Skill_AttackProjectileAreaEffect
{
    GAME_DECLARE_CLASS(Skill_DropProjectileTelekinesis)

public:
    static constexpr float kDropZoneReach = 20.0f;
    static constexpr float kDetonateReach = 30.0f;

    Skill_DropProjectileTelekinesis();

    void Load(const LoadTable& table) override;
    WorldCoords GetLaunchPoint(Character& character, const Name& callback) override;
    bool DoSpecialProjectileGo(Character& character, ProjectileBase* projectile) override;
    // The kept name at (object id mod count) when not empty.
    std::string GetSpecialProjectileName(unsigned objectId) const override;
    int GetNumProjectiles() const override { return numProjectiles; }

private:
    float dropOffset = 10.0f;
    float dropHeight = 14.0f;
    float dropHeightDeviation = 10.0f;
    std::vector<std::string> projectileNames;
    int numProjectiles = 3;
};

} // namespace GAME
