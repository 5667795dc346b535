/*
 * Builds, loads, saves and queries a walkable triangle mesh that lives in the path-finding module.
 * CreateFromFaces turns faces into XML text, while Load reads back what Save wrote; both then
 * install the terrain height callbacks and see to the preprocess of the agent shapes. A query
 * takes a region position into mesh space, whose origin is the box's minimum corner, and on into
 * library units; the answer returns through the region index stored on the face. The box, region
 * list and module generation therefore belong to one mesh and change with it. Paths register here
 * and are told before the mesh goes.
 */
#include "Engine/PathFinding/PathMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Vec2.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/PathFinding/PathMeshService.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

constexpr uint8_t kFileVersion = 4;
constexpr uint32_t kChunkGround = 1;
constexpr uint32_t kChunkCollision = 2;
constexpr uint32_t kChunkPathfind = 3;
constexpr int kShapeCount = 3;
// Far enough to stand for "nowhere" while staying clear of int overflow.
constexpr double kLibraryLimit = 1073741824.0;

// Adds a half and truncates toward zero, so 1.0 gives 100 but -1.0 gives -99. A value that is not
// finite becomes the limit, which is how a position without a region ends up far off the mesh.
int32_t ToUnits(float value)
{
    const double v = std::trunc(static_cast<double>(value) / static_cast<double>(PathMesh::kScale) + 0.5);
    if (!std::isfinite(v))
        return v < 0 ? static_cast<int32_t>(-kLibraryLimit) : static_cast<int32_t>(kLibraryLimit);
    return static_cast<int32_t>(std::clamp(v, -kLibraryLimit, kLibraryLimit));
}

// Rounds the same way on both sides of zero, unlike ToUnits: 1.0 gives 100 and -1.0 gives -100.
// Obstacle outlines need this, as their points lie on both sides of their origin. A value that is
// not finite becomes 0.
int32_t FloorUnits(float value)
{
    const double v = std::floor(static_cast<double>(value) / static_cast<double>(PathMesh::kScale) + 0.5);
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -kLibraryLimit, kLibraryLimit));
}

// Drops the fraction without rounding, so a search never reaches further than asked: 0.019 gives
// 1. An infinite range becomes 0, not the limit.
int32_t TruncRange(float value)
{
    const double v = std::trunc(static_cast<double>(value) / static_cast<double>(PathMesh::kScale));
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -kLibraryLimit, kLibraryLimit));
}

// Subtracts in 64 bits, since two int coordinates far apart can differ by more than an int holds,
// and only then goes to float.
Vec3 Difference(const IntVec3& a, const IntVec3& b)
{
    return Vec3(static_cast<float>(int64_t{a.x} - b.x), static_cast<float>(int64_t{a.y} - b.y),
                static_cast<float>(int64_t{a.z} - b.z));
}

// Half extents at or above 0 and both corners within the int range, so that
// the mesh origin can be worked out.
bool BoxFits(const IntSpaceBox& box)
{
    const IntVec3& c = box.centre;
    const IntVec3& h = box.halfExtents;
    for (const auto& [centre, half] : {std::pair{c.x, h.x}, std::pair{c.y, h.y}, std::pair{c.z, h.z}})
        if (half < 0 || int64_t{centre} - half < INT32_MIN || int64_t{centre} + half > INT32_MAX)
            return false;
    return true;
}

// Lets the library write its saves straight into whatever chunk the writer has open. It only
// refers to the writer, which must outlive it.
class WriterStream : public iOutputStream
{
public:
    explicit WriterStream(BinaryWriter& writer_) : writer(writer_) {}
    virtual ~WriterStream() = default;
    void Put(const char* data, uint32_t size) override { writer.WriteBytes(data, size); }

private:
    BinaryWriter& writer;
};

// Aborts the search once its budget of calls is spent.
class CheckBudget : public iQueryCallback
{
public:
    explicit CheckBudget(unsigned budget_) : budget(budget_) {}
    virtual ~CheckBudget() = default;
    int32_t Frequency() override { return 2; }
    // Counts before comparing, so a budget of 3 aborts on the third call and budgets of 0 and 1
    // both abort on the first. With a call every 2 steps, a budget of 100 ends the search after
    // about 200 steps.
    bool Abort() override { return ++calls >= budget; }

private:
    unsigned budget;
    unsigned calls = 0;
};

// The format must hold exactly one %d. The buffer fits the longest text used here: an edge
// connection with an 11-character number takes 31 bytes with its terminator.
void Append(std::string& text, const char* format, int32_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), format, value);
    text += buffer;
}

// The library takes faces clockwise in its x, y; the others are written in
// reverse (corners 0, 2, 1).
std::array<int, 3> CornerOrder(const PathFace& face)
{
    int32_t p[3][3];
    for (int k = 0; k < 3; ++k)
        PathMesh::ToLibrary(face.corners[k], p[k]);
    // Above 0 for a clockwise face: (0,0), (0,100), (100,0) gives 100 * 100 - 0 = 10000 and keeps
    // its order, while swapping the last two corners gives -10000 and is reversed. A face without
    // area gives 0 and keeps its order.
    const int64_t turn = (int64_t{p[1][1]} - p[0][1]) * (int64_t{p[2][0]} - p[0][0]) -
                         (int64_t{p[2][1]} - p[0][1]) * (int64_t{p[1][0]} - p[0][0]);
    return turn < 0 ? std::array<int, 3>{0, 2, 1} : std::array<int, 3>{0, 1, 2};
}

