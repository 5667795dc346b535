// The path finder, paths and path meshes over our module, on small floors
// built in the test: a room of unit cells, optionally with a wall across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Triangle.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/PathFinding/PathMeshCompiler.h"
#include "Engine/PathFinding/PathMeshErrorBuffer.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/PathFloor.h"
#include "Support/RecordingPathMeshService.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// Builds small floors, registers their meshes with the path finder, and checks searches,
// obstacles, saving, loading and shutting down against distances that can be worked out by hand.
// The usual path is Build, which makes the level's mesh and adds it to the finder, then Find,
// which returns a path the caller owns, then Advance, which walks it step by step. Obstacles reach
// a mesh through agents, which the finder places and removes as meshes and obstacles come and go.
// Later tests take the parts down in different orders, because paths, meshes and obstacles all
// hold objects that belong to the loaded module.
std::vector<PathFace> OpenFloor(int size = 20)
{
    return PathFloor(size, [](int, int) { return false; });
}

// A wall along x = 10 with a gap at z 0 .. 2.
std::vector<PathFace> WalledFloor()
{
    return PathFloor(20, [](int x, int z) { return x == 10 && z > 2; });
}

// Gives each test a new path finder and a loaded region whose mesh is still empty. Tests call
// Build when they need a floor.
class PathFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Get makes a new finder after Destroy, which lets the tests count on starting values such
        // as the first unique number.
        PathFinder::Destroy();
        finder = PathFinder::Get();
        ASSERT_NE(finder->GetPathEngine(), nullptr);
        region = AddLoadedRegion(world, "room.lvl", IntVec3(0, 0, 0), kPathRoom);
        mesh = &region->GetLevelPtr()->GetPathMesh();
    }
    void TearDown() override
    {
        // Unloaded before the finder ends, so the level's mesh lets go while the module is still
        // loaded.
        world.Unload();
        PathFinder::Destroy();
    }

    void Build(const std::vector<PathFace>& faces, const std::vector<OBBox>& boxes = {})
    {
        // A failed build returns here, and the mesh is not registered.
        ASSERT_TRUE(mesh->CreateFromFaces(faces, boxes, kPathMeshBox, {region}));
        finder->AddMesh(mesh);
    }
    WorldVec3 At(float x, float z, float y = 0.0f) const { return WorldVec3(region, Vec3(x, y, z)); }
    // Returns a path the caller must delete, or null when there is no way. The goal range is how
    // far from the goal the path may end if the goal itself is blocked.
    Path* Find(const WorldVec3& from, const WorldVec3& to, float goalRange = 2.0f, int shape = 0)
    {
        return finder->FindPath(shape, from, to, Vec3(), 1.0f, 0.5f, 0.5f, goalRange, 100000);
    }

    // The region and the mesh live inside the world, and the finder is owned by its own static
    // functions, so none of the three is deleted here.
    World world;
    Region* region = nullptr;
    PathMesh* mesh = nullptr;
    PathFinder* finder = nullptr;
};

TEST_F(PathFinderTest, ShapesIndexesAndUniqueNumbers)
{
    const struct
    {
        // The extents sit on both sides of each step: up to 0.6 gives shape 0, 0.61 to 1.1 gives
        // shape 1, and 1.2 and above shape 2, however large.
        float extent;
        int shape;
    } cases[] = {{0.1f, 0}, {0.6f, 0}, {0.61f, 1}, {0.9f, 1}, {1.1f, 1}, {1.2f, 2}, {5.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(PathFinder::GetShapeIndexFromExtents(c.extent), c.shape) << c.extent;

    // In library units, 100 to one world unit: 40 is 0.4. The outline has eight corners, and
    // corner 1 lies at the full half width in x.
    const int32_t halfWidths[] = {40, 90, 140};
    for (int i = 0; i < PathFinder::kNumShapes; ++i)
    {
        iShape* shape = finder->GetAgentShape(i);
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->GetVertexCount(), 8);
        int32_t x = 0, y = 0;
        shape->GetVertex(1, x, y);
        EXPECT_EQ(x, halfWidths[i]);
    }
    // An index outside 0 to kNumShapes - 1 gives null and not the nearest shape.
    EXPECT_EQ(finder->GetAgentShape(3), nullptr);
    EXPECT_EQ(finder->GetAgentShape(-1), nullptr);

    // Each call hands out the next number, and a new finder starts at 2.
    EXPECT_EQ(finder->GetUniqueIndex(), 2);
    EXPECT_EQ(finder->GetUniqueIndex(), 3);
    EXPECT_EQ(finder->GetUniqueIndex(), 4);
}

TEST_F(PathFinderTest, OpenFloorGivesAStraightPathThatFollowsToTheGoal)
{
    Build(OpenFloor());
    EXPECT_FALSE(finder->TestPointCollide(At(5, 5)));
    // True means blocked, which covers a point off the floor and one without a region.
    EXPECT_TRUE(finder->TestPointCollide(At(50, 50)));
    EXPECT_TRUE(finder->TestPointCollide(WorldVec3()));

    std::unique_ptr<Path> path(Find(At(2, 2), At(8, 2)));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetNumSegments(), 1);
    // With nothing in the way the segment is a plain line between two points. It has no mesh and
    // needs no library path.
    EXPECT_EQ(path->GetSegment(0).mesh, nullptr);
    EXPECT_EQ(path->GetSegment(0).region, region);
    EXPECT_NEAR(path->GetLength(), 6.0f, 1e-4f);

    // Exactly the remaining length: 0 left, and the path has ended.
    WorldVec3 position;
    Vec3 direction;
    // Advance returns the part of the step it could not use. 6 of 6 leaves 0, and the next step of
    // 1 comes back whole, which is how a caller learns that the path is over.
    EXPECT_EQ(path->Advance(6.0f, position, direction), 0.0f);
    EXPECT_EQ(position.GetRegion(), region);
    EXPECT_NEAR(position.GetRegionPosition().x, 8.0f, 0.02f);
    EXPECT_NEAR(position.GetRegionPosition().y, 0.0f, 0.02f);
    EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
    EXPECT_EQ(path->Advance(1.0f, position, direction), 1.0f);

    // Nothing without regions or with a shape out of range.
    EXPECT_EQ(Find(WorldVec3(), At(8, 2)), nullptr);
    EXPECT_EQ(Find(At(2, 2), At(8, 2), 2.0f, 3), nullptr);
}

