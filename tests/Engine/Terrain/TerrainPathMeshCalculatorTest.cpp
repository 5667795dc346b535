// Walkable faces made from the editable terrain of the regions of a build box.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainPathMeshCalculator.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

using Point = std::tuple<float, float, float>; // x, height, y

// Twice the signed area in the ground plane, counter-clockwise positive.
float DoubleArea(const PathFace& f)
{
    // The ground plane is x and z here, and y is the height, which is ignored. The corners (0, 0),
    // (2, 0) and (0, 3) give 2 * 3 = 6.
    const Vec3 &a = f.corners[0], &b = f.corners[1], &c = f.corners[2];
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// Absolute areas are summed, so the orientation of a face does not matter. Faces lying over each
// other would count twice, so a total equal to the ground's size speaks against both gaps and
// overlaps.
float AreaOf(const std::vector<PathFace>& faces, int32_t region)
{
    float area = 0.0f;
    for (const PathFace& f : faces)
        if (f.regionIndex == region)
            area += 0.5f * std::fabs(DoubleArea(f));
    return area;
}

// Heights are dropped and equal points merge, which leaves the distinct places the mesh uses.
// Comparison is exact, so it suits coordinates that come out as whole numbers.
std::set<std::pair<float, float>> CornersOf(const std::vector<PathFace>& faces, int32_t region)
{
    std::set<std::pair<float, float>> out;
    for (const PathFace& f : faces)
        if (f.regionIndex == region)
            for (const Vec3& c : f.corners)
                out.insert({c.x, c.z});
    return out;
}

// Either direction counts, but the edge must be there in one piece: if a point splits it, the two
// halves do not match. The modulo closes the triangle from its last corner to its first.
bool HasEdge(const std::vector<PathFace>& faces, const Vec2& a, const Vec2& b)
{
    for (const PathFace& f : faces)
        for (int k = 0; k < 3; ++k)
        {
            const Vec2 p(f.corners[k].x, f.corners[k].z), q(f.corners[(k + 1) % 3].x, f.corners[(k + 1) % 3].z);
            if ((p == a && q == b) || (p == b && q == a))
                return true;
        }
    return false;
}

// A tile whose one contour is a square of the terrain's own frame, 2 high.
class SquareTile : public TerrainTile
{
public:
    // The corners run counter-clockwise from (x0, y0), and the tile's origin is put at the middle
    // of the square, at height 0.
    SquareTile(float x0, float y0, float x1, float y1) : square{Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)}
    {
        SetCoords(Coords::FromOrigin(Vec3(0.5f * (x0 + x1), 0, 0.5f * (y0 + y1))));
    }
    int GetNumContours() const override { return 1; }
    void GetContour(std::vector<PlanarGraphVertex>& out, int index) const override
    {
        // Cleared first, so an index other than 0 yields an empty contour instead of what the
        // vector held before.
        out.clear();
        if (index == 0)
            for (const Vec2& p : square)
                out.emplace_back(p, 2.0f, Vec3(0, 1, 0));
    }

    // Open to the test, which looks for each side of the square among the edges of the faces.
    Vec2 square[4];
};

class TerrainPathMeshCalculatorTest : public InitializedEngineFixture
{
protected:
    // The regions are unloaded while the engine is still up; the base fixture shuts down after
    // that.
    void TearDown() override
    {
        world.Unload();
        InitializedEngineFixture::TearDown();
    }

    // A region at the offset whose level holds flat ground of the given samples.
    Region* Ground(const char* name, const IntVec3& offset, uint32_t numX, uint32_t numY)
    {
        // The samples are one unit apart, so 17 of them span 16 units. The ground lies at height 0
        // of the region, which the offset then moves into the world.
        Region* region = AddLoadedRegion(world, name, offset, ABBox(Vec3(), Vec3(64, 64, 64)));
        region->GetLevelPtr()->NewTerrain(numX, numY);
        return region;
    }