// Guards the use of DebugRenderManager::Get() in this code: the drawing here starts only after
// this has answered true.
bool Debugging()
{
    const PathMeshService* service = PathMeshService::FindService();
    return service != nullptr && service->IsDebuggingEnabled() && DebugRenderManager::HasInstantiated();
}

const GraphicsShader2* OverlayShader()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetOverlayShader() : nullptr;
}

void DebugBox(const WorldVec3& centre, float half, const Color& colour)
{
    if (centre.GetRegion() != nullptr)
        DebugRenderManager::Get()->RenderBox(centre.GetRegion(), ABBox(centre.GetRegionPosition(), Vec3(half, half, half)),
                                             colour);
}

} // namespace

// The terrain's height under a library point of one region, in library units.
class PathMeshHeightCallback : public iTerrainCallback
{
public:
    PathMeshHeightCallback(Region* region_, const IntVec3& origin_) : region(region_), origin(origin_) {}
    virtual ~PathMeshHeightCallback() = default;

    float GetHeightAt(int32_t x, int32_t y) override { return GetHeightAtWithPrecision(x, y, 0.0f, 0.0f); }
    float GetHeightAtWithPrecision(int32_t x, int32_t y, float fractionX, float fractionY) override
    {
        // Asked by the library while the path finder's lock is held: the
        // level, forced loaded before any query, is only read, never loaded.
        Level* level = region != nullptr ? region->GetLevel(true) : nullptr;
        const TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr;
        if (terrain == nullptr)
            return 0.0f;
        // Moves a point from the mesh origin to the region's own origin. With the mesh origin at x
        // = 100 and the region offset at 80 the shift is 20, so library x 500 is 5 in the mesh and
        // 25 in the region.
        const Vec3 shift = Difference(origin, region->GetOffsetFromWorld());
        const float h = terrain->GetHeightInterpolated(
            (static_cast<float>(x) + fractionX) * PathMesh::kScale + shift.x,
            (static_cast<float>(y) + fractionY) * PathMesh::kScale + shift.z);
        // Undoes the shift for the height, as the library expects it measured from the mesh
        // origin.
        return (h - shift.y) / PathMesh::kScale;
    }

private:
    // Not owned. The region has to outlast this callback, which Release deletes.
    Region* region;
    IntVec3 origin;
};

PathMesh::~PathMesh()
{
    Clear();
}

// CreateFromFaces takes the world from its first region that is not null. Without one, as when a
// fresh mesh is loaded, the current world serves.
World* PathMesh::GetWorld() const
{
    return world != nullptr ? world : World::GetCurrent();
}

// Turns the index stored on a face into a region. Only ids are kept, and the world is asked each
// time, so no region pointer can go stale here; callers must expect null, also for the -1 of a
// face without an index.
Region* PathMesh::FindRegion(int32_t index) const
{
    World* w = GetWorld();
    if (w == nullptr || index < 0 || static_cast<size_t>(index) >= regionIds.size())
        return nullptr;
    return w->GetRegionById(regionIds[static_cast<size_t>(index)]);
}

void PathMesh::Clear()
{
    Release(true);
}

void PathMesh::OnLibraryDeleted()
{
    Release(false);
}

// Shared end of Clear and OnLibraryDeleted. With handOver the mesh goes to the service to be
// deleted in the background; without it the library has already deleted the mesh, so it is only
// forgotten and no call is made on it.
void PathMesh::Release(bool handOver)
{
    // Walks a copy, because a path told of the deletion may unregister itself and change the list
    // during the loop.
    for (Path* path : std::vector<Path*>(paths))
        path->OnMeshDeleted(this);
    paths.clear();
    // A service torn down since took its module, and the mesh, with it.
    PathMeshService* service = mesh != nullptr ? PathMeshService::FindService() : nullptr;
    // A generation that differs from the one noted at load means the mesh belonged to a module
    // since closed. Dropping the pointer here keeps the calls below from reaching into it.
    if (!handOver || service == nullptr || generation != service->GetModuleGeneration())
        mesh = nullptr;
    if (mesh != nullptr)
    {
        service->UntrackMesh(this);
        // The mesh may live on until its background deletion while the callbacks are deleted just
        // below, so it must let go of them first.
        for (size_t i = 0; i < heightCallbacks.size(); ++i)
            if (heightCallbacks[i] != nullptr)
                mesh->SetTerrainCallback(static_cast<int32_t>(i), nullptr);
        service->BackgroundDeleteMesh(mesh);
    }
    for (PathMeshHeightCallback* callback : heightCallbacks)
        delete callback;
    heightCallbacks.clear();
    mesh = nullptr;
    context = nullptr;
    regionIds.clear();
    portals.clear();
    box = IntSpaceBox();
}

// Adds the region's offset and takes off the box's minimum corner: region x 25 with offset 80 and
// corner 100 gives mesh x 5. Without a region the result is infinite, which ToLibrary turns into
// the limit, so searches on the mesh miss.
Vec3 PathMesh::ToMesh(const WorldVec3& position) const
{
    if (position.GetRegion() == nullptr)
        return Vec3(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::infinity());
    return position.GetRegionPosition() + Difference(position.GetRegion()->GetOffsetFromWorld(), box.GetMin());
}