TEST_F(PathFinderTest, WalledFloorGivesAMeshPathRoundTheWall)
{
    Build(WalledFloor());
    // Inside the wall, half a unit from floor on either side: blocked.
    EXPECT_TRUE(finder->TestPointCollide(At(10.5f, 10)));
    // The test is for a bare point: 0.1 from the wall is free, although an agent of half width 0.4
    // could not stand there.
    EXPECT_FALSE(finder->TestPointCollide(At(9.9f, 10)));
    EXPECT_FALSE(finder->TestPointCollide(At(10.5f, 1))) << "the gap";
    // The way round passes the wall's corner near (9.6, 2.6): about 13.2 down, 1.8 across and 13.2
    // back up, some 28 in all.
    const WorldVec3 from = At(5, 15), to = At(15, 15);
    std::unique_ptr<Path> path(Find(from, to));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetNumSegments(), 1);
    ASSERT_NE(path->GetSegment(0).mesh, nullptr);
    // Down to the gap and back up: far longer than the 10 across.
    EXPECT_GT(path->GetLength(), 25.0f);
    EXPECT_LT((path->GetEnd() - to).Length(), 0.05f);
    EXPECT_LT((path->GetStart() - from).Length(), 0.05f);

    // A step below one library unit still moves by one.
    WorldVec3 position;
    Vec3 direction;
    path->Advance(0.004f, position, direction);
    ASSERT_EQ(position.GetRegion(), region);
    const float moved = (position - from).Length();
    // One library unit is 0.01. The slack admits 0.014 as well, a move of one unit in both x and
    // z.
    EXPECT_NEAR(moved, 0.01f, 0.006f);

    // Followed to the end, never through the wall.
    float left = 0.0f;
    // Ends when Advance hands back part of a step. 400 steps of 0.5 are 200 units, far more than
    // the path, so a path that never ended would fail the check below and not hang.
    for (int step = 0; step < 400 && left == 0.0f; ++step)
    {
        left = path->Advance(0.5f, position, direction);
        // The agent holds a circle of 0.4 round its centre clear of the wall.
        const Vec3& p = position.GetRegionPosition();
        // Distance from the agent's centre to the wall, which fills x 10 to 11 from z = 3 up. dx
        // is 0 between its sides and dz is 0 beyond its end: at (9.6, 2.7) they are 0.4 and 0.3,
        // so the distance is 0.5.
        const float dx = std::max({10.0f - p.x, 0.0f, p.x - 11.0f}), dz = std::max(3.0f - p.z, 0.0f);
        // Just under 0.4, to leave room for rounding to library units.
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), 0.39f) << p.x << ", " << p.z;
    }
    EXPECT_GT(left, 0.0f);
    EXPECT_LT((position - to).Length(), 0.05f);
    EXPECT_NEAR(path->GetLength(), 0.0f, 0.02f);
}

TEST_F(PathFinderTest, PathsCrossAnOpenPortalIntoTheNextRegion)
{
    Build(OpenFloor());
    Region* cave = AddLoadedRegion(world, "cave.lvl", IntVec3(0, 0, 1000), kPathRoom);
    PathMesh& caveMesh = cave->GetLevelPtr()->GetPathMesh();
    // The box is given in world coordinates, so it carries the cave's offset of 1000 in z, while
    // the faces are local to the cave.
    ASSERT_TRUE(caveMesh.CreateFromFaces(OpenFloor(), {}, IntSpaceBox(IntVec3(10, 0, 1010), IntVec3(10, 5, 10)), {cave}));
    finder->AddMesh(&caveMesh);

    // Two triangles make a doorway 4 wide and 4 high, in coordinates local to the portal. Both
    // sides use the same shape.
    const std::vector<Triangle> doorway = {Triangle(Vec3(-2, 0, 0), Vec3(2, 0, 0), Vec3(2, 4, 0)),
                                           Triangle(Vec3(-2, 0, 0), Vec3(2, 4, 0), Vec3(-2, 4, 0))};
    Portal* mouth = region->CreatePortal();
    Portal* inside = cave->CreatePortal();
    mouth->SetTriangles(doorway);
    inside->SetTriangles(doorway);
    mouth->SetCoords(Coords::FromOrigin(Vec3(18, 0, 10)));
    inside->SetCoords(Coords::FromOrigin(Vec3(2, 0, 10)));
    // The link is made in both directions, and each side names both the other region and the
    // portal in it.
    mouth->SetConnectedRegionId(cave->GetId());
    mouth->SetConnectedPortalId(inside->GetId());
    inside->SetConnectedRegionId(region->GetId());
    inside->SetConnectedPortalId(mouth->GetId());

    const WorldVec3 to(cave, Vec3(18, 0, 10));
    std::unique_ptr<Path> path(Find(At(2, 10), to));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetStart().GetRegion(), region);
    EXPECT_EQ(path->GetEnd().GetRegion(), cave);
    EXPECT_LT((path->GetEnd() - to).Length(), 0.05f);
    // From x = 2 to the mouth at 18 is 16, and from the inside portal at 2 to 18 is 16 again. The
    // jump between the regions adds no length.
    EXPECT_NEAR(path->GetLength(), 32.0f, 0.3f);

    // Followed to the end, it arrives in the cave.
    WorldVec3 position;
    Vec3 direction;
    float left = 0.0f;
    for (int step = 0; step < 100 && left == 0.0f; ++step)
        left = path->Advance(1.0f, position, direction);
    EXPECT_EQ(position.GetRegion(), cave);
    EXPECT_LT((position - to).Length(), 0.05f);

    // A closed far side leaves no way across.
    inside->SetIsOpen(false);
    // The near portal is still open, so closing the far one is enough to stop the search.
    EXPECT_EQ(Find(At(2, 10), to), nullptr);
}

