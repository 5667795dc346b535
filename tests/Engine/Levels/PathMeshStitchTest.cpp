/*
 * Checks how path faces are joined into a mesh. StitchFaces gets small hand-made triangles and
 * must link those that share an edge, allowing for a small height difference; RemoveInvalidFaces
 * must drop unusable faces and keep the remaining links right. A link is the index of the
 * neighbouring face, stored per edge, with -1 for none. The last test takes a level with no
 * walkable ground through the same path.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/World/PathFinder.h"

namespace GAME {
namespace {

PathFace Face(const Vec3& a, const Vec3& b, const Vec3& c)
{
    PathFace face;
    face.corners[0] = a;
    face.corners[1] = b;
    face.corners[2] = c;
    return face;
}

// Two triangles of a unit square sharing the diagonal (1,0,0)-(0,0,1); the
// second one's corners on that edge are raised by `lift`.
std::vector<PathFace> Square(float lift, bool reversed)
{
    PathFace first = Face(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    // Both variants wind the same way and differ in the starting corner: the shared diagonal is
    // edge 0 of the second face by default and edge 2 when reversed.
    PathFace second = reversed ? Face(Vec3(1, lift, 0), Vec3(1, 0, 1), Vec3(0, lift, 1))
                               : Face(Vec3(0, lift, 1), Vec3(1, lift, 0), Vec3(1, 0, 1));
    return {first, second};
}

TEST(PathMeshStitchTest, SharedEdgesLinkWithinTheHeightTolerance)
{
    struct Case
    {
        const char* what;
        float lift;
        bool reversed;
        bool linked;
    };
    // A lift of 0.1 still links and 0.3 does not, so the tolerance lies between them.
    const Case cases[] = {
        {"same corners", 0.0f, false, true},
        {"0.1 higher", 0.1f, false, true},
        {"0.3 higher", 0.3f, false, false},
        {"opposite direction", 0.0f, true, true},
        {"opposite direction, 0.1 higher", 0.1f, true, true},
        {"within welding distance", 0.004f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<PathFace> faces = Square(c.lift, c.reversed);
        Level::StitchFaces(faces);
        ASSERT_EQ(faces.size(), 2u);
        // Edge 1 of the first face runs (1,0,0)-(0,0,1).
        EXPECT_EQ(faces[0].neighbours[1], c.linked ? 1 : -1);
        EXPECT_EQ(faces[0].neighbours[0], -1);
        EXPECT_EQ(faces[0].neighbours[2], -1);
        int linkedEdges = 0;
        // Which edge carries the link back depends on the variant, so all three are searched and
        // exactly one may match.
        for (int32_t neighbour : faces[1].neighbours)
            linkedEdges += neighbour == 0 ? 1 : 0;
        EXPECT_EQ(linkedEdges, c.linked ? 1 : 0);
    }
}

TEST(PathMeshStitchTest, InvalidFacesGoAndLinksAreRenumbered)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<PathFace> faces = {
        Face(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 1)),      // two corners at one place
        Face(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)),
        Face(Vec3(nan, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)),    // not finite
        Face(Vec3(0, 0, 0), Vec3(1, 5, 0), Vec3(2, 0, 0)),      // no area from above
        Face(Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1)),
    };
    // Links are set by hand: one to a face that will be dropped, one to a face that stays. Faces 1
    // and 4 survive and become 0 and 1, so the link to 1 has to turn into 0.
    faces[1].neighbours[1] = 2;
    faces[4].neighbours[2] = 1;
    PathFinder::RemoveInvalidFaces(faces);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].neighbours[1], -1); // its neighbour went
    EXPECT_EQ(faces[1].neighbours[2], 0);  // renumbered

    std::vector<PathFace> damaged = {Face(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)),
                                     Face(Vec3(nan, nan, nan), Vec3(1, 0, 0), Vec3(0, 0, 1)),
                                     Face(Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1))};
    // Stitching also discards invalid faces. The third face moves to index 1, and the link refers
    // to that new index.
    Level::StitchFaces(damaged);
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].neighbours[1], 1);
}

TEST(PathMeshStitchTest, ALevelWithoutWalkableFacesBuildsNothing)
{
    Level level;
    level.NewSpace(Vec2(10, 10));
    // Having nothing to build counts as success, and drawing must cope with the missing mesh.
    EXPECT_TRUE(level.CreatePathMesh());
    EXPECT_TRUE(level.GetPathFaces().empty());
    EXPECT_FALSE(level.GetPathMesh().HasMesh());
    GraphicsCanvas canvas;
    GraphicsPrimitiveDrawer drawer(canvas);
    level.RenderPathMeshes(drawer, Coords());
    level.Unload(false);
    PathFinder::Destroy();
}

} // namespace
} // namespace GAME