// Swaps the axes as well as scaling, since the library's z is the height: (1, 2, 3) becomes 100,
// 300, 200.
void PathMesh::ToLibrary(const Vec3& meshPoint, int32_t point[3])
{
    point[0] = ToUnits(meshPoint.x);
    point[1] = ToUnits(meshPoint.z);
    point[2] = ToUnits(meshPoint.y);
}

// Adds half a unit to give the middle of the hundredth that the integer stands for, so library x
// 500 comes back as 5.005 rather than 5.
Vec3 PathMesh::ToMesh(const PathEnginePosition& position) const
{
    const float height = mesh != nullptr ? static_cast<float>(mesh->HeightAtPosition(position)) : 0.0f;
    return Vec3((static_cast<float>(position.x) + 0.5f) * kScale, (height + 0.5f) * kScale,
                (static_cast<float>(position.y) + 0.5f) * kScale);
}

// The face under the position names the region the result is given in. When that region cannot be
// found, the result has a null region and still holds mesh coordinates, so callers check the
// region before using it.
WorldVec3 PathMesh::ToWorld(const PathEnginePosition& position) const
{
    const Vec3 meshPoint = ToMesh(position);
    const int32_t face = mesh != nullptr ? mesh->GetFaceOf(position) : -1;
    const int32_t index = mesh != nullptr ? mesh->GetFaceAttribute(face, iMesh::kUserDataAttribute) : -1;
    Region* region = FindRegion(index);
    if (region == nullptr)
        return WorldVec3(nullptr, meshPoint);
    return WorldVec3(region, meshPoint + Difference(box.GetMin(), region->GetOffsetFromWorld()));
}

// Asks first at a point raised by 3, then searches around the point itself. An invalid position
// means that nothing was found within both ranges.
PathEnginePosition PathMesh::PositionNear(const Vec3& meshPoint, float horizontalRange, float verticalRange) const
{
    if (mesh == nullptr)
        return PathEnginePosition();
    int32_t point[3];
    ToLibrary(meshPoint + Vec3(0.0f, 3.0f, 0.0f), point);
    PathEnginePosition found = mesh->PositionFor3DPoint(point);
    if (found.IsValid())
        return found;
    ToLibrary(meshPoint, point);
    const int32_t horizontal = TruncRange(horizontalRange);
    // Bounded so that a huge range cannot keep the caller here.
    int steps = 0;
    // Widens only the vertical range, so ground close in height wins over ground further above or
    // below. A range of 2.5 tries 0.01, 1.01 and 2.01, then stops because 3.01 is past 2.51.
    for (float r = 0.01f; r <= verticalRange + 0.01f && steps < 64; r += 1.0f, ++steps)
    {
        found = mesh->PositionNear3DPoint(point, horizontal, TruncRange(r));
        if (found.IsValid())
            return found;
    }
    return PathEnginePosition();
}

bool PathMesh::HoldsPosition(const WorldVec3& position) const
{
    return position.GetRegion() != nullptr && PositionNear(ToMesh(position), 2.0f, 2.0f).IsValid();
}

// Searches almost straight up and down, so the place hardly moves sideways. The region may change,
// as it comes from the face found. On failure the position is left untouched.
bool PathMesh::PutPositionOnGround(WorldVec3& position, float verticalRange) const
{
    if (position.GetRegion() == nullptr)
        return false;
    const PathEnginePosition found = PositionNear(ToMesh(position), 0.01f, verticalRange);
    if (!found.IsValid())
        return false;
    const WorldVec3 grounded = ToWorld(found);
    // A face whose region the world no longer has gives no place to stand.
    if (grounded.GetRegion() == nullptr)
        return false;
    position = grounded;
    return true;
}

// Made on first use and kept until Release. Queries and obstacles that share it see the same
// agents; without a mesh the answer is null.
iCollisionContext* PathMesh::GetCollisionContext()
{
    if (mesh != nullptr && context == nullptr)
        context = mesh->NewContext();
    return context;
}

