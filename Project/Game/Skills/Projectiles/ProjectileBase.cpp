/*
 * Carries a skill's projectile from loading to deletion and reports what it strikes. LoadInfo has
 * to come first, then AddProjectileModifier for each source, then SetFilteredTargets, and
 * ProjectileGo last. In flight, StrikePathTargets drives the sweep, the explosions and the
 * fragments, and the targets go back to each source's skill through TargetInformation. The path,
 * explosion and fragment lists share the same entries, so a target marked through one list is
 * known in the others. Piercing, fumble and fragment draws share one seeded generator, so their
 * number and order matter.
 */
#include "Game/Skills/Projectiles/ProjectileBase.h"

#include <algorithm>
#include <cmath>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/TrailEffect.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldRay.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Decoration.h"
#include "Game/Creatures/FixedItemDoor.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Engine/Terrain/Tile.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileBase, Actor)

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
// GetBallisticSpeed solves for this pull, so a lob reaches its aim only if the physics applies the
// same value.
constexpr float kGravity = 9.8f;

void Destroy(Object*& object, int line)
{
    if (object != nullptr)
        if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
            objects->DestroyObjectEx(object, "ProjectileBase", line);
    object = nullptr;
}

// An Object*& cannot bind to a T* variable, so the pointer goes through a plain Object* copy and
// the caller's own is cleared here.
template <typename T>
void DestroyAs(T*& object, int line)
{
    Object* plain = object;
    Destroy(plain, line);
    object = nullptr;
}

