/*
 * Adds a timer to the toggled attack aura and reports it through the Trackable calls.
 */
#pragma once

#include "Game/Skills/Buffs/Skill_BuffAttackRadiusToggled.h"

namespace GAME {

// The attack aura that ends after the profile's active duration.
class Skill_BuffAttackRadiusDuration : public Skill_BuffAttackRadiusToggled
{
    GAME_DECLARE_CLASS(Skill_BuffAttackRadiusDuration)

public:
    // Runs after the base constructor, which sets this to true, so the value here is the one that
    // counts.
    Skill_BuffAttackRadiusDuration() { cooldownAtEnd = false; }

    void Update(Character& character, int ms) override;
    bool TrackableTimed(uint32_t /*characterId*/) const override { return true; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override { return remainingTime; }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return totalTime; }
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

private:
    // In milliseconds, and current only while on: StopSkill switches the aura off without
    // resetting it.
    int remainingTime = 0;
    int totalTime = 0;
};

} // namespace GAME
