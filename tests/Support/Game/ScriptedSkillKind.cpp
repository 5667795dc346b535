/*
 * Runs a weapon skill whose attack is picked by its record rather than by code. LoadResources
 * turns the record's text into an Execute value; ActivateNow, on a hit event, uses it to call one
 * of the base class's execute methods; TargetResult and CreateProjectile then apply damage or
 * launch a shot when a result comes back. Both counters and the launched list are kept per skill
 * object.
 */
#include "Support/Game/ScriptedSkillKind.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

GAME_REGISTER_CLASS(ScriptedSkillKind, SkillActivated)

std::string ScriptedSkillKind::RecordClass()
{
    return "ScriptedSkillKind";
}

void ScriptedSkillKind::LoadResources(const LoadTable& table)
{
    SkillActivatedWeapon::LoadResources(table);
    // The match is exact and case-sensitive. A missing or unknown name leaves execute as it was,
    // which is None on a fresh skill, so activations are still counted but no attack runs.
    const std::string name = table.GetValue("scriptedExecute", "");
    const struct
    {
        const char* name;
        Execute execute;
    } kinds[] = {{"Melee", Execute::Melee},
                 {"Ranged", Execute::Ranged},
                 {"Radius", Execute::Radius},
                 {"Inherent", Execute::Inherent}};
    for (const auto& kind : kinds)
        if (name == kind.name)
            execute = kind.execute;
}

void ScriptedSkillKind::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                    const WorldVec3& targetPosition)
{
    // The base class handles the activation first; the count and the scripted attack come on top
    // of it.
    SkillActivatedWeapon::ActivateNow(character, event, targetId, targetPosition);
    ++activations;
    static const Name kRight = Name::Create("RightHandHit");
    static const Name kLeft = Name::Create("LeftHandHit");
    // The event decides which hand strikes: "LeftHandHit" with weapon 12 in the left hand gives
    // 12, while an event naming neither hand gives 0, the value CreateProjectile reads as no
    // weapon.
    const uint32_t weaponId = event == kRight  ? character.GetCombatManager().GetRightHandWeapon()
                              : event == kLeft ? character.GetCombatManager().GetLeftHandWeapon()
                                               : 0;
    switch (execute) {
    case Execute::Melee:
        ExecuteMeleeAttack(character, targetId, targetPosition, weaponId);
        break;
    case Execute::Ranged:
        ExecuteRangedAttack(character, GetCoordsFromCallback(character, event), targetId, targetPosition, weaponId);
        break;
    case Execute::Radius:
        ExecuteRadiusAttack(character, targetId, targetPosition);
        break;
    case Execute::Inherent:
        ExecuteMeleeAttack(character, targetId, targetPosition, 0);
        break;
    case Execute::None:
        break;
    }
}

void ScriptedSkillKind::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, unsigned seed, unsigned weaponId, bool useWeapon)
{
    ++results;
    // Inherent is tested before useWeapon, so that flag has no effect for such a skill. For the
    // other kinds the flag alone chooses between melee and ranged damage, whatever execute says.
    if (execute == Execute::Inherent)
        ApplyMeleeDamageInherent(character, targets, origin, seed);
    else if (useWeapon)
        ApplyMeleeDamage(character, targets, origin, seed, weaponId);
    else
        ApplyRangedDamage(character, targets, origin, seed, weaponId);
}

void ScriptedSkillKind::CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                                         const WorldVec3& point, unsigned weaponId, unsigned projectileId,
                                         unsigned seed)
{
    // Weapon shots go to the base class and return early, so launched lists only projectiles made
    // without a weapon.
    if (weaponId != 0) {
        SkillActivatedWeapon::CreateProjectile(character, origin, targetId, point, weaponId, projectileId, seed);
        return;
    }
    // A launch that yields null adds no id.
    if (const ProjectileBase* made =
            LaunchProjectile(character, GetProjectileName(), origin, targetId, point, 0, projectileId, seed, 0.0f);
        made != nullptr)
        launched.push_back(made->GetObjectId());
}

} // namespace GAME
