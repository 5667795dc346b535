#pragma once

#include <string>
#include <vector>

#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/OBBox.h"
#include "Engine/PathFinding/PathEngineInterface.h"
#include "Engine/PathFinding/PathFace.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Path;
class Portal;
class Region;
class World;
class PathMeshHeightCallback;

// A level's walkable surface as the path-finding library knows it, in its own
// coordinates: world coordinates minus the box's minimum corner. Without the
// library it holds no mesh, so every lookup misses and queries find nothing.
//
// Built or loaded on the level-loading thread before the path finder knows it;
// queried under the path finder's lock once registered.
class PathMesh
{
public:
    static constexpr float kScale = 0.01f;

    PathMesh() = default;
    virtual ~PathMesh();

    PathMesh(const PathMesh&) = delete;
    PathMesh& operator=(const PathMesh&) = delete;

    bool HasMesh() const { return mesh != nullptr; }
    // The world whose regions the mesh's region ids name; the current world
    // when none is set.
    void SetWorld(World* newWorld) { world = newWorld; }

    // False, leaving the mesh empty, without faces, without the library, or
    // when the library refuses the faces.
    bool CreateFromFaces(const std::vector<PathFace>& faces, const std::vector<OBBox>& boxes, const IntSpaceBox& box,
                         const std::vector<Region*>& regions);
    // The "PTH" file; writes nothing for an empty mesh.
    void Save(BinaryWriter& writer) const;
    // True when a mesh was read. Anything that does not fit, a region the
    // world does not have or a shape chunk before the ground fails and leaves
    // the mesh empty.
    bool Load(BinaryReader& reader);
    // Tells the registered paths the mesh is gone and hands the library mesh
    // to the path finder's deletion thread.
    void Clear();
    // The module deleted the library mesh and everything on it: forgets them
    // (the paths are told) without handing anything to the deletion thread.
    void OnLibraryDeleted();
    const IntSpaceBox& GetBox() const { return box; }
    const std::vector<RegionId>& GetRegionIds() const { return regionIds; }

    // ---- Conversions -------------------------------------------------------------------
    // (+inf, +inf, +inf) for a position without a region.
    Vec3 ToMesh(const WorldVec3& position) const;
    static void ToLibrary(const Vec3& meshPoint, int32_t point[3]);
    Vec3 ToMesh(const PathEnginePosition& position) const;
    // The region named by the face's user data; without one the coordinates
    // stay mesh coordinates.
    WorldVec3 ToWorld(const PathEnginePosition& position) const;

    // ---- Queries -----------------------------------------------------------------------
    // The exact lookup 3 units above the point, then widening vertical ranges.
    PathEnginePosition PositionNear(const Vec3& meshPoint, float horizontalRange, float verticalRange) const;
    bool HoldsPosition(const WorldVec3& position) const;
    // On a hit the position becomes the one on the mesh (region included).
    bool PutPositionOnGround(WorldVec3& position, float verticalRange) const;
    // A new path the caller owns, or null; startShift receives how far the
    // start was moved to land on the mesh.
    Path* FindPath(iShape* shape, const WorldVec3& from, const WorldVec3& to, const Vec3& startDirection,
                   float sectionLength, float turnRatio1, float turnRatio2, float goalSearchRange, unsigned maxChecks,
                   Vec3& startShift);
    // The furthest point along the line that the shape reaches in a straight
    // line from `from`; no region when none.
    WorldVec3 GetFurthestPoint(iShape* shape, const WorldVec3& from, const WorldVec3& to);

    // Obstacles placed into a context; null when nothing could be placed.
    iAgent* PlaceHexagonObstacle(iCollisionContext* context, const Vec3& meshCentre, float radius);
    iAgent* PlaceOutlineObstacle(iCollisionContext* context, const OBBox& meshBox);
    // Made on first need, kept until the mesh is cleared; null without a mesh.
    iCollisionContext* GetCollisionContext();
    iMesh* GetLibraryMesh() const { return mesh; }

    void RegisterPath(Path* path);
    void UnregisterPath(Path* path);
    void AddPortal(Portal* portal);
    void RemovePortal(Portal* portal);
    const std::vector<Portal*>& GetPortals() const { return portals; }

    // With the finder's debugging on, posts every face's edges to the debug
    // queue (white on outer edges, blue where faces meet, faint outside the
    // region of note), lifted by the one offset that puts the first corner on
    // the floor, then the outline of every agent of the collision context.
    void DebugRender() const;

    // The text the library reads the faces from (exposed for tests).
    static std::string MakeMeshText(const std::vector<PathFace>& faces, std::vector<bool>& terrainRegions);

private:
    void Release(bool handOver);
    World* GetWorld() const;
    Region* FindRegion(int32_t index) const;
    void InstallHeightCallbacks(const std::vector<bool>& terrainRegions);

    iPathEngine* engine = nullptr;
    iMesh* mesh = nullptr;
    IntSpaceBox box;
    std::vector<RegionId> regionIds;
    std::vector<PathMeshHeightCallback*> heightCallbacks;
    iCollisionContext* context = nullptr;
    std::vector<Path*> paths;
    std::vector<Portal*> portals;
    World* world = nullptr;
    // The finder generation whose module made the mesh.
    int generation = -1;
};

} // namespace GAME
