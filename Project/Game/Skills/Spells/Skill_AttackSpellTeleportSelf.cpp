/*
 * Moves the caster to a chosen point. ActivateNow packs the point into the origin of a result
 * without targets, and TargetResult teleports to that origin, so the destination travels with the
 * result and needs no field here.
 */
#include "Game/Skills/Spells/Skill_AttackSpellTeleportSelf.h"

#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Spells/Skill_AttackSpellTeleport.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpellTeleportSelf, Skill_AttackSpell)

Skill_AttackSpellTeleportSelf::Skill_AttackSpellTeleportSelf()
{
    kindLabel = "^bAttack Spell Teleport Self";
    primary = false;
    skillType = Skill_TypeNormal;
}

void Skill_AttackSpellTeleportSelf::ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                                                const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    // Only a point is known, so the unit axes stand in for a facing.
    const WorldCoords at(targetPosition, Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    services->SendTargetResult(this, {}, at, gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_AttackSpellTeleportSelf::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                                 const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                                 bool useWeapon)
{
    character.TeleportToLocation(origin);
    // Read back after the teleport, so that sound, effect and secondaries follow where the caster
    // actually stands, not the requested origin.
    const WorldCoords landed = character.GetCoords();
    PlayHitSound(landed.GetOrigin());
    CreateTargetFx(landed);
    Skill_AttackSpell::TargetResult(character, targets, origin, seed, weaponId, useWeapon);
    ActivateSecondarySkills(character, 0, targets, landed.GetOrigin());
    // Told last, once the caster is in its new place and the hit and secondaries are done.
    Skill_AttackSpellTeleport::TellMonsterController(character);
}

} // namespace GAME
