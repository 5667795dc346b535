/*
 * Makes the leg mesh and its rag doll description in memory, without a mesh file on disk. Create
 * loads the bones through LoadLeg, then attaches the two bodies that Body works out from Pose.
 * DescribeActor afterwards puts such a mesh on an actor's mesh instance.
 */
#include "Support/DescribedActor.h"

#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Writers/MshWriter.h"

namespace GAME {

const Name& LegMesh::Hip()
{
    // Made at the first call rather than at program start, so it does not depend on the order in
    // which static objects are set up.
    static const Name name = Name::Create("hip");
    return name;
}

const Name& LegMesh::Knee()
{
    static const Name name = Name::Create("knee");
    return name;
}

const Name& LegMesh::Foot()
{
    static const Name name = Name::Create("foot");
    return name;
}

const Name& LegMesh::Toe()
{
    static const Name name = Name::Create("toe");
    return name;
}

SkeletalPose LegMesh::Pose()
{
    SkeletalPose pose;
    pose.SetBoneCoords(Hip(), Coords::FromOrigin(Vec3(0.0f, 1.0f, 0.0f)));
    pose.SetBoneCoords(Knee(), Coords::FromOrigin(Vec3(1.0f, 1.0f, 0.0f)));
    pose.SetBoneCoords(Foot(), Coords::FromOrigin(Vec3(2.0f, 1.0f, 0.0f)));
    return pose;
}

namespace {

// Every bone a root at the model's origin, so a bone's posed placement is the
// pose's own.
void LoadLeg(GraphicsMesh& mesh)
{
    MshMesh file;
    for (const char* bone : {"hip", "knee", "foot", "toe"})
        file.bones.push_back(MshBone{bone, 0, 0, Coords()});
    // The box runs along x from the hip at 0 to the foot at 2, and reaches half a unit around the
    // bones' height of 1.
    file.hasBounds = true;
    file.boundsMin = Vec3(0.0f, 0.5f, -0.5f);
    file.boundsMax = Vec3(2.0f, 1.5f, 0.5f);
    const std::vector<uint8_t> bytes = WriteMsh(file, 10);
    mesh.Initialize(bytes.data(), static_cast<int>(bytes.size()));
    // Loaded by hand, as the loader would have.
    mesh.SetLoadedState(Resource::LoadStateLoaded);
}

} // namespace

RigidBodyDescription LegMesh::Body(const Name& parent, const Name& child, bool fallSound)
{
    // Init needs a mesh with the leg's bones, so a throwaway one is loaded here. That lets Body be
    // called without a mesh from Create, and lets Create call it while its own mesh has no bodies
    // yet.
    GraphicsMesh unposed;
    LoadLeg(unposed);
    RigidBodyDescription description;
    description.parentName = parent;
    description.childName = child;
    Coords placement;
    description.Init(Coords(), unposed, Pose(), placement);
    description.playFallSound = fallSound;
    return description;
}

std::unique_ptr<GraphicsMesh> LegMesh::Create(const char* fileName)
{
    auto mesh = std::make_unique<GraphicsMesh>(fileName);
    LoadLeg(*mesh);
    RigidBodyDescription shin = Body(Knee(), Foot(), false);
    // Pose gives the toe no coordinates, so this offset from the shin body is what places it.
    shin.fusedBones.push_back(FusedBone{Toe(), Coords::FromOrigin(Vec3(0.5f, 0.0f, 0.2f)), "toe"});
    // The thigh is body 0 and the shin body 1. They are added after loading because LoadLeg's file
    // holds only bones and bounds.
    mesh->GetMIFData().rigidBodies = {Body(Hip(), Knee(), true), shin};
    return mesh;
}

void DescribeActor(Actor& actor, const GraphicsMesh& mesh, const SkeletalPose& pose, const Vec3& scale,
                   const Coords& placement)
{
    GraphicsMeshInstance* instance = actor.GetMeshInstance();
    // The mesh is passed by address and stays the caller's, so it should outlive its use by the
    // actor.
    instance->SetMesh(&mesh);
    instance->SetScale(scale);
    instance->SetObjectToRegionCoords(placement);
    instance->SetPoseFromObjectSpace(pose);
}

} // namespace GAME
