// Path queries in our path-finding module against Detour, solving the same
// problem on both sides: the same floor, the same start and goal pairs and
// the same agent, a point (our smallest outline, one unit each way, against
// Detour's radius 0; no erosion on either side).
//
// Two floors. "PathQueryRooms": rooms with pillars, where both sides get the
// very same triangles. "PathQueryGrid": a 200 x 200 grid of square cells with
// holes, which Detour gets as its own kind of mesh, one quad per cell, and
// our module as two triangles per cell.
//
// Before timing, every path of both sides is checked: found, its ends at the
// start and the goal, and every stretch of it on the floor. The counters give
// the agent radii, the paths found and the median of our path's length over
// Detour's, beside the time. The ratio printed is our time over Detour's:
// below 1 our queries are the faster.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/PathFinding/PathEngineLibrary.h"
#include "Support/PathMeshGenerator.h"

namespace {

using namespace GAME;

// Each contest needs exactly this many pairs: JoinedPairs stops here, and GetContest refuses a
// contest that has fewer or in which either side lacks a sound path for one of them.
constexpr int kPairs = 200;
constexpr uint32_t kSeed = 19;
constexpr int kGridSide = 200;
constexpr int32_t kCellSize = 100;
// Our point agent: a square one unit each way.
constexpr int32_t kPointOutline[8] = {-1, 1, 1, 1, 1, -1, -1, -1};

using Point2 = std::array<double, 2>;
using Path2 = std::vector<Point2>;

// The floor also decides the polygons Detour gets: triangles for Rooms, four-sided cells for Grid.
enum class Floor { Rooms, Grid };

// The size counts only for Rooms; a Grid plan has the same dimensions whatever is passed. At about
// two faces a cell, 10000 faces are 5000 cells, a square of 70.7 cells a side, so 7 rooms each
// way; 30000 faces give 12. The lower bound of 1 keeps a small size from rounding to no rooms at
// all.
CellPlan PlanFor(Floor floor, int64_t size)
{
    if (floor == Floor::Grid)
        return PathMeshGenerator::Grid(kSeed, kGridSide, kGridSide, kCellSize, 0.3);
    // Rooms of ten cells a side behind one-cell walls, enough of them for about `size` faces.
    const int rooms = std::max(1, static_cast<int>(std::lround(std::sqrt(size / 2.0) / 10.0)));
    return PathMeshGenerator::RoomsWithPillars(kSeed, rooms, rooms, 10, kCellSize, 2, 0.5);
}

// Start and goal pairs whose cells are joined through floor (cells meet along
// whole sides; a shared corner alone joins nothing).
std::vector<std::array<int32_t, 4>> JoinedPairs(const CellPlan& plan)
{
    // Labels every floor cell with the number of its connected region by a flood fill. Cells that
    // are not floor keep -1 to the end.
    std::vector<int> component(plan.floor.size(), -1);
    int next = 0;
    for (int start = 0; start < static_cast<int>(plan.floor.size()); ++start)
    {
        if (!plan.floor[start] || component[start] >= 0)
            continue;
        // An explicit stack rather than recursion, since one region can span tens of thousands of
        // cells.
        std::vector<int> stack{start};
        component[start] = next;
        while (!stack.empty())
        {
            const int cell = stack.back();
            stack.pop_back();
            const int column = cell % plan.Columns(), row = cell / plan.Columns();
            const int around[4][2] = {{column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
            for (const auto& at : around)
            {
                // A border cell asks for cells outside the plan, such as column -1. They must be
                // turned down here, before the index is formed: column -1 of row 1 would otherwise
                // name the last cell of row 0.
                if (!plan.IsFloor(at[0], at[1]))
                    continue;
                const int other = at[1] * plan.Columns() + at[0];
                if (component[other] < 0)
                {
                    // The label is set when a cell is pushed, not when it is popped, so no cell
                    // enters the stack twice.
                    component[other] = next;
                    stack.push_back(other);
                }
            }
        }
        ++next;
    }
    // Gives -1 both for a point outside the plan and for one on a cell that is not floor. The loop
    // below therefore tests for at least 0 first: two points off the floor would otherwise match
    // as -1 and -1.
    auto componentAt = [&](int32_t x, int32_t y) {
        int column = 0, row = 0;
        return plan.CellAt(x, y, column, row) ? component[row * plan.Columns() + column] : -1;
    };
    std::vector<std::array<int32_t, 4>> pairs;
    // One batch may hold pairs that are not joined, so up to 50 seeds, 19 to 68, are tried in turn
    // until the list is full. After that the list may still be short, which GetContest checks.
    for (uint32_t seed = kSeed; pairs.size() < static_cast<size_t>(kPairs) && seed < kSeed + 50; ++seed)
        for (const auto& pair : PathMeshGenerator::RandomPairs(plan, seed, kPairs))
            if (pairs.size() < static_cast<size_t>(kPairs) && componentAt(pair[0], pair[1]) >= 0
                && componentAt(pair[0], pair[1]) == componentAt(pair[2], pair[3]))
                pairs.push_back(pair);
    return pairs;
}

// Whether the point lies on the floor, its edges included.
bool OnFloor(const CellPlan& plan, double x, double y)
{
    // The four points half a unit diagonally away are tested instead of the point itself, because
    // shortest paths run along walls and through corners. With cells 100 wide, a point at x = 200
    // on the right edge of floor column 1 is accepted through x = 199.5, even if column 2 is a
    // hole.
    constexpr double kSlack = 0.5;
    for (double dx : {-kSlack, kSlack})
        for (double dy : {-kSlack, kSlack})
        {
            int column = 0, row = 0;
            if (plan.CellAt(x + dx, y + dy, column, row) && plan.IsFloor(column, row))
                return true;
        }
    return false;
}

// Found, from the start to the goal, and on the floor all along (each
// stretch sampled every few units).
bool PathIsSound(const CellPlan& plan, const std::array<int32_t, 4>& pair, const Path2& path)
{
    // An empty path means none was found and fails. A single point passes only if start and goal
    // are the same.
    if (path.size() < 2)
        return path.size() == 1 && pair[0] == pair[2] && pair[1] == pair[3];
    // The ends may miss by up to 1.5 units of straight distance: one unit off on both axes (1.41)
    // passes, two units off on one axis does not.
    auto near = [](const Point2& a, double x, double y) { return std::hypot(a[0] - x, a[1] - y) <= 1.5; };
    if (!near(path.front(), pair[0], pair[1]) || !near(path.back(), pair[2], pair[3]))
        return false;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const Point2& a = path[i - 1];
        const Point2& b = path[i];
        // A stretch of 100 units gets 20 steps and so 21 samples, 5 apart; one of 12 units gets 2
        // steps, 6 apart. At least one step is taken, so that a stretch of length zero does not
        // divide by zero below.
        const int steps = std::max(1, static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1]) / 5.0));
        for (int s = 0; s <= steps; ++s)
        {
            const double t = static_cast<double>(s) / steps;
            if (!OnFloor(plan, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                return false;
        }
    }
    return true;
}

double Length(const Path2& path)
{
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += std::hypot(path[i][0] - path[i - 1][0], path[i][1] - path[i - 1][1]);
    return length;
}

// Our module's side of a contest. The constructor does all the preparation, so that Run holds only
// path queries and the walk over their results. The shape and the mesh are plain pointers to the
// engine's objects, which the destructor has the engine delete.
class OurSide
{
public:
    OurSide(const CellPlan& plan, const std::vector<std::array<int32_t, 4>>& pairs)
    {
        if (!library.Load(&handler))
            return;
        iPathEngine* engine = library.GetPathEngine();
        shape = engine->NewShape(4, kPointOutline);
        const std::string text = PathMeshGenerator::MeshText(plan);
        mesh = engine->LoadMeshFromBuffer("xml", text.data(), static_cast<uint32_t>(text.size()), nullptr);
        if (!mesh || !shape)
            return;
        // The preprocess is made for the very shape that Run and Paths query with, and made here
        // so that its cost stays out of the timed loop.
        mesh->GenerateCollisionPreprocessFor(shape);
        mesh->GeneratePathfindPreprocessFor(shape);
        for (const auto& pair : pairs)
        {
            const int32_t from[3] = {pair[0], pair[1], 0}, to[3] = {pair[2], pair[3], 0};
            // Ends are turned into mesh positions once, beforehand, as the Detour side looks up
            // its end polygons beforehand: neither side's timing includes the lookup.
            starts.push_back(mesh->PositionFor3DPoint(from));
            goals.push_back(mesh->PositionFor3DPoint(to));
        }
        ready = true;
    }
    ~OurSide()
    {
        // If loading failed there is no engine to ask. This body runs before the members are
        // destroyed, so the library is still there for the call.
        if (library.IsLoaded())
            library.GetPathEngine()->DeleteAllObjects();
    }
    bool Ready() const { return ready; }
    // Points of all paths found, so the work cannot be left out.
    int Run()
    {
        int points = 0;
        for (size_t i = 0; i < starts.size(); ++i)
            if (iPath* path = mesh->FindShortestPath(shape, nullptr, starts[i], goals[i], nullptr))
            {
                // A pair without a path adds nothing. Each path found is handed back with Destroy,
                // or repeated runs would pile them up.
                points += path->Size();
                path->Destroy();
            }
        return points;
    }
    // Every pair's path; empty when none was found.
    std::vector<Path2> Paths()
    {
        std::vector<Path2> paths;
        for (size_t i = 0; i < starts.size(); ++i)
        {
            Path2 points;
            if (iPath* path = mesh->FindShortestPath(shape, nullptr, starts[i], goals[i], nullptr))
            {
                for (int32_t p = 0; p < path->Size(); ++p)
                    points.push_back({double(path->Position(p).x), double(path->Position(p).y)});
                path->Destroy();
            }
            // Pushed even when empty, so that entry i belongs to pair i; GetContest matches paths
            // to pairs by index.
            paths.push_back(points);
        }
        return paths;
    }

private:
    // Declared before the library, which was given its address in Load, so it is destroyed after
    // the library.
    PathEngineErrorHandler handler;
    PathEngineLibrary library;
    iShape* shape = nullptr;
    iMesh* mesh = nullptr;
    std::vector<PathEnginePosition> starts, goals;
    bool ready = false;
};

// Detour's side of a contest: the floor is turned into polygon arrays, those into a one-tile mesh,
// and the mesh into a query object. Only the constructor's last line sets ready, so any step that
// fails leaves Ready false.
class DetourSide
{
public:
    DetourSide(Floor floor, const CellPlan& plan, const std::vector<std::array<int32_t, 4>>& pairs)
    {
        // Library units straight through: x, height, y; one cell size of 1.
        if (floor == Floor::Grid)
            Quads(plan);
        else
            Triangles(plan);
        // A neighbour index with the top bit set marks a tile's outer edge:
        // one tile holds at most 32767 polygons.
        if (flags.size() >= 0x8000 || index.size() >= 0xffff)
            return;
        // The flags hold one entry per polygon and the vertices three numbers per corner, which is
        // where the two counts come from. With cell sizes of 1 and the lower bound at zero, the
        // stored integers are also the world coordinates.
        dtNavMeshCreateParams params{};
        params.verts = vertices.data();
        params.vertCount = static_cast<int>(vertices.size() / 3);
        params.polys = polygons.data();
        params.polyFlags = flags.data();
        params.polyAreas = areas.data();
        params.polyCount = static_cast<int>(flags.size());
        // Detour steps through the polygon array by twice this number, corners and then
        // neighbours: 6 entries a triangle, 8 a quad. It must match what Triangles or Quads wrote.
        params.nvp = sides;
        params.walkableHeight = 200;
        params.walkableRadius = 0;
        params.walkableClimb = 50;
        params.bmin[0] = params.bmin[1] = params.bmin[2] = 0;
        params.bmax[0] = static_cast<float>(maxX);
        params.bmax[1] = 10;
        params.bmax[2] = static_cast<float>(maxY);
        params.cs = 1;
        params.ch = 1;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size))
            return;
        navMesh.reset(dtAllocNavMesh());
        // With this flag the mesh takes over the data, but only if init succeeds. After a failure
        // it is still ours and goes back through Detour's own dtFree.
        if (dtStatusFailed(navMesh->init(data, size, DT_TILE_FREE_DATA)))
        {
            dtFree(data);
            navMesh.reset();
            return;
        }
        query.reset(dtAllocNavMeshQuery());
        // The node pool is larger than the polygon count, which the check above keeps below 32768,
        // so the search does not run out of nodes.
        if (dtStatusFailed(query->init(navMesh.get(), 65535)))
            return;
        // Half sizes of the search box. It can be small because the pairs lie on the floor and the
        // floor lies at height 0.
        const float extents[3] = {2, 10, 2};
        for (const auto& pair : pairs)
        {
            Ends ends{{float(pair[0]), 0, float(pair[1])}, {float(pair[2]), 0, float(pair[3])}, 0, 0};
            // The nearest point is not asked for, so the path starts at the pair's own
            // coordinates, just as on our side.
            query->findNearestPoly(ends.start, extents, &filter, &ends.startRef, nullptr);
            query->findNearestPoly(ends.goal, extents, &filter, &ends.goalRef, nullptr);
            // Detour's reference 0 means no polygon. Such a pair is still stored, to keep the
            // order of the pairs, and Find returns 0 for it.
            ends.found = ends.startRef && ends.goalRef;
            this->pairs.push_back(ends);
        }
        ready = true;
    }
    bool Ready() const { return ready; }
    int Run()
    {
        int points = 0;
        // Partial results are not sorted out here as they are in Paths: a contest is timed only
        // after every pair has been found complete.
        for (const Ends& ends : pairs)
            points += Find(ends);
        return points;
    }
    std::vector<Path2> Paths()
    {
        std::vector<Path2> paths;
        for (const Ends& ends : pairs)
        {
            Path2 points;
            // Find leaves this untouched when an end has no polygon; the count is then 0 and the
            // path stays empty.
            dtStatus status = 0;
            const int count = Find(ends, &status);
            // A partial path ends somewhere else: it counts as none.
            if ((status & DT_PARTIAL_RESULT) == 0)
                for (int i = 0; i < count; ++i)
                    points.push_back({straight[i * 3], straight[i * 3 + 2]});
            paths.push_back(points);
        }
        return paths;
    }