PhysicsEngine* Physics()
{
    return gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

ProjectileBase::ProjectileBase()
{
    SetGravityEnabled(false);
}

ProjectileBase::~ProjectileBase()
{
    DestroyAs(hitSound, __LINE__);
    DestroyAs(explodingHitSound, __LINE__);
    DestroyAs(swipeSound, __LINE__);
    DestroyAs(bounceSound, __LINE__);
    DestroyAs(destructSound, __LINE__);
    DestroyAs(preloadedImpactFx, __LINE__);
    DestroyAs(preloadedExplodingImpactFx, __LINE__);
}

void ProjectileBase::Load(const LoadTable& table)
{
    Actor::Load(table);
    velocity = table.GetFloat("projectileVelocity", 0.0f);
    distance = table.GetFloat("projectileDistance", 0.0f);
    // The record gives seconds and the fields hold whole milliseconds, so 1.5 becomes 1500 and
    // anything finer than a millisecond is cut off.
    hitTime = static_cast<int>(table.GetFloat("projectileHitTimeToLive", 0.0f) * 1000.0f);
    missTime = static_cast<int>(table.GetFloat("projectileMissTimeToLive", 0.0f) * 1000.0f);
    hitSound = table.CreateObjectFromProperty<SoundPak>("projectileHitSound");
    explodingHitSound = table.CreateObjectFromProperty<SoundPak>("projectileExplodingHitSound");
    swipeSound = table.CreateObjectFromProperty<SoundPak>("projectileSwipeSound");
    bounceSound = table.CreateObjectFromProperty<SoundPak>("projectileBounceSound");
    destructSound = table.CreateObjectFromProperty<SoundPak>("projectileDestructSound");
    launchAngle = table.GetFloat("launchAngle", 0.0f);
    notificationRadius = table.GetFloat("notificationRadius", 5.0f);
    weaponTrailName = table.GetValue("projectileWeaponTrail", "");
    if (const std::string flight = table.GetValue("projectileFlightFX", ""); !flight.empty())
        flightFx.LoadFX(flight, this);
    impactFxName = table.GetValue("projectileImpactFX", "");
    explodingImpactFxName = table.GetValue("projectileExplodingImpactFX", "");
    // The same two properties are read twice: CreateEffect makes a fresh effect from the name at
    // each impact, while these instances serve PreLoad.
    preloadedImpactFx = table.CreateObjectFromProperty<EffectEntity>("projectileImpactFX");
    preloadedExplodingImpactFx = table.CreateObjectFromProperty<EffectEntity>("projectileExplodingImpactFX");
    if (const std::string name = table.GetValue("projectileLaunchAnimation", ""); !name.empty())
        launchAnimation.AddAnimation(name, table.GetFloat("projectileLaunchAnimationSpeed", 1.0f), 1.0f, nullptr);
    if (const std::string name = table.GetValue("projectileFlightAnimation", ""); !name.empty())
        flightAnimation.AddAnimation(name, table.GetFloat("projectileFlightAnimationSpeed", 1.0f), 1.0f, nullptr);
}

bool ProjectileBase::PreLoad(int elapsedMs, bool force)
{
    if (!Actor::PreLoad(elapsedMs, force))
        return false;
    for (SoundPak* sound : {hitSound, explodingHitSound, swipeSound, bounceSound, destructSound})
        if (sound != nullptr)
            sound->PreLoad(ResourcePriority::Normal);
    for (EffectEntity* effect : {preloadedImpactFx, preloadedExplodingImpactFx})
        if (effect != nullptr)
            effect->PreLoad(elapsedMs, force);
    flightFx.PreLoad(elapsedMs, force);
    return true;
}

float ProjectileBase::GetLaunchAngle() const
{
    return std::clamp(launchAngle, 10.0f, 80.0f);
}

float ProjectileBase::GetTotalSpeed() const
{
    // The modifier is a percentage: a velocity of 20 with a modifier of 25 gives 20 * 1.25 = 25.
    return velocity * (1.0f + 0.01f * info.speedModifier);
}

// Must run before AddProjectileModifier, which compares source skills with info.skillId, and
// before ProjectileGo, which reads the launch place. Equal seeds followed by equal calls give
// equal rolls.
void ProjectileBase::LoadInfo(const ProjectileInfo& newInfo, unsigned seed)
{
    info = newInfo;
    random.Seed(seed);
}

void ProjectileBase::AddProjectileModifier(const ProjectileModifierStruct& modifier)
{
    copies.push_back(modifier);
    // The entry lives on the heap, so the raw pointers in the three lists stay valid when the
    // vector grows.
    entries.push_back(std::make_unique<ProjectileModifierEntry>(ProjectileModifierEntry{modifier, {}}));
    ProjectileModifierEntry* entry = entries.back().get();
    if (!modifier.fragmentRecord.empty())
    {
        fragmentEntries.push_back(entry);
        // Another skill's source that brings fragments adds only those.
        if (modifier.skillId != info.skillId)
            return;
    }
    if (modifier.explosionRadius > 0.0f)
        explosionEntries.push_back(entry);
    pathEntries.push_back(entry);
}

void ProjectileBase::ProjectileGo()
{
    // Starts the first sweep at the launch point; from a default position it could report
    // characters far off the path.
    previousPosition = info.launchCoords.GetOrigin();
}

// Marks the ids as known in the entries that exist at this moment, so sources added later are not
// covered. An entry held in two lists gets the ids twice, which does not change the lookups.
void ProjectileBase::SetFilteredTargets(const std::vector<uint32_t>& ids)
{
    for (std::vector<ProjectileModifierEntry*>* list : {&pathEntries, &explosionEntries, &fragmentEntries})
        for (ProjectileModifierEntry* entry : *list)
            entry->known.insert(entry->known.end(), ids.begin(), ids.end());
}

uint32_t ProjectileBase::FindClosestTarget(const std::vector<uint32_t>& ids, const WorldVec3& point) const
{
    uint32_t best = 0;
    float bestDistance = 0.0f;
    for (uint32_t id : ids)
    {
        const Character* character = FindObject<Character>(id);
        if (character == nullptr || !character->IsInWorld())
            continue;
        // Measured to the character's edge: one 5 away with extents 2 counts as 3 and beats one 4
        // away with extents 0.5, which counts as 3.5.
        const float d = (character->GetCoords().GetOrigin() - point).Length() - character->GetExtents();
        // Id 0 stands for none yet, and is also what comes back when no id leads to a character in
        // the world; on a tie the earlier id stays.
        if (best == 0 || d < bestDistance)
        {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

void ProjectileBase::ClearProjectileTracking()
{
    pathEntries.clear();
    explosionEntries.clear();
    fragmentEntries.clear();
    entries.clear();
}

float ProjectileBase::GetPiercingModifier(uint32_t skillId) const
{
    float sum = 0.0f;
    for (const ProjectileModifierStruct& copy : copies)
        if (copy.skillId == skillId)
            sum += copy.piercingChance;
    return sum;
}

bool ProjectileBase::RollPiercing()
{
    // Both chances add up in percent: 20 from the sources and 15 from the info pierce on any draw
    // below 35. The draw starts at 0.1, so a chance of 0 never pierces.
    return GetPiercingModifier(info.skillId) + info.piercingChance > random.FGenerate(0.1f, 100.0f);
}

bool ProjectileBase::StrikePathTargets(bool& pierce)
{
    // One roll covers the whole step. Without piercing, ProcessPathTargets takes at most one new
    // target per source; with it, all new ones on the stretch.
    pierce = RollPiercing();
    std::vector<uint32_t> targets;
    ProcessPathTargets(!pierce, targets);
    bool exploded = false;
    for (uint32_t id : targets)
    {
        // Looked up by id because the skills have already been told of the hit by now, and the
        // target may be gone.
        const Entity* target = DynamicCast<Entity>(ObjectManager::Get()->GetObject(id));
        if (target == nullptr)
            continue;
        const WorldCoords coords = target->GetCoords();
        if (ProcessExplosion(false, coords))
        {
            exploded = true;
            PlayExplodingHitSound(coords.GetOrigin());
        }
        else
            PlayHitSound(coords.GetOrigin());
        ProcessFragmentation(id, coords);
    }
    if (targets.empty())
        return false;
    CreateEffect(exploded ? explodingImpactFxName : impactFxName, GetCoords().GetOrigin());
    return true;
}

// ---- Flight ----

void ProjectileBase::Place(const WorldCoords& coords)
{
    if (World* world = World::GetCurrent(); world != nullptr && IsInWorld())
        world->SetCoords(this, coords);
}

WorldVec3 ProjectileBase::GetStraightAim(bool& hasTarget) const
{
    const Character* target = FindObject<Character>(info.targetId);
    hasTarget = target != nullptr && target->IsInWorld();
    if (hasTarget)
        return target->GetAttachedCoords(hitPointName).GetOrigin();
    WorldVec3 aim = info.targetPosition;
    aim.TranslateInRegion(Vec3(0.0f, 1.0f, 0.0f));
    return aim;
}

WorldVec3 ProjectileBase::GetLobAim() const
{
    const Character* target = FindObject<Character>(info.targetId);
    if (target != nullptr && target->IsInWorld())
        return target->GetCoords().GetOrigin();
    return info.targetPosition;
}

void ProjectileBase::MoveStraightLine()
{
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsTypeRigidBody);
    // Comes before the velocity, because a fumble turns the facing that the velocity follows.
    ApplyFumbleDamage();
    SetVelocity(GetCoords().GetZAxis() * velocity);
}

void ProjectileBase::MoveStraightLine(const WorldVec3& aim)
{
    SetGravityEnabled(false);
    SetPhysicsType(PhysicsTypeRigidBody);
    const WorldVec3 position = GetCoords().GetOrigin();
    const Vec3 direction = aim - position;
    // A zero or non-finite direction has no heading to look along, so the projectile keeps its
    // present facing.
    if (direction.LengthSquared() > 0.0f && std::isfinite(direction.LengthSquared()))
        Place(WorldCoords::LookIn(position, direction, Vec3(0.0f, 1.0f, 0.0f)));
    ApplyFumbleDamage();
    SetVelocity(GetCoords().GetZAxis() * GetTotalSpeed());
}

// Solves the speed from the fall g * t * t / 2 over the flight time t = a / (speed * cos). An aim
// 10 away on level ground at 45 degrees gives rise 10 and sqrt(100 * 9.8 / (2 * 0.5 * 10)) = 9.9.
// A result of 0 means that this angle cannot reach the aim or that a value was not finite.
float ProjectileBase::GetBallisticSpeed(const WorldVec3& origin, const WorldVec3& target, float radians)
{
    const Vec3 d = target - origin;
    const float h = d.y;
    const float a = std::sqrt(d.x * d.x + d.z * d.z);
    if (!std::isfinite(a) || !std::isfinite(h))
        return 0.0f;
    // Straight above, below or at the origin there is no horizontal distance to solve with; the
    // tiny speed returned differs from the 0 of a failure.
    if (a < 0.0001f)
        return 0.0001f;
    const float c = std::cos(radians);
    // How far the straight launch line passes above the aim; gravity has to take up exactly this
    // height on the way.
    const float rise = a * std::tan(radians) - h;
    // On or above the launch line no speed reaches the aim at this angle.
    if (rise <= 0.0f || c <= 0.0f)
        return 0.0f;
    const float speed = std::sqrt(a * a * kGravity / (2.0f * c * c * rise));
    return std::isfinite(speed) ? speed : 0.0f;
}

void ProjectileBase::MoveTrajectory(const WorldVec3& givenAim, float radians, bool spin)
{
    const WorldVec3 position = GetCoords().GetOrigin();
    WorldVec3 aim = position;
    aim.TranslateInRegion(givenAim - position);
    // The same aim at the projectile's own height, so the facing is level and the launch angle
    // counts from the horizontal.
    WorldVec3 flatAim = aim;
    flatAim.TranslateInRegion(Vec3(0.0f, position.GetRegionPosition().y - aim.GetRegionPosition().y, 0.0f));
    WorldVec3 ballisticAim = givenAim;
    if ((aim - position).LengthSquared() <= 0.0001f)
    {
        const Vec3 ahead = GetCoords().GetZAxis() * distance;
        aim.TranslateInRegion(ahead);
        flatAim.TranslateInRegion(ahead);
        ballisticAim = aim;
    }
    WorldCoords facing = GetCoords();
    if ((flatAim - position).LengthSquared() > 0.0f)
        facing = WorldCoords::LookAt(position, flatAim, Vec3(0.0f, 1.0f, 0.0f));
    Place(facing);

    float speed = GetBallisticSpeed(position, ballisticAim, radians);
    // Taken only when the needed speed is below both the record speed and 5: a needed 3 qualifies
    // with a velocity of 20, but not with a velocity of 2.
    if (speed > 0.0f && std::min(velocity, 5.0f) > speed)
    {
        // Too short or too steep a shot: thrown nearly flat.
        radians = 0.1f * kDegrees;
        speed = GetBallisticSpeed(position, givenAim, radians);
    }
    if (speed <= 0.0f)
    {
        // The aim lies on or above the launch line: the steepest angle below
        // 80 degrees that still reaches it, else a straight shot.
        const float steepest = 79.0f * kDegrees;
        speed = GetBallisticSpeed(position, givenAim, steepest);
        if (speed <= 0.0f)
        {
            MoveStraightLine(givenAim);
            return;
        }
        radians = steepest;
    }
    // The facing is level up to here, so turning about its own X axis by the chosen angle gives
    // the launch direction, which the velocity below follows.
    Place(GetCoords() * Coords::FromAxisAngle(Vec3(1.0f, 0.0f, 0.0f), -radians));
    ApplyFumbleDamage();
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsTypeRigidBody);
    SetVelocity(GetCoords().GetZAxis() * speed);
    if (spin)
        if (PhysicsEngine* physics = Physics(); physics != nullptr)
        {
            // Drawn from Rand15, not from the seeded generator, so the spin leaves later piercing
            // and fragment draws as they are. Each axis gets -10 to 10.
            const auto draw = [] { return -10.0f + static_cast<float>(Rand15()) / 32767.0f * 20.0f; };
            const float x = draw();
            const float y = draw();
            const float z = draw();
            physics->SetEntityAngularVelocity(this, Vec3(x, y, z));
        }
}

void ProjectileBase::ApplyFumbleDamage()
{
    const Character* caster = FindObject<Character>(info.casterId);
    if (caster == nullptr)
        return;
    const float fumble = caster->GetFumbleDamage();
    const float projectileFumble = caster->GetProjectileFumbleDamage();
    if (fumble <= 0.0f && projectileFumble <= 0.0f)
        return;
    // Both numbers are drawn whichever of the two chances is set, which keeps the count of draws
    // the same up to the test below.
    const float first = random.FGenerate(0.0f, 100.0f);
    const float second = random.FGenerate(0.0f, 100.0f);
    if (!(first <= fumble || second <= projectileFumble))
        return;
    float yaw = random.FGenerate(10.0f, 20.0f);
    float pitch = random.FGenerate(5.0f, 10.0f);
    // Yaw and pitch were drawn positive; the cases cover the four sign pairs, so a fumbled shot
    // can stray to either side, up or down.
    switch (random.IGenerate(0, 3))
    {
    case 0: yaw = -yaw; break;
    case 1: pitch = -pitch; break;
    case 2:
        yaw = -yaw;
        pitch = -pitch;
        break;
    default: break;
    }
    WorldCoords coords = GetCoords() * Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), yaw * kDegrees);
    coords = coords * Coords::FromAxisAngle(Vec3(1.0f, 0.0f, 0.0f), pitch * kDegrees);
    coords.Orthonormalize();
    Place(coords);
}

