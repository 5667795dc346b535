#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/PhysicsGrassWind.h"

namespace GAME {

class BinaryReader;
class Frustum;
class GraphicsSceneRenderer;
class Region;

// A level's ground: a grid of height samples, numXSamples by numYSamples,
// one unit apart, sample (x, z) at index z * numXSamples + x. Until the
// terrain is built the ground answers heights, its box, rays and box contacts
// from its samples and draws nothing.
class TerrainBase
{
public:
    explicit TerrainBase(Region* region, bool editable) : region(region), editable(editable) {}
    virtual ~TerrainBase() = default;

    TerrainBase(const TerrainBase&) = delete;
    TerrainBase& operator=(const TerrainBase&) = delete;

    virtual bool Load(BinaryReader& reader, int levelVersion) = 0;
    virtual void LoadRenderData() {}
    virtual void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum& /*frustum*/) {}
    virtual void Update(const Frustum* /*frustums*/, unsigned /*count*/, int /*elapsedMs*/) {}
    virtual void PreLoad(int /*value*/, const Frustum* /*frustums*/, unsigned /*count*/) {}
    virtual void PreDeviceReset() {}
    virtual void PostDeviceReset() {}
    virtual void ReloadGenerationDependentData() {}
    // Bilinear between the four samples around (x, z), clamped to the grid;
    // 0 without samples.
    virtual float GetHeightInterpolated(float x, float z) const;
    // The sample at (x, z), clamped to the grid; 0 without samples.
    virtual float GetHeight(uint32_t x, uint32_t z) const;

    // Grass pushed aside around (x, z). Until grass is drawn the terrain only
    // keeps what it was asked, the latest kMaxKept of each.
    struct GrassDisplacement
    {
        float x = 0.0f;
        float z = 0.0f;
        float size = 0.0f;
        float strength = 0.0f;
    };
    static constexpr std::size_t kMaxKept = 256;
    virtual void DisplaceGrass(float x, float z, float size, float strength)
    {
        if (grassDisplacements.size() >= kMaxKept)
            grassDisplacements.erase(grassDisplacements.begin());
        grassDisplacements.push_back({x, z, size, strength});
    }
    const std::vector<GrassDisplacement>& GetGrassDisplacements() const { return grassDisplacements; }
    // The wind's centre is in this terrain's region frame.
    virtual void CreateGrassWind(const PhysicsGrassWind& wind)
    {
        if (grassWinds.size() >= kMaxKept)
            grassWinds.erase(grassWinds.begin());
        grassWinds.push_back(wind);
    }
    virtual void RemoveGrassWind() { grassWinds.clear(); }
    const std::vector<PhysicsGrassWind>& GetGrassWinds() const { return grassWinds; }

    bool IsEditable() const { return editable; }
    Region* GetRegion() const { return region; }
    uint32_t GetNumXSamples() const { return numX; }
    uint32_t GetNumYSamples() const { return numY; }
    const std::vector<float>& GetHeights() const { return heights; }
    void SetHeight(uint32_t x, uint32_t z, float height);
    ABBox GetBoundingBox() const;
    // The nearest hit of the ray with the ground's triangles.
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped) const;
    // Contacts of the box with the ground's triangles below and around it.
    int FindCollisions(const OBBox& box, CollisionContact* contacts, int maximum, PhysicsSurface skipped) const;

protected:
    void SetSamples(uint32_t x, uint32_t y, std::vector<float> values);
    // The two triangles of cell (x, z).
    void GetCellTriangles(uint32_t x, uint32_t z, Vec3 corners[6]) const;

    Region* region;
    bool editable;
    uint32_t numX = 0;
    uint32_t numY = 0;
    std::vector<float> heights;
    std::vector<GrassDisplacement> grassDisplacements;
    std::vector<PhysicsGrassWind> grassWinds;
};

} // namespace GAME
