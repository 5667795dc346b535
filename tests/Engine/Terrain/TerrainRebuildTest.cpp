/*
 * Checks how a terrain follows changes to its heights and to the tiles laid on it. A tile or a
 * dirty rectangle marks an area, a rebuild works through it, and the tests then look at height
 * offsets, block bounds, cut-out cells and plugs, the triangles that fill the ground between a
 * cut-out and its tile. Some tests run a single stage, others let Update do the whole chain. Tiles
 * live on the test's stack, so a test that adds one removes it at its end.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Terrain/SimplePolygon.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Support/TerrainGroundFixture.h"

namespace GAME {
namespace {

// Gathers the cells a rasterization visits. The set drops order and repeats, so a comparison tells
// which cells were reached but not how often.
class CellRecorder : public TerrainRasterizeCallback
{
public:
    void VisitCell(Terrain& /*terrain*/, int x, int z) override { cells.insert({x, z}); }
    std::set<std::pair<int, int>> cells;
};

SimplePolygon Polygon(const std::vector<PlanarGraphVertex>& points)
{
    SimplePolygon polygon;
    for (const PlanarGraphVertex& p : points)
        polygon.AddVertex(p.position.x, p.position.y);
    return polygon;
}

// Picks the plugs out of the terrain's objects by run-time type, which is what makes the
// static_cast valid. The pointers are borrowed and hold only until a rebuild replaces the plugs.
std::vector<TerrainPlug*> Plugs(const Terrain& terrain)
{
    std::vector<TerrainObject*> objects;
    terrain.GetAllObjects(objects);
    std::vector<TerrainPlug*> plugs;
    for (TerrainObject* object : objects)
        if (object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()))
            plugs.push_back(static_cast<TerrainPlug*>(object));
    return plugs;
}

class TerrainRebuildTest : public TerrainGroundFixture
{
};