TEST_F(PathFinderTest, ObstructedGoalNeedsASearchRange)
{
    Build(OpenFloor());
    // The goal is the centre of this box, so an agent cannot stand on it.
    PathObstacle* obstacle = finder->CreateObstacle(region, OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(15, 0, 10))));
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->numAgents, 1);

    EXPECT_EQ(Find(At(3, 10), At(15, 10), 0.0f), nullptr);
    std::unique_ptr<Path> path(Find(At(3, 10), At(15, 10), 3.0f));
    ASSERT_NE(path, nullptr);
    const Vec3 end = path->GetEnd().GetRegionPosition();
    // The box reaches 1 from its centre and the agent 0.4, so the end must lie about 1.4 away
    // along x or z. 1.3 leaves some slack.
    EXPECT_FALSE(std::abs(end.x - 15.0f) < 1.3f && std::abs(end.z - 10.0f) < 1.3f);

    // An address that is not one of the finder's obstacles. DestroyObstacle must leave it and the
    // caller's pointer alone.
    PathObstacle* stranger = reinterpret_cast<PathObstacle*>(&world);
    finder->DestroyObstacle(stranger);
    EXPECT_NE(stranger, nullptr);
    finder->DestroyObstacle(obstacle);
    // DestroyObstacle takes the pointer by reference and clears it, so the caller is not left with
    // a dead one.
    EXPECT_EQ(obstacle, nullptr);
    // With the obstacle gone the goal can be reached exactly, again with range 0.
    path.reset(Find(At(3, 10), At(15, 10), 0.0f));
    EXPECT_NE(path, nullptr);
    EXPECT_EQ(finder->CreateObstacle(nullptr, Sphere(Vec3(), 1.0f)), nullptr);
}

TEST_F(PathFinderTest, ANinthMeshGetsNoObstacleAgent)
{
    std::vector<std::unique_ptr<PathMesh>> meshes;
    for (int i = 0; i < 9; ++i)
    {
        meshes.push_back(std::make_unique<PathMesh>());
        // All nine meshes cover the same region and box, so the obstacle would belong on each of
        // them.
        ASSERT_TRUE(meshes.back()->CreateFromFaces(OpenFloor(), {}, kPathMeshBox, {region}));
        finder->AddMesh(meshes.back().get());
    }
    PathObstacle* obstacle = finder->CreateObstacle(region, Sphere(Vec3(10, 0, 10), 1.0f));
    ASSERT_NE(obstacle, nullptr);
    // The obstacle has room for kMaxAgents agents. The mesh beyond that is passed over without an
    // error.
    EXPECT_EQ(obstacle->numAgents, PathObstacle::kMaxAgents);
    // Agents know the library's mesh and not the PathMesh, so the two are matched through
    // GetLibraryMesh.
    auto hasAgent = [&](const PathMesh& m) {
        for (int i = 0; i < obstacle->numAgents; ++i)
            if (obstacle->agents[i]->GetMesh() == m.GetLibraryMesh())
                return true;
        return false;
    };
    PathMesh* without = nullptr;
    PathMesh* with = nullptr;
    // Which mesh misses out is not assumed. The loop keeps the last one of each kind, and both
    // kinds must turn up.
    for (auto& m : meshes)
        (hasAgent(*m) ? with : without) = m.get();
    ASSERT_NE(without, nullptr);
    ASSERT_NE(with, nullptr);
    // Removing a mesh takes its agent out; the left-out mesh, added again, gets one.
    finder->RemoveMesh(with);
    EXPECT_EQ(obstacle->numAgents, PathObstacle::kMaxAgents - 1);
    // Freeing a place does not fill it by itself: AddMesh is what offers a mesh to the standing
    // obstacles, so the left-out mesh is removed and added again.
    finder->RemoveMesh(without);
    finder->AddMesh(without);
    EXPECT_EQ(obstacle->numAgents, PathObstacle::kMaxAgents);
    EXPECT_TRUE(hasAgent(*without));
    finder->DestroyObstacle(obstacle);
    // The finder lives on until TearDown and holds plain pointers, so the meshes are taken out
    // before the vector deletes them.
    for (auto& m : meshes)
        finder->RemoveMesh(m.get());
}

TEST_F(PathFinderTest, FillPointSetKeepsSquaresUntilCleared)
{
    Build(OpenFloor());
    std::vector<WorldVec3> first;
    // The last argument says whether to drop the placed squares afterwards. With false they stay
    // as agents, one for each point, and block later fills.
    ASSERT_TRUE(finder->FillPointSet(At(10, 10), {0.2f, 2.0f}, first, false));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(finder->GetFillAgents().size(), 2u);
    // A radius of 2.0 becomes 200 library units, while 0.2 becomes 50 and not 20: small radii are
    // raised.
    const int32_t halfWidths[] = {50, 200};
    for (int i = 0; i < 2; ++i)
    {
        iShape* square = finder->GetFillAgents()[static_cast<size_t>(i)]->GetShape();
        int32_t maxX = INT32_MIN;
        for (int32_t v = 0; v < square->GetVertexCount(); ++v)
        {
            int32_t x = 0, y = 0;
            square->GetVertex(v, x, y);
            // The square is centred on its origin, so its largest x is the half width whichever
            // corner comes first.
            maxX = std::max(maxX, x);
        }
        EXPECT_EQ(maxX, halfWidths[i]);
    }
    // The second fill stands clear of the first fill's squares.
    std::vector<WorldVec3> second;
    ASSERT_TRUE(finder->FillPointSet(At(10, 10), {0.2f}, second, true));
    ASSERT_EQ(second.size(), 1u);
    for (const WorldVec3& p : first)
        EXPECT_GT((second[0] - p).Length(), 0.5f);
    // The second fill passed true, and that drops the first fill's squares along with its own.
    EXPECT_TRUE(finder->GetFillAgents().empty());

    std::vector<WorldVec3> none;
    // The centre lies off the floor, so the fill fails and adds no points.
    EXPECT_FALSE(finder->FillPointSet(At(80, 80), {1.0f}, none, true));
    EXPECT_TRUE(none.empty());
}

