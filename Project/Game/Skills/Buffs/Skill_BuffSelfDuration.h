#pragma once

#include "Game/Skills/Buffs/Skill_BuffSelfToggled.h"

namespace GAME {

// A self buff that lasts the profile's active duration; its cooldown starts
// when it is cast.
class Skill_BuffSelfDuration : public Skill_BuffSelfToggled
{
    GAME_DECLARE_CLASS(Skill_BuffSelfDuration)

public:
    Skill_BuffSelfDuration();

    void Update(Character& character, int ms) override;
    bool TrackableTimed(uint32_t /*characterId*/) const override { return true; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override { return remainingTime; }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return totalTime; }
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    int GetRemainingTime() const { return remainingTime; }

protected:
    int remainingTime = 0;
    int totalTime = 0;
};

} // namespace GAME
