/*
 * Sends waves forward from the caster that widen or narrow on the way and strike each foe once per
 * wave. ActivateNow works out the start coordinates and sends an empty target list, which
 * TargetResult takes as the order to launch a wave. Update then moves each wave by its elapsed
 * time, redraws its front and at intervals calls RunTargeting. New hits go out through
 * SendTargetResult as a filled list, which TargetResult answers with the strikes. Waves run
 * independently in one vector, and EndWave cleans up after each.
 */
#include "Game/Skills/Launchers/Skill_AttackWave.h"

#include <algorithm>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/TrailEffect.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/Region.h"
#include "Engine/World/SplashType.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemDoor.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Launchers/LauncherStrike.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackWave, SkillActivatedSpell)

namespace {

// Destroys an object by id and does nothing for 0 or an id that no longer resolves, so callers
// needn't check. An entity still in the world is removed from it first, so that the world doesn't
// keep a destroyed entity.
void WaveDestroy(uint32_t id)
{
    ObjectManager* objects = ObjectManager::Get();
    Object* object = id != 0 && objects != nullptr ? objects->GetObject(id) : nullptr;
    if (object == nullptr)
        return;
    if (auto* entity = DynamicCast<Entity>(object); entity != nullptr && entity->IsInWorld())
        if (World* world = World::GetCurrent(); world != nullptr)
            world->RemoveEntity(entity);
    objects->DestroyObjectEx(object, __FILE__, __LINE__);
}

// Fades the sound and detaches it from the entity it follows before the pack is destroyed, so it
// isn't left tracking a wave that is going away.
void WaveStopSound(uint32_t id)
{
    if (SoundPak* sound = FindObject<SoundPak>(id); sound != nullptr) {
        sound->FadeLastPlayedSound(250, true);
        sound->StopTracking();
    }
    WaveDestroy(id);
}

// The position `distance` along the coordinates' facing and `side` along their side axis.
WorldVec3 WaveAlong(const WorldCoords& start, float distance, float side)
{
    WorldVec3 point = start.GetOrigin();
    // Callers pass minus half the width for the left end and plus half for the right.
    point.TranslateInRegion(start.GetZAxis() * distance + start.GetXAxis() * side);
    return point;
}

} // namespace

Skill_AttackWave::Skill_AttackWave()
{
    kindLabel = "^Wave Attack";
    skillType = Skill_TypeNormal;
    primary = true;
    secondary = true;
}

// Without an object manager the ids can't be resolved, so there is nothing to clean up and the
// destructor returns at once.
Skill_AttackWave::~Skill_AttackWave()
{
    if (ObjectManager::Get() == nullptr)
        return;
    // Waves still travelling when the skill goes (with its caster) leave
    // nothing behind.
    for (WaveInfo& wave : waves)
        EndWave(wave, true);
    waves.clear();
    // These are the skill's own copies, held for preloading or for the start sound; those of the
    // waves were handled by EndWave above. Ids still at 0 are ignored by WaveDestroy.
    for (const uint32_t id : {preloadedTrail, preloadedLine, startSound, preloadedLoopSound})
        WaveDestroy(id);
}

void Skill_AttackWave::Load(const LoadTable& table)
{
    SkillActivatedSpell::Load(table);
    // Seconds become milliseconds, so 1.5 is stored as 1500. The lower bound of 1 matters because
    // Update divides by waveTime.
    waveTime = std::clamp(static_cast<int>(table.GetFloat("waveTime", 0.0f) * 1000.0f), 1, kGreatestTime);
    // A positive depth keeps the slab in RunTargeting from collapsing into a flat sheet with no
    // inside.
    waveDepth = std::clamp(table.GetFloat("waveDepth", 0.0f), 0.01f, kGreatestDepth);
    trailName = table.GetValue("waveEffectName", "");
    lineName = table.GetValue("lineEffectName", "");
    loopSoundName = table.GetValue("waveLoopSound", "");
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    if (const std::string name = table.GetValue("waveStartSound", ""); !name.empty())
        if (SoundPak* sound = objects->CreateObjectFromFile<SoundPak>(name); sound != nullptr)
            startSound = sound->GetObjectId();
    // This copy exists so that the sound can be preloaded. Each wave creates its own from
    // loopSoundName, since several waves may sound at once.
    if (!loopSoundName.empty())
        if (SoundPak* sound = objects->CreateObjectFromFile<SoundPak>(loopSoundName); sound != nullptr)
            preloadedLoopSound = sound->GetObjectId();
}

