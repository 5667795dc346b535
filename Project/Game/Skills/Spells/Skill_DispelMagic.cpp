/*
 * Dispels by allegiance: friends lose debuffs, others lose buffs and are struck. A cast goes
 * through CastSpellDirectOrProjectile, and projectile reports of either kind pass through
 * TargetInformation. Sorting friend from foe is left to TargetResult, so the lists sent may mix
 * both.
 */
#include "Game/Skills/Spells/Skill_DispelMagic.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/Spells/Skill_AttackSpell.h"
#include "Game/Skills/Spells/SpellCast.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_DispelMagic, SkillActivatedSpell)

Skill_DispelMagic::Skill_DispelMagic()
{
    kindLabel = "^bDispel Magic";
    secondary = true;
    repeatable = false;
    targetType = kTargetTypeChosen;
}

void Skill_DispelMagic::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                    const WorldVec3& targetPosition)
{
    CastSpellDirectOrProjectile(*this, character, event, targetId, targetPosition);
}

void Skill_DispelMagic::AdjustProjectileInfo(ProjectileInfo& info) const
{
    info.friends = false;
    info.duration = static_cast<int>(GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).activeDuration);
}

void Skill_DispelMagic::CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                                         const WorldVec3& point, unsigned weaponId, unsigned projectileId,
                                         unsigned seed)
{
    // The sound plays at the launch point even if the launch then fails; a failure is only logged
    // and the cast goes on.
    PlayHitSound(origin.GetOrigin());
    const std::string& name = GetProjectileName();
    if (LaunchProjectile(character, name, origin, targetId, point, weaponId, projectileId, seed, 0.0f) == nullptr &&
        gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "Failed to spawn projectile (%s) (%s)", name.c_str(), GetObjectName());
}

void Skill_DispelMagic::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                          std::vector<uint32_t> targets)
{
    if (!targets.empty())
        SendProjectileTargets(info, coords, targets);
}

void Skill_DispelMagic::TargetFriendInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                                std::vector<uint32_t> targets)
{
    // Friends take the same route as foes, since TargetResult tests each target's team itself.
    TargetInformation(info, coords, std::move(targets));
}

bool Skill_DispelMagic::GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                       bool ownPosition, float radius)
{
    // With a projectile no target is needed, so even an id of 0 passes. Without one, an id that
    // resolves is kept whatever its team, and only otherwise is a friend looked for.
    if (!GetProjectileName().empty() || ResolveValidateTarget(targetId) != nullptr)
        return true;
    return GetValidFriendTarget(character, targetId, position, ownPosition, radius);
}

void Skill_DispelMagic::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                     bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    const TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    RandomUniform random;
    // One generator serves the whole list, so the rolls depend on the seed and on the order of the
    // targets struck. Friends and unresolved ids draw nothing from it.
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        // Without a team manager this test fails and every target is handled as a foe.
        if (teams != nullptr && teams->IsFriend(character.GetTeam(), target->GetTeam())) {
            target->DispelSkillDeBuffs();
            CreateTargetFx(target->GetCoords());
            continue;
        }
        // Buffs go first, so the strike meets the target without them.
        target->DispelSkillBuffs();
        Skill_AttackSpell::StrikeOne(*this, character, *target, origin, random, Name());
    }
    // Fired once for the whole list, friends included, and not once per target.
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

} // namespace GAME
