// What path finding posts to the debug queue, drawn on the headless device:
// paths, the mesh overlay, the search's marker boxes, obstacles, and a
// grid's lattice points.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Support/PathFloor.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// Queues debug drawing from paths, path meshes, obstacles and grids, flushes it, and checks the
// vertices the headless device recorded. The fixture starts the engine, makes a new path finder
// and loads one region; a test then builds a floor mesh if it needs one, asks something to draw
// itself and calls Flush. Flush returns one flat list of line end points in posting order, so the
// tests find a shape by its place: two vertices for a line, 24 for a box. ExpectNear and IsColour
// leave a little slack for positions and colours that were rounded on the way.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 0.02f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An engine on the headless device with the shaders the debug queue draws
// with, and a room whose level gets a path mesh. The camera stands in the
// room, so drawn positions are the room's own.
class PathDebugDrawingTest : public EngineFixture
{
protected:
    // An ASSERT in a called function returns from that function alone, so the calls that can fail
    // are wrapped to stop SetUp as well.
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        const std::vector<uint8_t> file = WritePrimitiveShaderFileForEveryGeneration();
        WriteData("Shaders/Basic.ssh", file);
        WriteData("Shaders/Overlay.ssh", file);
        ASSERT_NO_FATAL_FAILURE(Initialize());
        debug = DebugRenderManager::Get();
        // Get after Destroy makes a new finder, so the test does not go on with one that an
        // earlier test used.
        PathFinder::Destroy();
        finder = PathFinder::Get();
        ASSERT_NE(finder->GetPathEngine(), nullptr);
        region = AddLoadedRegion(world, "room.lvl", IntVec3(0, 0, 0), kPathRoom);
        // Points into the region's level, so it is good only until the world is unloaded.
        mesh = &region->GetLevelPtr()->GetPathMesh();
    }

    void TearDown() override
    {
        // The world goes first, while the finder and its module still exist for the meshes to let
        // go of. The device is reset last, after the engine has finished with it.
        world.Unload();
        PathFinder::Destroy();
        EngineFixture::TearDown();
        control->Reset();
    }

    // The wall is asked with a cell's x and z and answers true where the floor has a hole.
    template <typename Wall>
    void Build(int size, Wall wall)
    {
        // A test may build twice, so the mesh is taken out of the finder before its contents are
        // replaced. If the build fails, the assertion returns before AddMesh and the mesh stays
        // unregistered.
        finder->RemoveMesh(mesh);
        ASSERT_TRUE(mesh->CreateFromFaces(PathFloor(size, wall), {}, kPathMeshBox, {region}));
        finder->AddMesh(mesh);
    }
    // Size is in unit cells along x and z, and a cell gives two faces: 20 makes 800 faces, 1 makes
    // two.
    void BuildOpen(int size = 20)
    {
        Build(size, [](int, int) { return false; });
    }

    WorldVec3 At(float x, float z) const { return WorldVec3(region, Vec3(x, 0, z)); }

    // The vertices of everything queued, in posting order.
    std::vector<DrawnVertex> Flush()
    {
        // Forgets earlier draws, so that the list holds this flush alone.
        control->ClearCalls();
        GraphicsEngine* graphics = engine->GetGraphicsEngine();
        debug->Flush(*graphics->GetCanvas(), region, Camera(), Viewport(0, 0, 320, 200));
        std::vector<DrawnVertex> all;
        // Queued entries that do not end up in an indexed draw add nothing to the list.
        for (const NullDeviceCall& draw : control->GetCalls("DrawIndexedPrimitives"))
        {
            const std::vector<DrawnVertex> vertices = VerticesOf(draw);
            all.insert(all.end(), vertices.begin(), vertices.end());
        }
        return all;
    }

    // Borrowed pointers, which the fixture does not delete. The region and the mesh live inside
    // the world.
    NullDeviceControl* control = nullptr;
    DebugRenderManager* debug = nullptr;
    PathFinder* finder = nullptr;
    World world;
    Region* region = nullptr;
    PathMesh* mesh = nullptr;
};

