#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffOther.h"

namespace GAME {

// Gives the buff of its record ("buffSkillName") for the profile's duration,
// and the profile's instant bonus, to the chosen ally or, with a radius, to
// every ally around the caster (the caster too).
class Skill_BuffOther : public SkillActivatedBuffOther
{
    GAME_DECLARE_CLASS(Skill_BuffOther)

public:
    Skill_BuffOther();

    void Load(const LoadTable& table) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    // A character in the world that does not carry the buff yet.
    bool IsValidTarget(uint32_t targetId) const override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
};

} // namespace GAME
