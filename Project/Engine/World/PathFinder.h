#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Singleton.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"
#include "Engine/PathFinding/PathEngineInterface.h"
#include "Engine/PathFinding/PathFace.h"
#include "Engine/PathFinding/PathMeshService.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Path;
class PathMesh;
class Portal;
class Region;
struct PathFinderCore;

// A dynamic obstacle as the path finder keeps it: one agent per path mesh it
// stands in. A sphere obstacle has a radius above 0 and a box around it.
struct PathObstacle
{
    static constexpr int kMaxAgents = 8;

    Region* region = nullptr;
    OBBox box;
    Sphere sphere;
    iAgent* agents[kMaxAgents] = {};
    int numAgents = 0;
};

// The engine's one path-finding service over the path-finding module: the
// three agent shapes, an index of the loaded levels' path meshes, the portals
// between regions and the dynamic obstacles. Without the module every mesh
// stays empty and every query finds nothing.
//
// Meshes are built or loaded on the loading thread before they are added, and
// added and removed on the main thread; queries take the path-finder lock.
// Library meshes are destroyed on a background thread.
class PathFinder : public Singleton<PathFinder>, public PathMeshService
{
public:
    static constexpr int kNumShapes = 3;

    // A new path the caller owns, or null.
    Path* FindPath(int shape, const WorldVec3& from, const WorldVec3& to, const Vec3& startDirection,
                   float sectionLength, float turnRatio1, float turnRatio2, float goalSearchRange, unsigned maxChecks);
    // No region when no point is found.
    WorldVec3 GetFurthestPoint(int shape, const WorldVec3& from, const WorldVec3& to);
    // True when no path mesh has floor right under the point (within 2 units
    // up or down).
    bool TestPointCollide(const WorldVec3& position);
    // Free points around the centre, one per distance, each kept clear by a
    // square of half width max(distance, 0.5) until the fill data is cleared.
    bool FillPointSet(const WorldVec3& centre, const std::vector<float>& distances, std::vector<WorldVec3>& points,
                      bool clearAfter);
    void ClearFillData();
    const std::vector<iAgent*>& GetFillAgents() const;

    // Null for a null region. The obstacle belongs to the caller but is
    // destroyed through DestroyObstacle.
    PathObstacle* CreateObstacle(Region* region, const OBBox& box);
    PathObstacle* CreateObstacle(Region* region, const Sphere& sphere);
    // Leaves an obstacle the finder does not know, and its pointer, alone.
    void DestroyObstacle(PathObstacle*& obstacle);

    // A mesh that holds nothing is not registered; registering twice keeps one.
    void AddMesh(PathMesh* mesh);
    void RemoveMesh(PathMesh* mesh);
    bool HasMesh(const PathMesh* mesh) const;
    void AddPortal(Portal* portal);
    void RemovePortal(Portal* portal);
    // Drops faces the library cannot take: a corner that is not finite, or no
    // area seen from above in whole library units. Neighbour indexes are
    // renumbered; links to dropped faces become -1.
    static void RemoveInvalidFaces(std::vector<PathFace>& faces);

    // 0 up to 0.6, 1 up to 1.1, 2 above.
    static int GetShapeIndexFromExtents(float extent);
    // Null for an index out of range or without the module.
    iShape* GetAgentShape(int index) const override;
    iPathEngine* GetPathEngine() const override;
    // Queues a library mesh for the deletion thread; null is ignored.
    void BackgroundDeleteMesh(iMesh* mesh) override;

    void EnableDebugging(bool enable);
    bool IsDebuggingEnabled() const override;
    // Counts the finders made in the process: a library mesh lives only as long
    // as the finder whose module made it.
    static int GetGeneration();
    int GetModuleGeneration() const override { return GetGeneration(); }

    // Asks the module to delete all its objects and empties the portal list.
    // First every path mesh, path, obstacle and fill that holds module objects
    // lets go of them (meshes end up empty, paths stop on their mesh
    // segments, obstacles lose their agents but stay known and are placed in
    // meshes added later), and the meshes waiting for the deletion thread are
    // dropped; the agent shapes are made anew after. For the main thread while
    // no level loads.
    void Clean();
    // Every path mesh holding a library mesh of this finder's module,
    // registered or not, so that Clean and the finder's end reach them.
    void TrackMesh(PathMesh* mesh) override;
    void UntrackMesh(PathMesh* mesh) override;

    // 2 first, then 3, 4 ...
    int GetUniqueIndex();

private:
    friend class Singleton<PathFinder>;

    PathFinder();
    ~PathFinder();

    std::unique_ptr<PathFinderCore> core;
};

} // namespace GAME