WorldCoords ProjectileBase::GetFlightCoords() const
{
    return GetCoords();
}

// ---- Updates and reports ----

void ProjectileBase::UpdateSelf(int elapsedMs)
{
    Actor::UpdateSelf(elapsedMs);
    timer.Update();
    if (elapsedMs > 0)
        frameTime = timer.GetElapsedTime();
    // The first update makes the trails and leaves only this base part; a derived UpdateSelf goes
    // on with its own work, and the notice countdown starts with the next update.
    if (trailsPending) {
        SwitchWeaponTrail(weaponTrailName);
        trailsPending = false;
        return;
    }
    if (deleted)
        return;
    notificationCountdown -= elapsedMs;
    // The countdown starts at 0, so the first update after the trails that has time in it notifies
    // at once. From then on, frames of 16 ms bring 200 down to 8 after 12 and to -8 after 13, when
    // it fires again.
    if (notificationCountdown < 0)
    {
        notificationCountdown = kNotificationPeriod;
        NotifyMonsters();
    }
}

void ProjectileBase::NotifyMonsters()
{
    const Character* caster = FindObject<Character>(info.casterId);
    World* world = World::GetCurrent();
    const WorldVec3 position = GetCoords().GetOrigin();
    if (caster == nullptr || world == nullptr || position.GetRegion() == nullptr)
        return;
    std::vector<Entity*> near;
    world->GetEntitiesInSphere(near, position.GetRegion(),
                               Sphere(position.GetRegionPosition(), notificationRadius), false, EntityListAll);
    const uint32_t id = GetObjectId();
    for (Entity* entity : near)
        if (Character* character = DynamicCast<Character>(entity); character != nullptr)
            if (caster->GetTeam().IsFoe(character->GetTeam()))
                character->ProjectileNotification(id);
}

