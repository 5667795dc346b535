/*
 * Follows a contour from mesh bytes to impassable data. A small mesh is written in memory and
 * loaded, a tile places it with a turn and a shift, and the impassable data then adds an integer
 * offset of its own. Each stage is checked on the same contour point, so a swapped axis or a lost
 * height shows up where it happens.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/ImpassableData.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Writers/MshWriter.h"

namespace GAME {
namespace {

// A flat unit square of two faces with its outline as one contour, its
// bounds reaching 2 up.
std::vector<uint8_t> SquareMesh()
{
    MshMesh mesh;
    mesh.name = "square";
    mesh.AddPositions({Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, 0)});
    mesh.indices = {0, 1, 2, 0, 2, 3};
    MshFaceSet set;
    set.faceCount = 2;
    mesh.faceSets = {set};
    mesh.materials = {MshMaterial{"Shaders/plain.ssh", {}}};
    // Only the second point has a normal along x; the others point up, so a turned normal can be
    // recognised there.
    mesh.contours = {{MshContourPoint{Vec3(0, 0, 0), Vec3(0, 1, 0)}, MshContourPoint{Vec3(0, 0, 1), Vec3(1, 0, 0)},
                      MshContourPoint{Vec3(1, 0, 1), Vec3(0, 1, 0)}, MshContourPoint{Vec3(1, 0, 0), Vec3(0, 1, 0)}}};
    mesh.hasBounds = true;
    mesh.boundsMin = Vec3(0, 0, 0);
    // The vertices are all at height 0, so a box that reaches 2 can come only from these stored
    // bounds.
    mesh.boundsMax = Vec3(1, 2, 1);
    return WriteMsh(mesh);
}

TEST(TerrainTileContour, ContoursArePlacedByTheTileAndImpassableDataKeepsThemOffset)
{
    GraphicsMesh mesh("square.msh");
    const std::vector<uint8_t> bytes = SquareMesh();
    // Without a device the mesh loads all but its buffers.
    ASSERT_NE(mesh.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultFailed);
    ASSERT_EQ(mesh.GetNumContours(), 1u);

    // A quarter turn about y (x goes to -z), standing at (10, 3, 20).
    Coords placement = Coords::FromAxisAngle(Vec3(0, 1, 0), 1.5707964f);
    placement.origin = Vec3(10, 3, 20);
    TerrainTile tile;
    tile.SetMesh(&mesh);
    tile.SetCoords(placement);
    // The bounds 0 to 2 are raised by 3, giving 3 to 5; x turning to -z puts the lowest z at 20 -
    // 1 = 19.
    EXPECT_NEAR(tile.GetBoundingBox().GetMin().y, 3.0f, 1e-5f);
    EXPECT_NEAR(tile.GetBoundingBox().GetMax().y, 5.0f, 1e-5f);
    EXPECT_NEAR(tile.GetBoundingBox().GetMin().z, 19.0f, 1e-5f);

    ASSERT_EQ(tile.GetNumContours(), 1);
    std::vector<PlanarGraphVertex> contour;
    tile.GetContour(contour, 0);
    ASSERT_EQ(contour.size(), 4u);
    // The turn takes z to x, so this point lands at about (11, 3, 20).
    const Vec3 second = placement.TransformPoint(Vec3(0, 0, 1));
    EXPECT_NEAR(contour[1].position.x, second.x, 1e-5f);
    EXPECT_NEAR(contour[1].position.y, second.z, 1e-5f) << "Z goes second";
    EXPECT_NEAR(contour[1].height, 3.0f, 1e-5f);
    const Vec3 turned = placement.TransformVector(Vec3(1, 0, 0));
    EXPECT_NEAR(contour[1].normal.z, turned.z, 1e-5f) << "the normal turns with the tile";
    // The index is one past the last contour; the four vertices from the earlier call must be
    // cleared.
    tile.GetContour(contour, 1);
    EXPECT_TRUE(contour.empty());

    ImpassableData impassable;
    // The offset moves the point to x 111 and its height to 3 + 5 = 8.
    impassable.AddTile(tile, IntVec3(100, 5, 0));
    std::vector<Contour> found;
    impassable.GetOverlappingContours(found, ABBox(Vec3(110, 0, 20), Vec3(5, 50, 5)));
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0].GetVertexCount(), 4);
    // Looser than before, since floats near 111 lie about 7.6e-6 apart.
    EXPECT_NEAR(found[0].GetVertex(1).x, second.x + 100.0f, 1e-4f);
    EXPECT_NEAR(found[0].GetVertex(1).y, second.z, 1e-4f);
    EXPECT_NEAR(found[0].GetVertex(1).carried[0], 8.0f, 1e-4f) << "the height moves with the offset";
    found.clear();
    // This box surrounds the tile's own place, without the offset.
    impassable.GetOverlappingContours(found, ABBox(Vec3(10, 0, 20), Vec3(5, 50, 5)));
    EXPECT_TRUE(found.empty()) << "the contour lies 100 along x";
    impassable.RemoveTile(tile);
    impassable.GetOverlappingContours(found, ABBox(Vec3(110, 0, 20), Vec3(5, 50, 5)));
    EXPECT_TRUE(found.empty());
}

} // namespace
} // namespace GAME