private:
    struct Ends
    {
        float start[3];
        float goal[3];
        dtPolyRef startRef, goalRef;
        bool found = false;
    };
    // Detour's objects come from its own allocator and must be returned through its own functions,
    // not through delete.
    struct NavMeshFree
    {
        void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
    };
    struct QueryFree
    {
        void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
    };
    // Room for more polygons than the tile can hold, so a corridor is not cut short by its buffer.
    static constexpr int kMaxCorridor = 65535;
    static constexpr int kMaxStraight = 4096;

    // Works in two stages: findPath gives the corridor of polygons from start to goal, then
    // findStraightPath pulls a line tight through it and leaves the corner points in straight.
    // Both buffers are shared by all calls, so a caller must read straight before the next Find.
    // Returns the number of points, three floats each.
    int Find(const Ends& ends, dtStatus* result = nullptr)
    {
        if (!ends.found)
            return 0;
        int count = 0;
        const dtStatus status = query->findPath(ends.startRef, ends.goalRef, ends.start, ends.goal, &filter,
                                                corridor.data(), &count, kMaxCorridor);
        if (result != nullptr)
            *result = status;
        int straightCount = 0;
        query->findStraightPath(ends.start, ends.goal, corridor.data(), count, straight.data(), nullptr, nullptr,
                                &straightCount, kMaxStraight);
        return straightCount;
    }

    // Gives the number of a corner, adding it at its first use, so polygons that meet share their
    // corners. The index always has one entry per three numbers in vertices. Past 65535 corners
    // the numbers would wrap, but the constructor then refuses the mesh by the index's size. A 200
    // x 200 grid has at most 201 x 201 = 40401.
    unsigned short Vertex(int32_t x, int32_t y)
    {
        // The size is read before the insertion, so the first corner becomes 0 and the next new
        // one 1. For a known corner nothing is inserted and the old number is returned.
        const auto found = index.try_emplace({x, y}, static_cast<unsigned short>(index.size()));
        if (found.second)
        {
            vertices.push_back(static_cast<unsigned short>(x));
            vertices.push_back(0);
            vertices.push_back(static_cast<unsigned short>(y));
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        return found.first->second;
    }

    // Our module's triangles, as they are.
    void Triangles(const CellPlan& plan)
    {
        sides = 3;
        const TriangleSet triangles = PathMeshGenerator::Triangulate(plan);
        for (size_t face = 0; face < triangles.FaceCount(); ++face)
        {
            for (int k = 0; k < 3; ++k)
            {
                const auto& c = triangles.corners[face * 3 + k];
                polygons.push_back(Vertex(c[0], c[1]));
            }
            for (int k = 0; k < 3; ++k)
            {
                // Detour takes neighbour k to lie across the side from corner k to the next
                // corner, so the connections must stay in the order of the corners. A side without
                // a neighbour becomes 0xffff, a wall.
                const int32_t other = triangles.connections[face][k];
                polygons.push_back(other < 0 ? 0xffff : static_cast<unsigned short>(other));
            }
        }
        // Detour's default filter passes a polygon only if it has at least one flag set, so zero
        // flags would close the whole floor. Area 0 for all gives every polygon the same cost.
        flags.assign(triangles.FaceCount(), 1);
        areas.assign(triangles.FaceCount(), 0);
    }

    // One quad per floor cell, wound as our triangles are: left, top, right, bottom sides.
    void Quads(const CellPlan& plan)
    {
        sides = 4;
        // Polygons are numbered in a pass of their own because a cell refers to its right and
        // upper neighbours before they are written. The loop below must visit cells in this same
        // order, row by row: Detour knows a polygon by its place in the array. A row of floor,
        // hole, floor gets 0, -1, 1.
        std::vector<int> polygonOf(plan.floor.size(), -1);
        int count = 0;
        for (size_t cell = 0; cell < plan.floor.size(); ++cell)
            if (plan.floor[cell])
                polygonOf[cell] = count++;
        auto neighbour = [&](int column, int row) -> unsigned short {
            return plan.IsFloor(column, row) ? static_cast<unsigned short>(polygonOf[row * plan.Columns() + column])
                                             : 0xffff;
        };
        for (int row = 0; row < plan.Rows(); ++row)
            for (int column = 0; column < plan.Columns(); ++column)
            {
                if (!plan.IsFloor(column, row))
                    continue;
                const int32_t x0 = plan.ColumnStart(column), x1 = x0 + plan.columnWidths[column];
                const int32_t y0 = plan.RowStart(row), y1 = y0 + plan.rowHeights[row];
                // Corners and neighbours go in step. For a cell from (0, 0) to (100, 100) the
                // first side runs from (0, 0) to (0, 100), the left one, so the first neighbour is
                // the column before; the second runs along y = 100, so the second neighbour is the
                // next row.
                polygons.push_back(Vertex(x0, y0));
                polygons.push_back(Vertex(x0, y1));
                polygons.push_back(Vertex(x1, y1));
                polygons.push_back(Vertex(x1, y0));
                polygons.push_back(neighbour(column - 1, row));
                polygons.push_back(neighbour(column, row + 1));
                polygons.push_back(neighbour(column + 1, row));
                polygons.push_back(neighbour(column, row - 1));
            }
        flags.assign(count, 1);
        areas.assign(count, 0);
    }

    std::map<std::pair<int32_t, int32_t>, unsigned short> index;
    std::vector<unsigned short> vertices, polygons, flags;
    std::vector<unsigned char> areas;
    int sides = 3;
    int32_t maxX = 0, maxY = 0;
    // Declared before the query, which keeps a pointer to the mesh: members are destroyed in
    // reverse, so the query goes first.
    std::unique_ptr<dtNavMesh, NavMeshFree> navMesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;
    std::vector<Ends> pairs;
    // Allocated once at full size, so that Find allocates no result buffers inside the timed loop.
    std::vector<dtPolyRef> corridor = std::vector<dtPolyRef>(kMaxCorridor);
    std::vector<float> straight = std::vector<float>(kMaxStraight * 3);
    bool ready = false;
};