void ProjectileBase::GetTargetsAlongPath(std::vector<uint32_t>& out, bool firstOnly)
{
    const WorldVec3 flight = GetFlightCoords().GetOrigin();
    Vec3 direction = flight - previousPosition;
    float length = direction.Length();
    if (!std::isfinite(length))
    {
        previousPosition = flight;
        return;
    }
    // At a standstill the facing gives the direction. The sweep is at least 1.0 long, so it can
    // reach past the flight position and meet a character in two sweeps; the known lists keep that
    // from being reported twice.
    direction = length > 0.0f ? direction * (1.0f / length) : GetCoords().GetZAxis();
    length = std::max(length, 1.0f);
    std::vector<uint32_t> found;
    if (gGameEngine != nullptr)
        gGameEngine->GetTargetsAlongRay(info.team, WorldRay(previousPosition, direction), length, found,
                                        info.casterId, info.friends, false);
    if (firstOnly && !found.empty())
        out.push_back(found.front());
    else if (!firstOnly)
        out.insert(out.end(), found.begin(), found.end());
    // The next sweep starts at this flight position, so no stretch is left out between updates.
    previousPosition = flight;
}

void ProjectileBase::ProcessPathTargets(bool firstOnly, std::vector<uint32_t>& out)
{
    const WorldCoords coords = GetCoords();
    std::vector<uint32_t> candidates;
    GetTargetsAlongPath(candidates, false);
    if (candidates.empty())
        return;
    for (ProjectileModifierEntry* entry : pathEntries)
    {
        std::vector<uint32_t> collected;
        for (uint32_t id : candidates)
        {
            if (Contains(entry->known, id))
                continue;
            // Known per source, so one source's hit does not hide the character from another. With
            // firstOnly, known characters are passed over: with A and B on the path and A known, B
            // is taken.
            entry->known.push_back(id);
            collected.push_back(id);
            if (firstOnly)
                break;
        }
        // Only hits of the projectile's own skill go to the caller for sounds, blasts and
        // splitting. The report below is sent even when nothing new was collected.
        if (entry->modifier.skillId == info.skillId)
            out.insert(out.end(), collected.begin(), collected.end());
        // Looked up at each report: the skill may be gone.
        if (Skill* skill = FindObject<Skill>(entry->modifier.skillId); skill != nullptr)
            skill->TargetInformation(info, coords, collected);
    }
}

