// The mesh reader: untrusted bytes either fail and leave an empty mesh, or
// give a mesh whose every index, range and bone link lies within what it
// points into, so posing and drawing it read nothing outside its arrays.
#include "FuzzSupport.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/SkeletalPose.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    GraphicsMesh mesh("fuzz.msh");
    const Resource::InitResult result = mesh.Initialize(data, static_cast<int>(size));
    FUZZ_CHECK(result == Resource::InitResultSuccess || result == Resource::InitResultPartialSuccess ||
               result == Resource::InitResultFailed);
    if (result == Resource::InitResultFailed) {
        FUZZ_CHECK(mesh.GetNumBones() == 0 && mesh.GetNumFaceSets() == 0 && mesh.GetNumMaterials() == 0);
        return 0;
    }
    const uint32_t bones = mesh.GetNumBones();
    FUZZ_CHECK(mesh.GetNumSections() >= 1);
    for (uint32_t i = 0; i < mesh.GetNumFaceSets(); ++i) {
        const GraphicsMesh::FaceSet& set = mesh.GetFaceSet(static_cast<int>(i));
        FUZZ_CHECK(static_cast<uint64_t>(set.firstFace) + set.faceCount <= mesh.GetNumFaces());
        FUZZ_CHECK(set.materialIndex < mesh.GetNumMaterials());
        FUZZ_CHECK(set.sectionIndex < mesh.GetNumSections());
        for (uint32_t bone : set.palette)
            FUZZ_CHECK(bone < bones);
    }
    for (uint32_t b = 0; b < bones; ++b) {
        const GraphicsMesh::Bone& bone = mesh.GetBone(static_cast<int>(b));
        FUZZ_CHECK(bone.parent >= -1 && bone.parent < static_cast<int>(bones) && bone.parent != static_cast<int>(b));
        FUZZ_CHECK(bone.childCount == 0 || static_cast<int64_t>(bone.firstChild) + bone.childCount <= bones);
    }
    for (uint32_t i = 0; i < mesh.GetNumHitBoxes(); ++i)
        FUZZ_CHECK(mesh.GetHitBox(static_cast<int>(i)).boneIndex < static_cast<int>(bones));

    // Posing walks every bone and hit box.
    SkeletalPose pose;
    std::vector<Coords> skin(bones);
    mesh.GetAbsCoords(pose, skin.data());
    mesh.GetAbsCoords(pose, skin.data(), &mesh, pose);
    for (uint32_t i = 0; i < mesh.GetNumHitBoxes(); ++i)
        mesh.GetHitBox(i, pose);
    std::vector<Name> points;
    mesh.GetAllAttachedPoints(points);
    for (const Name& point : points) {
        Coords out;
        mesh.GetAttachedCoords(pose, point, out);
    }
    return 0;
}
