#pragma once

#include "Game/Skills/Buffs/Skill_BuffRadius.h"

namespace GAME {

// The radius buff that stays on until used again.
class Skill_BuffRadiusToggled : public Skill_BuffRadius
{
    GAME_DECLARE_CLASS(Skill_BuffRadiusToggled)

public:
    Skill_BuffRadiusToggled();

    bool IsTrackable(uint32_t /*characterId*/) const override { return on; }
    bool HasIconDisplay(uint32_t /*characterId*/) const override { return debuff && on; }
    bool TrackableTimed(uint32_t /*characterId*/) const override { return false; }
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void UpdateSkillController(SkillServicesBase* services, int ms) override;
};

} // namespace GAME
