#pragma once

#include <vector>

#include "Engine/Math/Vec3.h"
#include "Engine/PathFinding/PathEngineInterface.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class PathMesh;
class Region;

// One piece of a path: a library path on a mesh, or a straight line inside a
// region. A piece whose mesh went away has neither and is skipped.
struct PathSegment
{
    PathMesh* mesh = nullptr;
    iPath* path = nullptr;
    Region* region = nullptr;
    Vec3 start;
    Vec3 end;
};

// A chain of segments from a start to a goal that a character follows by
// distance. Registered with every mesh it uses, so a mesh that is cleared can
// tell it.
class Path
{
public:
    // One mesh segment (the path takes the library path over).
    Path(iShape* shape, iPath* path, PathMesh* mesh);
    // One straight segment when both positions share a region.
    Path(iShape* shape, const WorldVec3& from, const WorldVec3& to, PathMesh* mesh);
    virtual ~Path();

    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Nothing unless both positions have the same region.
    void AddSegment(const WorldVec3& from, const WorldVec3& to);
    // Moves every segment of `other` to the end of this path, deletes it and
    // nulls the pointer.
    void Append(Path*& other);

    // Returns how far was left to go when the path ended or stopped.
    float Advance(float distance, WorldVec3& position, Vec3& direction);
    float GetLength() const;
    WorldVec3 GetStart() const;
    WorldVec3 GetEnd() const;
    void Clear();
    void OnMeshDeleted(PathMesh* mesh);
    // Posts every segment as lines to the debug queue: a mesh segment point to
    // point, a straight one start to end.
    void DebugRender() const;

    int GetNumSegments() const { return static_cast<int>(segments.size()); }
    const PathSegment& GetSegment(int index) const { return segments[static_cast<size_t>(index)]; }
    int GetCurrentSegment() const { return current; }

private:
    void AddSegment(PathMesh* mesh, iPath* path);
    void SetCurrentSegment(int index);
    void PlaceAgent();
    float AdvanceMeshSegment(PathSegment& segment, float distance, WorldVec3& position, Vec3& direction);
    float AdvanceStraightSegment(PathSegment& segment, float distance, WorldVec3& position, Vec3& direction);
    void DestroyAgent();

    iAgent* agent = nullptr;
    iShape* shape = nullptr;
    std::vector<PathSegment> segments;
    int current = -1;
};

} // namespace GAME
