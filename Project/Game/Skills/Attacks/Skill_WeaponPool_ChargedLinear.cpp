/*
 * Builds charge from the hits of drawn attacks up to a maximum and loses it one level at a time.
 * WPAttackCallback and Update change the count on the controlling machine and send it as the sub
 * level. The passive collectors, the particle effect and the interface work from that sub level,
 * not from the count. The window texts are written for the maximum charge, at the current and at
 * the next skill level.
 */
#include "Game/Skills/Attacks/Skill_WeaponPool_ChargedLinear.h"

#include <algorithm>

#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WeaponPool_ChargedLinear, SkillActivatedWeaponPool)

namespace {

void AddChargedLinearTitle(std::vector<GameTextLine>& lines, const char* tag, int level)
{
    const char16_t* text = LocalizationManager::Instance()->Localize(tag, level);
    // Building a std::u16string from a null pointer is undefined, so a text that is not found
    // becomes an empty title.
    lines.emplace_back(GameTextClassSkillLevelTitles, text != nullptr ? std::u16string(text) : std::u16string(),
                       false);
}

} // namespace

Skill_WeaponPool_ChargedLinear::Skill_WeaponPool_ChargedLinear()
{
    kindLabel = "^bCharging Weapon Attack - Linear";
}

unsigned Skill_WeaponPool_ChargedLinear::GetChargeLevel() const
{
    // Clamped before the cast: a sub level of -1 would otherwise turn into a huge unsigned value
    // and pass the collectors' test for charge.
    return static_cast<unsigned>(std::max(GetActiveState().subLevel, 0));
}

void Skill_WeaponPool_ChargedLinear::WPAttackCallback(Character& /*character*/, const std::vector<uint32_t>& targets)
{
    if (!SpendChargingAttack(targets))
        return;
    // At the maximum a hit adds nothing but still renews the timer: with a maximum of 5, a count
    // of 5 stays 5.
    if (chargeCount < GetMaxChargeLevel())
        ++chargeCount;
    // Read after the count has changed, so the duration is that of the level just reached.
    chargeTimer = static_cast<int>(GetSkillProfile()->GetChargeDuration(static_cast<unsigned>(chargeCount)));
    SendChargeLevel(chargeCount);
}

void Skill_WeaponPool_ChargedLinear::Update(Character& character, int ms)
{
    SkillActivatedWeaponPool::Update(character, ms);
    if (IsControllingSkill()) {
        chargeTimer -= ms;
        if (IsSkillEnabled()) {
            if (chargeCount > 0 && chargeTimer <= 0) {
                // One level goes per call, however large ms is, and the overshoot is dropped. With
                // count 3, 100 left and 150 passed, the count becomes 2 and the timer starts at
                // the full duration of level 2.
                --chargeCount;
                chargeTimer =
                        chargeCount > 0
                                ? static_cast<int>(GetSkillProfile()->GetChargeDuration(static_cast<unsigned>(chargeCount)))
                                : 0;
                SendChargeLevel(chargeCount);
            }
        } else if (chargeCount > 0) {
            // A skill that is no longer enabled loses its whole charge at once instead of level by
            // level. The test on the count makes this send a single 0, not one per update.
            chargeCount = 0;
            chargeTimer = static_cast<int>(GetSkillProfile()->GetChargeDuration(0));
            SendChargeLevel(0);
        }
    }
    // Reads the sub level rather than chargeCount, which is counted only on the controlling
    // machine, so the others notify their interface too.
    if (GetActiveState().subLevel != 0)
        NotifyUIOnActivate();
}

void Skill_WeaponPool_ChargedLinear::StopSkill(Character& /*character*/)
{
    if (!IsControllingSkill())
        return;
    // The timer is left as it is; with the count at 0, Update does nothing more with it, and the
    // next hit sets it again.
    DropCharge();
}

void Skill_WeaponPool_ChargedLinear::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                         bool force)
{
    // Read before the base call, which may replace the active state; the old level is needed to
    // tell a rise from a fall.
    const int before = GetActiveState().subLevel;
    SkillActivatedWeaponPool::ReceiveActiveUpdate(character, state, force);
    // Going from 2 to 3 costs mana; decaying from 3 to 2, or a repeated 3 at the maximum, does
    // not.
    if (!force && state.subLevel > before)
        SubtractManaCost();
    ShowChargeEffect(character, state.subLevel);
}

