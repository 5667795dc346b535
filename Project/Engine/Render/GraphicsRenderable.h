#pragma once

#include "Engine/Core/Name.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsLight;
class GraphicsSceneRenderer;
class GraphicsShader2;
class GraphicsTexture;
struct RenderablePass;

// Everything the scene renderers draw. The renderer asks for the number of
// passes, queues each with its shader, sort order, texture and opacity, sorts
// them and calls RenderPass for each in turn.
class GraphicsRenderable
{
public:
    virtual int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const = 0;
    // In the renderable's region.
    virtual ABBox GetRenderPassBoundingBox() const = 0;
    virtual int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const = 0;
    virtual GraphicsShader2* GetShader2(int pass, const Name& style) const = 0;
    virtual Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                                const GraphicsLight* light) const = 0;
    virtual const GraphicsTexture* GetTexture(int pass, const Name& style) const = 0;
    virtual float GetOpacity(int pass, const Name& style) const = 0;
    virtual bool GetCastsShadows() const = 0;
    virtual void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                            const GraphicsSceneRenderer& renderer) = 0;
    virtual void LogInfo() const = 0;
    virtual ~GraphicsRenderable() = default;
};

} // namespace GAME
