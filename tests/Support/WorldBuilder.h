#pragma once

#include <string>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/OBBox.h"
#include "Engine/World/Entity.h"

namespace GAME {

class PhysicsEngine;
class Portal;
class Region;
class World;

// An entity that is a solid box around its origin: rays hit it, it collides
// as that box.
class WorldBlock : public Entity
{
    GAME_DECLARE_CLASS(WorldBlock)

public:
    void UpdateBoundingBox() override;
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped) const override;
    bool GetCollisionProxy(OBBox& box) const override;
    int GetNumCollisionBoxes() const override { return 1; }
    OBBox GetCollisionBox(int index) const override;
    bool CanCollide(const Entity* other) const override { return collides && Entity::CanCollide(other); }

    Vec3 half{1.0f, 1.0f, 1.0f};
    // False: refuses to collide with any entity.
    bool collides = true;
    // What a ray that hits it reports.
    PhysicsSurface surface = PhysicsSurface::None;
};

// Builds a small world in memory: regions offset from each other (with or
// without a finished level), blocks placed in them, and portal pairs.
class WorldBuilder
{
public:
    // Cubes 100 units wide around the region's origin.
    static const ABBox kCube;

    explicit WorldBuilder(World& world) : world(world) {}

    // A region holding an empty, finished level, listed as loaded.
    Region* Loaded(const std::string& name, const IntVec3& offset, const ABBox& box = kCube);
    // A region with no level yet.
    Region* Unloaded(const std::string& name, const IntVec3& offset, const ABBox& box = kCube);
    // A block of the given half size at the position, placed in the region's level.
    WorldBlock* Block(Region* region, const Vec3& position, const Vec3& half = Vec3(1, 1, 1));

    struct Pair
    {
        Portal* front = nullptr;
        Portal* back = nullptr;
    };
    // Two sides of a 4 x 4 opening (in the portal's x-y plane, facing +z,
    // choke point at its bottom), one in each region, naming each other.
    Pair Link(Region* a, const Coords& aPlacement, Region* b, const Coords& bPlacement);

private:
    World& world;
};

// Destroys every object the manager holds, pending ones included; the world
// given, if any, unloads first, while its entities still exist.
void DestroyEveryObject(World* world = nullptr);

// Ends a test's own world: every body leaves the physics, the world unloads,
// the objects left are destroyed, and `engineWorld` is current again.
void TearDownTestWorld(World& world, PhysicsEngine& physics, World* engineWorld);

} // namespace GAME
