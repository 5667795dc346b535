/*
 * Makes a font a managed resource that ignores the data it is given: initialising always succeeds
 * and destroying releases nothing.
 */
#include "Engine/Scene/GraphicsFont.h"

namespace GAME {

GraphicsFont::GraphicsFont(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeFont)
{
}

GraphicsFont::~GraphicsFont() { Destroy(); }

Resource::InitResult GraphicsFont::Initialize(const void* /*data*/, int /*size*/) { return InitResultSuccess; }

void GraphicsFont::Destroy() {}

} // namespace GAME
