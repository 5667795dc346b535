#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Terrain/Water/WaterCurve.h"
#include "Engine/Terrain/Water/WaterElement.h"

namespace GAME {

// One segment of a river: a ribbon of n rows of 10 vertices across the
// segment's Bézier curve and its width, drawn as one strip of the water's
// block index buffer. The first segment of a path fades in over its first
// two rows, the last fades out over its last two.
class WaterSegment : public WaterElement
{
public:
    enum Flags : unsigned
    {
        FirstSegment = 1,
        LastSegment = 2,
    };
    static constexpr uint32_t kMaxRows = 64;
    static constexpr uint32_t kVerticesPerRow = 10;
    static constexpr uint32_t kLengthSamples = 20;

    WaterSegment(RenderDevice* device, WaterObject* owner);

    void CreateGeometry(const ControlPoint& a, const ControlPoint& b, float height, unsigned flags,
                        const TerrainBase* terrain, const GridRegion* grid);
    bool Update(const TerrainBase* terrain, const GridRegion* grid) override;
    void Render(RenderDevice& device, int pass) override;
    const Name& GetStyleName() const override;
    const Name& GetReflectStyleName() const override;
    void DrawEditing(const ControlPoint& a, const ControlPoint& b, float height, GraphicsPrimitiveDrawer& drawer,
                     const Vec3& offset) const;

    uint32_t GetRows() const { return rows; }
    uint32_t GetVertexCount() const { return vertexCount; }
    uint32_t GetIndexCount() const { return indexCount; }
    uint32_t GetTriangleCount() const { return triangleCount; }
    // What the vertex buffer holds, kept to refresh the depths.
    const std::vector<WaterVertex>& GetVertices() const { return vertices; }

private:
    void Upload();

    uint32_t rows = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t triangleCount = 0;
    std::vector<WaterVertex> vertices;
};

// A river: water of one type along a chain of Bézier segments, one segment
// between each pair of neighbouring control points.
//
// Saved as: type name (string), height (float), point count (u32), then the
// points in 64-byte records.
class WaterPath : public WaterCurve
{
public:
    WaterPath(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water);
    ~WaterPath() override;

    void Initialize(const char* type, float height, const ControlPoint& first);
    void SetWaterType(const char* type);
    bool Load(BinaryReader& reader, unsigned version) override;
    void Save(BinaryWriter& writer) const override;
    void Update() override;
    void UpdateHeight(float height) override;
    void AddControlPoint(const ControlPoint& point) override;
    void RemoveEndControlPoint() override;
    void UpdateSegment(unsigned index) override;
    void DrawEditing(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) override;

    void DestroySegmentGeometry();
    void ConstructSegmentGeometry();
    // The distance to the surface where the ray meets a segment, or +infinity.
    float RayIntersection(const Ray& ray, float maxDistance, unsigned& segment, float& t) const;
    void CalcSurfaceVelocity(unsigned segment, float t, Vec3& velocity) const;
    void UpdateReflectionPlane();

    unsigned GetNumSegments() const { return static_cast<unsigned>(segments.size()); }
    WaterSegment* GetSegment(unsigned i) const { return i < segments.size() ? segments[i].get() : nullptr; }

private:
    void BuildSegment(WaterSegment& segment, unsigned index);
    void DestroySegments();

    std::vector<std::unique_ptr<WaterSegment>> segments;
};

} // namespace GAME
