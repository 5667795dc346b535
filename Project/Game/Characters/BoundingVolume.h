#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Models/Actor.h"

namespace GAME {

// An invisible volume placed in a level that announces each entity that
// enters or leaves it (events 36 and 37) and gives random points inside
// itself. Only entities that may trigger volumes count. Records naming this
// class make a sphere.
class BoundingVolume : public Actor
{
    GAME_DECLARE_CLASS(BoundingVolume)

public:
    BoundingVolume() = default;
    // Sends the destroy event; in the editor the volume leaves the filter.
    ~BoundingVolume() override;

    void InitialUpdate() override;
    bool CanCollide(const Entity*) const override { return false; }
    bool IsInWorld() const override;
    // Picked only in the editor, as a sphere of the actor radius.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    OBBox GetCollisionBox(int index) const override;

    virtual void DebugRender() {}
    // The entities the volume covers; none in the base.
    virtual void FindEntitiesInVolume(std::vector<Entity*>& /*entities*/) {}
    // Queue the crossing and announce it (before the lists change).
    virtual void OnEnter(uint32_t id);
    virtual void OnEnterAction(uint32_t id);
    virtual void OnExit(uint32_t id);
    virtual void OnExitAction(uint32_t id);
    // Centred on the origin, the actor radius each way.
    virtual ABBox GetObjectSpaceBoundingBox();
    // A point of the cube of the actor radius around the volume, each axis
    // drawn from the engine's 15-bit generator.
    virtual WorldVec3 GetRandomPointInsideVolume();
    // The same point put on the floor.
    virtual WorldVec3 GetRandomTerrainPointInsideVolume();

    // The ids inside, ascending after each update.
    const std::vector<uint32_t>& GetEntitiesInVolume() const { return inside; }
    // Within the actor radius of the volume's position.
    bool IsPointInsideVolume(const WorldVec3& point) const;

protected:
    void UpdateSelf(int elapsedMs) override;
    // Sent by the kinds once loaded.
    void SendSpawnEvent();

private:
    Vec3 RandomOffset() const;

    std::vector<uint32_t> inside;
    std::vector<uint32_t> entered;
    std::vector<uint32_t> exited;
};

} // namespace GAME
