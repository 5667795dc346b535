/*
 * Swaps the caster with the first listed target and then hands the whole list to the ordinary
 * spell hit, so the swap comes before the damage.
 */
#include "Game/Skills/Spells/Skill_AttackSpellTeleport.h"

#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpellTeleport, Skill_AttackSpell)

Skill_AttackSpellTeleport::Skill_AttackSpellTeleport()
{
    kindLabel = "^bAttack Spell Teleport";
    primary = false;
    skillType = Skill_TypeNormal;
}

void Skill_AttackSpellTeleport::SwapPlaces(Character& a, Character& b)
{
    // Copies are needed because the first teleport changes what GetCoords reports. With a at 10
    // and b at 50, b goes to 10 and a to 50; reading b after its move would send a back to 10.
    const WorldCoords aCoords = a.GetCoords();
    const WorldCoords bCoords = b.GetCoords();
    b.TeleportToLocation(aCoords);
    a.TeleportToLocation(bCoords);
}

void Skill_AttackSpellTeleport::TellMonsterController(Character& character)
{
    character.ControllerTeleported();
}

void Skill_AttackSpellTeleport::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                             const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                             bool useWeapon)
{
    if (targets.empty())
        return;
    if (Character* target = ResolveValidateTarget(targets.front()); target != nullptr) {
        SwapPlaces(character, *target);
        // The caster has already moved, so sound and effect play where the target stood.
        PlayHitSound(character.GetCoords().GetOrigin());
        CreateTargetFx(character.GetCoords());
    }
    // The spell hit fires the secondaries; a second round here would give
    // every teleport attack its secondaries twice.
    Skill_AttackSpell::TargetResult(character, targets, origin, seed, weaponId, useWeapon);
}

} // namespace GAME