TEST_F(PathFinderTest, PutOnFloorUsesTheLevelsMesh)
{
    Build(OpenFloor());
    WorldVec3 above = At(4.3f, 6.7f, 1.5f);
    // Moves the point straight down: y goes from 1.5 to the floor's 0, and x stays within
    // rounding.
    EXPECT_TRUE(above.PutOnFloor());
    EXPECT_NEAR(above.GetRegionPosition().y, 0.0f, 0.02f);
    EXPECT_NEAR(above.GetRegionPosition().x, 4.3f, 0.02f);

    WorldVec3 off = At(40, 40, 1.0f);
    EXPECT_FALSE(off.PutOnFloor());
    // A failed call leaves the position as it was.
    EXPECT_EQ(off.GetRegionPosition().y, 1.0f);
    WorldVec3 nowhere;
    EXPECT_FALSE(nowhere.TranslateToFloor(Vec3(1, 0, 0)));

    const WorldVec3 furthest = finder->GetFurthestPoint(0, At(5, 5), At(15, 5));
    ASSERT_EQ(furthest.GetRegion(), region);
    // The way to x = 15 is open, yet the point given back lies one unit short of it.
    EXPECT_NEAR(furthest.GetRegionPosition().x, 14.0f, 0.05f);
    // A target without a region gives a position without one, which is how callers tell that there
    // is no answer.
    EXPECT_EQ(finder->GetFurthestPoint(0, At(5, 5), WorldVec3()).GetRegion(), nullptr);
}

TEST_F(PathFinderTest, ClearingAMeshTellsItsPaths)
{
    Build(WalledFloor());
    std::unique_ptr<Path> path(Find(At(5, 15), At(15, 15)));
    ASSERT_NE(path, nullptr);
    // Taken out of the finder first, so that it no longer holds a mesh that has been emptied.
    finder->RemoveMesh(mesh);
    mesh->Clear();
    // The path object lives on, but its segment has lost both the mesh and the library path.
    EXPECT_EQ(path->GetSegment(0).mesh, nullptr);
    EXPECT_EQ(path->GetSegment(0).path, nullptr);
    WorldVec3 position;
    Vec3 direction;
    // 0 here does not mean that the step was made, as it does on a live path. A loop that waits
    // for a remainder would not end on a cleared one.
    EXPECT_EQ(path->Advance(1.0f, position, direction), 0.0f);
    EXPECT_EQ(path->GetStart().GetRegion(), nullptr);
    EXPECT_FALSE(mesh->HasMesh());
}

TEST_F(PathFinderTest, SegmentsAppendAcrossPaths)
{
    Build(WalledFloor());
    std::unique_ptr<Path> path(Find(At(5, 15), At(15, 15)));
    // Kept as a plain pointer because Append takes the path over and clears the caller's pointer.
    Path* tail = Find(At(2, 2), At(6, 2));
    ASSERT_NE(path, nullptr);
    ASSERT_NE(tail, nullptr);
    Region* elsewhere = world.GetRegion(world.AddRegion("elsewhere", IntVec3(100, 0, 0), kPathRoom, RegionId()));
    path->AddSegment(At(15, 15), WorldVec3(elsewhere, Vec3(1, 0, 1)));
    // The two ends lie in different regions, so the segment is refused and the count stays at 1.
    EXPECT_EQ(path->GetNumSegments(), 1);
    path->AddSegment(At(15, 15), At(2, 2));
    path->Append(tail);
    EXPECT_EQ(tail, nullptr);
    // The mesh path, the line added by hand and the line taken from the tail.
    ASSERT_EQ(path->GetNumSegments(), 3);
    EXPECT_EQ((path->GetEnd() - At(6, 2)).Length(), 0.0f);

    // The mesh segment's library path now belongs to this path: a cleared
    // mesh reaches it.
    const float straight = 13.0f * std::sqrt(2.0f) + 4.0f;
    EXPECT_GT(path->GetLength(), straight + 25.0f);
    finder->RemoveMesh(mesh);
    mesh->Clear();
    EXPECT_EQ(path->GetSegment(0).mesh, nullptr);
    // The two plain lines need no mesh and keep their length: 13 * sqrt(2) + 4, about 22.4.
    EXPECT_NEAR(path->GetLength(), straight, 1e-3f);
}

TEST_F(PathFinderTest, SavedMeshLoadsToTheSamePaths)
{
    Build(WalledFloor(), {OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(5, 5, 8)))});
    BinaryWriter writer(1024);
    mesh->Save(writer);
    ASSERT_TRUE(writer.IsValid());
    const std::vector<uint8_t> bytes = writer.GetBytes();
    ASSERT_GT(bytes.size(), 8u);
    // The file opens with three letters and a version byte of 4.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PTH\x04", 4));

    PathMesh loaded;
    // Set before Load, because the file names its regions by id and the world is where they are
    // looked up.
    loaded.SetWorld(&world);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(loaded.Load(reader));
    EXPECT_EQ(loaded.GetBox().centre, kPathMeshBox.centre);
    EXPECT_EQ(loaded.GetBox().halfExtents, kPathMeshBox.halfExtents);

    const Vec3 direction;
    // One route has to go round the wall, and the other stays on its near side.
    for (const auto& [from, to] : {std::pair{At(5, 15), At(15, 15)}, std::pair{At(2, 12), At(8, 5)}})
    {
        Vec3 shift;
        // Asks the meshes directly and not through the finder, as the loaded one was never added
        // to it.
        std::unique_ptr<Path> a(mesh->FindPath(finder->GetAgentShape(0), from, to, direction, 1, 0.5f, 0.5f, 2, 100000, shift));
        std::unique_ptr<Path> b(loaded.FindPath(finder->GetAgentShape(0), from, to, direction, 1, 0.5f, 0.5f, 2, 100000, shift));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(a->GetLength(), b->GetLength());
        EXPECT_EQ((a->GetEnd() - b->GetEnd()).Length(), 0.0f);
    }
    BinaryWriter again(1024);
    loaded.Save(again);
    // Saving the loaded mesh must give the same bytes, which would show up anything lost or
    // changed in loading even if the paths agree.
    EXPECT_EQ(again.GetBytes(), bytes);
}

