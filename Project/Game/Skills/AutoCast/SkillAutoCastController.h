#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Combat/ParametersCombat.h"
#include "Game/Skills/AutoCast/SkillAutoCastTarget.h"
#include "Game/Skills/AutoCast/SkillAutoCastTrigger.h"

namespace GAME {

class Character;

// Casts an item's skill by itself when its trigger fires, on the target its
// record names. Without a trigger or a target it does nothing.
class SkillAutoCastController
{
public:
    // The record gives "triggerType", "targetType", "chanceToRun" and
    // "autoTargetRadius". An empty record name or a skill id of 0 gives an
    // inert controller.
    SkillAutoCastController(Character* character, const std::string& controllerRecord, uint32_t itemId,
                            uint32_t skillId);
    virtual ~SkillAutoCastController() = default;
    SkillAutoCastController(const SkillAutoCastController& other);
    SkillAutoCastController& operator=(const SkillAutoCastController& other);

    void Update();
    void HitByEnemy(uint32_t attackerId, ParametersCombatStyle style);
    void AttackingEnemy(uint32_t targetId, uint32_t weaponId);
    void CastingBuff(uint32_t targetId);
    void CastingDebuf(uint32_t targetId);
    void HasDied();
    // The target's skill id; 0 without a target.
    uint32_t GetSkillId() const;

    // The interface's tag for the record's trigger; null for an empty name,
    // a missing record, an unknown trigger and "CastDebuf".
    static const char* GetDisplayActivationTag(const std::string& controllerRecord);

    const SkillAutoCastTrigger* GetTrigger() const { return trigger.get(); }
    const SkillAutoCastTarget* GetTarget() const { return target.get(); }
    int GetChanceToRun() const { return chanceToRun; }

private:
    // Casts when the trigger fired, the chance allows and the target can.
    void Appraise();

    Character* character;
    int chanceToRun = 0;
    std::unique_ptr<SkillAutoCastTrigger> trigger;
    std::unique_ptr<SkillAutoCastTarget> target;
};

} // namespace GAME
