/*
 * Gives a model its resource shell, its collision mesh and its bone lookup. Initialising as a
 * resource reads nothing; the collision mesh arrives separately through LoadPhysicsMesh.
 */
#include "Engine/Scene/GraphicsMesh.h"

#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Scene/SkeletalPose.h"

namespace GAME {

GraphicsMesh::GraphicsMesh(const std::string& fileName) : GraphicsMesh(nullptr, fileName) {}

GraphicsMesh::GraphicsMesh(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeMesh)
{
}

GraphicsMesh::~GraphicsMesh() { Destroy(); }

Resource::InitResult GraphicsMesh::Initialize(const void* /*data*/, int /*size*/) { return InitResultSuccess; }

void GraphicsMesh::Destroy() {}

bool GraphicsMesh::LoadPhysicsMesh(const void* data, std::size_t size)
{
    // Reading into a fresh object means the old collision mesh is replaced only by a complete one.
    // Bad data drops the old one too.
    auto mesh = std::make_unique<PhysicsMesh>();
    if (!mesh->Initialize(data, size))
    {
        physicsMesh.reset();
        return false;
    }
    physicsMesh = std::move(mesh);
    return true;
}

Coords GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, const Name& bone) const
{
    const Coords* coords = pose.GetBoneCoords(bone);
    return coords != nullptr ? *coords : Coords();
}

} // namespace GAME