// Creates one trail and one line effect to load their resources, and only for a skill that has at
// least one level. The ids are tested so that a repeated call reuses the same objects instead of
// making more.
bool Skill_AttackWave::PreLoad(int priority, bool force)
{
    const bool loaded = SkillActivatedSpell::PreLoad(priority, force);
    ObjectManager* objects = ObjectManager::Get();
    if (GetCurrentLevel() > 0 && objects != nullptr) {
        if (!trailName.empty() && preloadedTrail == 0) {
            if (TrailEffect* trail = objects->CreateObjectFromFile<TrailEffect>(trailName); trail != nullptr) {
                preloadedTrail = trail->GetObjectId();
            } else {
                if (gEngine != nullptr)
                    gEngine->Log(LogPriorityError, "Skill_AttackWave::Unable to create TrailEffect (%s) for skill (%s)",
                                 trailName.c_str(), GetObjectName());
                // An empty name switches the trail off: neither a later PreLoad nor a new wave
                // tries again, so the error is logged once. The line effect below is treated
                // alike.
                trailName.clear();
            }
        }
        if (!lineName.empty() && preloadedLine == 0) {
            if (EffectEntity* line = objects->CreateObjectFromFile<EffectEntity>(lineName); line != nullptr) {
                preloadedLine = line->GetObjectId();
            } else {
                if (gEngine != nullptr)
                    gEngine->Log(LogPriorityError, "Skill_AttackWave::Unable to create LineEffect (%s) for skill (%s)",
                                 lineName.c_str(), GetObjectName());
                lineName.clear();
            }
        }
    }
    if (TrailEffect* trail = FindObject<TrailEffect>(preloadedTrail); trail != nullptr)
        trail->PreLoad(priority, force);
    if (EffectEntity* line = FindObject<EffectEntity>(preloadedLine); line != nullptr)
        line->PreLoad(priority, force);
    for (const uint32_t id : {startSound, preloadedLoopSound})
        if (SoundPak* sound = FindObject<SoundPak>(id); sound != nullptr)
            sound->PreLoad(ResourcePriority::Normal);
    return loaded;
}

bool Skill_AttackWave::GetValidTarget(const Character& /*character*/, uint32_t& targetId,
                                      const WorldVec3& /*position*/, bool /*ownPosition*/, float /*radius*/)
{
    // Any cast is accepted with no target at all, since a wave travels in a direction and finds
    // its victims on the way.
    targetId = 0;
    return true;
}

// Computes where the wave starts and which way it faces, then sends the launch. No wave is made
// here; that, the mana cost and the cooldown are left to TargetResult.
void Skill_AttackWave::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                   const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    World* world = World::GetCurrent();
    if (services == nullptr || gGameEngine == nullptr || world == nullptr)
        return;
    const WorldCoords casterCoords = character.GetCoords();
    WorldVec3 start = casterCoords.GetOrigin();
    start.TranslateInRegion(Vec3(0.0f, kHeightOffset, 0.0f));
    WorldVec3 aim = targetPosition;
    // Start and aim are raised by the same amount, so the offset alone doesn't tilt the wave.
    aim.TranslateInRegion(Vec3(0.0f, kHeightOffset, 0.0f));
    Vec3 direction = aim.GetRegion() != nullptr ? world->GetDirection(start, aim) : Vec3();
    // A target point at the caster's own position, or one without a region, gives no usable
    // direction. The wave then goes where the caster faces. The limit 0.0001 is on the squared
    // length, so it means a length below 0.01.
    if (direction.LengthSquared() < 0.0001f)
        direction = casterCoords.GetZAxis();
    const WorldCoords startCoords = WorldCoords::LookIn(start, direction, Vec3(0.0f, 1.0f, 0.0f));
    ClearHitIteration();
    // The empty list is what tells TargetResult to launch. The start coordinates travel as the
    // origin and become the wave's start.
    services->SendTargetResult(this, {}, startCoords, gGameEngine->GetRandomSeed(), 0, false);
    PrimaryActivateSecondarySkills(character, targetId, {}, casterCoords.GetOrigin());
}