// Snaps both ends to the mesh, frees them from obstacles where needed, and returns a straight path
// if nothing is in the way or else a searched and curved one. The new Path goes to the caller;
// null means no path. startShift is written only once both ends are found on the mesh.
Path* PathMesh::FindPath(iShape* shape, const WorldVec3& from, const WorldVec3& to, const Vec3& startDirection,
                         float sectionLength, float turnRatio1, float turnRatio2, float goalSearchRange,
                         unsigned maxChecks, Vec3& startShift)
{
    if (mesh == nullptr || shape == nullptr || from.GetRegion() == nullptr || to.GetRegion() == nullptr)
        return nullptr;
    const Vec3 fromMesh = ToMesh(from);
    const Vec3 toMesh = ToMesh(to);
    PathEnginePosition start = PositionNear(fromMesh, 2.0f, 10.0f);
    PathEnginePosition goal = PositionNear(toMesh, 2.0f, 10.0f);
    if (!start.IsValid() || !goal.IsValid())
        return nullptr;
    const bool debugging = Debugging();
    if (debugging)
    {
        DebugBox(ToWorld(start), 0.4f, Color(0.0f, 1.0f, 0.0f, 1.0f));
        DebugBox(ToWorld(goal), 0.4f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    }
    // Taken before a blocked start is moved, so it holds the snap to the mesh and not the step out
    // of an obstacle.
    startShift = ToMesh(start) - fromMesh;
    const Vec3 goalMiss = ToMesh(goal) - toMesh;
    // Height is left out, so a goal above or below its ground still counts as reached. The limit
    // of 0.001 used below is about 0.03 units sideways, which leaves room for the rounding to
    // hundredths.
    const float goalDistanceSquared = goalMiss.x * goalMiss.x + goalMiss.z * goalMiss.z;

    iCollisionContext* collision = GetCollisionContext();
    const bool startObstructed = mesh->TestPointCollision(shape, collision, start);
    if (startObstructed)
    {
        // Looks up to 150 library units, or 1.5 world units, around. If nothing is free the search
        // goes on from the blocked start.
        const PathEnginePosition free = mesh->FindClosestUnobstructedPosition(shape, collision, start, 150);
        if (free.IsValid())
            start = free;
    }
    // The straight path runs between the positions as given, not the snapped ones. It therefore
    // needs one shared region, a start that was free from the outset, a clear line and a goal that
    // lay on the mesh already.
    if (from.GetRegion() == to.GetRegion() && !startObstructed &&
        !mesh->TestLineCollision(shape, collision, start, goal) && goalDistanceSquared < 0.001f)
        return new Path(shape, from, to, this);
    if (mesh->TestPointCollision(shape, collision, goal))
    {
        const float range = goalSearchRange / kScale;
        // Written as a negated test so that NaN is turned away along with zero and negative
        // ranges. A blocked goal then means no path at all.
        if (!(range > 0.0f))
            return nullptr;
        goal = mesh->FindClosestUnobstructedPosition(shape, collision, goal, TruncRange(goalSearchRange));
        if (!goal.IsValid())
            return nullptr;
    }
    CheckBudget budget(maxChecks);
    iPath* base = mesh->FindShortestPath(shape, collision, start, goal, &budget);
    if (base == nullptr)
        return nullptr;
    // The library takes the direction as an integer vector in its own x and y, so (1, 0, -0.5) is
    // passed as 100, -50.
    iPath* curved = mesh->GenerateCurvedPath(shape, base, collision, static_cast<int32_t>(std::trunc(startDirection.x * 100.0f)),
                                             static_cast<int32_t>(std::trunc(startDirection.z * 100.0f)),
                                             TruncRange(sectionLength), turnRatio1, turnRatio2);
    // Released before the check below, so the base path is freed whether or not the curve
    // succeeded. The curved one is taken over by the Path.
    base->Destroy();
    if (curved == nullptr)
        return nullptr;
    Path* path = new Path(shape, curved, this);
    if (debugging)
        path->DebugRender();
    return path;
}

// Walks back from the goal along the straight line and returns the first point that lies on the
// mesh and can be reached from the start without a collision. An empty position means there is
// none.
WorldVec3 PathMesh::GetFurthestPoint(iShape* shape, const WorldVec3& from, const WorldVec3& to)
{
    if (mesh == nullptr || shape == nullptr || from.GetRegion() == nullptr || to.GetRegion() == nullptr)
        return WorldVec3();
    const PathEnginePosition start = PositionNear(ToMesh(from), 0.01f, 2.0f);
    if (!start.IsValid())
        return WorldVec3();
    const Vec3 line = to - from;
    const float length = line.Length();
    if (!std::isfinite(length) || length <= 0.0f)
        return WorldVec3();
    const Vec3 unit = line * (1.0f / length);
    iCollisionContext* collision = GetCollisionContext();
    // One try per world unit, nearest the goal first.
    int tries = 0;
    // Starts one unit short of the goal and stops above one unit from the start: a length of 10
    // tries 9, 8 and so on down to 2. A line of 2 units or less gets no try.
    for (float b = length - 1.0f; b > 1.0f && tries < 100000; b -= 1.0f, ++tries)
    {
        WorldVec3 candidate = from;
        candidate.Translate(unit * b, false);
        const PathEnginePosition placed = PositionNear(ToMesh(candidate), 0.01f, 0.1f);
        // The test is made against the place found on the mesh, but the point returned is the one
        // on the line, which may differ slightly in height.
        if (placed.IsValid() && !mesh->TestLineCollisionXY(shape, collision, start, placed.x, placed.y))
            return candidate;
    }
    return WorldVec3();
}

// Stands in for a round obstacle with a hexagon around the origin and adds it to the given
// context. Returns the agent, or null when the outline is refused or no ground is near the centre.
iAgent* PathMesh::PlaceHexagonObstacle(iCollisionContext* into, const Vec3& meshCentre, float radius)
{
    if (mesh == nullptr || into == nullptr || engine == nullptr)
        return nullptr;
    int32_t points[12];
    for (int i = 0; i < 6; ++i)
    {
        // A sixth of a turn for each corner, stored as x, y pairs. With radius 1 the first two
        // corners are (0, 100) and (87, 50).
        const float angle = static_cast<float>(i) * 0.16666667f * 6.28318f;
        points[i * 2] = FloorUnits(std::sin(angle) * radius);
        points[i * 2 + 1] = FloorUnits(std::cos(angle) * radius);
    }
    // A tiny radius fails here, because its corners round to the same point: at 0.001 all six are
    // (0, 0).
    if (!engine->ShapeIsValid(6, points))
    {
        LogLine(1, "PlaceObstacle (sphere) generated an invalid shape");
        return nullptr;
    }
    iShape* shape = engine->NewShape(6, points);
    if (shape == nullptr)
        return nullptr;
    iAgent* agent = nullptr;
    const PathEnginePosition position = PositionNear(meshCentre, 1.0f, 4.0f);
    if (position.IsValid())
    {
        agent = mesh->PlaceAgent(shape, position);
        if (agent != nullptr)
            into->AddAgent(agent);
    }
    // Reached with or without an agent, so the shape made here is released in both cases.
    shape->Destroy();
    return agent;
}

// Projects the box onto the ground plane, takes the hull of its corners as an outline relative to
// the box's origin, and places that as an agent in the given context. Returns null when the
// outline has no area, is refused or misses the mesh.
iAgent* PathMesh::PlaceOutlineObstacle(iCollisionContext* into, const OBBox& meshBox)
{
    if (mesh == nullptr || into == nullptr || engine == nullptr)
        return nullptr;
    Vec3 corners[8];
    meshBox.GetCorners(corners);
    std::vector<Vec2> points;
    for (const Vec3& corner : corners)
        points.emplace_back(static_cast<float>(FloorUnits(corner.x)), static_cast<float>(FloorUnits(corner.z)));
    std::vector<Vec2> hull;
    ComputeConvexHull2D(points, hull);
    // A hull that repeats its first point at the end would give an edge without length, so the
    // repeat is dropped.
    if (hull.size() > 1 && hull.front().x == hull.back().x && hull.front().y == hull.back().y)
        hull.pop_back();
    if (hull.size() < 3)
        return nullptr;
    // Kept in 64 bits so that the differences below cannot overflow before they are narrowed.
    const int64_t originX = FloorUnits(meshBox.placement.origin.x);
    const int64_t originY = FloorUnits(meshBox.placement.origin.z);
    std::vector<int64_t> xs, ys;
    for (const Vec2& p : hull)
    {
        xs.push_back(static_cast<int64_t>(p.x) - originX);
        ys.push_back(static_cast<int64_t>(p.y) - originY);
    }
    // Drop points on the line through their neighbours (exact in integers).
    for (bool dropped = true; dropped && xs.size() >= 3;)
    {
        dropped = false;
        const size_t n = xs.size();
        for (size_t i = 0; i < n; ++i)
        {
            const size_t a = (i + n - 1) % n, b = (i + 1) % n;
            // Zero when the three points lie on one line: for (0,0), (50,0), (100,0) the middle
            // one goes. A repeated point gives zero too. After a removal the scan starts again,
            // since the neighbours have changed.
            const int64_t cross = (xs[i] - xs[a]) * (ys[b] - ys[a]) - (ys[i] - ys[a]) * (xs[b] - xs[a]);
            if (cross == 0)
            {
                xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(i));
                ys.erase(ys.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
                break;
            }
        }
    }
    std::vector<int32_t> coordinates;
    for (size_t i = 0; i < xs.size(); ++i)
    {
        coordinates.push_back(static_cast<int32_t>(xs[i]));
        coordinates.push_back(static_cast<int32_t>(ys[i]));
    }
    const int32_t count = static_cast<int32_t>(xs.size());
    if (count < 3 || !engine->ShapeIsValid(count, coordinates.data()))
    {
        LogLine(1, "PlaceObstacle generated an invalid shape");
        return nullptr;
    }
    // The library may choose a position other than the origin asked for, so the outline has to be
    // corrected to match.
    const PathEnginePosition position = mesh->PositionForOutline(-1, static_cast<int32_t>(originX),
                                                                  static_cast<int32_t>(originY), count, coordinates.data());
    if (!position.IsValid())
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        // Keeps each corner where it was. With origin 500 and position 510, a corner at -100
        // becomes -110, and both mean 400 on the mesh.
        coordinates[static_cast<size_t>(i) * 2] += static_cast<int32_t>(originX - position.x);
        coordinates[static_cast<size_t>(i) * 2 + 1] += static_cast<int32_t>(originY - position.y);
    }
    // Checked again because a valid shape needs its origin inside or on the outline, and the shift
    // has moved that origin.
    if (!engine->ShapeIsValid(count, coordinates.data()))
        return nullptr;
    iShape* shape = engine->NewShape(count, coordinates.data());
    if (shape == nullptr)
        return nullptr;
    iAgent* agent = mesh->PlaceAgent(shape, position);
    if (agent != nullptr)
        into->AddAgent(agent);
    shape->Destroy();
    return agent;
}

