#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Render/RenderablePass.h"

namespace GAME {

class RenderTexture;

// A renderable with scripted passes that draws nothing: each RenderPass is
// recorded, with the style, the pass record and the light parameters the
// renderer had set on the pass's shader, into a log that several renderables
// may share (so that the order across them shows).
class RecordingRenderable : public GraphicsRenderable
{
public:
    struct ScriptedPass
    {
        int sortOrder = 0;
        GraphicsShader2* shader = nullptr;
        const GraphicsTexture* texture = nullptr;
        float opacity = 1.0f;
        // The shader style the pass asks for; empty means the style drawn.
        std::string shaderStyle;
    };

    struct Recorded
    {
        std::string label;
        Name style;
        RenderablePass pass;
        // The shader's parameters when drawn; hasLight tells whether
        // "lightColor" was set.
        bool hasLight = false;
        float lightColor[3] = {0, 0, 0};
        float lightDirection[3] = {0, 0, 0};
        float lightPosition[3] = {0, 0, 0};
        const RenderTexture* shadowTexture = nullptr;
        const RenderTexture* alphaMaskTexture = nullptr;
        const RenderTexture* depthLookupTexture = nullptr;
        float shadowBluriness = -1.0f;
        float alphaMaskFactor = -1.0f;
        int nesting = 0;
    };

    RecordingRenderable(std::string label, std::vector<Recorded>* log, const ABBox& box = ABBox(Vec3(), Vec3(1, 1, 1)))
        : label(std::move(label)), log(log), box(box)
    {
    }

    std::vector<ScriptedPass> passes;
    // The styles it has passes for; empty means every style.
    std::vector<Name> styles;
    bool castsShadows = false;
    // The lights GetShaderStyle was asked with, oldest first.
    mutable std::vector<const GraphicsLight*> lightsAsked;

    void SetBox(const ABBox& value) { box = value; }

    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override { return box; }
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int pass, const Name& style) const override;
    float GetOpacity(int pass, const Name& style) const override;
    bool GetCastsShadows() const override { return castsShadows; }
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override { ++logInfoCalls; }

    mutable int logInfoCalls = 0;

private:
    const ScriptedPass* At(int pass) const;

    std::string label;
    std::vector<Recorded>* log;
    ABBox box;
};

// The labels of a log, oldest first.
std::vector<std::string> LabelsOf(const std::vector<RecordingRenderable::Recorded>& log);

} // namespace GAME
