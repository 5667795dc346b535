/*
 * Implements a shader resource that tags itself with the shader resource type and reports success
 * without reading the data it is handed.
 */
#include "Engine/Scene/GraphicsShader2.h"

namespace GAME {

GraphicsShader2::GraphicsShader2(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeShader)
{
}

GraphicsShader2::~GraphicsShader2() { Destroy(); }

Resource::InitResult GraphicsShader2::Initialize(const void* /*data*/, int /*size*/) { return InitResultSuccess; }

void GraphicsShader2::Destroy() {}

} // namespace GAME
