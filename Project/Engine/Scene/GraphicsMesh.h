#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Physics/RagDollDescription.h"

namespace GAME {

class Name;
class PhysicsMesh;
class SkeletalPose;

// A model: so far its name, bounds, collision mesh and the description data
// its rag doll is built from, filled in memory until meshes are read from
// files.
class GraphicsMesh
{
public:
    // The description data of a mesh, in file order.
    struct MIFData
    {
        std::vector<RigidBodyDescription> rigidBodies;
        std::vector<JointDescription> joints;
    };

    explicit GraphicsMesh(const std::string& fileName = std::string());
    virtual ~GraphicsMesh();

    GraphicsMesh(const GraphicsMesh&) = delete;
    GraphicsMesh& operator=(const GraphicsMesh&) = delete;

    const std::string& GetFileName() const { return fileName; }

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
    std::string fileName;
    ABBox bounds;
    std::unique_ptr<PhysicsMesh> physicsMesh;
    MIFData mifData;
};

} // namespace GAME
