/*
 * Carries out one use of a skill in two halves. The Execute methods pick target ids or aim points
 * and hand them to the skill services with a random seed from the game engine; CreateProjectile
 * and the Apply methods later act on such a result with the seed they are given. A projectile's
 * hits rejoin the same path, because SendProjectileTargets passes them on as another target
 * result. The damage variants differ only in what they pass to ApplyDamage and which sounds they
 * play. The melee target list is member state reused between swings, so a nested swing must be
 * kept off it.
 */
#include "Game/Skills/SkillActivated.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Attributes/Skill/SkillAttribute.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillActivated, Skill)

namespace {

// The cone a swing without an angle of its own looks along for its one foe.
constexpr float kNarrowConeDegrees = 10.0f;

// Both ends can be reached: with lo -2 and hi 2, a draw of 0 gives -2 and a draw of 32767 gives 2.
float RandomBetween(float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(Rand15()) / 32767.0f;
}

} // namespace

void SkillActivated::Load(const LoadTable& table)
{
    Skill::Load(table);
    // Both values fall back to zero, and a zero duration keeps CameraShake from sending its event.
    cameraShakeDuration = table.GetFloat("cameraShakeDurationSecs", 0.0f);
    cameraShakeAmplitude = table.GetFloat("cameraShakeAmplitude", 0.0f);
}

void SkillActivated::CameraShake(Character& character)
{
    // The record holds seconds while the event gets whole milliseconds, so 0.25 is sent as 250 and
    // any remaining fraction is cut off.
    if (cameraShakeDuration > 0.0001f)
        character.SendCameraShakeEvent(static_cast<int>(cameraShakeDuration * 1000.0f), cameraShakeAmplitude);
}

const std::string& SkillActivated::GetProjectileName() const
{
    return GetSkillProfile()->GetProjectileName(GetCurrentLevel());
}

// The weapon supplies the projectile's record, extra piercing and firing point. If the id finds no
// weapon, the record name stays empty, LaunchProjectile returns null, and only the skill's hit
// sound and the warning remain.
void SkillActivated::CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                                      const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed)
{
    const WorldVec3 at = character.GetCoords().GetOrigin();
    WorldCoords launch = origin;
    std::string projectileName;
    std::string weaponName;
    float weaponPiercing = 0.0f;
    if (Weapon* weapon = FindObject<Weapon>(weaponId); weapon != nullptr) {
        weapon->PlayHitSound(at);
        weaponPiercing = weapon->GetProjectilePiercingChance();
        projectileName = weapon->GetProjectileName();
        weaponName = weapon->GetObjectName();
        if (weapon->GetParent() != nullptr) {
            static const Name kShoot = Name::Create("Shoot");
            const WorldCoords shoot = weapon->GetAttachedCoords(kShoot);
            // The launch is shifted by the Shoot point's offset from the character rather than set
            // to that point, so the origin passed in still counts. A point without a region is
            // ignored and the launch stays at the origin.
            if (shoot.GetOrigin().GetRegion() != nullptr)
                launch.Translate(shoot.GetOrigin() - at);
        }
    }
    PlayHitSound(at);
    if (LaunchProjectile(character, projectileName, launch, targetId, point, weaponId, projectileId, seed,
                         weaponPiercing) == nullptr &&
        gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "Failed to spawn ranged projectile (%s) (%s)", projectileName.c_str(),
                     weaponName.c_str());
}

