/*
 * Ties the user's visibility to the charge's warm-up: WarmUpStart hides the user, and WarmUpEnd or
 * Cancel shows it again.
 */
#include "Game/Skills/Attacks/Skill_AttackWeaponBlink.h"

#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackWeaponBlink, Skill_AttackWeaponCharge)

void Skill_AttackWeaponBlink::Cancel(Character& character)
{
    // Tested before the base Cancel, which clears the flag; afterwards a hidden user would not be
    // shown.
    if (GetWarmUpWasActive())
        character.SetVisibility(true);
    Skill_AttackWeaponCharge::Cancel(character);
}

void Skill_AttackWeaponBlink::StopSkill(Character& character)
{
    Cancel(character);
    Skill::StopSkill(character);
}

bool Skill_AttackWeaponBlink::WarmUpStart()
{
    const bool started = Skill_AttackWeaponCharge::WarmUpStart();
    if (IsWarmUpOn())
        if (Character* owner = GetOwner(); owner != nullptr)
            owner->SetVisibility(false);
    return started;
}

void Skill_AttackWeaponBlink::WarmUpEnd()
{
    Skill_AttackWeaponCharge::WarmUpEnd();
    if (Character* owner = GetOwner(); owner != nullptr)
        owner->SetVisibility(true);
}

} // namespace GAME