// Interpolates linearly between the two widths. From 2 to 6 over a distance of 10, the width at 5
// is 4. Beyond the end it carries on along the same line, giving 6.4 at 11, which can happen as
// the front runs ahead of currentDistance. travelDistance is at least 1 from the launch, so the
// division holds.
float Skill_AttackWave::WidthAt(const WaveInfo& wave, float distance)
{
    return wave.startWidth + (wave.endWidth - wave.startWidth) * distance / wave.travelDistance;
}

// Has two jobs, told apart by the list. A filled list strikes those targets and returns; an empty
// one pays the cost and launches a wave from origin.
void Skill_AttackWave::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                    const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                    bool /*useWeapon*/)
{
    if (!targets.empty()) {
        RandomUniform random;
        // The same generator runs through the whole list, so the rolls depend on the seed and on
        // the order of the targets.
        random.Seed(seed);
        for (const uint32_t id : targets) {
            Character* target = ResolveValidateTarget(id);
            if (target == nullptr)
                continue;
            CreateTargetFx(target->GetCoords());
            PlayHitSound(target->GetCoords().GetOrigin());
            LauncherStrike(*this, character, *target, random, origin);
        }
        ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
        return;
    }

    // Charged here on launch only. The strike branch has already returned, so a wave costs the
    // same however many foes it meets.
    SubtractManaCost();
    StartCooldown();
    SkillProfile_Modifiers shape;
    GetSkillModifierData(shape);
    WaveInfo wave;
    // The team is stored with the wave because RunTargeting is given no character.
    wave.team = character.GetTeam();
    // The lower bounds on distance and widths keep the division in WidthAt valid and give the wave
    // some breadth at both ends.
    wave.travelDistance = std::clamp(shape.waveDistance, 1.0f, kGreatestDistance);
    wave.startWidth = std::clamp(shape.waveStartWidth, 0.1f, kGreatestWidth);
    wave.endWidth = std::clamp(shape.waveEndWidth, 0.1f, kGreatestWidth);
    wave.start = origin;
    const WorldVec3 left = WaveAlong(origin, 0.0f, -wave.startWidth / 2.0f);
    const WorldVec3 right = WaveAlong(origin, 0.0f, wave.startWidth / 2.0f);
    World* world = World::GetCurrent();
    ObjectManager* objects = ObjectManager::Get();
    if (world != nullptr && objects != nullptr) {
        // Trail, line and loop sound are each optional. One that is missing leaves its id at 0,
        // and the wave still travels and strikes without it.
        if (!trailName.empty())
            if (TrailEffect* trail = objects->CreateObjectFromFile<TrailEffect>(trailName); trail != nullptr) {
                world->AddEntity(trail, origin, false);
                trail->SetLowEfficiencyMode();
                trail->Start();
                trail->SetAnchorPoints(left, right);
                wave.trail = trail->GetObjectId();
            }
        if (!lineName.empty())
            if (EffectEntity* line = objects->CreateObjectFromFile<EffectEntity>(lineName); line != nullptr) {
                line->AddToWorld(origin, false);
                line->StartEmitting();
                line->SetAnchored(true);
                line->SetAnchor1(left);
                line->SetAnchor2(right);
                wave.line = line->GetObjectId();
            }
        if (!loopSoundName.empty())
            if (SoundPak* sound = objects->CreateObjectFromFile<SoundPak>(loopSoundName); sound != nullptr) {
                sound->Play3D(origin.GetOrigin(), true, false);
                // The sound follows the line effect if there is one, otherwise the trail, so both
                // must have been created before this point.
                sound->Track(wave.line != 0 ? wave.line : wave.trail);
                wave.loopSound = sound->GetObjectId();
            }
    }
    if (SoundPak* sound = FindObject<SoundPak>(startSound); sound != nullptr)
        sound->Play3D(origin.GetOrigin(), false, false);
    waves.push_back(std::move(wave));
}