ProjectileBase* SkillActivated::LaunchProjectile(Character& character, const std::string& record,
                                                 const WorldCoords& launch, unsigned targetId, const WorldVec3& point,
                                                 unsigned weaponId, unsigned projectileId, unsigned seed,
                                                 float extraPiercing)
{
    ProjectileBase* projectile = record.empty() || ObjectManager::Get() == nullptr
                                     ? nullptr
                                     : ObjectManager::Get()->CreateObjectFromFile<ProjectileBase>(record, projectileId);
    if (projectile == nullptr)
        return nullptr;
    ProjectileInfo info;
    info.skillId = GetObjectId();
    info.casterId = character.GetObjectId();
    info.weaponId = weaponId;
    info.targetId = targetId;
    info.targetPosition = point;
    info.team = character.GetTeam();
    info.launchCoords = launch;
    // Piercing from skill and weapon is summed: 20 from the profile and 15 from the weapon launch
    // with 35.
    info.piercingChance = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).projectilePiercing + extraPiercing;
    info.speedModifier = GetTotalSkillAttribute(SkillAttributeType_ProjectileSpeedModifier);
    // The order matters from here on: a kind's changes must be in the info before LoadInfo reads
    // it, and ProjectileGo comes last so that the projectile sets off with its info and modifiers
    // in place.
    AdjustProjectileInfo(info);
    projectile->LoadInfo(info, seed);
    AddProjectileModifier(projectile);
    projectile->PlaySwipeSound(character.GetCoords().GetOrigin());
    projectile->ProjectileGo();
    return projectile;
}

void SkillActivated::SendProjectileTargets(const ProjectileInfo& info, const WorldCoords& /*coords*/,
                                           const std::vector<uint32_t>& targets)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    // A report whose caster no longer resolves is dropped without sending anything.
    if (services == nullptr || gGameEngine == nullptr || ResolveValidateTarget(info.casterId) == nullptr)
        return;
    // Cleared before the send, just as ExecuteRangedAttack does before each shot after its first.
    ClearHitIteration();
    services->SendTargetResult(this, targets, info.launchCoords, gGameEngine->GetRandomSeed(), info.weaponId, false);
}

// Integer division rounds the share down: 2 targets take 50 percent each and 3 take 33, which adds
// up to 99. With fewer than two targets there is nothing to split.
float SkillActivated::InherentDamagePercent(std::size_t targets)
{
    if (targets < 2)
        return 0.0f;
    return static_cast<float>(100 / static_cast<int>(targets));
}

// The given target, when there is one, ends up last in the list. Nothing here removes duplicates,
// so the cone should not already contain that target.
void SkillActivated::ChooseMeleeTargets(float angle, int count, uint32_t targetId, const std::vector<uint32_t>& cone,
                                        std::vector<uint32_t>& out)
{
    out.clear();
    // A zero angle means a swing at one foe: the given target wins, and otherwise the first entry
    // of the cone is taken, if it has one.
    if (angle == 0.0f) {
        if (targetId != 0)
            out.push_back(targetId);
        else if (!cone.empty())
            out.push_back(cone.front());
        return;
    }
    if (count == 1 && targetId != 0) {
        out.push_back(targetId);
        return;
    }
    out = cone;
    // Room is kept for the given target by cutting the cone to one less than the count: count 3,
    // cone 5, 6, 7, 8 and target 9 give 5, 6, 9. Without a target the same cone gives 5, 6, 7.
    if (count > 0 && out.size() >= static_cast<std::size_t>(count)) {
        out.resize(static_cast<std::size_t>(targetId != 0 ? count - 1 : count));
        if (targetId != 0)
            out.push_back(targetId);
        return;
    }
    // Reached when the count is zero or less, which sets no limit, or when the cone holds fewer
    // than count. Count 3, cone 5, 6 and target 9 give 5, 6, 9, so the limit still holds.
    if (targetId != 0)
        out.push_back(targetId);
}

