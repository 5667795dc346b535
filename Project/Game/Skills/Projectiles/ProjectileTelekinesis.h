/*
 * Declares a physical object that is idle until a skill calls ProjectileCome, ProjectileGo or
 * ProjectileFall. The state set there decides what updates and collisions do, and it ends in idle
 * again or in explosion and deletion.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

// A forward declaration is enough because constructor and destructor are defined in the .cpp,
// where unique_ptr sees the full type it has to delete.
class DynamicObstacle;

// An object lying in a level until a telekinesis skill lifts it, throws it
// or drops it from above; at rest it blocks paths like any other object.
class ProjectileTelekinesis : public ProjectileBase
{
    GAME_DECLARE_CLASS(ProjectileTelekinesis)

public:
    enum State
    {
        StateIdle = 0,
        StateComing = 1,
        StateThrown = 2,
        StateFalling = 3,
        StateExploded = 4,
        StateFinished = 5,
    };

    static constexpr const char* kDefaultExplosion = "Records/Effects/Storm/LStrike_FxPak01.dbr";

    ProjectileTelekinesis();
    ~ProjectileTelekinesis() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    bool OccludesPathing() const override { return true; }
    void CollisionCallback(const CollisionData& data) override;
    bool CanCollide(const Entity* other) const override;
    void InitialUpdate() override;
    void ProjectileGo() override;
    WorldCoords GetFlightCoords() const override;

    virtual void ProjectileFall();
    virtual void ProjectileCome(unsigned callerId);
    virtual void ProjectileStop(bool unused);
    // Also true for an object that has exploded and waits for deletion.
    virtual bool IsInUse() const { return state != StateIdle; }

    void Release();
    bool IsIdle() const { return state == StateIdle; }
    void Explode(bool withSound);

    int GetState() const { return state; }
    bool HasPathObstacle() const { return !obstacles.empty(); }
    const std::vector<uint32_t>& GetHitList() const { return hitList; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void CreatePathObstacle();
    void RemovePathObstacle();
    void StartMoving();
    void PlayInitialImpact();

    int state = StateIdle;
    uint32_t callerId = 0;
    // Owned; created in Load and destroyed in the destructor.
    SoundPak* initialImpactSound = nullptr;
    bool initialImpactPlayed = false;
    // Targets already struck in this use; cleared when the object stops or lands without
    // exploding.
    std::vector<uint32_t> hitList;
    // Holds one entry at most, since CreatePathObstacle clears it before adding.
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles;
    bool explodeOnFirstImpact = false;
    std::string explosionEffect = kDefaultExplosion;
    // Whether physics moved it at the last idle check.
    bool wasSimulating = false;
};

} // namespace GAME
