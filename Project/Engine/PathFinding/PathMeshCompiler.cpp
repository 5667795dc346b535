/*
 * Converts mesh points to library units through PathMesh::ToLibrary; the build and check calls the
 * editor makes leave their arguments and this object untouched.
 */
#include "Engine/PathFinding/PathMeshCompiler.h"

#include "Engine/PathFinding/PathMesh.h"

namespace GAME {

PathMeshCompiler::~PathMeshCompiler()
{
    delete[] tokBuffer;
}

void PathMeshCompiler::LocalToPathEngine(const Vec3& point, long* libraryPoint)
{
    // A null output is tested before converting, so such a call does nothing.
    if (libraryPoint == nullptr)
        return;
    int32_t converted[3];
    PathMesh::ToLibrary(point, converted);
    // Copied one by one because ToLibrary fills int32_t values and long may be wider.
    for (int i = 0; i < 3; ++i)
        libraryPoint[i] = converted[i];
}

void PathMeshCompiler::CreateNavigationMesh(const std::vector<Region*>& /*regions*/, const IntSpaceBox& /*box*/) {}

void PathMeshCompiler::DryRun() {}

void PathMeshCompiler::BuildPathMeshBuffer(const std::vector<PathFace>& /*faces*/) {}

void PathMeshCompiler::CheckFaceListAgainstImpassable(const std::vector<PathFace>& /*faces*/,
                                                      PathMeshErrorBuffer& /*errors*/)
{
}

bool PathMeshCompiler::CheckFaceAgainstImpassable(const PathFace& /*face*/) const
{
    return false;
}

} // namespace GAME
