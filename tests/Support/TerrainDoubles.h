#pragma once

#include "Engine/Math/Frustum.h"
#include "Engine/Terrain/TerrainObject.h"

namespace GAME {

// A terrain object whose box a test sets, counting what the terrain asks of it.
class BoxTerrainObject : public TerrainObject
{
public:
    explicit BoxTerrainObject(const ABBox& bounds = ABBox()) { box = bounds; }

    void SetBox(const ABBox& bounds) { box = bounds; }
    void Unload() override
    {
        ++unloads;
        TerrainObject::Unload();
    }
    void Update(TerrainBase* /*terrain*/, int /*elapsedMs*/) override { ++updates; }
    int FindCollisions(const TerrainBase* /*terrain*/, const OBBox& /*box*/, CollisionContact* contacts, int maximum,
                       PhysicsSurface /*surface*/) const override
    {
        // Each object has three contacts to give.
        const int n = maximum < 3 ? maximum : 3;
        for (int i = 0; i < n; ++i)
            contacts[i] = CollisionContact();
        return n;
    }

    int unloads = 0;
    int updates = 0;
};

// The frustum of an axis-aligned box: six inward planes.
inline Frustum TerrainBoxFrustum(const Vec3& min, const Vec3& max)
{
    Frustum frustum;
    frustum.AddPlane(Plane(Vec3(1, 0, 0), -min.x));
    frustum.AddPlane(Plane(Vec3(-1, 0, 0), max.x));
    frustum.AddPlane(Plane(Vec3(0, 1, 0), -min.y));
    frustum.AddPlane(Plane(Vec3(0, -1, 0), max.y));
    frustum.AddPlane(Plane(Vec3(0, 0, 1), -min.z));
    frustum.AddPlane(Plane(Vec3(0, 0, -1), max.z));
    return frustum;
}

} // namespace GAME
