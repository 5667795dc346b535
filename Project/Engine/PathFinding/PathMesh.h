#pragma once

#include <vector>

#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/OBBox.h"
#include "Engine/PathFinding/PathFace.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// A level's walkable surface as the path-finding library knows it. Until path
// meshes are built it behaves as without a library: it holds no mesh, builds
// none from faces and loads none.
class PathMesh
{
public:
    PathMesh() = default;
    virtual ~PathMesh() = default;

    PathMesh(const PathMesh&) = delete;
    PathMesh& operator=(const PathMesh&) = delete;

    bool HasMesh() const { return false; }
    // Keeps the build box; no mesh is made without the library.
    bool CreateFromFaces(const std::vector<PathFace>& faces, const std::vector<OBBox>& boxes, const IntSpaceBox& box,
                         const std::vector<RegionId>& regions);
    void Save(BinaryWriter& writer) const;
    // False: there is no library to read a mesh into.
    bool Load(BinaryReader& reader);
    void Clear() { box = IntSpaceBox(); }
    const IntSpaceBox& GetBox() const { return box; }

private:
    IntSpaceBox box;
};

} // namespace GAME
