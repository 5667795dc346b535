#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/SkillActivatedWeapon.h"

namespace GAME {

// A plain attack with the weapons in hand (or the bare body). While its
// warm-up runs, the skill lends its user the defences and character
// attributes of its level, never its offensive ones.
class Skill_AttackWeapon : public SkillActivatedWeapon
{
    GAME_DECLARE_CLASS(Skill_AttackWeapon)

public:
    Skill_AttackWeapon();

    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;
    // The damage on every machine, then the secondary skills; the warm-up's
    // part of this use is over.
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    // An attack cancelled after its warm-up still pays its cooldown.
    void Cancel(Character& character) override;
    bool GetWarmUpWasActive() const override { return warmUpWasActive; }
    // False unless the skill is enabled and its profile allows a warm-up.
    bool WarmUpStart() override;
    void WarmUpEnd() override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    bool IsWarmUpOn() const { return warmUpOn; }

protected:
    // The character that owns the skill; null while it has none.
    Character* GetOwner() const;

private:
    bool warmUpOn = false;
    bool warmUpWasActive = false;
};

} // namespace GAME
