#pragma once

#include "Engine/Render/GraphicsRenderable.h"

namespace GAME {

// A renderable drawn in one pass with one shader and one texture, at a fixed
// sort order, in the style it is asked for, fully opaque to the queue and
// casting no shadow. Derived classes load `shader` and `texture`, give the
// pass's box and draw it.
class OnePassRenderable : public GraphicsRenderable
{
public:
    explicit OnePassRenderable(int sortOrder) : passSortOrder(sortOrder) {}

    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int pass, const Name& style) const override;
    float GetOpacity(int pass, const Name& style) const override;
    bool GetCastsShadows() const override;

protected:
    GraphicsShader2* shader = nullptr;
    const GraphicsTexture* texture = nullptr;

private:
    int passSortOrder;
};

} // namespace GAME
