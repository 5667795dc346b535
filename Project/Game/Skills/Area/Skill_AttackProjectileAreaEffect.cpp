/*
 * Runs the cast of an area spell in two halves. ActivateNow asks the skill services for each
 * projectile, and CreateProjectile builds one from its record, fills it, and sets it off. Derived
 * kinds change the launch point, count, record name or departure through virtual methods, without
 * repeating this sequence. AreaPick, which chooses among candidates by index, is also defined
 * here.
 */
#include "Game/Skills/Area/Skill_AttackProjectileAreaEffect.h"

#include <algorithm>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Area/AreaSearch.h"
#include "Game/Skills/Launchers/LaunchPoint.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectileAreaEffect, SkillActivated)

std::vector<size_t> AreaPick(size_t count, int n, bool closest, const std::vector<float>& byDistance)
{
    std::vector<size_t> all(count);
    for (size_t i = 0; i < count; ++i)
        all[i] = i;
    // A negative count returns index order even when the closest are wanted; 0 falls through and
    // picks nothing.
    if (n < 0)
        return all;
    // Capping at count keeps the list from running empty in the draw below, where the modulo would
    // divide by zero.
    const size_t wanted = std::min(static_cast<size_t>(n), count);
    std::vector<size_t> picked;
    if (closest) {
        // Needs a distance for every index. The stable sort keeps equal distances in index order:
        // {9, 3, 3} with n = 2 picks 1, then 2.
        std::stable_sort(all.begin(), all.end(), [&](size_t a, size_t b) { return byDistance[a] < byDistance[b]; });
        picked.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(wanted));
        return picked;
    }
    for (size_t i = 0; i < wanted; ++i) {
        // From {0, 1, 2}, a draw of 7 gives 7 % 3 = 1 and picks 1; erasing it leaves {0, 2}, so a
        // draw of 4 then gives 4 % 2 = 0 and picks 0.
        const size_t at = static_cast<size_t>(Rand15()) % all.size();
        picked.push_back(all[at]);
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return picked;
}

Skill_AttackProjectileAreaEffect::Skill_AttackProjectileAreaEffect()
{
    kindLabel = "^bAttack Area Effect";
    primary = false;
    secondary = true;
}

SkillServicesBase* Skill_AttackProjectileAreaEffect::Services() const
{
    return GetManager() != nullptr ? GetManager()->GetSkillServices() : nullptr;
}

unsigned short Skill_AttackProjectileAreaEffect::NewSeed()
{
    return gGameEngine != nullptr ? gGameEngine->GetRandomSeed() : 0;
}

WorldCoords Skill_AttackProjectileAreaEffect::GetLaunchPoint(Character& character, const Name& callback)
{
    // Only the origin is replaced; the rest of the coordinates stay the character's.
    WorldCoords coords = character.GetCoords();
    coords.SetOrigin(GetCoordsFromCallback(character, callback).GetOrigin());
    return coords;
}

void Skill_AttackProjectileAreaEffect::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                                   const WorldVec3& targetPosition)
{
    SkillServicesBase* services = Services();
    if (services == nullptr)
        return;
    const int count = GetNumProjectiles();
    for (int i = 0; i < count; ++i) {
        // Asked anew on each pass, because a derived kind may return a different random point
        // every time.
        const WorldCoords launch = GetLaunchPoint(character, event);
        if (i > 0)
            ClearHitIteration();
        services->SendCreateProjectile(this, launch, targetId, targetPosition, NewSeed(), i == 0 ? 1u : 0u);
    }
}

void Skill_AttackProjectileAreaEffect::FillAreaInfo(ProjectileInfo& info, const Character& caster,
                                                    const WorldCoords& launch, unsigned targetId,
                                                    const WorldVec3& point) const
{
    const auto& modifiers = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel());
    info.skillId = GetObjectId();
    info.casterId = caster.GetObjectId();
    info.targetId = targetId;
    info.targetPosition = point;
    info.team = caster.GetTeam();
    info.launchCoords = launch;
    // The cast drops the fraction, so 2.9 becomes 2.
    info.duration = static_cast<int>(modifiers.activeDuration);
    info.piercingChance = modifiers.projectilePiercing;
    info.speedModifier = const_cast<Skill_AttackProjectileAreaEffect*>(this)->GetTotalSkillAttribute(
        SkillAttributeType_ProjectileSpeedModifier);
}

void Skill_AttackProjectileAreaEffect::CreateProjectile(Character& character, const WorldCoords& origin,
                                                        unsigned targetId, const WorldVec3& point, unsigned weaponId,
                                                        unsigned projectileId, unsigned seed)
{
    // The slot is a first-projectile mark here, not a weapon, so a cast of several projectiles
    // plays the hit sound once.
    if (weaponId != 0)
        PlayHitSound(origin.GetOrigin());
    std::string record = GetSpecialProjectileName(projectileId);
    if (record.empty())
        record = GetProjectileName();
    // An empty record name skips creation and ends in the same logged failure as a record that
    // yields no projectile.
    ProjectileBase* projectile = record.empty() ? nullptr
                                                : ObjectManager::Get()->CreateObjectFromFile<ProjectileBase>(
                                                      record, projectileId);
    if (projectile == nullptr) {
        LauncherLogFailedProjectile(record, *this);
        return;
    }
    ProjectileInfo info;
    FillAreaInfo(info, character, origin, targetId, point);
    // The info and the skill's modifiers go in before the projectile is set off below, so it
    // starts with its team, duration and speed in place.
    projectile->LoadInfo(info, seed);
    AddProjectileModifier(projectile);
    projectile->PlaySwipeSound(character.GetCoords().GetOrigin());
    // A kind that returns true has already set the projectile off; calling ProjectileGo as well
    // would start it twice.
    if (!DoSpecialProjectileGo(character, projectile))
        projectile->ProjectileGo();
}

} // namespace GAME
