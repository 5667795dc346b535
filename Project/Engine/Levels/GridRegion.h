#pragma once

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Frustum;
class GraphicsSceneRenderer;
class Region;

// The cell lattice of an underground level. Until grids are built it keeps
// only its size: it loads nothing, saves nothing, has no walls to hit and
// its ground is at height 0.
class GridRegion
{
public:
    explicit GridRegion(Region* region) : region(region) {}
    virtual ~GridRegion() = default;

    bool Load(BinaryReader& /*reader*/) { return true; }
    void Save(BinaryWriter& /*writer*/) const {}
    void PostLoad() {}
    void PreLoad(int /*value*/, const Frustum* /*frustums*/, unsigned /*count*/) {}
    void Update(const Frustum* /*frustums*/, unsigned /*count*/, int /*elapsedMs*/) {}
    void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum& /*frustum*/, const Frustum* /*relative*/) {}
    void Resize(int x, int y, int z)
    {
        cellsX = x > 0 ? x : 0;
        cellsY = y > 0 ? y : 0;
        cellsZ = z > 0 ? z : 0;
    }
    int GetXNumCells() const { return cellsX; }
    int GetYNumCells() const { return cellsY; }
    int GetZNumCells() const { return cellsZ; }
    // (1, 1, 1) without a grid system.
    Vec3 GetCellSpacing() const { return Vec3(1.0f, 1.0f, 1.0f); }
    float GetGroundHeight(float /*x*/, float /*z*/) const { return 0.0f; }
    ABBox GetBoundingBox() const
    {
        const Vec3 half(0.5f * static_cast<float>(cellsX), 0.5f * static_cast<float>(cellsY),
                        0.5f * static_cast<float>(cellsZ));
        return ABBox(half, half);
    }
    void GetIntersection(const Ray& /*ray*/, Intersection& /*hit*/, PhysicsSurface /*skipped*/) const {}
    int FindCollisions(const OBBox& /*box*/, CollisionContact* /*contacts*/, int /*maximum*/, PhysicsSurface) const
    {
        return 0;
    }
    Region* GetRegion() const { return region; }

private:
    Region* region;
    int cellsX = 0;
    int cellsY = 0;
    int cellsZ = 0;
};

} // namespace GAME