// Channels as bytes, within one step of rounding.
bool IsColour(const DrawnVertex& v, int red, int green, int blue, int alpha)
{
    // A channel that works out at 76.5 may be stored as 76 or 77. With 76 expected both pass, and
    // 78 does not.
    auto near = [](int actual, int expected) { return std::abs(actual - expected) <= 1; };
    return near(v.red, red) && near(v.green, green) && near(v.blue, blue) && near(v.alpha, alpha);
}

TEST_F(PathDebugDrawingTest, PathsAreChainsOfBlueLines)
{
    // The wall fills column x = 10 from z = 3 upwards, so a line along z = 1 is open while one
    // along z = 15 is blocked.
    Build(20, [](int x, int z) { return x == 10 && z > 2; });
    // Straight: one line from start to goal.
    std::unique_ptr<Path> straight(finder->FindPath(0, At(2, 1), At(8, 1), Vec3(), 1, 0.5f, 0.5f, 2, 100000));
    ASSERT_NE(straight, nullptr);
    straight->DebugRender();
    std::vector<DrawnVertex> lines = Flush();
    ASSERT_EQ(lines.size(), 2u);
    ExpectNear(lines[0].position, Vec3(2, 0, 1));
    ExpectNear(lines[1].position, Vec3(8, 0, 1));
    EXPECT_TRUE(IsColour(lines[0], 51, 51, 255, 255));

    // Round the wall: point to point, each line starting where the last ended.
    std::unique_ptr<Path> around(finder->FindPath(0, At(5, 15), At(15, 15), Vec3(), 1, 0.5f, 0.5f, 2, 100000));
    ASSERT_NE(around, nullptr);
    around->DebugRender();
    lines = Flush();
    // A way round the wall has to bend, which takes at least two lines or four vertices.
    ASSERT_GE(lines.size(), 4u);
    ASSERT_EQ(lines.size() % 2, 0u);
    ExpectNear(lines.front().position, Vec3(5, 0, 15), 0.05f);
    ExpectNear(lines.back().position, Vec3(15, 0, 15), 0.05f);
    // Vertex 1 ends the first line and vertex 2 starts the second, then 3 and 4, and so on. The
    // first and last vertices have no partner and were checked above.
    for (size_t i = 1; i + 1 < lines.size(); i += 2)
        ExpectNear(lines[i].position, lines[i + 1].position, 1e-4f);
    for (const DrawnVertex& v : lines)
        EXPECT_TRUE(IsColour(v, 51, 51, 255, 255));
}

TEST_F(PathDebugDrawingTest, SearchesMarkTheirEndsOnlyWhileDebugging)
{
    Build(20, [](int x, int z) { return x == 10 && z > 2; });
    std::unique_ptr<Path> quiet(finder->FindPath(0, At(5, 15), At(15, 15), Vec3(), 1, 0.5f, 0.5f, 2, 100000));
    ASSERT_NE(quiet, nullptr);
    // The same search is made twice, and without debugging it must leave the queue empty.
    EXPECT_EQ(debug->GetQueuedCount(), 0u);

    finder->EnableDebugging(true);
    std::unique_ptr<Path> marked(finder->FindPath(0, At(5, 15), At(15, 15), Vec3(), 1, 0.5f, 0.5f, 2, 100000));
    ASSERT_NE(marked, nullptr);
    // DebugRender is not called here: the search itself posted the boxes and the path.
    const std::vector<DrawnVertex> lines = Flush();
    // A green box of half size 0.4 at the start, a red one at the goal, then the path.
    ASSERT_GT(lines.size(), 48u);
    for (int box = 0; box < 2; ++box)
    {
        Vec3 sum;
        // Three edges meet at each corner of a box, so each corner turns up three times among the
        // 24 vertices and their mean is the centre.
        for (int i = 0; i < 24; ++i)
        {
            const DrawnVertex& v = lines[static_cast<size_t>(box * 24 + i)];
            EXPECT_TRUE(box == 0 ? IsColour(v, 0, 255, 0, 255) : IsColour(v, 255, 0, 0, 255));
            sum += v.position;
        }
        const Vec3 centre = sum * (1.0f / 24.0f);
        ExpectNear(centre, box == 0 ? Vec3(5, 0, 15) : Vec3(15, 0, 15), 0.05f);
        for (int i = 0; i < 24; ++i)
        {
            // Without their signs the offsets of all eight corners are the same, which checks the
            // size without relying on the order of the corners.
            const Vec3 corner = lines[static_cast<size_t>(box * 24 + i)].position - centre;
            ExpectNear(Vec3(std::abs(corner.x), std::abs(corner.y), std::abs(corner.z)), Vec3(0.4f, 0.4f, 0.4f), 1e-3f);
        }
    }
    for (size_t i = 48; i < lines.size(); ++i)
        EXPECT_TRUE(IsColour(lines[i], 51, 51, 255, 255));
}