TEST_F(PathFinderTest, LevelFileKeepsItsPathMesh)
{
    Build(WalledFloor());
    const std::vector<uint8_t> bytes = region->GetLevelPtr()->SaveToMemory(true);
    ASSERT_FALSE(bytes.empty());

    // A second level on the same region, so the ids in the saved mesh still lead to a known
    // region.
    Level loaded(region);
    ASSERT_TRUE(loaded.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    PathMesh& copy = loaded.GetPathMesh();
    ASSERT_TRUE(copy.HasMesh());
    Vec3 shift;
    // Shape 1 is 1.8 wide and the gap 3, so the larger agent also gets through.
    std::unique_ptr<Path> a(mesh->FindPath(finder->GetAgentShape(1), At(5, 15), At(15, 15), Vec3(), 1, 0.5f, 0.5f, 2,
                                           100000, shift));
    std::unique_ptr<Path> b(copy.FindPath(finder->GetAgentShape(1), At(5, 15), At(15, 15), Vec3(), 1, 0.5f, 0.5f, 2,
                                          100000, shift));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(a->GetLength(), b->GetLength());
    loaded.Unload(false);
}

TEST_F(PathFinderTest, DamagedMeshFilesAreRefused)
{
    Build(OpenFloor(4));
    BinaryWriter writer(1024);
    mesh->Save(writer);
    const std::vector<uint8_t> good = writer.GetBytes();
    // Chunk 1 starts at 4: id, length, count, then the first region id.
    const uint32_t groundLength = good[8] | (good[9] << 8) | (good[10] << 16) | (uint32_t(good[11]) << 24);
    // Four bytes of file header, four of chunk id and four of length come before the ground's
    // data, hence 12 plus the length.
    const size_t firstShapeChunk = 12 + groundLength;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Every case starts from a fresh copy of the good file, so it carries one kind of damage and
    // no more.
    auto with = [&](const char* what, auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        cases.push_back({what, bytes});
    };
    with("version 3", [](auto& b) { b[3] = 3; });
    with("not PTH", [](auto& b) { b[0] = 'Q'; });
    with("header only", [](auto& b) { b.resize(7); });
    with("cut inside the ground", [](auto& b) { b.resize(40); });
    with("cut in the last chunk", [](auto& b) { b.pop_back(); });
    // The count is read as 0x7fffffff, low byte first, far more regions than the file has bytes
    // for.
    with("huge region count", [](auto& b) { b[12] = 0xff, b[13] = 0xff, b[14] = 0xff, b[15] = 0x7f; });
    // The id starts right after the four-byte count at 12. Changing one byte names a region that
    // the world does not have.
    with("unknown region", [](auto& b) { b[16] ^= 0x5a; });
    with("box corner beyond the int range", [](auto& b) {
        // The box's x centre follows the one region (count, 16-byte id, flag).
        b[36] = 0xff, b[37] = 0xff, b[38] = 0xff, b[39] = 0x7f;
    });
    // A shape chunk also starts with its id and length, so its index is at offset 8. Valid indexes
    // are 0 to 2.
    with("shape index 3", [&](auto& b) { b[firstShapeChunk + 8] = 3; });
    with("shape chunk before the ground", [&](auto& b) {
        // Keeps the header, then puts everything from the first shape chunk on before the ground.
        // The chunks themselves are intact and only their order is wrong.
        std::vector<uint8_t> moved(b.begin(), b.begin() + 4);
        moved.insert(moved.end(), b.begin() + static_cast<std::ptrdiff_t>(firstShapeChunk), b.end());
        moved.insert(moved.end(), b.begin() + 4, b.begin() + static_cast<std::ptrdiff_t>(firstShapeChunk));
        b = moved;
    });
    with("two grounds", [&](auto& b) {
        // Adds a second copy of the ground chunk at the end, whole and valid in itself.
        b.insert(b.end(), good.begin() + 4, good.begin() + static_cast<std::ptrdiff_t>(firstShapeChunk));
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PathMesh loaded;
        loaded.SetWorld(&world);
        BinaryReader reader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_FALSE(loaded.Load(reader));
        // A refused file must not leave a half-built mesh behind.
        EXPECT_FALSE(loaded.HasMesh());
    }
}

TEST(PathMeshTextTest, FacesAreWrittenAsTheLibraryReadsThem)
{
    PathFace geometry;
    geometry.onGeometry = true;
    geometry.corners[0] = Vec3(0, 0, 0);
    geometry.corners[1] = Vec3(0, 0, 1);
    geometry.corners[2] = Vec3(1, 0.5f, 0);
    // Same corners as the first face, but in a region and with links, one to face 0 and one to a
    // face 7 that is not in the list.
    PathFace terrain = geometry;
    terrain.onGeometry = false;
    terrain.regionIndex = 1;
    terrain.neighbours[0] = 0;
    terrain.neighbours[2] = 7;
    std::vector<bool> terrainRegions(2, false);
    const std::string text = PathMesh::MakeMeshText({geometry, terrain}, terrainRegions);
    // Faces do not share vertices: the first uses 0 to 2 and the second 3 to 5. The link to face 7
    // is left out of the text.
    EXPECT_NE(text.find("<tri  edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\" />"), std::string::npos);
    EXPECT_NE(text.find("<tri userData=\"1\" sectionID=\"1\" edge0StartVert=\"3\" edge1StartVert=\"4\" "
                        "edge2StartVert=\"5\" edge0Connection=\"0\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<vert x=\"100\" y=\"0\" z=\"50\" />"), std::string::npos);
    // The vector is also an output: the region used by the terrain face is marked, and the other
    // is not.
    EXPECT_EQ(terrainRegions, (std::vector<bool>{false, true}));

    // A face the other way round is written in reverse, its links following its edges.
    PathFace reversed = terrain;
    // Swapping two corners turns the face over. Its edge from corner 2 back to corner 0 is written
    // first, as 0 to 2, so the link set on edge 2 comes out on edge 0.
    std::swap(reversed.corners[1], reversed.corners[2]);
    reversed.neighbours[2] = 0;
    reversed.neighbours[0] = -1;
    const std::string flipped = PathMesh::MakeMeshText({geometry, reversed}, terrainRegions);
    EXPECT_NE(flipped.find("edge0Connection=\"0\""), std::string::npos) << flipped;
}

// Returns -1 for a mesh without a context, to keep that apart from a context that holds no agents.
int AgentsIn(PathMesh& mesh)
{
    iCollisionContext* context = mesh.GetCollisionContext();
    return context != nullptr ? context->GetNumberOfAgents() : -1;
}

TEST_F(PathFinderTest, DynamicObstaclesAttachTheirLatestShape)
{
    Build(OpenFloor());
    const OBBox door(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(15, 0, 10)));
    const Sphere pillar(Vec3(15, 0, 10), 1.2f);
    // With a range of 0 the goal has to be reached exactly, so an obstacle standing on it leaves
    // no path. The path is freed before the answer is returned.
    auto goalBlocked = [&]() {
        std::unique_ptr<Path> path(Find(At(3, 10), At(15, 10), 0.0f));
        return path == nullptr;
    };

    DynamicObstacle obstacle;
    // Attaching does nothing without a shape, and below also nothing with a shape but no region.
    obstacle.Attach();
    EXPECT_FALSE(obstacle.IsAttached());
    obstacle.Create(nullptr, door);
    obstacle.Attach();
    EXPECT_FALSE(obstacle.IsAttached());

    obstacle.Create(region, door);
    obstacle.Attach();
    ASSERT_TRUE(obstacle.IsAttached());
    // A sphere radius of 0 is what marks a path obstacle as a box.
    EXPECT_EQ(obstacle.GetPathObstacle()->sphere.radius, 0.0f);
    EXPECT_TRUE(goalBlocked());
    obstacle.Detach();

    // A sphere after a box attaches a sphere; the box, set again, a box.
    obstacle.Create(region, pillar);
    obstacle.Attach();
    ASSERT_TRUE(obstacle.IsAttached());
    EXPECT_EQ(obstacle.GetPathObstacle()->sphere.radius, 1.2f);
    // Setting a sphere does not wipe the stored box. What Attach places is the shape that was set
    // last.
    EXPECT_EQ(obstacle.GetBox().halfExtents, door.halfExtents);
    EXPECT_TRUE(goalBlocked());
    obstacle.Detach();
    obstacle.Create(region, door);
    obstacle.Attach();
    EXPECT_EQ(obstacle.GetPathObstacle()->sphere.radius, 0.0f);

    // Attaching again places it once, not twice.
    obstacle.Attach();
    EXPECT_EQ(AgentsIn(*mesh), 1);

    obstacle.Detach();
    // A second Detach has nothing to take out and must do no harm.
    obstacle.Detach();
    EXPECT_FALSE(obstacle.IsAttached());
    EXPECT_EQ(AgentsIn(*mesh), 0);
    EXPECT_FALSE(goalBlocked());

    // A handle that goes while attached takes its obstacle with it.
    {
        DynamicObstacle forgotten;
        forgotten.Create(region, pillar);
        forgotten.Attach();
        EXPECT_EQ(AgentsIn(*mesh), 1);
    }
    EXPECT_EQ(AgentsIn(*mesh), 0);
    EXPECT_FALSE(goalBlocked());
}

TEST_F(PathFinderTest, CleanLeavesNothingPointingIntoTheModule)
{
    Build(WalledFloor());
    std::unique_ptr<Path> path(Find(At(5, 15), At(15, 15)));
    ASSERT_NE(path, nullptr);
    WorldVec3 position;
    Vec3 direction;
    // A step is taken first, so that the path is already under way on the library's objects when
    // they go.
    path->Advance(0.5f, position, direction);
    DynamicObstacle door;
    door.Create(region, OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(15, 0, 5))));
    door.Attach();
    std::vector<WorldVec3> points;
    // The fill's squares are kept, so that Clean finds agents of this kind as well.
    ASSERT_TRUE(finder->FillPointSet(At(5, 5), {1.0f}, points, false));
    // A mesh built but never registered, and one waiting for the deletion thread.
    PathMesh loose;
    ASSERT_TRUE(loose.CreateFromFaces(OpenFloor(4), {}, kPathMeshBox, {region}));
    PathMesh dropped;
    ASSERT_TRUE(dropped.CreateFromFaces(OpenFloor(4), {}, kPathMeshBox, {region}));
    dropped.Clear();

    // Must reach objects held in many places: registered and loose meshes, paths, fill squares,
    // obstacle agents and the deletion queue.
    finder->Clean();
    EXPECT_FALSE(mesh->HasMesh());
    EXPECT_FALSE(loose.HasMesh());
    EXPECT_FALSE(finder->HasMesh(mesh));
    EXPECT_TRUE(finder->GetFillAgents().empty());
    // The obstacle itself survives without agents, so the door still counts as attached and can be
    // placed again.
    EXPECT_EQ(door.GetPathObstacle()->numAgents, 0);
    EXPECT_EQ(path->GetSegment(0).mesh, nullptr);
    EXPECT_EQ(path->Advance(1.0f, position, direction), 0.0f);
    // With no mesh left every point counts as blocked, even one that was open floor.
    EXPECT_TRUE(finder->TestPointCollide(At(5, 5)));

    // The finder works on: fresh shapes, and a rebuilt mesh takes the door.
    for (int i = 0; i < PathFinder::kNumShapes; ++i)
    {
        ASSERT_NE(finder->GetAgentShape(i), nullptr);
        EXPECT_EQ(finder->GetAgentShape(i)->GetVertexCount(), 8);
    }
    Build(WalledFloor());
    // AddMesh inside Build offers the new mesh to the standing obstacles, and the door is not
    // attached again by hand.
    EXPECT_EQ(door.GetPathObstacle()->numAgents, 1);
    std::unique_ptr<Path> again(Find(At(5, 15), At(15, 15)));
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->GetLength(), 25.0f);
    door.Detach();
    EXPECT_EQ(AgentsIn(*mesh), 0);
}

