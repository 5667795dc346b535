#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Skills/Attacks/ChargedWeaponPool.h"

namespace GAME {

// A weapon pool whose hits build up charge levels, one per hit that finds a
// foe, up to the profile's maximum. Each level strengthens the character
// with the profile's attributes at that level and shows its own effect; a
// level is lost each time its charge duration passes without a hit.
class Skill_WeaponPool_ChargedLinear : public ChargedWeaponPool
{
    GAME_DECLARE_CLASS(Skill_WeaponPool_ChargedLinear)

public:
    Skill_WeaponPool_ChargedLinear();

    void Update(Character& character, int ms) override;
    void CreateUIParameterText(std::vector<GameTextLine>& lines) const override;
    void CreateUINextParameterText(std::vector<GameTextLine>& lines) const override;
    void CollectPassiveCharAttributes(CharAttributeAccumulator& out) override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& out) override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out) override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force) override;
    void WPAttackCallback(Character& character, const std::vector<uint32_t>& targets) override;

private:
    // The level the attributes and the effect follow: the sub level.
    unsigned GetChargeLevel() const;
    void ShowChargeEffect(Character& character, int level);

    // One particle effect per level, made the first time it is reached.
    std::vector<unsigned> chargeEffects;
    unsigned startedEffect = 0;
};

} // namespace GAME