bool SkillActivated::ExecuteMeleeAttack(Character& character, uint32_t targetId, const WorldVec3& /*targetPosition*/,
                                        uint32_t weaponId)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return false;
    // A target out of reach does not end the attack; it is forgotten, and the swing goes on as if
    // none had been given.
    if (targetId != 0 && !IsTargetInRange(character, targetId, gGameEngine->GetMeleeTargetDistance()))
        targetId = 0;
    const SkillProfile_Modifiers& shape = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel());
    const float angle = shape.targetAngle;
    const int count = shape.targetNumber;

    std::vector<uint32_t> cone;
    const WorldCoords coords = character.GetCoords();
    // The cone is searched only when ChooseMeleeTargets will read it. A given target settles the
    // choice alone when the angle is zero or the count is one, so both cases skip the search.
    if (angle == 0.0f && targetId == 0)
        gGameEngine->GetTargetsInCone(character.GetTeam(), coords.GetOrigin(), coords.GetZAxis(), kNarrowConeDegrees,
                                      gGameEngine->GetMeleeTargetDistance(), cone, 0, false, false);
    else if (angle != 0.0f && !(count == 1 && targetId != 0))
        gGameEngine->GetTargetsInCone(character.GetTeam(), coords.GetOrigin(), coords.GetZAxis(), angle,
                                      gGameEngine->GetMeleeAutoTargetDistance(), cone, targetId, false, false);
    // A swing started while an outer swing's result is being sent finds the flag set and uses its
    // local list. Writing to the member then would change the list the outer call is still working
    // on.
    const bool shared = !meleeTargetsTaken;
    std::vector<uint32_t> own;
    std::vector<uint32_t>& targets = shared ? meleeTargets : own;
    ChooseMeleeTargets(angle, count, targetId, cone, targets);
    if (targets.empty())
        return false;
    meleeTargetsTaken = true;
    services->SendTargetResult(this, targets, coords, gGameEngine->GetRandomSeed(), weaponId, true);
    // Only the swing that claimed the member list releases it. If a nested swing cleared the flag,
    // the next nested one would overwrite the outer list.
    if (shared)
        meleeTargetsTaken = false;
    return true;
}

bool SkillActivated::ExecuteRadiusAttack(Character& character, uint32_t targetId, const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return false;
    if (targetId != 0 && !IsTargetInRange(character, targetId, kRadiusAttackReach))
        targetId = 0;
    std::vector<uint32_t> targets;
    const float radius = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).targetRadius;
    const WorldCoords coords = character.GetCoords();
    const Vec3 between = targetPosition - coords.GetOrigin();
    // Squared lengths are compared, so the limit is 400: a point 19 away passes with 361, while
    // one exactly 20 away does not.
    if (radius > 0.0f && between.LengthSquared() < kRadiusAttackReach * kRadiusAttackReach)
        gGameEngine->GetTargetsInRadius(character.GetTeam(), targetPosition, radius, targets, targetId, false, false);
    // The target passed its own range check above, so it is hit even when the radius is zero or
    // the aimed point lies too far off.
    if (targetId != 0)
        targets.push_back(targetId);
    if (targets.empty())
        return false;
    services->SendTargetResult(this, targets, coords, gGameEngine->GetRandomSeed(), 0, false);
    return true;
}

bool SkillActivated::ExecuteRangedAttack(Character& character, const WorldCoords& origin, uint32_t targetId,
                                         const WorldVec3& targetPosition, uint32_t weaponId)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return false;
    const unsigned shots = GetSkillProfile()->GetNumberOfProjectiles();
    std::vector<uint32_t> targets;
    // Extra shots look for foes of their own within 1.0 of the aimed point. The check for more
    // than one shot also keeps the unsigned shots - 1 from wrapping around at zero.
    if (shots > 1) {
        gGameEngine->GetTargetsInRadius(character.GetTeam(), targetPosition, 1.0f, targets, targetId, false, false);
        if (targets.size() > shots - 1)
            targets.resize(shots - 1);
    }
    // The main target is served after the nearby ones: 3 shots with 5 and 6 nearby and target 9 go
    // to 5, 6, 9. With only 5 nearby they go to 5, 9, and the third shot has no id.
    targets.push_back(targetId);

    WorldVec3 aim = targetPosition;
    const Vec3 toAim = targetPosition - character.GetCoords().GetOrigin();
    // The scatter below grows with this square: at distance 10 it is 0.01 * 100 = 1 to each side,
    // and from about 14.1 on it stays at the cap of 2.
    const float distanceSquared = toAim.LengthSquared();
    for (unsigned i = 0; i < shots; ++i) {
        uint32_t id = 0;
        if (!targets.empty()) {
            id = targets.front();
            targets.erase(targets.begin());
        }
        if (const Character* target = ResolveValidateTarget(id)) {
            aim = target->GetCoords().GetOrigin();
        } else if (i > 0) {
            // Shots without a target of their own scatter around the aim; the
            // process-wide generator, drawn z, y, x.
            const float e = std::min(0.01f * distanceSquared, 2.0f);
            // Separate locals fix the order of the draws; as arguments of one call they could be
            // evaluated in any order.
            const float z = RandomBetween(-e, e);
            // The vertical offset is never positive, so a scattered shot aims level with the point
            // or up to 0.8 below it.
            const float y = RandomBetween(-0.8f, 0.0f);
            const float x = RandomBetween(-e, e);
            // Restarting from the given position keeps offsets from adding up over the shots and
            // drops the aim left by an earlier target.
            aim = targetPosition;
            aim.TranslateInRegion(Vec3(x, y, z));
        }
        if (i > 0)
            ClearHitIteration();
        services->SendCreateProjectile(this, origin, id, aim, gGameEngine->GetRandomSeed(), weaponId);
    }
    // A profile with zero projectiles skips the loop, and the answer is then false.
    return shots > 0;
}