// A point lends its height to a vertex close by and nothing to one 5 units off. In the third case
// vertex 16 lies 2 units from both points, so heights 2 and 4 average to 3; its negative weight
// means the weight is not compared.
TEST_F(TerrainRebuildTest, TilesPullNearbyHeightsTowardTheirContourPoints)
{
    const Vec3 up(0, 1, 0);
    const struct
    {
        std::vector<PlanarGraphVertex> points;
        int sampleX;
        float weight;
        float offsetHeight;
    } cases[] = {
        {{PlanarGraphVertex(Vec2(16, 16), 3.0f, up)}, 16, 1.0f, 3.0f},
        {{PlanarGraphVertex(Vec2(16, 16), 3.0f, up)}, 21, 0.0f, 0.0f}, // 5 units away
        {{PlanarGraphVertex(Vec2(14, 16), 2.0f, up), PlanarGraphVertex(Vec2(18, 16), 4.0f, up)}, 16, -1.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        Terrain& ground = New(32);
        ContourTile tile({c.points});
        ground.AddTile(&tile);
        ASSERT_TRUE(tile.IsAttached());
        ground.UpdateHeightMap(DirtyRect(0, 0, 33, 33));
        // A ground of 32 cells has 33 vertices a side, so rows are 33 entries long and vertex (21,
        // 16) is entry 16 * 33 + 21 = 549.
        const Terrain::Offset& offset = ground.GetOffset()[16 * 33 + c.sampleX];
        if (c.weight >= 0.0f)
            EXPECT_FLOAT_EQ(offset.offsetWeight, c.weight) << c.sampleX;
        EXPECT_FLOAT_EQ(offset.offsetHeight, c.offsetHeight) << c.sampleX;
        EXPECT_FLOAT_EQ(ground.GetHeight(static_cast<unsigned>(c.sampleX), 16), offset.offsetHeight * offset.offsetWeight);
        ground.RemoveTile(&tile);
    }
}

// Setting a base height does not queue a rebuild; the caller has to add the dirty rectangle, or
// the block's bounds stay as they were.
TEST_F(TerrainRebuildTest, AnEmptyQueueChangesNothing)
{
    Terrain& ground = New(16);
    ground.SetBaseHeight(4, 4, 6.0f);
    ground.ProcessDirtyRects();
    EXPECT_EQ(ground.GetBlock(0, 0)->GetBoundingBox().halfExtents.y, 0.0f) << "nothing was rebuilt";
    ground.AddDirtyRect(DirtyRect(4, 4, 1, 1));
    ground.ProcessDirtyRects();
    // The block now spans heights 0 to 6, half of which is 3.
    EXPECT_EQ(ground.GetBlock(0, 0)->GetBoundingBox().halfExtents.y, 3.0f);
    EXPECT_EQ(ground.GetDirtyRects().GetNumRects(), 0);
    // A rectangle wholly outside the grid queues nothing.
    ground.AddDirtyRect(DirtyRect(40, 40, 5, 5));
    EXPECT_EQ(ground.GetDirtyRects().GetNumRects(), 0);
}

// The winding sets the direction of the offset. In the order Square gives, the outline takes in
// cells 9 to 20, 12 a side; reversed, it keeps to 10 to 19, 10 a side.
TEST_F(TerrainRebuildTest, ASquareCutsTheCellsItsOffsetCornersReach)
{
    Terrain& ground = New(32);
    const std::vector<PlanarGraphVertex> clockwise = ContourTile::Square(10, 10, 20, 20, 0);
    std::vector<PlanarGraphVertex> counter(clockwise.rbegin(), clockwise.rend());
    const struct
    {
        std::vector<PlanarGraphVertex> contour;
        int first;
        int last;
    } cases[] = {{clockwise, 9, 20}, {counter, 10, 19}};
    for (const auto& c : cases)
    {
        CellRecorder recorder;
        ground.Rasterize(Polygon(c.contour), recorder);
        std::set<std::pair<int, int>> expected;
        for (int z = c.first; z <= c.last; ++z)
            for (int x = c.first; x <= c.last; ++x)
                expected.insert({x, z});
        EXPECT_EQ(recorder.cells, expected) << c.first;
    }
    // Cells off the grid are never visited.
    CellRecorder edge;
    // This square hangs over three sides of the grid. The check for an empty set below keeps the
    // loop from passing for want of cells.
    ground.Rasterize(Polygon(ContourTile::Square(-5, -5, 3, 40, 0)), edge);
    for (const auto& [x, z] : edge.cells)
        ASSERT_TRUE(x >= 0 && z >= 0 && x < 32 && z < 32) << x << ", " << z;
    EXPECT_FALSE(edge.cells.empty());
}

TEST_F(TerrainRebuildTest, TilesNearTheEdgeAreNotCut)
{
    Terrain& ground = New(32);
    const Vec3 up(0, 1, 0);
    const struct
    {
        float x;
        bool overlapping;
    } cases[] = {{1.0f, true}, {1.01f, false}, {31.0f, true}, {30.99f, false}};
    for (const auto& c : cases)
    {
        ContourTile tile({{PlanarGraphVertex(Vec2(c.x, 10), 0, up), PlanarGraphVertex(Vec2(16, 10), 0, up),
                           PlanarGraphVertex(Vec2(16, 20), 0, up)}});
        EXPECT_EQ(ground.IsTileOverlapping(&tile), c.overlapping) << c.x;
    }
}

// Both plugs share the rectangle's rows, so the distance along x decides. The limit lies between 4
// and 6 units.
TEST_F(TerrainRebuildTest, PlugsNearAChangeAreRebuiltAndFartherOnesKept)
{
    Terrain& ground = New(32);
    const Vec3 up(0, 1, 0);
    const auto plugAt = [&](float x) {
        auto* plug = new TerrainPlug();
        plug->SetTerrain(&ground);
        plug->AddTriangle({PlanarGraphVertex(Vec2(x, 10), 0, up), PlanarGraphVertex(Vec2(x, 11), 0, up),
                           PlanarGraphVertex(Vec2(x + 1, 11), 0, up)});
        plug->BuildOutline();
        plug->ComputeBoundingBox();
        ground.AddObjectToSpace(plug);
        return plug;
    };
    TerrainPlug* near = plugAt(16.0f); // 4 units past the rectangle's end at 12
    TerrainPlug* far = plugAt(18.0f);  // 6 units
    ground.AddDirtyRect(DirtyRect(10, 10, 2, 2));
    ground.ProcessDirtyRects();
    const std::vector<TerrainPlug*> left = Plugs(ground);
    // near may be gone by now, so the pointer is compared as a value and not followed.
    EXPECT_EQ(std::count(left.begin(), left.end(), near), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), far), 1);
}

