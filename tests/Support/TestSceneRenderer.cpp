/*
 * Stores the nesting level at the call, since it can change afterwards.
 */
#include "Support/TestSceneRenderer.h"

#include "Engine/Graphics/GraphicsShader2.h"

namespace GAME {

void TestSceneRenderer::SetShaderParameters(GraphicsCanvas& /*canvas*/, GraphicsShader2& shader)
{
    begun.push_back({&shader, shader.GetNestingLevel()});
}

} // namespace GAME
