/*
 * Keeps an effect lying at its target for a set lifetime and reports who is near it at regular
 * ticks. ProjectileGo places it, loads both countdowns and runs a first update of zero length.
 * UpdateSelf then counts down, calling Tick when one is due and ProjectileStop when the lifetime
 * ends. It ticks only in the active state, which a stop leaves.
 */
#include "Game/Skills/Projectiles/ProjectileAreaEffect.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileAreaEffect, ProjectileBase)

void ProjectileAreaEffect::Load(const LoadTable& table)
{
    ProjectileBase::Load(table);
    areaEffectName = table.GetValue("areaEffect", "");
    // A record asking for 100 ms gets 400.
    interval = std::max(table.GetInt("targetInterval", 1000), kMinimumInterval);
}

void ProjectileAreaEffect::ProjectileGo()
{
    ProjectileBase::ProjectileGo();
    // The launch coordinates moved to the target position; a target still in the world overrides
    // that with where it stands now.
    WorldCoords coords = info.launchCoords;
    coords.SetOrigin(info.targetPosition);
    ObjectManager* objects = ObjectManager::Get();
    if (const Character* target = objects != nullptr ? objects->GetObject<Character>(info.targetId) : nullptr;
        target != nullptr && target->IsInWorld())
        coords.SetOrigin(target->GetCoords().GetOrigin());
    if (AddToWorld())
        if (World* world = World::GetCurrent(); world != nullptr)
            world->AddEntity(this, coords, true);
    // The info holds whole seconds, the countdown milliseconds: 3 becomes 3000.
    lifetimeCountdown = info.duration * 1000;
    // An interval not shorter than the lifetime ticks once, at once.
    tickCountdown = interval < lifetimeCountdown ? interval : 0;
    flightFx.StartFx();
    StartLaunchAnimation();
    state = StateActive;
    areaTimer.Update();
    Update(0);
    if (!areaEffectName.empty() && objects != nullptr)
        if (Entity* effect = objects->CreateObjectFromFile<Entity>(areaEffectName); effect != nullptr)
            if (World* world = World::GetCurrent(); world != nullptr)
                world->AddEntity(effect, coords, true);
}

void ProjectileAreaEffect::UpdateSelf(int elapsedMs)
{
    ProjectileBase::UpdateSelf(elapsedMs);
    areaTimer.Update();
    // The first update passes 0 and must not use up any time.
    const int elapsed = elapsedMs > 0 ? areaTimer.GetElapsedTime() : 0;
    tickCountdown -= elapsed;
    lifetimeCountdown -= elapsed;
    if (deleted || state != StateActive)
        return;
    // Checked before the tick, so none falls on the end: 3000 ms with a 1000 ms interval and 500
    // ms updates ticks at 1000 and 2000, then stops at 3000. A zero-length update cannot end it,
    // so even a lifetime of 0 gets its first tick.
    if (lifetimeCountdown <= 0 && elapsedMs > 0)
    {
        ProjectileStop();
        return;
    }
    if (tickCountdown <= 0)
    {
        tickCountdown = interval;
        Tick();
    }
}

void ProjectileAreaEffect::Tick()
{
    const WorldCoords coords = GetCoords();
    ProcessExplosion(true, coords);
    ProcessFragmentation(0, coords);
    ObjectManager* objects = ObjectManager::Get();
    // Copies with a positive radius also search for friends of the team; their skill is told only
    // when some are found.
    for (const ProjectileModifierStruct& copy : copies)
    {
        if (copy.explosionRadius <= 0.0f || gGameEngine == nullptr)
            continue;
        std::vector<uint32_t> friends;
        gGameEngine->GetTargetsInRadius(info.team, coords.GetOrigin(), copy.explosionRadius, friends, 0, true, false);
        if (friends.empty())
            continue;
        if (Skill* skill = objects != nullptr ? objects->GetObject<Skill>(copy.skillId) : nullptr; skill != nullptr)
            skill->TargetFriendInformation(info, coords, friends);
    }
}

void ProjectileAreaEffect::ProjectileStop()
{
    flightFx.StopFx();
    CreateEffect(impactFxName, GetCoords().GetOrigin());
    PlayHitSound(GetCoords().GetOrigin());
    state = StateStopped;
    DeleteProjectile();
}

void ProjectileAreaEffect::PlaySwipeSound(const WorldVec3& /*position*/)
{
    ProjectileBase::PlaySwipeSound(info.targetPosition);
}

} // namespace GAME