TEST_F(PathDebugDrawingTest, MeshOverlayShowsEdgesAndAgents)
{
    BuildOpen(1);
    mesh->DebugRender();
    EXPECT_EQ(debug->GetQueuedCount(), 0u) << "drawn without debugging";

    finder->EnableDebugging(true);
    // With no region of note the overlay is faint, and with the mesh's own region it is opaque.
    const struct
    {
        Region* ofNote;
        int alpha;
    } cases[] = {{nullptr, 76}, {region, 255}};
    for (const auto& c : cases)
    {
        engine->SetRegionOfNote(c.ofNote);
        mesh->DebugRender();
        const std::vector<DrawnVertex> lines = Flush();
        // Two faces of three edges; the diagonal they share is blue on both.
        ASSERT_EQ(lines.size(), 12u);
        int blue = 0, white = 0;
        // Steps by whole lines and judges each by its first vertex. Two faces give six lines: the
        // shared diagonal counted twice, and four outer edges.
        for (size_t i = 0; i < lines.size(); i += 2)
        {
            blue += IsColour(lines[i], 0, 0, 255, c.alpha) ? 1 : 0;
            white += IsColour(lines[i], 255, 255, 255, c.alpha) ? 1 : 0;
            EXPECT_NEAR(lines[i].position.y, 0.0f, 0.02f);
            EXPECT_GE(lines[i].position.x, -0.01f);
            EXPECT_LE(lines[i].position.x, 1.01f);
        }
        EXPECT_EQ(blue, 2);
        EXPECT_EQ(white, 4);
    }

    // An agent of the context adds its outline: six white lines for a sphere.
    engine->SetRegionOfNote(region);
    BuildOpen(6);
    PathObstacle* pillar = finder->CreateObstacle(region, Sphere(Vec3(3, 0, 3), 1.0f));
    ASSERT_NE(pillar, nullptr);
    // One mesh is registered, so the obstacle is placed once.
    ASSERT_EQ(pillar->numAgents, 1);
    mesh->DebugRender();
    const std::vector<DrawnVertex> lines = Flush();
    // 36 cells of two faces, three edges and two vertices make 432, and the agent's six lines add
    // 12 more at the end, 444 in all.
    ASSERT_EQ(lines.size(), 6u * 6u * 2u * 3u * 2u + 12u);
    for (size_t i = lines.size() - 12; i < lines.size(); ++i)
    {
        EXPECT_TRUE(IsColour(lines[i], 255, 255, 255, 255));
        // The outline's corners lie on the sphere's radius, with slack for the rounding to library
        // units.
        EXPECT_NEAR((lines[i].position - Vec3(3, 0, 3)).Length(), 1.0f, 0.03f);
    }
    finder->DestroyObstacle(pillar);
}

