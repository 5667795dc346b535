/*
 * Holds the switch of one stance and the state of at most one wave. A hit that wakes the stance
 * sets the wave's fields together, and Update then works through the pending targets. Until that
 * list is empty no other hit can overwrite the fields.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

// A stance that, when its character is struck, may answer with a shock
// wave spreading from where it stood; each foe it covered is struck when
// the growing sphere reaches it.
class Skill_OnHitAttackRadius : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(Skill_OnHitAttackRadius)

public:
    Skill_OnHitAttackRadius();

    void Update(Character& character, int ms) override;
    void OnHitActivation(Character& character, const ParametersCombat& parameters) override;
    // Both queries answer from the local switch, while the passive collectors look at the active
    // state.
    bool IsSkillOnHitActive() const override { return on; }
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
    virtual void CreateVisualEffect(const WorldCoords& coords, float radius, int time);

    bool IsOn() const { return on; }
    int GetInternalCooldown() const { return internalCooldown; }
    const std::vector<uint32_t>& GetPendingTargets() const { return pending; }

private:
    bool on = false;
    // Milliseconds until a hit may wake the stance again; zero or less means ready.
    int internalCooldown = 0;
    // Milliseconds since the wave began. The starting values here and below are not used, since
    // Update reads them only after a hit has filled the list.
    int elapsed = 1;
    int expansionTime = 1;
    // Where the character stood when struck; the wave does not follow it afterwards.
    WorldVec3 centre;
    // Ids still to be reached; a list that is not empty means a wave is running.
    std::vector<uint32_t> pending;
};

} // namespace GAME
