// Path queries in our path-finding module against a Detour nav mesh made of
// the same triangles (one polygon per triangle, no erosion), over the same
// seeded start and goal pairs. Each iteration answers every pair.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/PathFinding/PathEngineLibrary.h"
#include "Support/PathMeshGenerator.h"

namespace {

using namespace GAME;

constexpr int kPairs = 200;
constexpr uint32_t kSeed = 19;

// Rooms of ten cells a side behind one-cell walls, enough of them for about `triangles` faces.
CellPlan PlanFor(int64_t triangles)
{
    const int rooms = std::max(1, static_cast<int>(std::lround(std::sqrt(triangles / 2.0) / 10.0)));
    return PathMeshGenerator::RoomsWithPillars(kSeed, rooms, rooms, 10, 100, 2, 0.5);
}

class OurSide
{
public:
    explicit OurSide(const CellPlan& plan)
    {
        if (!library.Load(&handler))
            return;
        iPathEngine* engine = library.GetPathEngine();
        shape = engine->NewShape(8, kAgentOutlines[0].data());
        const std::string text = PathMeshGenerator::MeshText(plan);
        mesh = engine->LoadMeshFromBuffer("xml", text.data(), static_cast<uint32_t>(text.size()), nullptr);
        if (!mesh)
            return;
        mesh->GenerateCollisionPreprocessFor(shape);
        mesh->GeneratePathfindPreprocessFor(shape);
        for (const auto& pair : PathMeshGenerator::RandomPairs(plan, kSeed, kPairs))
        {
            const int32_t from[3] = {pair[0], pair[1], 0}, to[3] = {pair[2], pair[3], 0};
            starts.push_back(mesh->PositionFor3DPoint(from));
            goals.push_back(mesh->PositionFor3DPoint(to));
        }
    }
    ~OurSide()
    {
        if (library.IsLoaded())
            library.GetPathEngine()->DeleteAllObjects();
    }
    bool Ready() const { return mesh != nullptr; }
    int Faces() const { return mesh->GetNumberOfFaces(); }
    // Points of all paths found, so both sides can be seen to do the work.
    int Run()
    {
        int points = 0;
        for (size_t i = 0; i < starts.size(); ++i)
            if (iPath* path = mesh->FindShortestPath(shape, nullptr, starts[i], goals[i], nullptr))
            {
                points += path->Size();
                path->Destroy();
            }
        return points;
    }

private:
    PathEngineErrorHandler handler;
    PathEngineLibrary library;
    iShape* shape = nullptr;
    iMesh* mesh = nullptr;
    std::vector<PathEnginePosition> starts, goals;
};

class DetourSide
{
public:
    explicit DetourSide(const CellPlan& plan)
    {
        // Library units straight through: x, height, y; one cell size of 1.
        const TriangleSet triangles = PathMeshGenerator::Triangulate(plan);
        std::map<std::pair<int32_t, int32_t>, unsigned short> index;
        std::vector<unsigned short> vertices, polygons;
        int32_t maxX = 0, maxY = 0;
        for (size_t face = 0; face < triangles.FaceCount(); ++face)
        {
            for (int k = 0; k < 3; ++k)
            {
                const auto& c = triangles.corners[face * 3 + k];
                const auto found = index.try_emplace({c[0], c[1]}, static_cast<unsigned short>(index.size()));
                if (found.second)
                {
                    vertices.push_back(static_cast<unsigned short>(c[0]));
                    vertices.push_back(static_cast<unsigned short>(c[2]));
                    vertices.push_back(static_cast<unsigned short>(c[1]));
                    maxX = std::max(maxX, c[0]);
                    maxY = std::max(maxY, c[1]);
                }
                polygons.push_back(found.first->second);
            }
            for (int k = 0; k < 3; ++k)
            {
                const int32_t other = triangles.connections[face][k];
                polygons.push_back(other < 0 ? 0xffff : static_cast<unsigned short>(other));
            }
        }
        std::vector<unsigned short> flags(triangles.FaceCount(), 1);
        std::vector<unsigned char> areas(triangles.FaceCount(), 0);
        dtNavMeshCreateParams params{};
        params.verts = vertices.data();
        params.vertCount = static_cast<int>(vertices.size() / 3);
        params.polys = polygons.data();
        params.polyFlags = flags.data();
        params.polyAreas = areas.data();
        params.polyCount = static_cast<int>(triangles.FaceCount());
        params.nvp = 3;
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
        if (dtStatusFailed(navMesh->init(data, size, DT_TILE_FREE_DATA)))
        {
            dtFree(data);
            navMesh.reset();
            return;
        }
        query.reset(dtAllocNavMeshQuery());
        if (dtStatusFailed(query->init(navMesh.get(), 65535)))
            return;
        const float extents[3] = {2, 10, 2};
        for (const auto& pair : PathMeshGenerator::RandomPairs(plan, kSeed, kPairs))
        {
            Ends ends{{float(pair[0]), 0, float(pair[1])}, {float(pair[2]), 0, float(pair[3])}, 0, 0};
            query->findNearestPoly(ends.start, extents, &filter, &ends.startRef, nullptr);
            query->findNearestPoly(ends.goal, extents, &filter, &ends.goalRef, nullptr);
            if (ends.startRef && ends.goalRef)
                pairs.push_back(ends);
        }
        ready = pairs.size() == static_cast<size_t>(kPairs);
    }
    bool Ready() const { return ready; }
    int Run()
    {
        int points = 0;
        for (const Ends& ends : pairs)
        {
            int count = 0;
            query->findPath(ends.startRef, ends.goalRef, ends.start, ends.goal, &filter, corridor, &count, kMaxCorridor);
            int straightCount = 0;
            query->findStraightPath(ends.start, ends.goal, corridor, count, straight, nullptr, nullptr, &straightCount,
                                    kMaxStraight);
            points += straightCount;
        }
        return points;
    }

private:
    struct Ends
    {
        float start[3];
        float goal[3];
        dtPolyRef startRef, goalRef;
    };
    struct NavMeshFree
    {
        void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
    };
    struct QueryFree
    {
        void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
    };
    static constexpr int kMaxCorridor = 8192;
    static constexpr int kMaxStraight = 1024;

    std::unique_ptr<dtNavMesh, NavMeshFree> navMesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;
    std::vector<Ends> pairs;
    dtPolyRef corridor[kMaxCorridor];
    float straight[kMaxStraight * 3];
    bool ready = false;
};

template <typename Side> void PathQuery(benchmark::State& state)
{
    const CellPlan plan = PlanFor(state.range(0));
    auto side = std::make_unique<Side>(plan);
    if (!side->Ready())
    {
        state.SkipWithError("the mesh could not be built");
        return;
    }
    int points = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(points = side->Run());
    state.counters["points"] = points;
    state.counters["queries/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPairs,
                                                     benchmark::Counter::kIsRate);
}

void PathQuery_Ours(benchmark::State& state)
{
    PathQuery<OurSide>(state);
}

void PathQuery_Baseline(benchmark::State& state)
{
    PathQuery<DetourSide>(state);
}

} // namespace

BENCHMARK(PathQuery_Ours)->Name("PathQuery/Ours")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(PathQuery_Baseline)->Name("PathQuery/Baseline")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
