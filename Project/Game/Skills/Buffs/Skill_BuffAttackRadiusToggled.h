#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

// An aura that strikes every foe in range once a second while on and lends
// the caster its defensive attributes (never offensive ones).
class Skill_BuffAttackRadiusToggled : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(Skill_BuffAttackRadiusToggled)

public:
    Skill_BuffAttackRadiusToggled();

    void Update(Character& character, int ms) override;
    bool IsTrackable(uint32_t /*characterId*/) const override { return on; }
    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    bool IsOn() const { return on; }
    int GetCountdown() const { return countdown; }

    static constexpr int kPulseMs = 1000;

protected:
    void SendActive(bool active);

    int pulseInterval = kPulseMs;
    bool on = false;
    // Kept while off: switching off and on again does not hurry the next strike.
    int countdown = 0;
};

} // namespace GAME