bool ProjectileBase::ProcessExplosion(bool all, const WorldCoords& coords)
{
    for (ProjectileModifierEntry* entry : explosionEntries)
    {
        std::vector<uint32_t> found;
        if (gGameEngine != nullptr)
            gGameEngine->GetTargetsInRadius(info.team, coords.GetOrigin(), entry->modifier.explosionRadius, found,
                                            info.casterId, info.friends, false);
        // With all set, the known list is neither read nor filled. Otherwise it is the list the
        // path sweep fills, so a character struck directly by this source is not reported again by
        // its blast.
        std::vector<uint32_t> reported;
        if (all)
            reported = found;
        else
            for (uint32_t id : found)
                if (!Contains(entry->known, id))
                {
                    entry->known.push_back(id);
                    reported.push_back(id);
                }
        if (Skill* skill = FindObject<Skill>(entry->modifier.skillId); skill != nullptr)
            skill->TargetInformation(info, coords, reported);
    }
    return !explosionEntries.empty();
}

void ProjectileBase::ProcessFragmentation(uint32_t hitTargetId, const WorldCoords& coords)
{
    if (fragmentEntries.empty())
        return;
    // Fragments fan out level from 1.0 above the floor under the hit, whichever way the target
    // faced.
    WorldCoords origin = coords;
    origin.ClearRotation();
    WorldVec3 floor = origin.GetOrigin();
    floor.PutOnFloor();
    floor.TranslateInRegion(Vec3(0.0f, 1.0f, 0.0f));
    origin.SetOrigin(floor);
    const std::vector<uint32_t> filter{hitTargetId};
    bool first = true;
    // Copied: launching a fragment must not disturb the list being walked.
    const std::vector<ProjectileModifierEntry*> sources = fragmentEntries;
    ObjectManager* objects = ObjectManager::Get();
    for (ProjectileModifierEntry* entry : sources)
    {
        const ProjectileModifierStruct source = entry->modifier;
        const int count = random.IGenerate(source.fragmentsMin, source.fragmentsMax);
        if (source.fragmentRecord.empty() || count <= 0 || objects == nullptr)
            continue;
        // Five fragments give a step of 72, and each leaves 42 to 102 degrees after the one
        // before, since the random part is added to the running angle.
        const int step = 360 / count;
        int angle = 0;
        for (int i = 0; i < count; ++i)
        {
            angle += step + random.IGenerate(-30, 30);
            const WorldCoords place =
                origin * Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), static_cast<float>(angle) * kDegrees);
            ProjectileBase* fragment = objects->CreateObjectFromFile<ProjectileBase>(source.fragmentRecord);
            if (fragment == nullptr)
                continue; // "Failed to spawn projectile fragments (%s)"; the others are still made.
            ProjectileInfo fragmentInfo;
            fragmentInfo.skillId = source.skillId;
            fragmentInfo.casterId = info.casterId;
            fragmentInfo.launchCoords = place;
            // The target is the fragment's own spot, which makes a straight kind keep the facing
            // given by place.
            fragmentInfo.targetPosition = place.GetOrigin();
            fragmentInfo.team = info.team;
            fragmentInfo.piercingChance = source.piercingChance;
            // Seeded from this projectile's generator, so copies flown with the same seed split
            // alike.
            fragment->LoadInfo(fragmentInfo, static_cast<unsigned>(random.IGenerate(1, 32767)));
            // No fragment record is passed on, so fragments do not split again. The piercing
            // chance sits in the info alone, because RollPiercing adds both and would count it
            // twice.
            ProjectileModifierStruct own;
            own.skillId = source.skillId;
            own.explosionRadius = source.explosionRadius;
            fragment->AddProjectileModifier(own);
            // Comes after the modifier, as it marks only existing entries. The struck target is
            // close to where the fragments start, and they could otherwise hit it at once.
            fragment->SetFilteredTargets(filter);
            if (first)
                fragment->PlaySwipeSound(place.GetOrigin());
            first = false;
            fragment->ProjectileGo();
        }
    }
}