void PathMesh::DebugRender() const
{
    if (mesh == nullptr || !Debugging())
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    const GraphicsShader2* overlay = OverlayShader();
    const Region* ofNote = gEngine != nullptr ? gEngine->GetRegionOfNote() : nullptr;
    bool lifted = false;
    float lift = 0.0f;
    const int32_t faceCount = mesh->GetNumberOfFaces();
    for (int32_t f = 0; f < faceCount; ++f)
    {
        Region* region = FindRegion(mesh->GetFaceAttribute(f, iMesh::kUserDataAttribute));
        if (region == nullptr)
            continue;
        // The corners come back relative to the box's minimum corner, while lines are drawn in the
        // coordinates of the face's region.
        const Vec3 toRegion = Difference(box.GetMin(), region->GetOffsetFromWorld());
        Vec3 corners[3];
        for (int k = 0; k < 3; ++k)
        {
            int32_t x = 0, y = 0, z = 0;
            mesh->GetFaceCorner(f, k, x, y, z);
            corners[k] = Vec3(static_cast<float>(x) * kScale, static_cast<float>(z) * kScale,
                              static_cast<float>(y) * kScale) +
                         toRegion;
        }
        // Measured once, at the first face with a region, and then used for all the lines. If no
        // floor is found there the lift stays 0 and is not tried again.
        if (!lifted)
        {
            WorldVec3 first(region, corners[0]);
            if (first.PutOnFloor())
                lift = first.GetRegionPosition().y - corners[0].y;
            lifted = true;
        }
        const float alpha = region == ofNote ? 1.0f : 0.3f;
        for (int k = 0; k < 3; ++k)
        {
            // Edges shared with another face are blue and outer ones white, so gaps between faces
            // that should join show up as white lines.
            const bool inner = mesh->GetEdgeConnection(f, k) != -1;
            const Color colour = inner ? Color(0.0f, 0.0f, 1.0f, alpha) : Color(1.0f, 1.0f, 1.0f, alpha);
            debug->RenderLine(region, corners[k] + Vec3(0.0f, lift, 0.0f),
                              corners[(k + 1) % 3] + Vec3(0.0f, lift, 0.0f), colour, overlay);
        }
    }
    // Reads the field rather than GetCollisionContext, as drawing must not create a context.
    if (context == nullptr)
        return;
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < context->GetNumberOfAgents(); ++i)
    {
        const iAgent* agent = context->GetAgent(i);
        const iShape* shape = agent != nullptr ? agent->GetShape() : nullptr;
        const WorldVec3 centre = agent != nullptr ? ToWorld(agent->GetPosition()) : WorldVec3();
        if (shape == nullptr || centre.GetRegion() == nullptr)
            continue;
        const int32_t count = shape->GetVertexCount();
        for (int32_t v = 0; v < count; ++v)
        {
            int32_t ax = 0, ay = 0, bx = 0, by = 0;
            shape->GetVertex(v, ax, ay);
            // The remainder joins the last corner to the first and so closes the outline.
            shape->GetVertex((v + 1) % count, bx, by);
            const Vec3& c = centre.GetRegionPosition();
            debug->RenderLine(centre.GetRegion(), c + Vec3(static_cast<float>(ax) * kScale, 0.0f, static_cast<float>(ay) * kScale),
                              c + Vec3(static_cast<float>(bx) * kScale, 0.0f, static_cast<float>(by) * kScale), white,
                              overlay);
        }
    }
}

