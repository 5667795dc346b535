#pragma once

#include <vector>

#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/SplashType.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Frustum;
class GraphicsReflectionManager;
class GraphicsSceneRenderer;
class GridRegion;
class Region;
class TerrainBase;

// A level's water. Until water is built it keeps nothing: it loads and saves
// no bytes, is never hit and touches nothing; it only keeps the ripples asked of it.
class Water
{
public:
    explicit Water(Region* region) : region(region) {}
    virtual ~Water() = default;

    void Initialize(int width, int depth, TerrainBase* /*terrain*/, GridRegion* /*grid*/)
    {
        this->width = width;
        this->depth = depth;
    }
    bool Load(BinaryReader& /*reader*/) { return true; }
    void Save(BinaryWriter& /*writer*/) const {}
    void Update(int /*elapsedMs*/) {}
    void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum& /*frustum*/) {}
    // No layers or paths, so no planes to reflect in.
    void AddReflectionPlanes(GraphicsReflectionManager& /*manager*/, Region* /*region*/, const Frustum& /*frustum*/) {}
    void PreDeviceReset() {}
    void PostDeviceReset() {}
    void GetIntersection(const Ray& /*ray*/, Intersection& /*hit*/, PhysicsSurface /*skipped*/) const {}
    int FindCollisions(const OBBox& /*box*/, CollisionContact* /*contacts*/, int /*maximum*/, PhysicsSurface) const
    {
        return 0;
    }

    struct Ripple
    {
        Vec3 position;
        float size = 0.0f;
        float strength = 0.0f;
        SplashType kind = SplashTypeNone;
    };
    // A ripple at a position of the water's region; the latest 256 are kept.
    virtual void CreateRipple(const Vec3& position, float size, float strength, SplashType kind)
    {
        if (ripples.size() >= 256)
            ripples.erase(ripples.begin());
        ripples.push_back({position, size, strength, kind});
    }
    const std::vector<Ripple>& GetRipples() const { return ripples; }

    Region* GetRegion() const { return region; }
    int GetWidth() const { return width; }
    int GetDepth() const { return depth; }

private:
    Region* region;
    int width = 0;
    int depth = 0;
    std::vector<Ripple> ripples;
};

} // namespace GAME