    // For regions whose level has a terrain only, since the pointer is dereferenced without a
    // check.
    static Terrain& TerrainOf(Region* region) { return *region->GetLevelPtr()->GetEditableTerrain(); }

    World world;
};

TEST_F(TerrainPathMeshCalculatorTest, GroundFillingTheBoxIsTwoFacesInTheBoxFrame)
{
    Region* field = Ground("field", IntVec3(100, 7, 200), 17, 17);
    // Raises one corner of the otherwise flat ground, so that a mix-up of axes or corners shows in
    // the heights.
    TerrainOf(field).SetBaseHeight(16, 16, 3.0f);
    // The box's minimum corner (100, 2, 200) is the faces' origin.
    const IntSpaceBox box(IntVec3(108, 7, 208), IntVec3(8, 5, 8));
    std::vector<PathFace> faces(1); // faces are appended
    TerrainPathMeshCalculator::CreateNavigationMesh({field}, box, faces);
    ASSERT_EQ(faces.size(), 3u) << "the four joined border edges enclose two triangles";
    EXPECT_EQ(faces[0].regionIndex, -1);
    // The placeholder has shown that existing faces stay in front and can go, so that the loop
    // below sees the new ones alone.
    faces.erase(faces.begin());

    std::set<Point> corners;
    for (const PathFace& f : faces)
    {
        EXPECT_EQ(f.regionIndex, 0);
        EXPECT_FALSE(f.onGeometry);
        // The faces come without adjacency: all three neighbour slots are still -1.
        EXPECT_EQ(std::vector<int32_t>(f.neighbours, f.neighbours + 3), (std::vector<int32_t>{-1, -1, -1}));
        EXPECT_LT(DoubleArea(f), 0.0f) << "the reverse of the mesher's counter-clockwise order";
        for (const Vec3& c : f.corners)
            corners.insert({c.x, c.y, c.z});
    }
    // Heights are relative to the box's lower side: the region's 7 less 2 is 5, and the raised
    // corner is 3 above that, at 8. In the plane, 116 - 100 gives 16.
    EXPECT_EQ(corners, (std::set<Point>{{0, 5, 0}, {16, 5, 0}, {0, 5, 16}, {16, 8, 16}}));
    EXPECT_FLOAT_EQ(AreaOf(faces, 0), 256.0f);

    // RemoveInvalidFaces shrinks the list it is given, so it works on a copy that can be compared
    // with the original.
    std::vector<PathFace> checked = faces;
    PathFinder::RemoveInvalidFaces(checked);
    EXPECT_EQ(checked.size(), faces.size()) << "the path build keeps every face";
}

TEST_F(TerrainPathMeshCalculatorTest, LargeGroundGetsTheInnerLatticePointsAndNoOtherPoints)
{
    // 65 samples span 64 units, and the box from 0 to 64 fits them exactly, so no ground is cut
    // off.
    Region* field = Ground("field", IntVec3(), 65, 65);
    std::vector<PathFace> faces;
    TerrainPathMeshCalculator::CreateNavigationMesh({field}, IntSpaceBox(IntVec3(32, 0, 32), IntVec3(32, 5, 32)),
                                                    faces);
    EXPECT_FLOAT_EQ(AreaOf(faces, 0), 4096.0f);
    // Lattice points on the terrain's edge would split the border where a
    // neighbour across it has no point: there are none.
    std::set<std::pair<float, float>> expected = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    // The inner points are 20 units apart: 20, 40 and 60 lie inside the ground, while 0 is on its
    // edge and 80 is past it. Nine of them join the four corners.
    for (float x : {20.0f, 40.0f, 60.0f})
        for (float y : {20.0f, 40.0f, 60.0f})
            expected.insert({x, y});
    EXPECT_EQ(CornersOf(faces, 0), expected);
}

