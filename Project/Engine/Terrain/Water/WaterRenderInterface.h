#pragma once

#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Render/GraphicsRenderable.h"

namespace GAME {

class RenderDevice;
class RenderVertexDeclaration;
class Water;
class WaterElement;

// The one renderable through which a scene draws a water's visible elements:
// five passes, all at sort order 1001: 0 the layers' blocks, 1 the paths'
// segments (both with "Shaders/Water/WaterBasic.ssh"), 2 the shore-wave
// sheets, 3 their foam lines and 4 the wave quads (with
// "Shaders/Water/WaterWaves.ssh"). Only the emissive and fog styles draw;
// fog draws no waves. The elements are sorted by water type, so a type's
// shader values are sent once per run of its elements. Main thread only.
class WaterRenderInterface : public GraphicsRenderable
{
public:
    static constexpr int kPassCount = 5;
    static constexpr int kSortOrder = 1001;

    WaterRenderInterface() = default;
    ~WaterRenderInterface() override;

    WaterRenderInterface(const WaterRenderInterface&) = delete;
    WaterRenderInterface& operator=(const WaterRenderInterface&) = delete;

    void Initialize(RenderDevice* device);
    void Destroy();
    void SetWater(Water* owner) { water = owner; }

    // Collects the elements in the frustum; false when none is.
    bool Update(const IntVec3& regionOffset, const Frustum& frustum);

    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override { return bounds; }
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int /*pass*/, const Name& /*style*/) const override { return nullptr; }
    float GetOpacity(int pass, const Name& style) const override;
    bool GetCastsShadows() const override { return false; }
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override;

    const std::vector<WaterElement*>& GetVisibleElements() const { return visible; }
    RenderVertexDeclaration* GetVertexDeclaration() const { return vertexDeclaration; }

private:
    void RenderVisibleElements(int elementType, GraphicsCanvas& canvas, bool reflections);
    void RenderElements(const std::vector<WaterElement*>& list, int elementType, RenderDevice& renderDevice,
                        bool reflections);
    void RenderWaveElements(const std::vector<WaterElement*>& list, RenderDevice& renderDevice, int wavePass);
    void StortElementList();

    Water* water = nullptr;
    IntVec3 regionOffset;
    std::vector<WaterElement*> visible;
    ABBox bounds;
    RenderDevice* device = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
};

// Creates the declaration of the 32-byte water vertex on the device; null
// when the device refuses it.
RenderVertexDeclaration* CreateWaterVertexDeclaration(RenderDevice& device);

} // namespace GAME