void Skill_WeaponPool_ChargedLinear::ShowChargeEffect(Character& character, int level)
{
    // The running effect stops first even if the level is unchanged, so at most one charge effect
    // is tracked as started, and a repeated level restarts its own.
    if (startedEffect != 0) {
        character.StopParticleEffect(startedEffect);
        startedEffect = 0;
    }
    if (level <= 0)
        return;
    // Effects are made when a level first needs them and then kept: entry i belongs to level i +
    // 1. With one entry and level 3, the loop adds those of levels 2 and 3, and index 2 is
    // started.
    while (chargeEffects.size() < static_cast<std::size_t>(level)) {
        const unsigned made = static_cast<unsigned>(chargeEffects.size()) + 1;
        chargeEffects.push_back(character.AddParticleEffect(GetSkillProfile()->GetChargeAuraName(made), ""));
    }
    startedEffect = chargeEffects[static_cast<std::size_t>(level) - 1];
    character.StartParticleEffect(startedEffect);
}

// While charged: the profile's share at the charge level, then (except for
// skill attributes) the modifiers' share of the same family.

void Skill_WeaponPool_ChargedLinear::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        // The charge level, not the skill's current level, selects the profile's values here and
        // in the collectors below.
        GetSkillProfile()->GetCharAttributes(out, level);
        GetSkillProfile()->GetCharAttributesPenalty(out, level);
        AddModifierCharAttributes(out, true, true);
    }
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0)
        GetSkillProfile()->GetSkillAttributes(out, level);
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        GetSkillProfile()->GetOffensiveDamageAttributes(out, level);
        AddModifierOffensiveDamageAttributes(out);
    }
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        GetSkillProfile()->GetOffensiveModifierAttributes(out, level);
        AddModifierOffensiveModifierAttributes(out);
    }
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        GetSkillProfile()->GetRetaliationAttributes(out, level);
        AddModifierRetaliationAttributes(out);
    }
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        GetSkillProfile()->GetDefenseAttributes(out, level);
        AddModifierDefenseAttributes(out);
    }
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                                     RacialBonus_Damage& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        GetSkillProfile()->GetRacialBonusDamage(races, out, level);
        AddModifierRacialBonusDamage(races, out);
    }
}

void Skill_WeaponPool_ChargedLinear::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                                      RacialBonus_Defense& out)
{
    if (const unsigned level = GetChargeLevel(); level > 0) {
        GetSkillProfile()->GetRacialBonusDefense(races, out, level);
        AddModifierRacialBonusDefense(races, out);
    }
}

// The window describes the full charge: the values at the maximum level.

void Skill_WeaponPool_ChargedLinear::CreateUIParameterText(std::vector<GameTextLine>& lines) const
{
    const int most = GetMaxChargeLevel();
    // Without a maximum charge there is nothing to describe, so not even the title is added.
    if (most <= 0)
        return;
    AddChargedLinearTitle(lines, "tagCurrentLevel", most);
    CreateUISpecializedText1(GameTextClassSkillStatsCurrent, lines);
    CreateUIModifierText(GameTextClassSkillStatsCurrent, lines);
    CreateUISpecializedText2(GameTextClassSkillStatsCurrent, lines);
    const unsigned level = static_cast<unsigned>(most);
    // Both level arguments are the same, as this text describes one level only.
    CreateUIStoreText(*GetSkillProfile(), level, level, false, GameTextClassSkillStatsCurrent, lines);
}

void Skill_WeaponPool_ChargedLinear::CreateUINextParameterText(std::vector<GameTextLine>& lines) const
{
    const int most = GetMaxChargeLevel();
    // The maximum charge is asked for at the next skill level, since another skill point may raise
    // it.
    const int nextMost = GetSkillProfile()->GetMaxChargeLevel(GetCurrentLevel() + 1);
    AddChargedLinearTitle(lines, "tagNextLevel", nextMost);
    CreateUINextSpecializedText1(lines);
    CreateUINextModifierText(lines);
    CreateUINextSpecializedText2(lines);
    // Takes the maximum of now and that of the next level, such as 5 and 6, each raised to at
    // least 0 before the cast. Unlike the current text, this one has no early return, so its title
    // is added even for a maximum of 0.
    CreateUIStoreText(*GetSkillProfile(), static_cast<unsigned>(std::max(most, 0)),
                      static_cast<unsigned>(std::max(nextMost, 0)), true, GameTextClassSkillStatsNext, lines);
}

} // namespace GAME