// ---- Collisions, animation, deletion ----

void ProjectileBase::CollisionCallback(const CollisionData& data)
{
    // State 0 makes AnimationCallback ignore an End still to come, so the flight loop does not
    // start after the impact.
    animationState = 0;
    SetGravityEnabled(true);
    SetPhysicsType(PhysicsTypeNone);
    if (PhysicsEngine* physics = Physics(); physics != nullptr)
        physics->RemoveEntityFromSimulation(this);
    if (Character* caster = FindObject<Character>(info.casterId); caster != nullptr)
        caster->ProjectileCollisionCallback(info, data);
}

bool ProjectileBase::CanCollide(const Entity* other) const
{
    return other != nullptr && (DynamicCast<Decoration>(other) != nullptr || DynamicCast<Tile>(other) != nullptr ||
                                DynamicCast<FixedItemDoor>(other) != nullptr);
}

void ProjectileBase::StartLaunchAnimation()
{
    animationState = 1;
    // If the launch animation does not play, the flight loop starts now; otherwise
    // AnimationCallback starts it at the End event.
    if (!launchAnimation.Play(*this, Name(), 1.0f, false, 1))
        StartFlightAnimation();
}

void ProjectileBase::StartFlightAnimation()
{
    animationState = 2;
    flightAnimation.Play(*this, Name(), 1.0f, true, 0);
}