// Both sides of one floor and size, made and checked once for the program.
struct Contest
{
    CellPlan plan;
    std::vector<std::array<int32_t, 4>> pairs;
    std::unique_ptr<OurSide> ours;
    std::unique_ptr<DetourSide> detour;
    std::string failure;
    int oursFound = 0, detourFound = 0;
    double lengthRatio = 0;
};

Contest& GetContest(Floor floor, int64_t size)
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count, and both sides ask for the same floor and size. Keeping the contest makes
    // them share one plan, one set of pairs and one check.
    static std::map<std::pair<int, int64_t>, std::unique_ptr<Contest>> contests;
    std::unique_ptr<Contest>& slot = contests[{static_cast<int>(floor), size}];
    if (slot)
        return *slot;
    // The slot is filled before anything can fail, so a failed contest is remembered with its
    // message and not built again.
    slot = std::make_unique<Contest>();
    Contest& contest = *slot;
    contest.plan = PlanFor(floor, size);
    contest.pairs = JoinedPairs(contest.plan);
    contest.ours = std::make_unique<OurSide>(contest.plan, contest.pairs);
    contest.detour = std::make_unique<DetourSide>(floor, contest.plan, contest.pairs);
    if (contest.pairs.size() != static_cast<size_t>(kPairs) || !contest.ours->Ready() || !contest.detour->Ready())
    {
        contest.failure = "a mesh or the pairs could not be made";
        return contest;
    }
    const std::vector<Path2> ourPaths = contest.ours->Paths();
    const std::vector<Path2> detourPaths = contest.detour->Paths();
    std::vector<double> ratios;
    for (size_t i = 0; i < contest.pairs.size(); ++i)
    {
        const bool oursSound = PathIsSound(contest.plan, contest.pairs[i], ourPaths[i]);
        const bool detourSound = PathIsSound(contest.plan, contest.pairs[i], detourPaths[i]);
        contest.oursFound += oursSound;
        contest.detourFound += detourSound;
        // Only pairs sound on both sides are compared, and a Detour path of length zero is left
        // out to avoid dividing by it.
        if (oursSound && detourSound && Length(detourPaths[i]) > 0)
            ratios.push_back(Length(ourPaths[i]) / Length(detourPaths[i]));
    }
    if (contest.oursFound != kPairs || contest.detourFound != kPairs)
        contest.failure = "sound paths: ours " + std::to_string(contest.oursFound) + ", Detour "
                          + std::to_string(contest.detourFound) + " of " + std::to_string(kPairs)
                          + " (a path missing, off the floor or not joining its ends)";
    if (!ratios.empty())
    {
        std::sort(ratios.begin(), ratios.end());
        // With all 200 ratios this is entry 100 of the sorted list, the upper of the two middle
        // ones.
        contest.lengthRatio = ratios[ratios.size() / 2];
    }
    return contest;
}

