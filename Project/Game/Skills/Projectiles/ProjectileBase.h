#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Models/Actor.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/AnimationBase.h"
#include "Game/Characters/SpecialFX.h"
#include "Game/Skills/ProjectileInfo.h"

namespace GAME {

class EffectEntity;
class SoundPak;

// A short-lived actor a skill launches. It flies by itself, finds the
// characters it passes or lands among and hands them back to the skill that
// owns each of its damage sources; it applies no damage itself. Every
// machine creates it under the same object id and flies its own copy with
// the same seed.
class ProjectileBase : public Actor
{
    GAME_DECLARE_CLASS(ProjectileBase)

public:
    // One damage source: the skill that owns it and what it adds.
    struct ProjectileModifierStruct
    {
        uint32_t skillId = 0;
        float explosionRadius = 0.0f;
        std::string fragmentRecord;
        int fragmentsMin = 0;
        int fragmentsMax = 0;
        float piercingChance = 0.0f;
    };

    // A source with the targets it has already reported.
    struct ProjectileModifierEntry
    {
        ProjectileModifierStruct modifier;
        std::vector<uint32_t> known;
    };

    static constexpr int kNotificationPeriod = 200;
    static constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
    static constexpr float kMinimumAimDistance = 2.0f;

    ProjectileBase();
    ~ProjectileBase() override;

    ProjectileBase(const ProjectileBase&) = delete;
    ProjectileBase& operator=(const ProjectileBase&) = delete;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    bool OccludesPathing() const override { return false; }
    void CollisionCallback(const CollisionData& data) override;
    // Only decorations, tiles and doors: characters are found by the sweeps.
    bool CanCollide(const Entity* other) const override;
    void AnimationCallback(int channel, const Name& name) override;

    // ---- The projectile's own operations ----
    virtual float GetDistance() const { return distance; }
    // Replication hooks; they carry no behaviour here.
    virtual void MoveToLocationCommand(const WorldVec3& /*position*/) {}
    virtual void SingleTargetCommand(unsigned /*targetId*/, const WorldVec3& /*position*/, unsigned /*seed*/) {}
    virtual void MultipleTargetCommand(const std::vector<unsigned>& /*targets*/) {}
    virtual void ProjectileStateUpdateCommand(int /*state*/) {}
    virtual float GetHitTime() const { return static_cast<float>(hitTime); }
    virtual float GetMissTime() const { return static_cast<float>(missTime); }
    // The record's angle within 10..80 degrees.
    virtual float GetLaunchAngle() const;
    virtual void LoadInfo(const ProjectileInfo& info, unsigned seed);
    virtual void AddProjectileModifier(const ProjectileModifierStruct& modifier);
    // Starts the flight; the kinds add themselves to the world here.
    virtual void ProjectileGo();
    virtual void SetMaster(bool value) { master = value; }
    virtual void PlaySwipeSound(const WorldVec3& position);
    // Reports the targets within every explosion radius; true when the
    // projectile has any explosion source at all.
    virtual bool ProcessExplosion(bool all, const WorldCoords& coords);
    virtual WorldCoords GetFlightCoords() const;
    virtual void NotifyMonsters();

    // ---- Other operations ----
    const ProjectileInfo& GetInfo() const { return info; }
    float GetProjectileVelocity() const { return velocity; }
    // The record speed raised by the info's speed modifier.
    float GetTotalSpeed() const;
    bool IsMaster() const { return master; }
    bool IsDeleted() const { return deleted; }
    // The ids are never reported by any source of this projectile.
    void SetFilteredTargets(const std::vector<uint32_t>& ids);
    uint32_t FindClosestTarget(const std::vector<uint32_t>& ids, const WorldVec3& point) const;
    // Forgets the sources; their copies still count for piercing and friends.
    void ClearProjectileTracking();
    // Once only: releases the flight effect and the trails and leaves the world.
    void DeleteProjectile();
    // Trails of the record behind each pair of anchors the mesh has
    // ("Anchor1"/"Anchor2", then "Anchor3"/"Anchor4"), started at once; the
    // old ones go. An empty record leaves none.
    void SwitchWeaponTrail(const std::string& record);
    void EnableWeaponTrail();
    void DisableWeaponTrail();
    // The trails made, by object id.
    std::vector<uint32_t> GetWeaponTrails() const;
    int GetTrailAnchorCount() const { return trailAnchors; }
    bool AreTrailsPending() const { return trailsPending; }
    void PlayHitSound(const WorldVec3& position);
    void PlayExplodingHitSound(const WorldVec3& position);
    void PlayBounceSound(const WorldVec3& position);
    void PlayDestructSound(const WorldVec3& position);

