#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/Vec3.h"
#include "Engine/PathFinding/PathFace.h"

namespace GAME {

class PathMeshErrorBuffer;
class Region;

// The editor's path-mesh builder. Meshes are built by the level now, so all
// that is left is the unit conversion and an empty token buffer.
class PathMeshCompiler
{
public:
    PathMeshCompiler() = default;
    ~PathMeshCompiler();

    PathMeshCompiler(const PathMeshCompiler&) = delete;
    PathMeshCompiler& operator=(const PathMeshCompiler&) = delete;

    void SetTerrainRegionHint(int region) { terrainRegionHint = region; }
    int GetTerrainRegionHint() const { return terrainRegionHint; }
    const char* GetTokBuffer() const { return tokBuffer; }
    uint32_t GetTokBufferLength() const { return tokBufferLength; }

    // The library point (x, y, z = mesh x, z, y in hundredths, rounded) of a
    // point in mesh coordinates.
    static void LocalToPathEngine(const Vec3& point, long* libraryPoint);

    // Kept for the editor; they do nothing.
    void CreateNavigationMesh(const std::vector<Region*>& regions, const IntSpaceBox& box);
    void DryRun();
    void BuildPathMeshBuffer(const std::vector<PathFace>& faces);
    void CheckFaceListAgainstImpassable(const std::vector<PathFace>& faces, PathMeshErrorBuffer& errors);
    // False: no face is checked.
    bool CheckFaceAgainstImpassable(const PathFace& face) const;

private:
    int terrainRegionHint = -1;
    char* tokBuffer = nullptr;
    uint32_t tokBufferLength = 0;
};

} // namespace GAME
