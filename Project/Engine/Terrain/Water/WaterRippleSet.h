#pragma once

#include <cstdint>

#include "Engine/Math/Vec3.h"
#include "Engine/Render/GraphicsRenderable.h"

namespace GAME {

class GraphicsShader2;
class RenderDevice;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;

// The rings that disturbances leave on a water's surface: at most 128 at a
// time, each a quad that grows at 1 unit a second from its start radius and
// fades out just before its maximum. Drawn with
// "Shaders/Water/WaterRipple.ssh" in whatever style the scene asks for that
// the shader has. Main thread only.
class WaterRippleSet : public GraphicsRenderable
{
public:
    static constexpr int kMaxRipples = 128;
    static constexpr int kVertexBytes = kMaxRipples * 4 * 32;
    static constexpr int kIndexCount = kMaxRipples * 6;
    static constexpr const char* kShaderName = "Shaders/Water/WaterRipple.ssh";

    struct WaterRipple
    {
        Vec3 position;
        float radius = 0.0f;
        float maximumRadius = 0.0f;
        bool active = false;
    };

    WaterRippleSet();
    ~WaterRippleSet() override;

    WaterRippleSet(const WaterRippleSet&) = delete;
    WaterRippleSet& operator=(const WaterRippleSet&) = delete;

    void Initialize(RenderDevice* device);
    void CreateBuffers();
    void DestroyBuffers();
    // False when all 128 are active.
    bool AddRipple(const Vec3& at, float startRadius, float maximumRadius);
    void Update(int ms);

    int GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const override { return 1; }
    ABBox GetRenderPassBoundingBox() const override { return ABBox(); }
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int /*pass*/, const Name& /*style*/) const override { return shader; }
    Name GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                        const GraphicsLight* /*light*/) const override
    {
        return style;
    }
    const GraphicsTexture* GetTexture(int /*pass*/, const Name& /*style*/) const override { return nullptr; }
    float GetOpacity(int /*pass*/, const Name& /*style*/) const override { return 1.0f; }
    bool GetCastsShadows() const override { return false; }
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override {}

    const WaterRipple& GetRipple(int i) const { return ripples[i]; }
    uint32_t GetVisibleCount() const { return visibleCount; }
    int GetActiveCount() const;
    RenderVertexBuffer* GetVertexBuffer() const { return vertexBuffer; }
    RenderIndexBuffer* GetIndexBuffer() const { return indexBuffer; }

private:
    float speed = 1.0f;
    uint32_t visibleCount = 0;
    RenderVertexBuffer* vertexBuffer = nullptr;
    RenderIndexBuffer* indexBuffer = nullptr;
    GraphicsShader2* shader = nullptr;
    WaterRipple ripples[kMaxRipples];
    RenderDevice* device = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
};

} // namespace GAME
