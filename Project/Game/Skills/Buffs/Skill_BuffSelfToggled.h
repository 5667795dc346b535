#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

// A stance switched on and off by its use. While on it lends the caster its
// attributes and filters the damage the caster takes; switching on gives
// the caster the instant bonus and fires the secondaries once.
class Skill_BuffSelfToggled : public SkillActivatedBuffSelf, public CombatFilter
{
    GAME_DECLARE_CLASS(Skill_BuffSelfToggled)

public:
    Skill_BuffSelfToggled();

    void Install(Character* character) override;
    void UnInstall(Character* character) override;
    void Update(Character& character, int ms) override;
    bool IsTrackable(uint32_t /*characterId*/) const override { return on; }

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
    // Fills the absorption from the profile while active, empties it while not.
    virtual void InitializeBuff();

    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>& /*attackerRaces*/) const override { return false; }

    bool IsOn() const { return on; }
    bool IsSuppressed() const { return suppressed; }
    float GetRemainingAbsorption() const { return absorptionRemaining; }

protected:
    // Deciding steps run only where the caster is controlled.
    bool HasServices() const;
    void SendActive(bool active);
    bool Collecting() const { return GetActiveState().active && !suppressed; }

    bool on = false;
    bool suppressed = false;
    float absorptionRemaining = 0.0f;
    float absorptionTotal = 0.0f;
    float absorptionPercent = 0.0f;

private:
    Character* filtered = nullptr;
};

} // namespace GAME
