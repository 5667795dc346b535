#pragma once

#include <vector>

#include "Engine/Render/GraphicsSceneRenderer.h"

namespace GAME {

// A scene renderer that draws nothing itself: for tests of what renderables
// and regions hand to a scene. It records each style it begins, and can play
// a shadow renderer.
class TestSceneRenderer : public GraphicsSceneRenderer
{
public:
    // Sets exactly these flag bits through the Enable operations.
    void SetFlags(unsigned flags)
    {
        EnableTerrain((flags & RenderFlagTerrain) != 0);
        EnableGrass((flags & RenderFlagGrass) != 0);
        EnableGridTiles((flags & RenderFlagGridTiles) != 0);
        EnableMeshes((flags & RenderFlagMeshes) != 0);
        EnableEffects((flags & RenderFlagEffects) != 0);
        EnableDecals((flags & RenderFlagDecals) != 0);
        EnableWater((flags & RenderFlagWater) != 0);
        EnableBoundingBoxes((flags & RenderFlagBoundingBoxes) != 0);
    }
    void SetShadowOnly(bool value) { shadowOnly = value; }
    bool IsShadowOnly() const override { return shadowOnly; }

    // The region joins the scene untransformed, so that its renderables are
    // kept.
    void Admit(Region* region) { SetRegionToSceneCoords(region, Coords()); }
    int GetNumRenderables() const { return static_cast<int>(GetElements().size()); }

    using GraphicsSceneRenderer::CollectPasses;
    using GraphicsSceneRenderer::MakeRenderablePass;
    using GraphicsSceneRenderer::RenderPassList;
    using GraphicsSceneRenderer::RenderStyle;
    using GraphicsSceneRenderer::RenderStyleInFrustum;

    struct BegunStyle
    {
        const GraphicsShader2* shader = nullptr;
        int nesting = 0;
    };
    // Each SetShaderParameters call: the shader and its nesting level then.
    std::vector<BegunStyle> begun;

    // The regions whose contents were asked for, with the frustum each got.
    struct RegionContents
    {
        Region* region = nullptr;
        Coords transform;
        Frustum regionFrustum;
        bool withTransparency = false;
    };
    std::vector<RegionContents> contents;

protected:
    void SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader) override;
    void AddRegionContents(Region* region, const Coords& transform, const Frustum& regionFrustum,
                           const WorldFrustum* transparency) override
    {
        contents.push_back({region, transform, regionFrustum, transparency != nullptr});
    }

private:
    bool shadowOnly = false;
};

} // namespace GAME
