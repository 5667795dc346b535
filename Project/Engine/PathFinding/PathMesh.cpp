#include "Engine/PathFinding/PathMesh.h"

namespace GAME {

bool PathMesh::CreateFromFaces(const std::vector<PathFace>& /*faces*/, const std::vector<OBBox>& /*boxes*/,
                               const IntSpaceBox& buildBox, const std::vector<RegionId>& /*regions*/)
{
    box = buildBox;
    return false;
}

void PathMesh::Save(BinaryWriter& /*writer*/) const {}

bool PathMesh::Load(BinaryReader& /*reader*/)
{
    return false;
}

} // namespace GAME