TEST_F(TerrainPathMeshCalculatorTest, ImpassableGroundIsLeftOutUnlessItIsCutAway)
{
    // The column x = 15 has 16 cells of area 1, so leaving it out takes 256 down to 240. When the
    // same cells are also cut away, the full area is expected.
    const struct { bool impassable, invisible; float area; const char* name; } cases[] = {
        {true, false, 240.0f, "impassable"},
        {true, true, 256.0f, "impassable but cut away"},
        {false, true, 256.0f, "cut away"},
    };
    for (const auto& c : cases)
    {
        // The regions all sit at the same offset, but the mesh is made from the one passed in, so
        // earlier cases do not disturb later ones.
        Region* field = Ground(c.name, IntVec3(), 17, 17);
        for (int z = 0; z < 16; ++z)
        {
            // The value 2 marks a cell as impassable and 1 as walkable. Both are written in each
            // case, so no cell depends on its initial state.
            TerrainOf(field).SetPassable(15, z, c.impassable ? 2 : 1);
            TerrainOf(field).SetInvisible(15, z, c.invisible);
        }
        std::vector<PathFace> faces;
        TerrainPathMeshCalculator::CreateNavigationMesh({field}, IntSpaceBox(IntVec3(8, 0, 8), IntVec3(8, 5, 8)),
                                                        faces);
        EXPECT_FLOAT_EQ(AreaOf(faces, 0), c.area) << c.name;
    }
}

TEST_F(TerrainPathMeshCalculatorTest, ABlockedPatchInsideWalkableGroundGetsNoFaces)
{
    Region* field = Ground("field", IntVec3(), 17, 17);
    // Cells 7 and 8 in both directions cover the square from 7 to 9, an area of 4, which leaves
    // 252 of 256.
    for (int x = 7; x <= 8; ++x)
        for (int z = 7; z <= 8; ++z)
            TerrainOf(field).SetPassable(x, z, 2);
    std::vector<PathFace> faces;
    TerrainPathMeshCalculator::CreateNavigationMesh({field}, IntSpaceBox(IntVec3(8, 0, 8), IntVec3(8, 5, 8)), faces);
    EXPECT_FLOAT_EQ(AreaOf(faces, 0), 252.0f);
    for (const PathFace& f : faces)
    {
        // The average of the corners is always inside the triangle, so a face lying within the
        // patch is caught even if its corners are all on the outline.
        const float cx = (f.corners[0].x + f.corners[1].x + f.corners[2].x) / 3.0f;
        const float cy = (f.corners[0].z + f.corners[1].z + f.corners[2].z) / 3.0f;
        EXPECT_FALSE(cx > 7 && cx < 9 && cy > 7 && cy < 9) << "a face in the patch at " << cx << ", " << cy;
    }
    // The patch's outline stays: the ground around it ends on its sides.
    EXPECT_TRUE(HasEdge(faces, Vec2(7, 7), Vec2(9, 7)));
    EXPECT_TRUE(HasEdge(faces, Vec2(9, 7), Vec2(9, 9)));
    EXPECT_TRUE(HasEdge(faces, Vec2(9, 9), Vec2(7, 9)));
    EXPECT_TRUE(HasEdge(faces, Vec2(7, 9), Vec2(7, 7)));
}