// The shared body of the four benchmarks; run picks the side. GetContest comes before the timed
// loop, so building and checking are not measured. The counters are set before the failure test,
// so they are filled in for a failed contest too.
template <typename Run>
void PathQuery(benchmark::State& state, Floor floor, Run run)
{
    Contest& contest = GetContest(floor, state.range(0));
    state.counters["ours found"] = contest.oursFound;
    state.counters["Detour found"] = contest.detourFound;
    state.counters["length ours/Detour"] = contest.lengthRatio;
    state.counters["our radius"] = kPointOutline[2];
    state.counters["Detour radius"] = 0;
    if (!contest.failure.empty())
    {
        state.SkipWithError(contest.failure.c_str());
        return;
    }
    int points = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(points = run(contest));
    state.counters["points"] = points;
    // One iteration answers all the pairs, so the rate counts 200 queries for each: 10 iterations
    // in half a second give 4000 a second.
    state.counters["queries/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPairs,
                                                     benchmark::Counter::kIsRate);
}

void PathQueryRooms_Ours(benchmark::State& state)
{
    PathQuery(state, Floor::Rooms, [](Contest& contest) { return contest.ours->Run(); });
}

void PathQueryRooms_Baseline(benchmark::State& state)
{
    PathQuery(state, Floor::Rooms, [](Contest& contest) { return contest.detour->Run(); });
}

void PathQueryGrid_Ours(benchmark::State& state)
{
    PathQuery(state, Floor::Grid, [](Contest& contest) { return contest.ours->Run(); });
}

void PathQueryGrid_Baseline(benchmark::State& state)
{
    PathQuery(state, Floor::Grid, [](Contest& contest) { return contest.detour->Run(); });
}

} // namespace

// Detour's single tile holds at most 32767 polygons: 30,000 faces is the largest size.
BENCHMARK(PathQueryRooms_Ours)->Name("PathQueryRooms/Ours")->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(PathQueryRooms_Baseline)->Name("PathQueryRooms/Baseline")->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
// The argument only labels the grid's run and keys its contest; PlanFor takes the side from the
// constant.
BENCHMARK(PathQueryGrid_Ours)->Name("PathQueryGrid/Ours")->Arg(kGridSide)->Unit(benchmark::kMillisecond);
BENCHMARK(PathQueryGrid_Baseline)->Name("PathQueryGrid/Baseline")->Arg(kGridSide)->Unit(benchmark::kMillisecond);