// A path mesh knows the path finder only as the service it reports to: the meshes holding a
// library mesh, and the library mesh handed back for deletion when it lets go.
TEST_F(PathFinderTest, MeshesReportToThePathMeshService)
{
    {
        RecordingPathMeshService service;
        PathMesh loose;
        ASSERT_TRUE(loose.CreateFromFaces(OpenFloor(4), {}, kPathMeshBox, {region}));
        // Read before Clear, which drops it. Afterwards it serves only as an address to compare
        // with.
        const iMesh* library = loose.GetLibraryMesh();
        ASSERT_NE(library, nullptr);
        loose.Clear();
        // The mesh is untracked before its library mesh is handed over for deletion.
        EXPECT_EQ(service.calls, (std::vector<std::string>{"TrackMesh", "UntrackMesh", "BackgroundDeleteMesh"}));
        EXPECT_EQ(service.meshes, (std::vector<const void*>{&loose, &loose, library}));
    }

    // With no service there is no module to build with.
    PathMeshService::Install(nullptr, nullptr);
    PathMesh none;
    // The result is kept and checked later, once the finder's own service is back in place.
    const bool built = none.CreateFromFaces(OpenFloor(4), {}, kPathMeshBox, {region});
    {
        RecordingPathMeshService restore; // puts the finder's accessors back as it goes
    }
    EXPECT_FALSE(built);
    EXPECT_FALSE(none.HasMesh());
    // The same build works again, so the earlier failure came from the missing service.
    EXPECT_TRUE(mesh->CreateFromFaces(OpenFloor(4), {}, kPathMeshBox, {region}));
}

