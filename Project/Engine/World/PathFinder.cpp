#include "Engine/World/PathFinder.h"

#include <algorithm>
#include <cmath>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/PathFinding/PathMesh.h"

namespace GAME {

PathFinder::~PathFinder()
{
    TraceEngineCall("PathFinder::~PathFinder");
}

void PathFinder::AddMesh(PathMesh* mesh)
{
    if (mesh != nullptr && mesh->HasMesh() && !HasMesh(mesh))
        meshes.push_back(mesh);
}

void PathFinder::RemoveMesh(PathMesh* mesh)
{
    meshes.erase(std::remove(meshes.begin(), meshes.end(), mesh), meshes.end());
}

bool PathFinder::HasMesh(const PathMesh* mesh) const
{
    return std::find(meshes.begin(), meshes.end(), mesh) != meshes.end();
}

void PathFinder::RemoveInvalidFaces(std::vector<PathFace>& faces)
{
    auto valid = [](const PathFace& face) {
        for (const Vec3& corner : face.corners)
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
                return false;
        const Vec3& a = face.corners[0];
        const Vec3& b = face.corners[1];
        const Vec3& c = face.corners[2];
        if (a == b || b == c || c == a)
            return false;
        const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        return area != 0.0f;
    };
    std::vector<int32_t> renumber(faces.size(), -1);
    std::vector<PathFace> kept;
    kept.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (valid(faces[i]))
        {
            renumber[i] = static_cast<int32_t>(kept.size());
            kept.push_back(faces[i]);
        }
    for (PathFace& face : kept)
        for (int32_t& neighbour : face.neighbours)
            neighbour = neighbour >= 0 && static_cast<std::size_t>(neighbour) < renumber.size() ? renumber[neighbour] : -1;
    faces = std::move(kept);
}

} // namespace GAME
