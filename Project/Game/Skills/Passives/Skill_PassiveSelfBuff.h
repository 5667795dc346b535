#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/Skill.h"

namespace GAME {

// What the two passives that switch themselves on for a while share: while
// on they give a bonus once, shield their owner and lend their attributes.
class Skill_PassiveSelfBuff : public Skill, public CombatFilter
{
public:
    Skill_PassiveSelfBuff() { repeatable = false; }

    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica) override;
    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>& /*attackerRaces*/) const override { return false; }
    void UnInstall(Character* character) override;

    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& out) override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;

    bool IsRunning() const { return GetActiveState().active; }
    int GetRemainingTime() const { return remainingTime; }

protected:
    // Sends the switch to every machine; each applies it as it arrives.
    void SendSwitch(bool on);
    int ActiveDurationMs() const;
    // Before the bonus when switched on.
    virtual void OnSwitchedOn(Character& /*character*/) {}

    int remainingTime = 0;
    int totalTime = 0;
    float damageAbsorption = 0.0f;
    float damageAbsorptionPercent = 0.0f;
    Character* filtered = nullptr;
};

// Switches itself on, by chance, when its owner is hit.
class Skill_PassiveOnHitBuffSelf : public Skill_PassiveSelfBuff
{
    GAME_DECLARE_CLASS(Skill_PassiveOnHitBuffSelf)

public:
    Skill_PassiveOnHitBuffSelf() { kindLabel = "^bPassive On-Hit Buff Self"; }

    void OnHitActivation(Character& character, const ParametersCombat& parameters) override;
    bool IsSkillOnHitActive() const override { return GetCurrentLevel() != 0; }
    void Update(Character& character, int ms) override;
    void StopSkill(Character& character) override;
    bool IsTrackable(uint32_t /*characterId*/) const override { return remainingTime > 0; }
    bool TrackableTimed(uint32_t /*characterId*/) const override { return remainingTime > 0; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override { return remainingTime > 0 ? remainingTime : 1; }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return remainingTime > 0 ? totalTime : 1; }
};

// Switches itself on when its owner's life falls to a share of its limit,
// and off a while after life has risen above it again.
class Skill_PassiveOnLifeBuffSelf : public Skill_PassiveSelfBuff
{
    GAME_DECLARE_CLASS(Skill_PassiveOnLifeBuffSelf)

public:
    Skill_PassiveOnLifeBuffSelf() { kindLabel = "^bPassive On-Life Buff Self"; }

    void Update(Character& character, int ms) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica) override;
    bool IsTrackable(uint32_t /*characterId*/) const override { return triggered; }
    bool TrackableTimed(uint32_t /*characterId*/) const override { return true; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override { return restored ? remainingTime : 1; }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return restored ? totalTime : 1; }

    bool IsTriggered() const { return triggered; }

protected:
    void OnSwitchedOn(Character& character) override;

private:
    bool triggered = false;
    bool restored = false;
};

} // namespace GAME