// Tells whether level geometry or a door stands in the wave's way. Above ground nothing stops a
// wave, so the ray tests are made only when the caster's region is underground.
bool Skill_AttackWave::IsBlocked(const Character& character, const WaveInfo& wave) const
{
    World* world = World::GetCurrent();
    Region* region = character.GetCoords().GetRegion();
    if (world == nullptr || region == nullptr || !region->IsUnderground())
        return false;
    // A single ray along the middle of the wave stands for its whole width, so an obstacle that
    // only touches the sides doesn't stop it.
    const WorldRay ray(wave.start.GetOrigin(), wave.start.GetZAxis());
    WorldIntersection hit;
    // The level's own surfaces only (walls, floors), water passed over.
    world->GetIntersection(ray, hit, PhysicsSurface::Water, true);
    // Compared with currentDistance, not with the front, which is waveDepth further on. With a
    // wall at 6 and a depth of 1, the wave is stopped once currentDistance passes 6, when its
    // front is already beyond 7.
    if (hit.IsHit() && hit.distance < wave.currentDistance)
        return true;
    std::vector<Entity*> met;
    // Doors are entities rather than part of the level's surfaces, so they need a second query.
    // One door within currentDistance is enough.
    world->GetAllIntersections(ray, met, true, wave.currentDistance);
    return std::any_of(met.begin(), met.end(),
                       [](const Entity* entity) { return DynamicCast<FixedItemDoor>(entity) != nullptr; });
}