// A library mesh that only notes where and when it is destroyed.
class CountedMesh : public iMesh
{
public:
    // Shared by the test and the deletion thread. The lock guards the list, and the counter is
    // atomic because it is changed outside the lock.
    struct Log
    {
        std::mutex lock;
        std::vector<std::thread::id> threads;
        // How many Destroy calls are running at this moment. Anything but 0 after the finder has
        // ended would mean that a deletion was still going on.
        std::atomic<int> inside{0};
    };
    CountedMesh(Log& log_, bool slow_) : log(log_), slow(slow_) {}

    // Does not free the object. The test owns the meshes and deletes them itself after the finder
    // has gone.
    void Destroy() override
    {
        ++log.inside;
        // Slow enough that later meshes are still queued when the finder goes.
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            std::lock_guard<std::mutex> guard(log.lock);
            log.threads.push_back(std::this_thread::get_id());
        }
        // Lowered only after the thread has been noted, so a count of 0 cannot hide an entry still
        // being written.
        --log.inside;
    }
    // The rest exists because the interface requires it. Nothing is stored, and the answers are
    // empty ones: no faces, no paths, every test blocked.
    int32_t GetNumberOfFaces() const override { return 0; }
    bool GetFaceCorner(int32_t, int32_t, int32_t&, int32_t&, int32_t&) const override { return false; }
    int32_t GetEdgeConnection(int32_t, int32_t) const override { return -1; }
    int32_t GetFaceOf(const PathEnginePosition&) const override { return -1; }
    int32_t GetFaceAttribute(int32_t, int32_t) const override { return -1; }
    PathEnginePosition PositionFor3DPoint(const int32_t[3]) const override { return {}; }
    PathEnginePosition PositionNear3DPoint(const int32_t[3], int32_t, int32_t) const override { return {}; }
    int32_t HeightAtPosition(const PathEnginePosition&) const override { return 0; }
    void BurnContextIntoMesh(iCollisionContext*) override {}
    bool SaveGround(const char*, bool, iOutputStream*) const override { return false; }
    void SetTerrainCallback(int32_t, iTerrainCallback*) override {}
    void GenerateCollisionPreprocessFor(iShape*) override {}
    void SaveCollisionPreprocessFor(iShape*, iOutputStream*) override {}
    bool LoadCollisionPreprocessFor(iShape*, const char*, uint32_t) override { return false; }
    void GeneratePathfindPreprocessFor(iShape*) override {}
    void SavePathfindPreprocessFor(iShape*, iOutputStream*) override {}
    bool LoadPathfindPreprocessFor(iShape*, const char*, uint32_t) override { return false; }
    iAgent* PlaceAgent(iShape*, const PathEnginePosition&) override { return nullptr; }
    iCollisionContext* NewContext() override { return nullptr; }
    bool TestPointCollision(iShape*, iCollisionContext*, const PathEnginePosition&) override { return true; }
    bool TestLineCollision(iShape*, iCollisionContext*, const PathEnginePosition&, const PathEnginePosition&) override
    {
        return true;
    }
    bool TestLineCollisionXY(iShape*, iCollisionContext*, const PathEnginePosition&, int32_t, int32_t) override
    {
        return true;
    }
    PathEnginePosition FindClosestUnobstructedPosition(iShape*, iCollisionContext*, const PathEnginePosition&,
                                                       int32_t) override
    {
        return {};
    }
    iPath* FindShortestPath(iShape*, iCollisionContext*, const PathEnginePosition&, const PathEnginePosition&,
                            iQueryCallback*) override
    {
        return nullptr;
    }
    iPath* GenerateCurvedPath(iShape*, iPath*, iCollisionContext*, int32_t, int32_t, int32_t, float, float) override
    {
        return nullptr;
    }
    PathEnginePosition PositionForOutline(int32_t, int32_t, int32_t, int32_t, const int32_t*) const override
    {
        return {};
    }

private:
    // A reference, so the log has to outlive the meshes.
    Log& log;
    bool slow;
};