// Writes the faces as the XML the library loads and marks in terrainRegions the regions that
// supply terrain faces. The caller sizes that list to the regions; an index outside it is written
// but not marked.
std::string PathMesh::MakeMeshText(const std::vector<PathFace>& faces, std::vector<bool>& terrainRegions)
{
    std::string text = "<mesh>\n<mesh3D>\n<verts>\n";
    for (const PathFace& face : faces)
        for (int k : CornerOrder(face))
        {
            int32_t point[3];
            ToLibrary(face.corners[k], point);
            Append(text, "<vert x=\"%d\"", point[0]);
            Append(text, " y=\"%d\"", point[1]);
            Append(text, " z=\"%d\"", point[2]);
            text += " />\n";
        }
    text += "</verts>\n<tris>\n";
    for (size_t f = 0; f < faces.size(); ++f)
    {
        const PathFace& face = faces[f];
        const int32_t index = static_cast<int32_t>(f);
        text += "<tri ";
        if (face.regionIndex != -1)
            Append(text, "userData=\"%d\"", face.regionIndex);
        if (!face.onGeometry)
        {
            // The region index doubles as the section number, which lets InstallHeightCallbacks
            // attach one height source to each region.
            Append(text, " sectionID=\"%d\"", face.regionIndex);
            if (face.regionIndex >= 0 && static_cast<size_t>(face.regionIndex) < terrainRegions.size())
                terrainRegions[static_cast<size_t>(face.regionIndex)] = true;
        }
        Append(text, " edge0StartVert=\"%d\"", index * 3);
        Append(text, " edge1StartVert=\"%d\"", index * 3 + 1);
        Append(text, " edge2StartVert=\"%d\"", index * 3 + 2);
        const std::array<int, 3> order = CornerOrder(face);
        for (int k = 0; k < 3; ++k)
        {
            // Written in reverse, edge k runs where the face's edge 2 - k ran.
            const int32_t connection = face.neighbours[order[1] == 1 ? k : 2 - k];
            // A shared edge is written once, by the later face, and names one already written.
            // Between faces 2 and 5, only face 5 states the connection.
            if (connection != -1 && connection < index)
            {
                char name[32];
                // The doubled percent sign leaves a %d in the name for Append to fill in with the
                // connection.
                std::snprintf(name, sizeof(name), " edge%dConnection=\"%%d\"", k);
                Append(text, name, connection);
            }
        }
        text += " />\n";
    }
    text += "</tris>\n</mesh3D>\n</mesh>\n";
    return text;
}

