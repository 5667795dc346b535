#pragma once

#include <cstdint>

#include "Engine/Core/Name.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Skill.h"

namespace GAME {

class Character;
struct TargetLeadingData;

// The base of the skills a character uses actively: started by an attack
// action, it plays an animation and reacts to its events. So far it offers
// the operations the skill manager routes to it; the kinds fill them.
class SkillActivated : public Skill
{
    GAME_DECLARE_CLASS(SkillActivated)

public:
    SkillActivated() { disruptionApplies = true; }

    virtual float GetRunSpeedAcceleration() const { return 0.0f; }
    virtual bool StartAction(Character& /*character*/, uint32_t /*targetId*/, const WorldVec3& /*targetPosition*/,
                             uint32_t /*seed*/, const TargetLeadingData& /*leading*/)
    {
        return false;
    }
    virtual void SwipeAction(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                             const WorldVec3& /*targetPosition*/)
    {
    }
    virtual void HitAction(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                           const WorldVec3& /*targetPosition*/)
    {
    }
    virtual bool EndAction(Character& /*character*/) { return true; }
    virtual bool WarmUpStart() { return false; }
    virtual void WarmUpEnd() {}
    // One hit's effect, which each kind implements.
    virtual void ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                             const WorldVec3& /*targetPosition*/)
    {
        NotifyUIOnActivate();
    }
};

} // namespace GAME