TEST_F(TerrainRebuildTest, PlugsCloseTheGroundAroundATileWithoutGapOrOverlap)
{
    Terrain& ground = New(32);
    ContourTile tile({ContourTile::Square(10, 10, 20, 20, 1.0f)});
    ground.AddTile(&tile);
    ground.Update(nullptr, 0, 0);
    // Cut under the tile, kept around it.
    EXPECT_TRUE(ground.IsInvisible(9, 15));
    EXPECT_TRUE(ground.IsInvisible(20, 20));
    EXPECT_FALSE(ground.IsInvisible(8, 15));
    EXPECT_FALSE(ground.IsInvisible(21, 15));
    // The ground meets the tile's edge and falls away from it.
    EXPECT_FLOAT_EQ(ground.GetHeight(10, 10), 1.0f);
    EXPECT_EQ(ground.GetHeight(30, 30), 0.0f);
    EXPECT_GT(ground.GetHeight(8, 10), 0.0f);
    EXPECT_LT(ground.GetHeight(8, 10), 1.0f);

    const std::vector<TerrainPlug*> plugs = Plugs(ground);
    EXPECT_FALSE(plugs.empty());
    // Rays straight down meet exactly one of the ground and the plugs
    // outside the tile (the cut-out's rim through the plug beside it), and
    // none inside it.
    std::string firstWrong;
    // The odd starts and the half-unit step give 64 by 64 rays that miss the cells' sides and
    // diagonals, where one ray could hit two triangles or none.
    for (float x = 0.37f; x < 32.0f; x += 0.5f)
        for (float z = 0.29f; z < 32.0f; z += 0.5f)
        {
            const Ray down(Vec3(x, 50.0f, z), Vec3(0, -1, 0));
            int hits = 0;
            Intersection ground_hit;
            int cx = 0, cz = 0;
            // A ray straight down can only meet the cells around its own.
            const int nearX = static_cast<int>(x), nearZ = static_cast<int>(z);
            ground.GetIntersection(down, std::max(nearX - 1, 0), std::max(nearZ - 1, 0), std::min(nearX + 1, 31),
                                   std::min(nearZ + 1, 31), ground_hit, cx, cz);
            hits += ground_hit.distance < kNoHitDistance ? 1 : 0;
            for (const TerrainPlug* plug : plugs)
            {
                Intersection hit;
                plug->GetIntersection(down, hit, PhysicsSurface::None);
                hits += hit.distance < kNoHitDistance ? 1 : 0;
            }
            const bool inside = x > 10 && x < 20 && z > 10 && z < 20;
            if (hits != (inside ? 0 : 1) && firstWrong.empty())
                firstWrong = std::to_string(hits) + " hits at " + std::to_string(x) + ", " + std::to_string(z);
        }
    EXPECT_EQ(firstWrong, "");
    ground.RemoveTile(&tile);
}

// Plugs are divided by squares of 15 units. The tile reaches from x = 5 to 50, squares 0 to 3,
// hence at least four plugs. A triangle may stick out of its square; its first corner settles
// where it belongs.
TEST_F(TerrainRebuildTest, TrianglesGoToThePlugOfTheirFirstCornersSquare)
{
    Terrain& ground = New(64);
    ContourTile tile({ContourTile::Square(5, 20, 50, 30, 0.0f)});
    ground.AddTile(&tile);
    ground.Update(nullptr, 0, 0);
    const std::vector<TerrainPlug*> plugs = Plugs(ground);
    ASSERT_GE(plugs.size(), 4u);
    std::set<std::pair<int, int>> used;
    for (const TerrainPlug* plug : plugs)
    {
        std::set<std::pair<int, int>> own;
        for (const TerrainPlug::Triangle& triangle : plug->GetTriangles())
            own.insert({static_cast<int>(std::floor(triangle[0].position.x / 15.0f)),
                        static_cast<int>(std::floor(triangle[0].position.y / 15.0f))});
        // This also rules out a plug without triangles, so own.begin() below can be read.
        ASSERT_EQ(own.size(), 1u);
        EXPECT_TRUE(used.insert(*own.begin()).second) << "one plug a square";
    }
    ground.RemoveTile(&tile);
}

} // namespace
} // namespace GAME
