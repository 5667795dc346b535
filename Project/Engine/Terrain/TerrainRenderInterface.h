#pragma once

#include <vector>

#include "Engine/Math/Frustum.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Render/GraphicsRenderable.h"

namespace GAME {

class TerrainBase;
class TerrainObject;
class TerrainRT;

// The renderable that draws a terrain's ground and grass. Least stand-in: it
// keeps what the terrain hands it each frame and answers the quality and the
// layer shader, but has no passes and loads no shader yet.
class TerrainRenderInterfaceBase : public GraphicsRenderable
{
public:
    explicit TerrainRenderInterfaceBase(TerrainBase* terrain) : terrain(terrain) {}
    ~TerrainRenderInterfaceBase() override = default;

    // The region's world offset, the view and the objects seen this frame.
    void Update(const IntVec3& worldOffset, const Frustum& frustum, std::vector<TerrainObject*> objects);
    // Null until the ground's shader is loaded.
    GraphicsShader2* GetLayerShader() const { return layerShader; }
    // The graphics engine's low-quality terrain option.
    bool LowQuality() const;

    const std::vector<TerrainObject*>& GetVisibleObjects() const { return visibleObjects; }

    int GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const override { return 0; }
    ABBox GetRenderPassBoundingBox() const override;
    int GetRenderPassSortOrder(int /*pass*/, const Name& /*style*/, RenderGenerationId /*generation*/) const override
    {
        return 0;
    }
    GraphicsShader2* GetShader2(int /*pass*/, const Name& /*style*/) const override { return layerShader; }
    Name GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                        const GraphicsLight* /*light*/) const override
    {
        return style;
    }
    const GraphicsTexture* GetTexture(int /*pass*/, const Name& /*style*/) const override { return nullptr; }
    float GetOpacity(int /*pass*/, const Name& /*style*/) const override { return 1.0f; }
    bool GetCastsShadows() const override { return false; }
    void RenderPass(const RenderablePass& /*pass*/, const Name& /*style*/, GraphicsCanvas& /*canvas*/,
                    const GraphicsSceneRenderer& /*renderer*/) override
    {
    }
    void LogInfo() const override {}

protected:
    TerrainBase* terrain;
    GraphicsShader2* layerShader = nullptr;
    IntVec3 worldOffset;
    Frustum frustum;
    std::vector<TerrainObject*> visibleObjects;
};

// The run-time terrain's renderer.
class TerrainRenderInterfaceRT : public TerrainRenderInterfaceBase
{
public:
    explicit TerrainRenderInterfaceRT(TerrainRT* terrain);
};

} // namespace GAME
