#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillActivated.h"

namespace GAME {

// An activated skill whose answers the test sets: whom it aims at, why it
// cannot be used, whether it repeats or is warming up, whether it falls back
// to the default attack. Its frames change none of that; every start is kept.
class ScriptedPlayerSkill : public SkillActivated
{
    GAME_DECLARE_CLASS(ScriptedPlayerSkill)

public:
    struct Start
    {
        uint32_t target = 0;
        WorldVec3 point;
    };

    // Level 1, enabled.
    void Enable();
    void SetTargetKind(int32_t kind) { targetType = static_cast<SkillTargetType>(kind); }
    void SetSkillKind(Skill_Type kind) { skillType = kind; }
    // A cooldown is a running one, so a fallback to the default applies.
    void SetUnusableBecause(Skill_UseQuery why)
    {
        if (why == Skill_UseQueryCooldown)
            ReplaceCooldownTime(60000.0f);
        reason = why;
    }
    void SetFallsBackWhenCoolingDown(bool value) { defaultWhenCoolingDown = value; }
    void SetRepeats(bool value) { repeatable = value; }

    void Update(Character&, int) override {}
    bool SetAvailability(Character&, bool, bool) override { return reason == Skill_UseQueryUsable; }
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    bool GetValidTarget(const Character&, uint32_t&, const WorldVec3&, bool, float) override { return validTarget; }
    bool GetWarmUpWasActive() const override { return warmingUp; }

    bool validTarget = true;
    bool warmingUp = false;
    std::vector<Start> starts;
};

} // namespace GAME
