#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Effects/ExpandingRing.h"
#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// An attack that spreads from a point as a growing sphere: each foe found at
// the start is hit when the sphere reaches it.
class SkillSecondary_AttackRadius : public SkillSecondary
{
    GAME_DECLARE_CLASS(SkillSecondary_AttackRadius)

public:
    SkillSecondary_AttackRadius() { kindLabel = "^bSecondary Skill - Radius Attack"; }

    void Update(Character& character, int ms) override;
    // Unavailable (cooling down) while foes wait for the sphere.
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override;
    // The sphere's look: the radius magic and the effect package.
    virtual void CreateVisualEffect(const WorldCoords& centre, float radius, int time);

    const std::vector<uint32_t>& GetPendingTargets() const { return ring.GetPending(); }
    const WorldVec3& GetCentre() const { return ring.GetCentre(); }

private:
    ExpandingRing ring;
};

} // namespace GAME
