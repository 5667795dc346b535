#include "Game/Skills/Attacks/Skill_AttackWeaponCharge.h"

#include <vector>

#include "Engine/Records/ObjectLookup.h"
#include "Game/Skills/Passives/Skill_MeleeModifier.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackWeaponCharge, Skill_AttackWeapon)

Skill_AttackWeaponCharge::Skill_AttackWeaponCharge()
{
    kindLabel = "^bMelee Weapon Attack with Charge";
    // A charge waits for its mana rather than becoming a plain swing.
    defaultWhenOutOfMana = false;
}

void Skill_AttackWeaponCharge::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                           const WorldVec3& targetPosition)
{
    // Read before the strike: where the hit's result runs at once (no
    // network in between), it already ends the warm-up's part of the use.
    const bool charged = GetWarmUpWasActive();
    Skill_AttackWeapon::ActivateNow(character, event, targetId, targetPosition);
    if (!charged)
        return;
    // A copy: a modifier's strike may change the skill's list.
    for (const uint32_t id : std::vector<uint32_t>(GetModifiers()))
        if (Skill_MeleeModifier* modifier = FindObject<Skill_MeleeModifier>(id); modifier != nullptr)
            modifier->ActivateModifierAttack(character, targetId, targetPosition);
}

} // namespace GAME
