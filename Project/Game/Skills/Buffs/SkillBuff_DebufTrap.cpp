/*
 * Shortens a hold once by resistance and then keeps renewing it until the time runs out. Install
 * takes the reduction off timeToLive, and Update turns what remains into short duration damage
 * entries. The freeze kind shares both steps and replaces only the two hooks, GetResistance and
 * ApplyBuffDamage, which must name the same attribute type as each other.
 */
#include "Game/Skills/Buffs/SkillBuff_DebufTrap.h"

#include <algorithm>

#include "Game/Characters/Character.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff_DebufTrap, SkillBuff_Debuf)
GAME_REGISTER_CLASS(SkillBuff_DebufFreeze, SkillBuff_DebufTrap)

void SkillBuff_DebufTrap::Install(Character* host)
{
    SkillBuff_Debuf::Install(host);
    if (host == nullptr || GetManager()->GetSkillServices() == nullptr)
        return;
    CombatAttributeAccumulator accumulator;
    accumulator.SetSeed(gGameEngine != nullptr ? (gGameEngine->GetRandomSeed() & 0xFFFFu) : 0u);
    host->GetAllDefenseAttributes(accumulator);
    accumulator.ProcessDefense(*host, 0.0f, 0.0f, 0.0f, 0.0f);
    const float resistance = GetResistance(accumulator);
    // The resistance is a percentage: 5000 ms at 40 becomes 5000 - 2000 = 3000 ms, and at 100
    // nothing is left, so Update adds no hold. Zero or negative resistance leaves the time as it
    // is.
    if (resistance > 0.0f)
        timeToLive = static_cast<int32_t>(static_cast<float>(timeToLive) -
                                          static_cast<float>(timeToLive) * resistance * 0.01f);
    host->PlayStunSound();
}

void SkillBuff_DebufTrap::Update(Character& host, int ms)
{
    SkillBuff_Debuf::Update(host, ms);
    holdCountdown -= ms;
    if (holdCountdown > 0 || timeToLive <= 1)
        return;
    holdCountdown = kHoldPeriodMs;
    // The last hold is cut to the time left, so with 90 ms to go it lasts 0.09 s.
    ApplyBuffDamage(host, std::min(static_cast<float>(timeToLive) * 0.001f, kHoldCapSeconds));
}

void SkillBuff_DebufTrap::ApplyBuffDamage(Character& host, float seconds)
{
    host.GetDurationDamageManager().AddFixedDamage(CombatAttributeType_Trap, 1.0f, seconds);
    host.GetDurationDamageManager().EndAttack();
}

float SkillBuff_DebufTrap::GetResistance(CombatAttributeAccumulator& accumulator)
{
    return accumulator.GetTotalDefenseType(CombatAttributeType_Trap);
}

void SkillBuff_DebufFreeze::ApplyBuffDamage(Character& host, float seconds)
{
    host.GetDurationDamageManager().AddFixedDamage(CombatAttributeType_Freeze, 1.0f, seconds);
    host.GetDurationDamageManager().EndAttack();
}

float SkillBuff_DebufFreeze::GetResistance(CombatAttributeAccumulator& accumulator)
{
    return accumulator.GetTotalDefenseType(CombatAttributeType_Freeze);
}

} // namespace GAME
