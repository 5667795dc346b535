#pragma once

#include "Game/Skills/Area/Skill_AttackProjectileAreaEffect.h"

namespace GAME {

// Fires some or all of the water-geyser markers near the caster.
class Skill_CharonGeysers : public Skill_AttackProjectileAreaEffect
{
    GAME_DECLARE_CLASS(Skill_CharonGeysers)

public:
    static constexpr float kMarkerReach = 40.0f;

    Skill_CharonGeysers();
    void LoadResources(const LoadTable& table) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

protected:
    // Below 0: all.
    int numToFire = -1;
    bool findClosest = false;
};

} // namespace GAME