void SkillActivated::ApplyDamage(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                                 unsigned seed, ParametersCombatStyle style, bool useWeapon, uint32_t weaponId,
                                 float damagePercent, bool meleeSounds, bool reportWeapon)
{
    RandomUniform random;
    // Seeded once, ahead of the loop; seeding inside it would start every target from the same
    // rolls.
    random.Seed(seed);
    bool hitOnce = false;
    for (uint32_t id : targets) {
        // Ids are resolved again at this point, and one that no longer yields a character is
        // skipped while the rest are still hit.
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        ParametersCombat parameters(random);
        CollectCombatParameters(character, target, style, useWeapon, weaponId, parameters, damagePercent);
        const WorldCoords targetCoords = target->GetCoords();
        InitRagDollData(parameters.ragdollData, origin, targetCoords);
        CreateTargetFx(targetCoords);
        const bool hit = character.AttackTarget(*target, parameters, true, reportWeapon ? weaponId : 0);
        // However many targets are hit, the impact is heard once, on the first success. An id that
        // finds no weapon falls back to the character's own attack sound.
        if (hit && meleeSounds && !hitOnce) {
            hitOnce = true;
            Weapon* weapon = weaponId != 0 && ObjectManager::Get() != nullptr
                                 ? ObjectManager::Get()->GetObject<Weapon>(weaponId)
                                 : nullptr;
            if (weapon != nullptr)
                weapon->PlayHitSound(character.GetCoords().GetOrigin());
            else
                character.PlayAttackSound();
        }
    }
}

void SkillActivated::ApplyRangedDamage(Character& character, const std::vector<uint32_t>& targets,
                                       const WorldCoords& origin, unsigned seed, uint32_t weaponId)
{
    ApplyDamage(character, targets, origin, seed, ParametersCombatStyle_Projectile, true, weaponId, 0.0f, false);
}

void SkillActivated::ApplyMeleeDamage(Character& character, const std::vector<uint32_t>& targets,
                                      const WorldCoords& origin, unsigned seed, uint32_t weaponId)
{
    // The skill's sound plays even if every target is missed; the weapon or attack sound in
    // ApplyDamage needs a hit.
    PlayHitSound(character.GetCoords().GetOrigin());
    ApplyDamage(character, targets, origin, seed, ParametersCombatStyle_Probability, true, weaponId, 0.0f, true);
}

void SkillActivated::ApplyMeleeDamageInherent(Character& character, const std::vector<uint32_t>& targets,
                                              const WorldCoords& origin, unsigned seed)
{
    // No weapon takes part, and the damage is split by list size: four targets take 25 percent
    // each, counted before any id is found to be stale.
    PlayHitSound(character.GetCoords().GetOrigin());
    ApplyDamage(character, targets, origin, seed, ParametersCombatStyle_Probability, false, 0,
                InherentDamagePercent(targets.size()), false);
}

} // namespace GAME
