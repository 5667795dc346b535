#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Physics/RagDollDescription.h"
#include "Engine/Scene/Resource.h"

namespace GAME {

class Name;
class PhysicsMesh;
class SkeletalPose;

// A model, shared through the graphics engine's mesh manager: so far its
// name, bounds, collision mesh and the description data its rag doll is built
// from, filled in memory until meshes are read from files (it loads as empty
// until then).
class GraphicsMesh : public Resource
{
public:
    // The description data of a mesh, in file order.
    struct MIFData
    {
        std::vector<RigidBodyDescription> rigidBodies;
        std::vector<JointDescription> joints;
    };

    // Without a manager: a mesh built in memory.
    explicit GraphicsMesh(const std::string& fileName = std::string());
    GraphicsMesh(BaseResourceManager* manager, const std::string& fileName);
    ~GraphicsMesh() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;

    const ABBox& GetBoundingBox() const { return bounds; }
    void SetBoundingBox(const ABBox& box) { bounds = box; }

    // The collision mesh; null when the mesh has none.
    const PhysicsMesh* GetPhysicsMesh() const { return physicsMesh.get(); }
    // Reads a collision mesh from its data; false (and no collision mesh)
    // when the data is not a valid physics mesh.
    bool LoadPhysicsMesh(const void* data, std::size_t size);

    const MIFData& GetMIFData() const { return mifData; }
    MIFData& GetMIFData() { return mifData; }

    // The object-space placement of a bone in a pose; the identity when the
    // pose does not hold it. Poses hold object-space placements so far: the
    // skeleton's hierarchy comes with the mesh files.
    Coords GetAbsCoords(const SkeletalPose& pose, const Name& bone) const;

private:
    ABBox bounds;
    std::unique_ptr<PhysicsMesh> physicsMesh;
    MIFData mifData;
};

} // namespace GAME
