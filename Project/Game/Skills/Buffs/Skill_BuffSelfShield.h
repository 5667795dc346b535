#pragma once

#include "Game/Skills/Buffs/Skill_BuffSelfToggled.h"

namespace GAME {

// A pool of absorption that ends the buff once it is used up.
class Skill_BuffSelfShield : public Skill_BuffSelfToggled
{
    GAME_DECLARE_CLASS(Skill_BuffSelfShield)

public:
    Skill_BuffSelfShield() { kindLabel = "^bBuff Self - Shield"; }

    void Update(Character& character, int ms) override;
    bool TrackableTimed(uint32_t /*characterId*/) const override { return true; }
    int TrackableRemainingTime(uint32_t /*characterId*/) const override
    {
        return static_cast<int>(absorptionRemaining);
    }
    int TrackableTotalTime(uint32_t /*characterId*/) const override { return static_cast<int>(absorptionTotal); }
    // While on it cannot be cast again; otherwise mana and cooldown always count.
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    float ModifyDamage(float damage, CombatAttributeType type) override;
};

} // namespace GAME