TEST_F(PathDebugDrawingTest, ObstaclesAndFailedPlacementsAreRed)
{
    BuildOpen();
    DynamicObstacle obstacle;
    // An obstacle that was never given a shape posts nothing.
    obstacle.DebugRender();
    EXPECT_EQ(debug->GetQueuedCount(), 0u);

    // Half extents 1 and 0.5 round (4, 6) put the corners at x = 3 or 5 and z = 5.5 or 6.5.
    const OBBox door(Vec3(1, 2, 0.5f), Coords::FromOrigin(Vec3(4, 1, 6)));
    obstacle.Create(region, door);
    obstacle.DebugRender();
    std::vector<DrawnVertex> lines = Flush();
    ASSERT_EQ(lines.size(), 24u);
    for (const DrawnVertex& v : lines)
    {
        EXPECT_TRUE(IsColour(v, 255, 0, 0, 255));
        EXPECT_NEAR(std::abs(v.position.x - 4), 1.0f, 1e-4f);
        EXPECT_NEAR(std::abs(v.position.z - 6), 0.5f, 1e-4f);
    }
    // The same handle takes a new shape, and what it draws next is the sphere alone.
    obstacle.Create(region, Sphere(Vec3(4, 1, 6), 2.0f));
    obstacle.DebugRender();
    lines = Flush();
    // 1024 vertices are 512 lines, and the first of them must lie on the sphere.
    ASSERT_EQ(lines.size(), 16u * 64u);
    EXPECT_TRUE(IsColour(lines[0], 255, 0, 0, 255));
    EXPECT_NEAR((lines[0].position - Vec3(4, 1, 6)).Length(), 2.0f, 1e-4f);

    // A box the mesh cannot take is drawn in red when asked for.
    const OBBox offMesh(Vec3(0.5f, 1, 0.5f), Coords::FromOrigin(Vec3(21, 0, 10)));
    // The floor ends at x = 20 and the box spans 20.5 to 21.5, so it finds no mesh. The obstacle
    // is still returned, with no agents, and has to be destroyed like any other.
    PathObstacle* quiet = finder->CreateObstacle(region, offMesh);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->numAgents, 0);
    EXPECT_EQ(debug->GetQueuedCount(), 0u);
    engine->SetTobrinDebug(true);
    PathObstacle* shown = finder->CreateObstacle(region, offMesh);
    lines = Flush();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_TRUE(IsColour(lines[0], 255, 0, 0, 255));
    EXPECT_NEAR(std::abs(lines[0].position.x - 21), 0.5f, 1e-4f);
    finder->DestroyObstacle(quiet);
    finder->DestroyObstacle(shown);
}

TEST_F(PathDebugDrawingTest, GridLatticePointsAreWhiteBoxesWithTheirValue)
{
    GridRegion grid(region);
    grid.Resize(2, 1, 2);
    grid.SetLatticeValue(2, 0, 1, 1);
    // An index outside the lattice is ignored and posts nothing.
    grid.RenderLattice(5, 0, 0);
    EXPECT_EQ(debug->GetQueuedCount(), 0u);
    grid.RenderLattice(2, 0, 1);
    // A point posts two entries, its box and its value. The flush below still yields 24 vertices,
    // so the value adds none to the list.
    EXPECT_EQ(debug->GetQueuedCount(), 2u);
    const std::vector<DrawnVertex> lines = Flush();
    ASSERT_EQ(lines.size(), 24u);
    // Without a system a cell is 1 wide, so the point lies at (1, 0, 0.5).
    Vec3 sum;
    for (const DrawnVertex& v : lines)
    {
        EXPECT_TRUE(IsColour(v, 255, 255, 255, 255));
        sum += v.position;
    }
    ExpectNear(sum * (1.0f / 24.0f), Vec3(1, 0, 0.5f), 1e-4f);

    grid.RenderLattice();
    // Lattice points lie half a cell apart, so two cells have 2 * 2 + 1 = 5 points along x and
    // along z. That makes 25 points with two entries each.
    EXPECT_EQ(debug->GetQueuedCount(), 2u * 5u * 5u);
}

TEST_F(PathDebugDrawingTest, ALevelDrawsItsPathMeshEveryFrameWhileDebugging)
{
    BuildOpen(1);
    Level* level = region->GetLevelPtr();
    const struct
    {
        bool debugging;
        std::size_t lines;
    } cases[] = {{false, 0}, {true, 6}}; // two faces, three edges each
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.debugging);
        finder->EnableDebugging(c.debugging);
        // Starts from an empty queue, so that the count is what this one Update posted.
        debug->ClearQueue();
        level->Update(nullptr, 0, 16);
        std::size_t lines = 0;
        // Counts segments of this region alone, as the queue is shared.
        for (const DebugQueuedSegment& segment : debug->GetQueuedSegments())
            lines += segment.region == region ? 1 : 0;
        EXPECT_EQ(lines, c.lines);
    }
    // Queued segments hold a pointer to their region, which TearDown is about to unload.
    debug->ClearQueue();
}

} // namespace
} // namespace GAME
