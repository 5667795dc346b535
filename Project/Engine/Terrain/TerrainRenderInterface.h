#pragma once

#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Render/GraphicsRenderable.h"

namespace GAME {

class Coords;
class RenderDevice;
class RenderDynamicIndexBuffer;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;
class Terrain;
class TerrainBase;
class TerrainBlock;
class TerrainObject;
class TerrainRT;

// The renderable that draws a terrain's ground and grass: pass 0 the solid
// ground (depth and shadow styles), pass 1 the textured ground with one draw
// a layer, pass 2 the grass. The ground is the terrain's one vertex buffer
// (a vertex a sample) indexed per frame for the cells of the blocks in view;
// the grass is drawn from the blocks' own buffers. Both terrain kinds share
// the walks; they differ only in which cells show a layer.
class TerrainRenderInterfaceBase : public GraphicsRenderable
{
public:
    static constexpr int kIndicesPerBlock = 9 * 9 * 6;

    explicit TerrainRenderInterfaceBase(TerrainBase* terrain);
    ~TerrainRenderInterfaceBase() override;

    TerrainRenderInterfaceBase(const TerrainRenderInterfaceBase&) = delete;
    TerrainRenderInterfaceBase& operator=(const TerrainRenderInterfaceBase&) = delete;

    // The region's world offset and the objects seen this frame: the blocks
    // among them prepare their grass and become the block list. The first
    // call makes the grass declaration and loads the three shaders.
    void Update(const IntVec3& worldOffset, const Frustum& frustum, std::vector<TerrainObject*> objects);
    GraphicsShader2* GetLayerShader() const { return layerShader; }
    bool LowQuality() const { return lowQuality; }
    const std::vector<TerrainBlock*>& GetBlocks() const { return blocks; }
    const IntVec3& GetWorldOffset() const { return worldOffset; }

    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override { return boundingBox; }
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

    virtual void DrawLayerCountLabels(const Coords& /*coords*/) {}
    virtual void RenderGround(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                              const RenderablePass& pass, bool topDown) = 0;
    virtual void RenderGroundSolid(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                                   const RenderablePass& pass) = 0;
    virtual void RenderGrass(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                             const RenderablePass& pass) = 0;
    virtual void GetBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere) = 0;

protected:
    // What a terrain kind tells the shared walks.
    struct Ground
    {
        const RenderVertexBuffer* vertices = nullptr;
        const RenderVertexDeclaration* declaration = nullptr;
        const RenderIndexBuffer* grassIndices = nullptr;
        // Whether a cell is drawn solid, and whether it shows a layer.
        bool (*solid)(const TerrainBase& terrain, int x, int z) = nullptr;
        bool (*showsLayer)(const TerrainBase& terrain, unsigned layer, int x, int z) = nullptr;
        // The run-time form leaves out layers without a type.
        bool skipUntypedLayers = false;
    };

    void DrawGroundSolid(const Ground& ground, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                         const RenderablePass& pass);
    void DrawGround(const Ground& ground, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                    const RenderablePass& pass, bool topDown);
    void DrawGrass(const Ground& ground, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                   const RenderablePass& pass);
    void CollectBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere);

    TerrainBase* terrain;

private:
    void MakeResources();
    bool BeginGround(const Ground& ground, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                     const RenderablePass& pass);
    // Indexes the cells of `list` that pass the test; -1 when the lock failed.
    template <class CellTest>
    int WriteCells(RenderDynamicIndexBuffer* indices, const std::vector<TerrainBlock*>& list, const Sphere* sphere,
                   CellTest test) const;
    void DrawCells(RenderDevice* device, RenderDynamicIndexBuffer* indices, int cells) const;

    bool resourcesMade = false;
    bool lowQuality = false;
    IntVec3 worldOffset;
    std::vector<TerrainBlock*> blocks;
    ABBox boundingBox;
    RenderVertexDeclaration* grassVertexDeclaration = nullptr;
    GraphicsShader2* lowQualityShader = nullptr;
    GraphicsShader2* standardShader = nullptr;
    GraphicsShader2* layerShader = nullptr;
    GraphicsShader2* grassShader = nullptr;
};

// The editable terrain's renderer.
class TerrainRenderInterface : public TerrainRenderInterfaceBase
{
public:
    explicit TerrainRenderInterface(Terrain* terrain);

    void DrawLayerCountLabels(const Coords& coords) override;
    void RenderGround(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                      const RenderablePass& pass, bool topDown) override;
    void RenderGroundSolid(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                           const RenderablePass& pass) override;
    void RenderGrass(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                     const RenderablePass& pass) override;
    void GetBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere) override;

private:
    Ground Describe() const;

    Terrain* owner;
};

// The run-time terrain's renderer.
class TerrainRenderInterfaceRT : public TerrainRenderInterfaceBase
{
public:
    explicit TerrainRenderInterfaceRT(TerrainRT* terrain);

    void RenderGround(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                      const RenderablePass& pass, bool topDown) override;
    void RenderGroundSolid(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                           const RenderablePass& pass) override;
    void RenderGrass(const Name& style, GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer,
                     const RenderablePass& pass) override;
    void GetBlocksInLayer(int layer, std::vector<TerrainBlock*>& out, const Sphere& sphere) override;

private:
    Ground Describe() const;

    TerrainRT* owner;
};

} // namespace GAME
