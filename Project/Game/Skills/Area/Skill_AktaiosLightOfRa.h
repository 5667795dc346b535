#pragma once

#include "Game/Skills/Area/Skill_AttackProjectileAreaEffect.h"

namespace GAME {

// One projectile at every light marker near the caster.
class Skill_AktaiosLightOfRa : public Skill_AttackProjectileAreaEffect
{
    GAME_DECLARE_CLASS(Skill_AktaiosLightOfRa)

public:
    static constexpr float kMarkerReach = 40.0f;

    Skill_AktaiosLightOfRa();
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
};

} // namespace GAME
