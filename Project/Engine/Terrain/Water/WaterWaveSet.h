#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Terrain/Water/WaterCurve.h"
#include "Engine/Terrain/Water/WaterElement.h"

namespace GAME {

// How a wave set's surf moves; shared by its segments. Stored in 56 bytes:
// speed, textureDrift (floats), flags (u32), spacing (float), 40 zero bytes.
struct WaveParams
{
    static constexpr uint32_t kStoredBytes = 56;
    enum Flags : uint32_t
    {
        DrawQuads = 1,
        DrawShoreWaves = 2,
    };

    float speed = 1.0f;
    float textureDrift = 0.5f;
    float spacing = 1.0f;
    uint32_t flags = DrawQuads | DrawShoreWaves;

    // Spacing is kept to 1 .. 10.
    void Load(BinaryReader& reader);
    void Save(BinaryWriter& writer) const;
};

// One segment of a wave set: m wave quads that roll towards the curve and,
// where both ends are wider than 1, two shore waves (a sheet of four vertices
// a row and a foam line of two, g + 1 rows each) that wash up and retreat.
// Its dynamic vertices are rewritten every frame by UpdateWaves; the water's
// waves index buffer draws them in three passes.
class WaterWaveSegment : public WaterElement
{
public:
    static constexpr uint32_t kMaxQuads = 100;
    static constexpr uint32_t kMinRows = 8;
    static constexpr uint32_t kMaxRows = 50;
    // First indices of the sheet strips and the foam strip in the waves
    // index buffer.
    static constexpr int kSheetStrips[3] = {600, 702, 804};
    static constexpr int kFoamStrip = 906;

    WaterWaveSegment(const WaveParams* params, RenderDevice* device);

    void CreateGeometry(const ControlPoint& a, const ControlPoint& b, float height);
    void UpdateWaves(int ms);
    bool Update(const TerrainBase* terrain, const GridRegion* grid) override;
    // Pass 0 the sheets, 1 the foam lines, 2 the quads.
    void Render(RenderDevice& device, int pass) override;
    const Name& GetStyleName() const override;
    const Name& GetReflectStyleName() const override;

    uint32_t GetQuadCount() const { return quadCount; }
    uint32_t GetRows() const { return rows; }
    uint32_t GetVertexCount() const { return vertexCount; }
    uint32_t GetSheetVertexCount() const { return sheetVertexCount; }
    uint32_t GetFoamVertexCount() const { return foamVertexCount; }
    uint32_t GetStripTriangleCount() const { return stripTriangleCount; }
    float GetLength() const { return length; }
    float GetShorePhase(int i) const { return shorePhase[i]; }
    float GetShoreStart(int i) const { return shoreStart[i]; }
    float GetShoreLength(int i) const { return shoreLength[i]; }
    float GetQuadPhase(uint32_t k) const { return quadPhases[k]; }

private:
    Vec2 CurveAt(float t) const;
    void WriteQuads(uint8_t* bytes, float dt);
    void WriteShoreWave(uint8_t* bytes, int wave, float dt);

    const WaveParams* params;
    uint32_t quadCount = 0;
    uint32_t vertexCount = 0;
    uint32_t rows = 0;
    uint32_t sheetVertexCount = 0;
    uint32_t foamVertexCount = 0;
    uint32_t stripTriangleCount = 0;
    bool initialised = false;
    float length = 0.0f;
    float surfaceY = 0.0f;
    float widthA = 0.0f;
    float widthB = 0.0f;
    float shoreStart[2] = {};
    float shoreLength[2] = {};
    float shorePhase[2] = {};
    WaterBezier curve;
    float quadPhases[kMaxQuads] = {};
};

// Surf along a coastline: a chain of control points with a wave segment
// between each pair. No water type, no reflection, never hit by rays.
//
// Saved as: height (float), the 56 bytes of its parameters, point count
// (u32), then the points in 64-byte records.
class WaterWaveSet : public WaterCurve
{
public:
    WaterWaveSet(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water);
    ~WaterWaveSet() override;

    void Initialize(float height, const ControlPoint& first);
    bool Load(BinaryReader& reader, unsigned version) override;
    void Save(BinaryWriter& writer) const override;
    void Update() override;
    void UpdateHeight(float height) override;
    void AddControlPoint(const ControlPoint& point) override;
    void RemoveEndControlPoint() override;
    void UpdateSegment(unsigned index) override;
    void DestroySegmentGeometry();
    void ConstructSegmentGeometry();
    void UpdateWaves(int ms);
    float RayIntersection(const Ray& ray) const;

    WaveParams* GetWaveParams() { return &params; }
    unsigned GetNumSegments() const { return static_cast<unsigned>(segments.size()); }
    WaterWaveSegment* GetSegment(unsigned i) const { return i < segments.size() ? segments[i].get() : nullptr; }

private:
    void DestroySegments();
    WaterWaveSegment& NewSegment();

    WaveParams params;
    std::vector<std::unique_ptr<WaterWaveSegment>> segments;
};

} // namespace GAME
