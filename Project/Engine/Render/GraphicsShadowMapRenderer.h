#pragma once

#include <vector>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Scene/GraphicsLight.h"

namespace GAME {

class Entity;
class GraphicsTexture;
class RenderSurface;

// Draws one style into a shadow surface for a light: the scene renderer of
// the map's region, with no camera; regions contribute only the entities
// added to it. Lives inside one render call.
class GraphicsShadowMapRenderer : public GraphicsSceneRenderer
{
public:
    // "System/Textures/DepthMapLookup.tex", held from CreateResources to
    // DestroyResources.
    static void CreateResources(GraphicsEngine* graphics = nullptr);
    static void DestroyResources();
    static const GraphicsTexture* GetDepthLookupTexture();

    GraphicsShadowMapRenderer(const GraphicsLight& light, Region* region);

    void SetWorldToScreenMatrix(const Mat4& matrix, const Viewport& viewport);
    const Viewport& GetViewport() const override { return viewport; }
    bool IsShadowOnly() const override { return true; }

    // Clears the surface white, keeps a one-texel white border, draws the
    // style (and, for a directional light, the shadow-casting portals) and
    // leaves the canvas in its default state with this viewport.
    void Render(GraphicsCanvas& canvas, RenderSurface* target, const Name& style);

protected:
    void SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader) override;

private:
    void DrawShadowPortals(GraphicsCanvas& canvas);

    GraphicsLight light;
    Viewport viewport;
};

// The shadow map of one light for one frame: fed with the passes of the
// scene, rendered once into a surface, it gives the matrix from the region's
// space to shadow-texture coordinates (x, y in [0, 1], depth 0 toward the
// light).
class GraphicsShadowMap
{
public:
    enum Algorithm
    {
        AlgorithmOrthographic = 0,
        // Light-space perspective; the one the normal renderer uses.
        AlgorithmLightSpacePerspective = 1,
        AlgorithmTrapezoidal = 2,
    };

    GraphicsShadowMap(const GraphicsLight& light, Region* region);

    // False for a pass whose bounds are not finite (it still widens the
    // caster bounds when it casts shadows).
    bool AddSurface(const RenderablePass& pass, bool castsShadows);

    // False without a target, with a volume that is not finite or an unknown
    // algorithm. Without casters the map is cleared white and result kept.
    bool RenderDirectional(GraphicsCanvas& canvas, const Camera& camera, const Frustum& viewFrustum,
                           int algorithm, RenderSurface* target, Mat4& result);
    bool RenderPoint(GraphicsCanvas& canvas, const Vec3& up, RenderSurface* target, Mat4& result);

    void DebugStatistics() const;
    void DrawLabels(const char* text, const Color& color) const;

    // The fits, given the volume's corner points; each answers the
    // projection before the bias into texture coordinates. Fit 1 falls back
    // to fit 0 when the view runs along the light.
    static Mat4 FitOrthographic(const Camera& camera, const Vec3& lightDirection, const std::vector<Vec3>& points);
    static Mat4 FitLightSpacePerspective(const Camera& camera, const Vec3& lightDirection,
                                         const std::vector<Vec3>& points);
    static Mat4 FitTrapezoidal(const Camera& camera, const Vec3& lightDirection, const std::vector<Vec3>& points);
    // Rows (0.5, 0, 0, 0.5), (0, -0.5, 0, 0.5), (0, 0, 1, 0), (0, 0, 0, 1).
    static Mat4 GetBiasMatrix();
    // The frame of a point map for a light at p.
    static Coords GetPointFrame(const Vec3& position, const Vec3& up);

    // Appends the six planes bounding the receivers' box.
    void AddReceiverPlanes(Frustum& volume) const;
    // Along the light, where the nearest visible shadow-casting actor of the
    // list begins (from the receivers' box when there is none).
    float GetNearestCasterDistance(const std::vector<Entity*>& entities) const;

    const std::vector<RenderablePass>& GetCasters() const { return casters; }
    const Vec3& GetLightDirection() const { return lightToWorld.zAxis; }
    const Vec3& GetReceiverMin() const { return receiverMin; }
    const Vec3& GetReceiverMax() const { return receiverMax; }
    const Vec3& GetCasterMin() const { return casterMin; }
    const Vec3& GetCasterMax() const { return casterMax; }

private:
    void CopyOptions(GraphicsShadowMapRenderer& renderer) const;

    std::vector<RenderablePass> casters;
    GraphicsLight light;
    Region* region = nullptr;
    Coords worldToLight;
    Coords lightToWorld;
    Vec3 casterMin;
    Vec3 casterMax;
    Vec3 receiverMin;
    Vec3 receiverMax;
};

} // namespace GAME
