/*
 * Implements a texture resource that keeps the pixel size given at construction. Initialize
 * succeeds without reading its data, so loading never changes that size.
 */
#include "Engine/Scene/GraphicsTexture.h"

namespace GAME {

GraphicsTexture::GraphicsTexture(BaseResourceManager* manager, const std::string& fileName, unsigned width,
                                 unsigned height)
    : Resource(manager, fileName, ResourceTypeTexture), width(width), height(height)
{
}

GraphicsTexture::~GraphicsTexture() { Destroy(); }

Resource::InitResult GraphicsTexture::Initialize(const void* /*data*/, int /*size*/) { return InitResultSuccess; }

void GraphicsTexture::Destroy() {}

} // namespace GAME
