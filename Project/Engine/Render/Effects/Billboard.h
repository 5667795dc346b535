#pragma once

#include <string>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/World/Entity.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class RenderVertexDeclaration;

// A textured quad in the world that its shader turns to face the camera. The
// editor also shows one, lifted above the ground, in place of an entity whose
// record is missing.
class Billboard : public Entity, public GraphicsRenderable
{
    GAME_DECLARE_CLASS(Billboard)

public:
    static constexpr const char* kDefaultShader = "Shaders/Particle/ParticleCombine.ssh";
    static constexpr int kVertexBytes = 56;

    Billboard();
    ~Billboard() override;

    // Entity.
    void Load(const LoadTable& table) override;
    void UpdateBoundingBox() override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    // A zero surface argument never hits; otherwise the quad's box is hit.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    void InitialUpdate() override;
    void LogInfo() const override {}

    void SetTexture(const std::string& file);
    void SetShader(const std::string& file);
    // Stored; the box follows at once only in a region.
    void SetOffsetFromOrigin(const Vec3& offset);

    const Vec3& GetOffsetFromOrigin() const { return offset; }
    // The file last asked for, loaded or not.
    const std::string& GetTextureFileName() const { return textureFileName; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    const ABBox& GetBoundingBox() const { return boundingBox; }

    // Renderable: one quad.
    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override;
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int pass, const Name& style) const override;
    float GetOpacity(int pass, const Name& style) const override;
    bool GetCastsShadows() const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;

private:
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    const GraphicsTexture* texture = nullptr;
    GraphicsShader2* shader = nullptr;
    float width = 1.0f;
    float height = 1.0f;
    Vec3 offset;
    ABBox boundingBox;
    std::string textureFileName;
};

} // namespace GAME