TEST_F(PathFinderTest, DeletionThreadIsDrainedAndJoinedAtTheEnd)
{
    CountedMesh::Log log;
    std::vector<std::unique_ptr<CountedMesh>> queued;
    for (int i = 0; i < 6; ++i)
        queued.push_back(std::make_unique<CountedMesh>(log, i == 0));
    // The finder gets plain pointers, and the vector keeps the meshes alive until after Destroy.
    for (auto& m : queued)
        finder->BackgroundDeleteMesh(m.get());
    // A null is accepted and ignored, as the log must hold exactly one entry for each real mesh.
    finder->BackgroundDeleteMesh(nullptr);
    PathFinder::Destroy();

    // Every queued mesh was destroyed, none is still being destroyed, and
    // none on this thread: the deletion thread finished the queue and ended
    // before the finder did.
    EXPECT_EQ(log.inside.load(), 0);
    ASSERT_EQ(log.threads.size(), queued.size());
    for (const std::thread::id& id : log.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    // The old pointer is dead, and the fixture goes on with a new finder.
    finder = PathFinder::Get();
}

// The world outlives the path finder, whose end unloads the module: its meshes and paths let
// go of the module's objects without reaching into the module's unloaded code.
TEST_F(PathFinderTest, AWorldUnloadedAfterTheFinderEndedReachesNothingOfTheModule)
{
    Build(WalledFloor());
    std::unique_ptr<Path> path(Find(At(5, 15), At(15, 15)));
    ASSERT_NE(path, nullptr);
    // Ends the finder while the path and the world are still alive, the reverse of the order in
    // TearDown.
    PathFinder::Destroy();
    EXPECT_FALSE(mesh->HasMesh());
    EXPECT_EQ(path->GetSegment(0).mesh, nullptr);
    // By now the segment holds nothing of the module, so neither this nor the unloading calls into
    // it.
    path.reset();
    world.Unload();
    // Also shows that the module can be loaded again after it was unloaded.
    finder = PathFinder::Get();
    ASSERT_NE(finder->GetPathEngine(), nullptr);
}

// The program's exit with a world and a door still standing, held by static owners made before
// the module was loaded (as a program's static scene is): they let go at exit, after the exit
// handlers of everything made later, and still find the module's objects alive to let go of.
// Run in a process of its own, which must end normally.
TEST(PathModuleExitTest, AWorldUnloadedByTheProgramsExitFindsTheModuleStillThere)
{
    // This style starts the test program afresh for the child, so the child does not inherit the
    // state and threads of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of statics and the exit handlers, which is what is being
    // tested, and the code 0 shows that they finished. The failures leave through _Exit, which
    // skips them, with 3 for the module or mesh, 4 for the path and 5 for the door's agent.
    EXPECT_EXIT(
        {
            PathFinder::Destroy();
            static World world;
            // A door standing in it, whose agent the mesh holds.
            static DynamicObstacle door;
            Region* region = AddLoadedRegion(world, "room.lvl", IntVec3(0, 0, 0), kPathRoom);
            PathMesh& mesh = region->GetLevelPtr()->GetPathMesh();
            PathFinder* finder = PathFinder::Get();
            if (finder->GetPathEngine() == nullptr || !mesh.CreateFromFaces(WalledFloor(), {}, kPathMeshBox, {region}))
                std::_Exit(3);
            finder->AddMesh(&mesh);
            // A path on the mesh, left to the world too.
            static std::unique_ptr<Path> path(finder->FindPath(0, WorldVec3(region, Vec3(5, 0, 15)),
                                                               WorldVec3(region, Vec3(15, 0, 15)), Vec3(), 1.0f,
                                                               0.5f, 0.5f, 2.0f, 100000));
            if (path == nullptr)
                std::_Exit(4);
            door.Create(region, OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(15, 0, 5))));
            door.Attach();
            if (AgentsIn(mesh) != 1)
                std::_Exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PathMeshEditorTest, CompilerConvertsAndErrorBufferStaysEmpty)
{
    // The conversion swaps y and z and scales by 100. The expected values fit adding a half and
    // cutting towards zero: 0.0149 gives 1.49 + 0.5 and so 1, while -0.5 gives -50 + 0.5 and so
    // -49, not -50.
    const struct
    {
        Vec3 point;
        long x, y, z;
    } cases[] = {
        {Vec3(1.0f, 2.0f, 3.0f), 100, 300, 200},
        {Vec3(0.004f, 0.005f, 0.0149f), 0, 1, 1},
        {Vec3(-0.5f, 0.0f, -0.004f), -49, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Starts from a value that no case expects, so a component left unwritten would show.
        long point[3] = {-7, -7, -7};
        PathMeshCompiler::LocalToPathEngine(c.point, point);
        EXPECT_EQ(point[0], c.x) << c.point.x;
        EXPECT_EQ(point[1], c.y) << c.point.z;
        EXPECT_EQ(point[2], c.z) << c.point.y;
    }
    PathMeshCompiler compiler;
    EXPECT_EQ(compiler.GetTerrainRegionHint(), -1);
    EXPECT_EQ(compiler.GetTokBuffer(), nullptr);
    EXPECT_EQ(compiler.GetTokBufferLength(), 0u);
    EXPECT_FALSE(compiler.CheckFaceAgainstImpassable(PathFace()));

    World world;
    Region* region = world.GetRegion(world.AddRegion("r", IntVec3(5, 6, 7), kPathRoom, RegionId()));
    PathMeshErrorBuffer errors;
    errors.SetRegion(region);
    // A null region is ignored, and the buffer keeps the earlier one with its offset.
    errors.SetRegion(nullptr);
    EXPECT_EQ(errors.GetRegion(), region);
    EXPECT_EQ(errors.GetRegionOffset(), IntVec3(5, 6, 7));
    errors.AddEdgeError(PathMeshErrorBuffer::EdgeErrorMultiple, Vec3(), Vec3(1, 0, 0));
    errors.AddFaceError(PathMeshErrorBuffer::FaceErrorZeroArea, Vec3(), Vec3(1, 0, 0), Vec3(0, 0, 1));
    // The buffer accepts both errors but stores neither, so every index is out of range and gives
    // an empty answer.
    EXPECT_EQ(errors.GetNumErrors(), 0);
    EXPECT_EQ(errors.GetErrorLocation(0).GetRegion(), nullptr);
    EXPECT_EQ(errors.GetErrorDescription(0), "");
    EXPECT_EQ(errors.GetErrorDescription(-1), "");
}

} // namespace
} // namespace GAME
