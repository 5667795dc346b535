#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Terrain/PlanarGraphVertex.h"
#include "Engine/Terrain/TerrainObject.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;

// A free-form piece of ground mesh that closes the grid around a tile: its
// triangles carry the ground's layers and are drawn, ray-tested and collided
// like ground. A plug vertex (X, Z, height, normal) lies at region position
// (X, height, Z). Its record in the run-time terrain is: u32 triangle count,
// 72 bytes a triangle (three vertices of six floats), u32 layer count, a u32
// per layer. Built on the loading thread; all else on the main thread.
class TerrainPlug : public TerrainObject, public GraphicsRenderable
{
    GAME_DECLARE_CLASS(TerrainPlug)

public:
    using Triangle = std::array<PlanarGraphVertex, 3>;
    using Edge = std::pair<PlanarGraphVertex, PlanarGraphVertex>;

    static constexpr uint32_t kVertexBytes = 24;
    static constexpr uint32_t kTriangleBytes = 3 * kVertexBytes;
    // The box of a plug without triangles.
    static constexpr float kEmptyBoxSize = 0.1f;

    TerrainPlug() = default;
    ~TerrainPlug() override;

    void SetTerrain(TerrainBase* owner) { terrain = owner; }
    void AddTriangle(const Triangle& triangle) { triangles.push_back(triangle); }
    const std::vector<Triangle>& GetTriangles() const { return triangles; }
    const std::vector<Edge>& GetOutline() const { return outline; }
    const std::vector<unsigned>& GetLayers() const { return layers; }
    uint32_t GetNumFaces() const { return numFaces; }
    uint32_t GetNumVertices() const { return numVertices; }
    bool HasDeviceBuffers() const { return vertexBuffer != nullptr && indexBuffer != nullptr; }

    void BuildOutline();
    // The box holds the triangles; the rim cells keep their own bounds.
    void ComputeBoundingBox();
    void BuildDeviceBuffers();
    void Save(BinaryWriter& writer) const;
    // False for a record cut short; layer indexes at or past `layerCount`
    // are dropped.
    bool Load(BinaryReader& reader, unsigned layerCount);

    // TerrainObject
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const override;
    void AddToScene(GraphicsSceneRenderer& renderer, TerrainBase* owner) override;
    void Update(TerrainBase* /*owner*/, int /*elapsedMs*/) override {}
    void Unload() override {}
    void FindCollisions(const TerrainBase* owner, std::vector<CollisionBox>& boxes,
                        PhysicsSurface surface) const override;
    int FindCollisions(const TerrainBase* owner, const OBBox& query, CollisionContact* contacts, int maximum,
                       PhysicsSurface surface) const override;
    void HeightsChanged() override {}
    void UpdateLayers() override;
    void DisplaceGrass(float /*x*/, float /*z*/, float /*radius*/, float /*strength*/) override {}
    void PreDeviceReset() override;
    void PostDeviceReset() override;

    // GraphicsRenderable
    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override { return box; }
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int /*pass*/, const Name& /*style*/) const override { return nullptr; }
    float GetOpacity(int /*pass*/, const Name& /*style*/) const override { return 1.0f; }
    bool GetCastsShadows() const override { return false; }
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override;
    // The layer a pass draws: reflection passes draw the layers in order, the
    // others (from pass 1) from the top down; -1 for pass 0 and past the end.
    int GetPassLayer(int pass, bool reflection) const;

    // The ground's rays need all four corners of a cell visible, while the
    // ground draws and collides every cell whose own sample is visible: the
    // cells between (the rim of a cut-out) are drawn but no ground ray meets
    // them, so a click or a pick beside a cut-out fell through ground the
    // player sees. The plug beside them answers rays over them with the
    // ground's two faces. Only rays: its box, collisions and layers stay its
    // triangles', and the rim cells' bounds widen only the reach the object
    // space files it by (GetReachBox). Each rim cell
    // of the cell ranges (inclusive, clamped into the grid) goes once to the
    // first of `plugs` whose triangles come within a unit of it; plugs keep
    // the rim cells they already had. Call before the plugs' boxes are
    // computed.
    struct CellRange
    {
        int x0, z0, x1, z1;
    };
    static void AssignRimCells(const TerrainBase& ground, const std::vector<TerrainPlug*>& plugs,
                               const std::vector<CellRange>& ranges);
    const std::vector<std::pair<int, int>>& GetRimCells() const { return rimCells; }
    // The rim answer's bounds: the triangles and the rim cells together, or
    // the box when the plug has no rim cells.
    const ABBox& GetRimBounds() const { return rimBounds; }

    // Region position of a plug vertex.
    static Vec3 ToRegion(const PlanarGraphVertex& vertex) { return Vec3(vertex.position.x, vertex.height, vertex.position.y); }

private:
    void DestroyDeviceBuffers();
    // The rim answer's bounds: the triangles' extent grown over the rim
    // cells, and the reach that holds them and the box.
    void SetRimBounds();

    std::vector<Edge> outline;
    TerrainBase* terrain = nullptr;
    uint32_t numVertices = 0;
    uint32_t numFaces = 0;
    RenderVertexBuffer* vertexBuffer = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    RenderIndexBuffer* indexBuffer = nullptr;
    std::vector<Triangle> triangles;
    std::vector<unsigned> layers;
    std::vector<std::pair<int, int>> rimCells;
    ABBox rimBounds;
};

} // namespace GAME
