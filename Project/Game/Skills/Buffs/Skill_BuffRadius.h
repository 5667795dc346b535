#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

class SkillServicesBase;

// Pulses once a second while on and hands every character in range a short
// buff (or, for a debuff, every foe a short debuff), so that those who walk
// away lose it soon after. The first pulse gives the instant bonus instead.
class Skill_BuffRadius : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(Skill_BuffRadius)

public:
    Skill_BuffRadius();

    void Load(const LoadTable& table) override;
    void Update(Character& character, int ms) override;
    bool IsTrackable(uint32_t /*characterId*/) const override { return on; }
    bool HasIconDisplay(uint32_t /*characterId*/) const override { return debuff && on; }
    bool TrackableTimed(uint32_t /*characterId*/) const override { return true; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override { return remainingTime; }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return totalTime; }
    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool firstPulse) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    // Ends the buff when its time is up or its weapon is gone.
    virtual void UpdateSkillController(SkillServicesBase* services, int ms);

    bool IsOn() const { return on; }
    bool IsDebuff() const { return debuff; }

    static constexpr int kPulseMs = 1000;
    static constexpr int kBuffMs = 1500;

protected:
    // The characters in range: friends, or foes for a debuff.
    std::vector<uint32_t> FindTargets(const Character& character, uint32_t excludeId) const;
    // The first pulse (instant bonus) or a later one (the buff itself);
    // answers the targets it sent.
    std::vector<uint32_t> Pulse(Character& character, bool first);
    void SendActive(bool active);

    int pulseInterval = kPulseMs;
    int buffDuration = kBuffMs;
    bool on = false;
    int remainingTime = 0;
    int totalTime = 0;
    int countdown = 0;
    bool debuff = false;
};

} // namespace GAME