TEST_F(TerrainPathMeshCalculatorTest, NeighboursSplitTheirBordersWhereTheRegionAcrossChanges)
{
    // A west field, and two half-height fields side by side east of it.
    Region* west = Ground("west", IntVec3(), 17, 17);
    // This region has no terrain. Together with the null entry in the list below it checks that a
    // face's region index is the place in the list, not a count of the regions with ground.
    Region* bare = AddLoadedRegion(world, "bare", IntVec3(0, 0, 40), ABBox(Vec3(), Vec3(8, 8, 8)));
    // 17 x 9 samples span 16 x 8 units, so this field covers 0 to 8 along the border and the
    // northern one 8 to 16.
    Region* south = Ground("south", IntVec3(16, 0, 0), 17, 9);
    Region* north = Ground("north", IntVec3(16, 0, 8), 17, 9);
    std::vector<PathFace> faces;
    TerrainPathMeshCalculator::CreateNavigationMesh({west, bare, nullptr, south, north},
                                                    IntSpaceBox(IntVec3(16, 0, 8), IntVec3(16, 5, 8)), faces);
    std::set<int32_t> regions;
    for (const PathFace& f : faces)
        regions.insert(f.regionIndex);
    EXPECT_EQ(regions, (std::set<int32_t>{0, 3, 4})) << "regions without ground keep their places";
    EXPECT_FLOAT_EQ(AreaOf(faces, 0), 256.0f);
    EXPECT_FLOAT_EQ(AreaOf(faces, 3), 128.0f);
    EXPECT_FLOAT_EQ(AreaOf(faces, 4), 128.0f);

    // Along the common border x = 16 every side has points at the same places.
    const auto onBorder = [&](int32_t region) {
        // Gathers the places along the border at which a region has corners. The exact comparison
        // works because the border is at the whole number 16.
        std::set<float> out;
        for (const auto& [x, y] : CornersOf(faces, region))
            if (x == 16.0f)
                out.insert(y);
        return out;
    };
    // The western field's own border is straight at 8 and needs no corner there. It gets one
    // because the region across changes at that point; without it, one long edge would face two
    // short ones.
    EXPECT_EQ(onBorder(0), (std::set<float>{0, 8, 16}));
    EXPECT_EQ(onBorder(3), (std::set<float>{0, 8}));
    EXPECT_EQ(onBorder(4), (std::set<float>{8, 16}));
}

TEST_F(TerrainPathMeshCalculatorTest, AttachedTilesAddTheirContoursAsClosedLoops)
{
    Region* field = Ground("field", IntVec3(), 17, 17);
    Terrain& ground = TerrainOf(field);
    // Blocked cells on both sides of the square's last side, (6, 10)-(6, 6):
    // the triangulation keeps that side only as a segment of its own.
    ground.SetPassable(4, 7, 2);
    ground.SetPassable(7, 7, 2);
    // The square's sides lie on whole coordinates, so its corners and edges can be found again in
    // the faces by exact comparison.
    SquareTile tile(6, 6, 10, 10);
    SquareTile edgeTile(0.5f, 12, 3, 14); // reaches the terrain's edge: not attached
    ground.AddTile(&tile);
    ground.AddTile(&edgeTile);
    EXPECT_TRUE(tile.IsAttached());
    EXPECT_FALSE(edgeTile.IsAttached());

    std::vector<PathFace> faces;
    TerrainPathMeshCalculator::CreateNavigationMesh({field}, IntSpaceBox(IntVec3(8, 0, 8), IntVec3(8, 5, 8)), faces);
    // The terrain was given the addresses of these local tiles, and it outlives them until
    // TearDown, so they are taken out before the function ends.
    ground.RemoveTile(&tile);
    ground.RemoveTile(&edgeTile);

    // The last round, with k = 3, checks the side from the fourth corner back to the first, which
    // closes the loop.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(HasEdge(faces, tile.square[k], tile.square[(k + 1) % 4])) << "side " << k;
    for (const PathFace& f : faces)
        for (const Vec3& c : f.corners)
        {
            if (c.x == 6 && c.z == 6)
            {
                // The contour is 2 high and the box's lower side is at -5, which makes 7. The flat
                // ground around it comes out at 5, so the corner took its height from the tile.
                EXPECT_EQ(c.y, 7.0f) << "contour heights move into the box's frame";
            }
            EXPECT_FALSE(c.x == 0.5f && c.z == 12) << "a tile that is not attached adds nothing";
        }
    // The two blocked cells take 1 each from 256. The tile's contour divides the ground without
    // removing any of it.
    EXPECT_FLOAT_EQ(AreaOf(faces, 0), 254.0f);
}

} // namespace
} // namespace GAME