// Moves every wave, redraws it, looks for new hits and removes the finished ones. A blocked wave
// skips drawing and targeting and goes straight to its end.
void Skill_AttackWave::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    World* world = World::GetCurrent();
    for (std::size_t i = 0; i < waves.size();) {
        WaveInfo& wave = waves[i];
        wave.elapsed += ms;
        // The distance follows from the total elapsed time, not from adding up steps, so uneven
        // frame times cause no drift. With waveTime 1000 and a travel distance of 10, 250 ms gives
        // 2.5.
        wave.currentDistance =
            std::clamp(static_cast<float>(wave.elapsed) / static_cast<float>(waveTime), 0.0f, 1.0f) *
            wave.travelDistance;
        const bool blocked = IsBlocked(character, wave);
        if (!blocked && world != nullptr) {
            const float front = wave.currentDistance + waveDepth;
            const float half = WidthAt(wave, front) / 2.0f;
            const WorldVec3 left = WaveAlong(wave.start, front, -half);
            const WorldVec3 right = WaveAlong(wave.start, front, half);
            WorldCoords centre = wave.start;
            centre.SetOrigin(WaveAlong(wave.start, front, 0.0f));
            world->CreateLineDisturbance(left, right, 2.0f, SplashTypeNone);
            if (TrailEffect* trail = FindObject<TrailEffect>(wave.trail); trail != nullptr) {
                trail->SetAnchorPoints(left, right);
                if (trail->IsInWorld())
                    world->SetCoords(trail, centre);
            }
            if (EffectEntity* line = FindObject<EffectEntity>(wave.line); line != nullptr) {
                line->SetAnchor1(left);
                line->SetAnchor2(right);
                if (line->IsInWorld())
                    world->SetCoords(line, centre);
            }
            if (services != nullptr && gGameEngine != nullptr) {
                wave.targetingCountdown -= ms;
                // Targeting runs only when the countdown is used up. The ground covered in between
                // isn't lost, because RunTargeting sweeps from the distance of its previous run.
                if (wave.targetingCountdown < 1) {
                    wave.targetingCountdown = kTargetingInterval;
                    std::vector<uint32_t> hits;
                    RunTargeting(wave, hits);
                    // An empty list must not be sent: TargetResult would read it as a launch and
                    // start another wave, with cost and cooldown.
                    if (!hits.empty()) {
                        ClearHitIteration();
                        services->SendTargetResult(this, hits, wave.start, gGameEngine->GetRandomSeed(), 0, false);
                    }
                }
            }
        }
        // The wave ends when its front arrives, not currentDistance. With distance 10, depth 1 and
        // waveTime 1000, that is at 900 ms.
        if (blocked || wave.currentDistance + waveDepth >= wave.travelDistance) {
            EndWave(waves[i], false);
            // Erasing moves the next wave into slot i, so the loop continues without raising i.
            // The reference taken above is no longer valid after this.
            waves.erase(waves.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// Collects the foes inside the stretch covered since the last run and adds to hits those this wave
// hasn't struck yet.
void Skill_AttackWave::RunTargeting(WaveInfo& wave, std::vector<uint32_t>& hits) const
{
    const float from = wave.previousDistance;
    // The slab reaches from the last checked distance to the present front. With a previous
    // distance of 3, a current one of 5 and a depth of 1, it is 3 deep and covers 3 to 6. If the
    // wave hasn't moved, it is just waveDepth deep.
    const float depth =
        wave.currentDistance > from ? waveDepth + (wave.currentDistance - from) : waveDepth;
    wave.previousDistance = wave.currentDistance;
    const Region* region = wave.start.GetRegion();
    if (region == nullptr || gGameEngine == nullptr)
        return;
    // The swept slab as eight corners in the start's region frame.
    const Vec3 origin = wave.start.GetOrigin().GetRegionPosition();
    const Vec3 forward = wave.start.GetZAxis();
    const Vec3 side = wave.start.GetXAxis();
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const auto corner = [&](float along, float across, float height) {
        return origin + forward * along + side * across + up * height;
    };
    const float nearHalf = WidthAt(wave, from) / 2.0f;
    const float farHalf = WidthAt(wave, from + depth) / 2.0f;
    // The band is centred on the height of the wave's start, half above and half below.
    const float band = kBandHeight / 2.0f;
    const Vec3 nearLeftLow = corner(from, -nearHalf, -band);
    const Vec3 nearRightLow = corner(from, nearHalf, -band);
    const Vec3 nearLeftHigh = corner(from, -nearHalf, band);
    const Vec3 farLeftLow = corner(from + depth, -farHalf, -band);
    const Vec3 farRightLow = corner(from + depth, farHalf, -band);
    const Vec3 farRightHigh = corner(from + depth, farHalf, band);
    const Vec3 farLeftHigh = corner(from + depth, -farHalf, band);
    // A point in the middle of the slab, used below to find out which side of each plane is the
    // inner one.
    const Vec3 inside = corner(from + depth / 2.0f, 0.0f, 0.0f);
    // Three corners span each face, in the order near, far, left, right, bottom, top. Their
    // winding isn't uniform, so the normals may point either way until they are corrected.
    const Vec3 faces[6][3] = {
        {nearLeftLow, nearRightLow, nearLeftHigh}, {farLeftLow, farRightLow, farLeftHigh},
        {nearLeftLow, farLeftLow, nearLeftHigh},   {nearRightLow, farRightLow, farRightHigh},
        {nearLeftLow, nearRightLow, farLeftLow},   {nearLeftHigh, farLeftHigh, farRightHigh},
    };
    Frustum slab;
    for (const auto& face : faces) {
        Plane plane;
        plane.SetFromPoints(face[0], face[1], face[2]);
        // Negating normal and distance together keeps the same plane but turns its positive side
        // inward: an inside point at -2 comes out at 2.
        if (plane.GetSignedDistance(inside) < 0.0f)
            plane = Plane(plane.normal * -1.0f, -plane.distance);
        slab.AddPlane(plane);
    }
    std::vector<uint32_t> found;
    gGameEngine->GetTargetsInFrustum(wave.team, WorldFrustum(const_cast<Region*>(region), slab), found, 0, false,
                                     false);
    // The slabs of successive runs overlap by the wave's depth, so the same foe can be found
    // repeatedly. The struck list belongs to the wave, which means a second wave can hit that foe
    // again.
    for (const uint32_t id : found)
        if (std::find(wave.struck.begin(), wave.struck.end(), id) == wave.struck.end()) {
            wave.struck.push_back(id);
            hits.push_back(id);
        }
}

// Releases what a wave owns and zeroes the ids, so that a second call finds nothing to do. The
// flag decides about the trail: true destroys it at once, false lets it go with Liberate, as
// Update does at a wave's normal end.
void Skill_AttackWave::EndWave(WaveInfo& wave, bool destroyTrail)
{
    WaveStopSound(wave.loopSound);
    wave.loopSound = 0;
    if (destroyTrail) {
        WaveDestroy(wave.trail);
    } else if (TrailEffect* trail = FindObject<TrailEffect>(wave.trail); trail != nullptr) {
        trail->Liberate();
    }
    wave.trail = 0;
    if (EffectEntity* line = FindObject<EffectEntity>(wave.line); line != nullptr) {
        // In both cases the line effect only stops emitting and is marked to remove itself, rather
        // than being destroyed here.
        line->StopEmitting();
        line->SetSelfRemove(true);
    }
    wave.line = 0;
}

// Stopping the skill also ends waves already under way, trails included. The vector is cleared
// afterwards, so the next Update has none to move.
void Skill_AttackWave::StopSkill(Character& character)
{
    SkillActivatedSpell::StopSkill(character);
    for (WaveInfo& wave : waves)
        EndWave(wave, true);
    waves.clear();
}

} // namespace GAME