    // The sum of the piercing chances of the copies of the skill's sources.
    float GetPiercingModifier(uint32_t skillId) const;
    // The speed a lob needs at `radians` from `origin` to reach `target`:
    // never NaN nor infinite (see the source for the cases the plain formula
    // leaves open).
    static float GetBallisticSpeed(const WorldVec3& origin, const WorldVec3& target, float radians);

    const std::vector<ProjectileModifierEntry*>& GetPathEntries() const { return pathEntries; }
    const std::vector<ProjectileModifierEntry*>& GetExplosionEntries() const { return explosionEntries; }
    const std::vector<ProjectileModifierEntry*>& GetFragmentEntries() const { return fragmentEntries; }
    const std::vector<ProjectileModifierStruct>& GetModifierCopies() const { return copies; }
    const SpecialFX& GetFlightFx() const { return flightFx; }
    int GetAnimationState() const { return animationState; }

protected:
    void UpdateSelf(int elapsedMs) override;

    // Sweeps from the previous position to the flight position.
    void GetTargetsAlongPath(std::vector<uint32_t>& out, bool firstOnly);
    // Reports new path targets to every path source; the own skill's go to out.
    void ProcessPathTargets(bool firstOnly, std::vector<uint32_t>& out);
    void ProcessFragmentation(uint32_t hitTargetId, const WorldCoords& coords);
    // Flies along the facing at the record speed.
    void MoveStraightLine();
    void MoveStraightLine(const WorldVec3& aim);
    void MoveTrajectory(const WorldVec3& aim, float radians, bool spin);
    void ApplyFumbleDamage();
    void StartLaunchAnimation();
    void StartFlightAnimation();
    // An effect by record name at the position, removing itself at its end.
    void CreateEffect(const std::string& record, const WorldVec3& position);
    bool RollPiercing();
    // Rolls piercing, reports the path's new targets, plays their hit sounds,
    // explodes and splits at each, and shows the impact; true when one was hit.
    // `pierce` gets the roll: a projectile that does not pierce stops there.
    bool StrikePathTargets(bool& pierce);
    // The aim of the straight kinds: the target's hit point or the target
    // position raised by 1.0; `hasTarget` tells which.
    WorldVec3 GetStraightAim(bool& hasTarget) const;
    // The aim of the lobbed kinds: the target character's position, else the
    // target position.
    WorldVec3 GetLobAim() const;
    // Moves the projectile within the world.
    void Place(const WorldCoords& coords);

    int frameTime = 0;
    float velocity = 0.0f;
    float distance = 0.0f;
    bool master = false;
    SoundPak* hitSound = nullptr;
    SoundPak* explodingHitSound = nullptr;
    SoundPak* swipeSound = nullptr;
    SoundPak* bounceSound = nullptr;
    SoundPak* destructSound = nullptr;
    int hitTime = 0;
    int missTime = 0;
    float launchAngle = 0.0f;
    AnimationSingle launchAnimation;
    AnimationSingle flightAnimation;
    int animationState = 0;
    SpecialFX flightFx;
    std::string impactFxName;
    std::string explodingImpactFxName;
    EffectEntity* preloadedImpactFx = nullptr;
    EffectEntity* preloadedExplodingImpactFx = nullptr;
    ProjectileInfo info;
    Name hitPointName = Name::Create("Target");
    bool deleted = false;
    WorldVec3 previousPosition;
    RandomUniform random;
    std::vector<std::unique_ptr<ProjectileModifierEntry>> entries;
    std::vector<ProjectileModifierEntry*> pathEntries;
    std::vector<ProjectileModifierEntry*> explosionEntries;
    std::vector<ProjectileModifierEntry*> fragmentEntries;
    std::vector<ProjectileModifierStruct> copies;
    std::string weaponTrailName;
    // The trails are made by the first update, once the mesh has its pose.
    bool trailsPending = true;
    uint32_t trails[2] = {};
    int trailAnchors = 0;
    int notificationCountdown = 0;
    float notificationRadius = 10.0f;
    GameTimer timer;
};

} // namespace GAME
