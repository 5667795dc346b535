#pragma once

#include <string>
#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

// A stance that, when its character is struck, may answer with a short
// burst of the skill's attributes; an internal cooldown separates bursts.
class Skill_OnHitBuffSelf : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(Skill_OnHitBuffSelf)

public:
    Skill_OnHitBuffSelf();

    void Update(Character& character, int ms) override;
    void OnHitActivation(Character& character, const ParametersCombat& parameters) override;
    bool IsSkillOnHitActive() const override { return on; }
    bool IsTrackable(uint32_t /*characterId*/) const override { return on; }
    bool TrackableTimed(uint32_t /*characterId*/) const override { return remaining >= 1; }
    int TrackableRemainingTime(uint32_t characterId) const override;
    int TrackableTotalTime(uint32_t characterId) const override;
    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& out) override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    bool IsOn() const { return on; }
    bool IsBursting() const { return remaining >= 1; }
    int GetInternalCooldown() const { return internalCooldown; }

private:
    // The burst's attributes count only while one runs.
    bool Bursting() const { return GetActiveState().active && GetActiveState().transition; }

    bool on = false;
    int remaining = 0;
    int total = 0;
    int internalCooldown = 0;
};

// Whether a hit wakes an on-hit stance: a draw from 0.1 to 100 against the
// chance, which the internal cooldown makes 0. The draw's floor keeps a
// chance of 0 from ever waking it.
bool OnHitReacts(float chancePercent, int internalCooldownMs);

} // namespace GAME
