#pragma once

#include <cstdint>

#include "Game/Skills/SkillActivated.h"

namespace GAME {

// Only plays an attack: the skill's own animation, else the character's
// ordinary attack. It strikes nothing, costs nothing and has one level.
class Skill_PlayAttackAnimation : public SkillActivated
{
    GAME_DECLARE_CLASS(Skill_PlayAttackAnimation)

public:
    Skill_PlayAttackAnimation();

    unsigned GetCurrentLevel() const override { return 1; }
    // Whether an animation started.
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                     const WorldVec3& /*targetPosition*/) override
    {
    }
    void HitAction(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                   const WorldVec3& /*targetPosition*/) override
    {
    }
    bool EndAction(Character& /*character*/) override { return true; }
};

} // namespace GAME
