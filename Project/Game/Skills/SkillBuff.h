#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/Skill.h"

namespace GAME {

// A skill that lives on the character it affects: it adds its profile's
// attributes at its level to its host while active, filters the host's
// incoming damage, and asks for its own removal when its time runs out.
class SkillBuff : public Skill, public CombatFilter
{
    GAME_DECLARE_CLASS(SkillBuff)

public:
    SkillBuff();

    // Sets the remaining and the total time, so that the buff starts over.
    // A total of 0 never runs out.
    void SetTimeToLive(int32_t ms)
    {
        timeToLive = ms;
        totalTimeToLive = ms;
    }
    int32_t GetTimeToLive() const { return timeToLive; }
    int32_t GetTotalTimeToLive() const { return totalTimeToLive; }
    void SetCasterId(uint32_t id) { casterId = id; }
    uint32_t GetCasterId() const { return casterId; }

    // Each once: a second call without the other does nothing.
    void Install(Character* host) override;
    void UnInstall(Character* host) override;
    void LoadResources(const LoadTable& table) override;
    void Update(Character& host, int ms) override;
    // The sub level the active state carries, not a learned level.
    unsigned GetCurrentLevel() const override;
    bool IsTempTrackable(uint32_t /*characterId*/) const override { return !hideFromUI; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override { return 1; }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return 1; }
    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& out) override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;
    void ReceiveActiveUpdate(Character& host, const SkillActiveState& state, bool replica) override;
    void HandleExclusiveSkill() override {}

    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>& /*attackerRaces*/) const override { return false; }

    virtual void DispelBuff(Character& /*host*/) {}
    virtual void DispelDeBuff(Character& /*host*/) {}

    // A shield's cut of one hit: first the percentage, then a flat cap per
    // hit that is not used up.
    static float AbsorbDamage(float damage, float percent, float flat);

protected:
    virtual void InitializeBuff();
    // Asks the host's controlling machine to remove this buff; elsewhere the
    // command from that machine does it.
    void RequestRemoval();

    uint32_t casterId = 0;
    float damageAbsorption = 0.0f;
    float damageAbsorptionPercent = 0.0f;
    int32_t timeToLive = 0;
    int32_t totalTimeToLive = 0;
    int levelAugment = 0;
    bool hideFromUI = false;
    bool installed = false;
};

} // namespace GAME