void ProjectileBase::AnimationCallback(int channel, const Name& name)
{
    Actor::AnimationCallback(channel, name);
    if (animationState == 1 && name == Name::Create("End"))
        StartFlightAnimation();
}

void ProjectileBase::CreateEffect(const std::string& record, const WorldVec3& position)
{
    ObjectManager* objects = ObjectManager::Get();
    if (record.empty() || objects == nullptr)
        return;
    if (EffectEntity* effect = objects->CreateObjectFromFile<EffectEntity>(record); effect != nullptr)
        effect->AddToWorld(WorldCoords::Translation(position), true);
}

void ProjectileBase::DeleteProjectile()
{
    if (deleted)
        return;
    // Set before anything is released, so a call that comes back in here returns at once. The
    // position is read while the projectile is still in the world, and the destruction stays last
    // because the steps before it use the object.
    deleted = true;
    flightFx.ReleaseFx(WorldCoords::Translation(GetCoords().GetOrigin()));
    SwitchWeaponTrail(std::string());
    if (World* world = World::GetCurrent(); world != nullptr && IsInWorld())
        world->RemoveEntity(this);
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        objects->DestroyObjectEx(this, "ProjectileBase", __LINE__);
}

// ---- Trails ----

void ProjectileBase::SwitchWeaponTrail(const std::string& record)
{
    static const Name kAnchors[] = {Name::Create("Anchor1"), Name::Create("Anchor3")};
    const GraphicsMesh* mesh = GetMeshInstance() != nullptr ? GetMeshInstance()->GetMesh() : nullptr;
    // Counts anchor pairs in order and stops at the first gap, so a mesh with Anchor3 but no
    // Anchor1 gets none. The count must not exceed the two places in trails.
    trailAnchors = 0;
    for (const Name& anchor : kAnchors) {
        if (mesh == nullptr || mesh->GetAttachPoint(anchor) == nullptr)
            break;
        ++trailAnchors;
    }
    ObjectManager* objects = ObjectManager::Get();
    // The trails are kept by id, so one that is already gone is simply not found. They are removed
    // even when record is empty, which is how DeleteProjectile clears them.
    for (uint32_t& id : trails) {
        if (WeaponTrail* trail = FindObject<WeaponTrail>(id); trail != nullptr && objects != nullptr) {
            Detach(trail);
            objects->DestroyObjectEx(trail, "ProjectileBase", __LINE__);
        }
        id = 0;
    }
    if (record.empty() || objects == nullptr)
        return;
    for (int i = 0; i < trailAnchors; ++i) {
        WeaponTrail* trail = objects->CreateObjectFromFile<WeaponTrail>(record);
        if (trail == nullptr)
            continue;
        trail->SetPointSetIndex(i);
        trail->SetBBox(GetRegionBoundingBox(false));
        Attach(trail, Coords(), "", false, false);
        trails[i] = trail->GetObjectId();
    }
    EnableWeaponTrail();
}

