#pragma once

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/Skill_Passive.h"

namespace GAME {

// A learned shield: while enabled it cuts each qualifying hit by its
// percentage, then by a flat amount per hit.
class Skill_PassiveShield : public Skill_Passive, public CombatFilter
{
    GAME_DECLARE_CLASS(Skill_PassiveShield)

public:
    Skill_PassiveShield() { kindLabel = "^bPassive Shield Skill"; }

    void Install(Character* character) override;
    void UnInstall(Character* character) override;
    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>& /*attackerRaces*/) const override { return false; }
};

} // namespace GAME
