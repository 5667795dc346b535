#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Levels/Space.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/PhysicsGrassWind.h"

namespace GAME {

class GraphicsSceneRenderer;
class TerrainBase;
class TerrainObject;

template <>
struct SpaceTraits<TerrainObject>;

// Everything a terrain keeps in its object space: the grid blocks, the plugs
// and the tiles. The terrain drives them through these operations; the base
// answers nothing and draws nothing. Registered as the root of its own class
// tree, so no record can make one through the Object tree.
class TerrainObject : public Object
{
    GAME_DECLARE_CLASS(TerrainObject)

public:
    TerrainObject();
    ~TerrainObject() override = default;

    TerrainObject(const TerrainObject&) = delete;
    TerrainObject& operator=(const TerrainObject&) = delete;

    // The distance is +infinity when nothing is hit.
    virtual void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const;
    virtual void AddToScene(GraphicsSceneRenderer& renderer, TerrainBase* terrain);
    virtual void Update(TerrainBase* terrain, int elapsedMs);
    virtual void Unload();
    virtual void PreLoad(int value, bool inFirst);
    virtual void FindCollisions(const TerrainBase* terrain, std::vector<CollisionBox>& boxes,
                                PhysicsSurface surface) const;
    // Writes at most `maximum` contacts; returns how many.
    virtual int FindCollisions(const TerrainBase* terrain, const OBBox& box, CollisionContact* contacts, int maximum,
                               PhysicsSurface surface) const;
    virtual void HeightsChanged();
    virtual void UpdateLayers();
    virtual void DisplaceGrass(float x, float z, float radius, float strength);
    virtual void CreateGrassWind(const PhysicsGrassWind& wind);
    virtual void RemoveGrassWind();
    virtual bool ReservedQuery() const { return true; }
    virtual void PreDeviceReset();
    virtual void PostDeviceReset();

    void Touch();
    void SetLastFrameUsed(uint32_t frame) { lastFrameUsed = frame; }
    uint32_t GetLastFrameUsed() const { return lastFrameUsed; }
    // For the first (main) frustum only a pre-load for it counts.
    bool IsPreLoaded(bool inFirst) const { return inFirst ? preLoaded == 2 : preLoaded >= 1; }
    uint32_t GetPreLoaded() const { return preLoaded; }
    // The object's own box: what queries by box see.
    const ABBox& GetBoundingBox() const { return box; }
    // The box its answers reach, which the object space files it by: its own
    // box, or a wider one holding it where the object answers rays beyond its
    // own shape (a plug over the rim cells beside it).
    const ABBox& GetReachBox() const { return hasWiderReach ? reachBox : box; }
    bool IsInSpace() const { return node != nullptr; }

protected:
    void SetReachBox(const ABBox& reach)
    {
        reachBox = reach;
        hasWiderReach = true;
    }
    void ClearReachBox() { hasWiderReach = false; }

    ABBox box;
    uint32_t lastFrameUsed = 0;
    uint32_t preLoaded = 0;

private:
    friend struct SpaceTraits<TerrainObject>;

    ABBox reachBox;
    bool hasWiderReach = false;

    SpaceNode<TerrainObject>* node = nullptr;
    TerrainObject* next = nullptr;
    TerrainObject* previous = nullptr;
};

template <>
struct SpaceTraits<TerrainObject>
{
    static ABBox GetBox(const TerrainObject& object, bool /*alternate*/) { return object.GetReachBox(); }
    static SpaceNode<TerrainObject>* GetNode(const TerrainObject& object) { return object.node; }
    static void SetNode(TerrainObject& object, SpaceNode<TerrainObject>* node) { object.node = node; }
    static TerrainObject* GetPrevious(const TerrainObject& object) { return object.previous; }
    static void SetPrevious(TerrainObject& object, TerrainObject* previous) { object.previous = previous; }
    static TerrainObject* GetNext(const TerrainObject& object) { return object.next; }
    static void SetNext(TerrainObject& object, TerrainObject* next) { object.next = next; }
};

// The terrain's loose quadtree of its objects.
using TerrainSpace = Space<TerrainObject>;

// The engine's frame count, 0 without an engine.
uint32_t GetTerrainFrameCount();

} // namespace GAME