// Keeps one slot for each region, null where there is no terrain, so that slot and section number
// agree. The box must be set first, as its minimum corner becomes the callbacks' origin. Save
// reads the slots to learn which regions use terrain.
void PathMesh::InstallHeightCallbacks(const std::vector<bool>& terrainRegions)
{
    if (mesh == nullptr)
    {
        LogLine(2, "Height callbacks not installed for path mesh");
        return;
    }
    heightCallbacks.assign(regionIds.size(), nullptr);
    World* w = GetWorld();
    for (size_t i = 0; i < regionIds.size() && i < terrainRegions.size(); ++i)
    {
        Region* region = terrainRegions[i] && w != nullptr ? w->GetRegionById(regionIds[i]) : nullptr;
        if (region == nullptr)
            continue;
        heightCallbacks[i] = new PathMeshHeightCallback(region, box.GetMin());
        mesh->SetTerrainCallback(static_cast<int32_t>(i), heightCallbacks[i]);
    }
}

// Clears what was there, then loads the faces, burns in the boxes and makes the preprocess. False
// means there is no mesh.
bool PathMesh::CreateFromFaces(const std::vector<PathFace>& faces, const std::vector<OBBox>& boxes,
                               const IntSpaceBox& buildBox, const std::vector<Region*>& regions)
{
    Clear();
    box = buildBox;
    for (Region* region : regions)
    {
        // A null region still takes a slot with a default id, because the faces refer to regions
        // by their place in this list.
        regionIds.push_back(region != nullptr ? region->GetId() : RegionId());
        if (world == nullptr && region != nullptr)
            world = region->GetWorld();
    }
    if (faces.empty() || !BoxFits(buildBox))
        return false;
    PathMeshService* service = PathMeshService::GetService();
    engine = service != nullptr ? service->GetPathEngine() : nullptr;
    if (engine == nullptr)
        return false;
    std::vector<bool> terrainRegions(regionIds.size(), false);
    const std::string text = MakeMeshText(faces, terrainRegions);
    if (text.size() > UINT32_MAX)
        return false;
    mesh = engine->LoadMeshFromBuffer("xml", text.data(), static_cast<uint32_t>(text.size()), nullptr);
    // Noted so that Release can tell whether the module that made this mesh is still the one in
    // use.
    generation = service->GetModuleGeneration();
    if (mesh == nullptr)
        return false;
    service->TrackMesh(this);
    InstallHeightCallbacks(terrainRegions);

    if (!boxes.empty())
    {
        // A context for building only, separate from the one queries use: the boxes become part of
        // the mesh, after which the context and its agents are no longer needed.
        iCollisionContext* burn = mesh->NewContext();
        std::vector<iAgent*> placed;
        for (const OBBox& obstacle : boxes)
            if (iAgent* agent = PlaceOutlineObstacle(burn, obstacle))
                placed.push_back(agent);
        mesh->BurnContextIntoMesh(burn);
        burn->Destroy();
        for (iAgent* agent : placed)
            agent->Destroy();
    }
    // Comes after the burning, so that the preprocess is made from a mesh that already has its
    // obstacles. Doing it now spares the first query the wait.
    for (int i = 0; i < kShapeCount; ++i)
        if (iShape* shape = service->GetAgentShape(i))
        {
            mesh->GenerateCollisionPreprocessFor(shape);
            mesh->GeneratePathfindPreprocessFor(shape);
        }
    return mesh != nullptr;
}

// Writes a header, the ground chunk and then two chunks for each agent shape. Load needs the
// ground first and reads the fields in this same order, so a change here needs one there and a new
// file version. Without a mesh nothing is written, not even the header.
void PathMesh::Save(BinaryWriter& writer) const
{
    if (mesh == nullptr)
        return;
    writer.WriteBytes("PTH", 3);
    writer.WriteUInt8(kFileVersion);
    WriterStream stream(writer);

    writer.BeginChunk(kChunkGround);
    writer.WriteUInt32(static_cast<uint32_t>(regionIds.size()));
    for (size_t i = 0; i < regionIds.size(); ++i)
    {
        regionIds[i].Write(writer);
        writer.WriteUInt32(i < heightCallbacks.size() && heightCallbacks[i] != nullptr ? 1u : 0u);
    }
    writer.WriteInt32(box.centre.x);
    writer.WriteInt32(box.centre.y);
    writer.WriteInt32(box.centre.z);
    writer.WriteInt32(box.halfExtents.x);
    writer.WriteInt32(box.halfExtents.y);
    writer.WriteInt32(box.halfExtents.z);
    // Goes last in its chunk with no size of its own, as Load hands the library all that remains
    // of the chunk.
    mesh->SaveGround("tok", true, &stream);
    writer.EndChunk();

    const PathMeshService* service = PathMeshService::GetService();
    for (int i = 0; service != nullptr && i < kShapeCount; ++i)
    {
        iShape* shape = service->GetAgentShape(i);
        if (shape == nullptr)
            continue;
        writer.BeginChunk(kChunkCollision);
        writer.WriteUInt32(static_cast<uint32_t>(i));
        mesh->SaveCollisionPreprocessFor(shape, &stream);
        writer.EndChunk();
        writer.BeginChunk(kChunkPathfind);
        writer.WriteUInt32(static_cast<uint32_t>(i));
        mesh->SavePathfindPreprocessFor(shape, &stream);
        writer.EndChunk();
    }
}