std::vector<uint32_t> ProjectileBase::GetWeaponTrails() const
{
    std::vector<uint32_t> ids;
    for (const uint32_t id : trails)
        if (id != 0)
            ids.push_back(id);
    return ids;
}

void ProjectileBase::EnableWeaponTrail()
{
    for (const uint32_t id : trails)
        if (WeaponTrail* trail = FindObject<WeaponTrail>(id); trail != nullptr)
            trail->Start();
}

// Stops the trails but keeps their ids, so EnableWeaponTrail can start the same ones again.
void ProjectileBase::DisableWeaponTrail()
{
    for (const uint32_t id : trails)
        if (WeaponTrail* trail = FindObject<WeaponTrail>(id); trail != nullptr)
            trail->Stop();
}

// ---- Sounds ----

void ProjectileBase::PlaySwipeSound(const WorldVec3& position)
{
    if (swipeSound == nullptr)
        return;
    swipeSound->Play3D(position, false, false);
    // Tied to the projectile after starting at position, unlike the hit sounds, which are only
    // played at a place.
    swipeSound->Track(GetObjectId());
}

void ProjectileBase::PlayHitSound(const WorldVec3& position)
{
    if (hitSound != nullptr)
        hitSound->Play3D(position, false, false);
}

void ProjectileBase::PlayExplodingHitSound(const WorldVec3& position)
{
    if (explodingHitSound != nullptr)
        explodingHitSound->Play3D(position, false, false);
}

void ProjectileBase::PlayBounceSound(const WorldVec3& position)
{
    if (bounceSound == nullptr)
        return;
    bounceSound->Play3D(position, false, false);
    bounceSound->Track(GetObjectId());
}

void ProjectileBase::PlayDestructSound(const WorldVec3& position)
{
    if (destructSound != nullptr)
        destructSound->Play3D(position, false, false);
}

} // namespace GAME
