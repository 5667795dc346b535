/*
 * Answers per-pass queries from stored members and constants without looking at the pass index, so
 * an index other than 0 gets the same answers as pass 0.
 */
#include "Engine/Render/OnePassRenderable.h"

namespace GAME {

int OnePassRenderable::GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    return 1;
}

int OnePassRenderable::GetRenderPassSortOrder(int /*pass*/, const Name& /*style*/,
                                              RenderGenerationId /*generation*/) const
{
    return passSortOrder;
}

// Null until a derived class sets the member; no check is made here.
GraphicsShader2* OnePassRenderable::GetShader2(int /*pass*/, const Name& /*style*/) const
{
    return shader;
}

// Neither light nor generation has any influence: the style asked for comes straight back.
Name OnePassRenderable::GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                                       const GraphicsLight* /*light*/) const
{
    return style;
}

const GraphicsTexture* OnePassRenderable::GetTexture(int /*pass*/, const Name& /*style*/) const
{
    return texture;
}

float OnePassRenderable::GetOpacity(int /*pass*/, const Name& /*style*/) const
{
    return 1.0f;
}

bool OnePassRenderable::GetCastsShadows() const
{
    return false;
}

} // namespace GAME
