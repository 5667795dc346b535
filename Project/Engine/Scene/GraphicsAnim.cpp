/*
 * An animation resource that reads nothing on loading: Initialize ignores its data and reports
 * success, and Destroy has nothing to free.
 */
#include "Engine/Scene/GraphicsAnim.h"

namespace GAME {

GraphicsAnim::GraphicsAnim(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeAnimation)
{
}

GraphicsAnim::~GraphicsAnim() { Destroy(); }

Resource::InitResult GraphicsAnim::Initialize(const void* /*data*/, int /*size*/) { return InitResultSuccess; }

void GraphicsAnim::Destroy() {}

} // namespace GAME