// Replaces the mesh with a saved one. The regions named in the file must already be in the world.
// A failure in any chunk clears all that was loaded so far, so no half-filled mesh remains.
bool PathMesh::Load(BinaryReader& reader)
{
    Clear();
    PathMeshService* service = PathMeshService::GetService();
    engine = service != nullptr ? service->GetPathEngine() : nullptr;
    if (engine == nullptr || !reader.CanRead(8))
        return false;
    char header[4];
    reader.ReadBytes(header, 4);
    if (header[0] != 'P' || header[1] != 'T' || header[2] != 'H' || static_cast<uint8_t>(header[3]) != kFileVersion)
        return false;
    auto fail = [this]() {
        Clear();
        return false;
    };
    while (!reader.IsAtEnd())
    {
        if (!reader.CanRead(8))
            return fail();
        const uint32_t id = reader.ReadUInt32();
        const uint32_t length = reader.ReadUInt32();
        if (!reader.CanRead(length))
            return fail();
        // Reads from the chunk cannot run into the next one, and the outer reader is already past
        // it, so a chunk with an unknown id is simply skipped.
        BinaryReader chunk = reader.ReadSubReader(length);
        switch (id)
        {
        case kChunkGround:
        {
            // A second ground chunk would replace a mesh already in use by the callbacks and the
            // preprocess.
            if (mesh != nullptr)
                return fail();
            const uint32_t count = chunk.ReadUInt32();
            // Each region takes its 16-byte id and a flag.
            if (!chunk.CanReadElements(count, 20))
                return fail();
            World* w = GetWorld();
            std::vector<bool> terrainRegions;
            for (uint32_t i = 0; i < count; ++i)
            {
                RegionId regionId;
                regionId.Read(chunk);
                const bool terrain = chunk.ReadUInt32() != 0;
                if (w == nullptr || w->GetRegionById(regionId) == nullptr)
                    return fail();
                regionIds.push_back(regionId);
                terrainRegions.push_back(terrain);
            }
            IntSpaceBox loaded;
            loaded.centre.x = chunk.ReadInt32();
            loaded.centre.y = chunk.ReadInt32();
            loaded.centre.z = chunk.ReadInt32();
            loaded.halfExtents.x = chunk.ReadInt32();
            loaded.halfExtents.y = chunk.ReadInt32();
            loaded.halfExtents.z = chunk.ReadInt32();
            if (!chunk.IsValid() || !BoxFits(loaded))
                return fail();
            // Set before the callbacks are installed, since they copy its minimum corner.
            box = loaded;
            mesh = engine->LoadMeshFromBuffer("tok", reinterpret_cast<const char*>(chunk.GetCurrent()),
                                              chunk.GetRemaining(), nullptr);
            generation = service->GetModuleGeneration();
            if (mesh == nullptr)
                return fail();
            service->TrackMesh(this);
            InstallHeightCallbacks(terrainRegions);
            break;
        }
        case kChunkCollision:
        case kChunkPathfind:
        {
            // Preprocess data belongs to a mesh, so it is refused until the ground has been
            // loaded.
            if (mesh == nullptr)
                return fail();
            const uint32_t shapeIndex = chunk.ReadUInt32();
            if (!chunk.IsValid() || shapeIndex >= static_cast<uint32_t>(kShapeCount))
                return fail();
            iShape* shape = service->GetAgentShape(static_cast<int>(shapeIndex));
            const char* data = reinterpret_cast<const char*>(chunk.GetCurrent());
            const uint32_t size = chunk.GetRemaining();
            if (shape == nullptr)
                break;
            // A buffer the library refuses is made again on first need.
            if (id == kChunkCollision)
            {
                if (engine->CollisionPreprocessVersionIsCompatible(data, size))
                    mesh->LoadCollisionPreprocessFor(shape, data, size);
            }
            else
                mesh->LoadPathfindPreprocessFor(shape, data, size);
            break;
        }
        default:
            break;
        }
    }
    // False for a file whose chunks were all readable but held no ground.
    return mesh != nullptr;
}

// Adding a path twice has no effect, so it is told only once when the mesh goes. The list does not
// own its paths; they must unregister before they are deleted.
void PathMesh::RegisterPath(Path* path)
{
    if (path != nullptr && std::find(paths.begin(), paths.end(), path) == paths.end())
        paths.push_back(path);
}

void PathMesh::UnregisterPath(Path* path)
{
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

void PathMesh::AddPortal(Portal* portal)
{
    if (portal != nullptr && std::find(portals.begin(), portals.end(), portal) == portals.end())
        portals.push_back(portal);
}

// Does nothing for a portal that is not listed. Portals are not owned, and Release merely forgets
// them.
void PathMesh::RemovePortal(Portal* portal)
{
    portals.erase(std::remove(portals.begin(), portals.end(), portal), portals.end());
}

} // namespace GAME
