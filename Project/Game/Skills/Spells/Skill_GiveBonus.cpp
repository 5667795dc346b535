/*
 * Gives the profile's instant bonus to allies, with no lasting buff. The cast goes through
 * CastSpellDirectOrProjectile; a projectile's finds are forwarded by TargetInformation, and either
 * way TargetResult hands out the bonus.
 */
#include "Game/Skills/Spells/Skill_GiveBonus.h"

#include "Engine/Framework/Engine.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Spells/SpellBuffRecord.h"
#include "Game/Skills/Spells/SpellCast.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_GiveBonus, SkillActivatedBuffOther)

Skill_GiveBonus::Skill_GiveBonus()
{
    kindLabel = "^bGive Instant Bonus";
    secondary = true;
    repeatable = false;
}

void Skill_GiveBonus::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                  const WorldVec3& targetPosition)
{
    CastSpellDirectOrProjectile(*this, character, event, targetId, targetPosition);
}

// Changes only whom the projectile looks for; the other settings stay as the caller filled them
// in.
void Skill_GiveBonus::AdjustProjectileInfo(ProjectileInfo& info) const
{
    // The projectile seeks allies.
    info.friends = true;
}

void Skill_GiveBonus::CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                                       const WorldVec3& point, unsigned weaponId, unsigned projectileId,
                                       unsigned seed)
{
    PlayHitSound(origin.GetOrigin());
    const std::string& name = GetProjectileName();
    // A failed launch gives no bonus and is only logged, naming both the projectile and the skill
    // for whoever mends the record.
    if (LaunchProjectile(character, name, origin, targetId, point, weaponId, projectileId, seed, 0.0f) == nullptr &&
        gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "Failed to spawn projectile (%s) (%s)", name.c_str(),
                     GetObjectName());
}

void Skill_GiveBonus::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                        std::vector<uint32_t> targets)
{
    // A projectile that found nobody sends nothing, so no sound or secondaries follow.
    if (!targets.empty())
        SendProjectileTargets(info, coords, targets);
}

bool Skill_GiveBonus::GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                     bool ownPosition, float radius)
{
    // A projectile skill accepts any id, 0 included. A direct one keeps a target that resolves,
    // and otherwise asks for a friend, which may replace the caller's targetId.
    if (!GetProjectileName().empty() || ResolveValidateTarget(targetId) != nullptr)
        return true;
    return GetValidFriendTarget(character, targetId, position, ownPosition, radius);
}

void Skill_GiveBonus::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                   const WorldCoords& origin, unsigned /*seed*/, unsigned /*weaponId*/,
                                   bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    // Played once at the caster, however many targets there are; the effect below plays at each
    // target.
    PlayHitSound(character.GetCoords().GetOrigin());
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        // One lost target does not cost the rest their bonus.
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        GiveSpellInstantBonus(*this, *target);
    }
    // Gets the list as received, so ids skipped above are still in it.
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

} // namespace GAME
