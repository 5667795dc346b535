#pragma once

#include <memory>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Physics/RagDollDescription.h"

namespace GAME {

class Actor;
class GraphicsMesh;
class SkeletalPose;

// A leg of three bones lying along x at height 1 (hip (0, 1, 0), knee
// (1, 1, 0), foot (2, 1, 0)), described for a rag doll: a thigh body from hip
// to knee whose impacts may sound, a shin body from knee to foot carrying a
// fused toe at (0.5, 0, 0.2) from its middle, and no joints.
struct LegMesh
{
    static const Name& Hip();
    static const Name& Knee();
    static const Name& Foot();
    static const Name& Toe();

    static SkeletalPose Pose();
    // A body between two bones of the pose, described as the mesh tools do.
    static RigidBodyDescription Body(const Name& parent, const Name& child, bool fallSound);
    static std::unique_ptr<GraphicsMesh> Create(const char* fileName = "creatures/leg.msh");
};

// Shows the mesh on the actor, scaled and posed, its instance placed where
// the actor stands.
void DescribeActor(Actor& actor, const GraphicsMesh& mesh, const SkeletalPose& pose, const Vec3& scale,
                   const Coords& placement);

} // namespace GAME
