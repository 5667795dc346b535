/*
 * Runs a spell from cast to hit. StartAction stores the leading data and starts an animation,
 * whose hit event goes through HitAction to ActivateNow, the step that gives each kind of spell
 * its effect. Targets reported by a projectile are sent out through TargetInformation, and
 * TargetResult applies the damage and then the secondary skills. Apart from that, the skill keeps
 * one projectile object by id as a template, used here only for preloading.
 */
#include "Game/Skills/SkillActivatedSpell.h"

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

SkillActivatedSpell::~SkillActivatedSpell()
{
    DestroyTemplate();
}

void SkillActivatedSpell::DestroyTemplate()
{
    // The lookup gives null when the id is zero or the object manager is gone, so this can be
    // called repeatedly and during shutdown.
    if (ProjectileBase* made = GetProjectileTemplate(); made != nullptr)
        ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
    projectileTemplate = 0;
}

ProjectileBase* SkillActivatedSpell::GetProjectileTemplate() const
{
    return projectileTemplate != 0 && ObjectManager::Get() != nullptr ? FindObject<ProjectileBase>(projectileTemplate)
                                                                      : nullptr;
}

bool SkillActivatedSpell::PreLoad(int priority, bool force)
{
    // Only the skill's own result is returned; the template is asked to preload too, but its
    // answer is not passed on.
    const bool loaded = Skill::PreLoad(priority, force);
    if (ProjectileBase* made = GetProjectileTemplate(); made != nullptr)
        made->PreLoad(priority, force);
    return loaded;
}

void SkillActivatedSpell::PreLoadResources()
{
    // The old template has to go first, because storing a new id would lose the only handle this
    // skill has on it. If no projectile can be made, the id stays zero.
    DestroyTemplate();
    const std::string& name = GetProjectileName();
    if (name.empty() || ObjectManager::Get() == nullptr)
        return;
    if (ProjectileBase* made = ObjectManager::Get()->CreateObjectFromFile<ProjectileBase>(name); made != nullptr)
        projectileTemplate = made->GetObjectId();
}

void SkillActivatedSpell::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                            std::vector<uint32_t> targets)
{
    SendProjectileTargets(info, coords, targets);
}

void SkillActivatedSpell::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                       const WorldCoords& origin, unsigned seed, unsigned weaponId, bool /*useWeapon*/)
{
    // With all of the skill's damage in the projectile, its own id stands in
    // for the weapon: neither a weapon's nor the bare hands' damage is added.
    const bool usesAll = GetSkillProfile()->ProjectileUsesAllDamages();
    if (usesAll && weaponId == 0)
        weaponId = GetObjectId();
    // Combat is told of no weapon, since the last argument makes ApplyDamage report 0, although
    // the id still goes into collecting the combat parameters.
    ApplyDamage(character, targets, origin, seed, ParametersCombatStyle_Projectile, usesAll, weaponId, 0.0f, false, false);
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

bool SkillActivatedSpell::GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                         bool ownPosition, float radius)
{
    // Spells aimed at the ground and buffs on oneself need no foe: the target is cleared and the
    // cast accepted without the ranged check.
    if (GetSkillProfile()->GetProjectileTargetGroundOnly() || GetSkillType() == Skill_TypeBuffSelf) {
        targetId = 0;
        return true;
    }
    return GetValidRangedTarget(character, targetId, position, ownPosition, radius);
}

bool SkillActivatedSpell::StartAction(Character& character, uint32_t /*targetId*/,
                                      const WorldVec3& /*targetPosition*/, uint32_t /*seed*/,
                                      const TargetLeadingData& leadingData)
{
    if (!IsSkillEnabled())
        return false;
    // Stored before any animation starts, so that it is in place when the animation's events
    // arrive. A disabled skill returns earlier and keeps the previous data.
    leading = leadingData;
    const float speed = GetManager()->GetSpellCastSpeed();
    // The normal cast animation is tried only if the special one does not start; the cast fails
    // when neither does.
    return StartSpecialAnimation(character, speed, false) ||
           StartNormalAnimation(character, AnimationSet_TypeSpellCast, Name(), speed, false, 0);
}

void SkillActivatedSpell::SwipeAction(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                      const WorldVec3& /*targetPosition*/)
{
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void SkillActivatedSpell::HitAction(Character& character, const Name& event, uint32_t targetId,
                                    const WorldVec3& targetPosition)
{
    ActivateNow(character, event, targetId, targetPosition);
}

} // namespace GAME
