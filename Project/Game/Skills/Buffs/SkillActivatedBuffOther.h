#pragma once

#include <cstdint>

#include "Game/Skills/SkillActivated.h"

namespace GAME {

// The base of the buffs a character casts on an ally: cast at the spell
// cast speed and aimed at a friend. It has no class record of its own.
class SkillActivatedBuffOther : public SkillActivated
{
public:
    SkillActivatedBuffOther() { targetType = SkillTargetTypeFriend; }

    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    // The record's special animation, else "BuffOther".
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void HitAction(Character& character, const Name& event, uint32_t targetId,
                   const WorldVec3& targetPosition) override;
    bool EndAction(Character& /*character*/) override { return true; }

    static constexpr int32_t kAnimationBuffOther = 14;
};

} // namespace GAME
