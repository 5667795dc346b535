/*
 * Checks the collision mesh from bytes to answers. PhysicsMeshWriter builds small meshes out of
 * level squares, Load parses them, and the tests then read back faces, nodes and bounds, or query
 * the mesh with rays and boxes whose results can be worked out by hand. Broken data has to be
 * refused and must leave the mesh empty. The remaining tests cover a model's hold on its mesh,
 * contacts between two boxes, and the debug boxes queued for the tree through the shared
 * DebugRenderManager.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Ray.h"
#include "Engine/Physics/FindBoxBoxContacts.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Region.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Support/GeometryChecks.h"
#include "Writers/PhysicsMeshWriter.h"

namespace GAME {

namespace {

// Surface numbers as they are written into the face data. The ray test expects them back as
// PhysicsSurface::Stone and PhysicsSurface::Water, so they have to agree with that enumeration.
constexpr uint32_t kStone = 5;
constexpr uint32_t kWater = 7;

bool Load(PhysicsMesh& mesh, const std::vector<uint8_t>& bytes)
{
    return mesh.Initialize(bytes.data(), bytes.size());
}

// Stone at height 0 under the left leaf, water at height 1 under the right.
PhysicsMeshWriter TwoLevelTree()
{
    PhysicsMeshWriter writer(2);
    writer.Square(0.0f, 5.0f, kStone).Square(1.0f, 5.0f, kWater);
    // Each square adds two faces and four vertices, so stone owns faces 0 and 1 and water faces 2
    // and 3. Node 0 is the inner node with children 1 and 2, and each leaf gives its first face
    // and its face count.
    writer.Inner(1, 2).Leaf(0, 2).Leaf(2, 2);
    return writer;
}

OBBox BoxAt(const Vec3& centre, const Vec3& halfExtents)
{
    return OBBox(halfExtents, Coords::FromOrigin(centre));
}

} // namespace

TEST(PhysicsMeshTest, ReadsBothVersions)
{
    // Version 1 data is written here without any nodes, yet the loaded mesh has one: a root
    // without children (-1 on both sides) that spans all 10 faces of the five squares.
    PhysicsMeshWriter tenFaces(1);
    for (int i = 0; i < 5; ++i)
        tenFaces.Square(static_cast<float>(i), 1.0f, kStone);
    PhysicsMesh flat;
    ASSERT_TRUE(Load(flat, tenFaces.Write()));
    ASSERT_EQ(1u, flat.GetNumNodes());
    const PhysicsMesh::Node& root = flat.GetNode(0);
    EXPECT_EQ(0u, root.firstFace);
    EXPECT_EQ(10u, root.faceCount);
    EXPECT_EQ(-1, root.left);
    EXPECT_EQ(-1, root.right);
    // The squares lie at heights 0 to 4 with half size 1, so the bounds are centred at height 2
    // with a half height of 2.
    ExpectVec3Near(Vec3(0.0f, 2.0f, 0.0f), root.box.centre);
    ExpectVec3Near(Vec3(1.0f, 2.0f, 1.0f), root.box.halfExtents);
    ExpectVec3Near(root.box.centre, flat.GetBoundingBox().centre);

    PhysicsMesh tree;
    ASSERT_TRUE(Load(tree, TwoLevelTree().Write()));
    EXPECT_EQ(4u, tree.GetNumFaces());
    EXPECT_EQ(8u, tree.GetNumVertices());
    ASSERT_EQ(3u, tree.GetNumNodes());
    // The face range precedes the children in the data.
    EXPECT_EQ(2u, tree.GetNode(2).firstFace);
    EXPECT_EQ(2u, tree.GetNode(2).faceCount);
    EXPECT_EQ(1, tree.GetNode(0).left);
    EXPECT_EQ(2, tree.GetNode(0).right);
    EXPECT_EQ(kWater, tree.GetFace(3).surface);
    // The size is the sum of 16 bytes a face, 12 a vertex and 40 a node: 64 + 96 + 120 = 280.
    EXPECT_EQ(4u * 16u + 8u * 12u + 3u * 40u, tree.GetAllocatedSize());

    // Without vertices the bounds are a zero box.
    PhysicsMesh empty;
    ASSERT_TRUE(Load(empty, PhysicsMeshWriter(2).Write()));
    EXPECT_EQ(Vec3(), empty.GetBoundingBox().halfExtents);
}

TEST(PhysicsMeshTest, RefusesBrokenData)
{
    struct Case
    {
        const char* what;
        PhysicsMeshWriter writer;
    };
    // Each case breaks one rule. One square has vertices 0 to 3 and faces 0 and 1, so vertex 4 and
    // the range of 2 faces from face 1 are just past the end. Children must come after their node,
    // which rules out cycles, and -1 is the only negative child allowed. The huge counts would
    // slip through a size check done in 32 bits: 0x40000000 times 16 or times 12 wraps to 0.
    const std::vector<Case> cases = {
        {"version 3", PhysicsMeshWriter(3).Square(0.0f, 1.0f, kStone)},
        {"version 0", PhysicsMeshWriter(0)},
        {"more faces than bytes", PhysicsMeshWriter(1).Square(0.0f, 1.0f, kStone).FaceCount(3)},
        {"more vertices than bytes", PhysicsMeshWriter(1).Square(0.0f, 1.0f, kStone).VertexCount(5)},
        {"more nodes than bytes", TwoLevelTree().NodeCount(4)},
        {"huge counts", PhysicsMeshWriter(1).FaceCount(0x40000000u).VertexCount(0x40000000u)},
        {"vertex index past the vertices", PhysicsMeshWriter(1).Square(0.0f, 1.0f, kStone).Face(0, 1, 4, kStone)},
        {"face range past the faces", PhysicsMeshWriter(2).Square(0.0f, 1.0f, kStone).Leaf(1, 2)},
        {"child past the nodes", PhysicsMeshWriter(2).Square(0.0f, 1.0f, kStone).Inner(1, 2).Leaf(0, 2)},
        {"child before its node", PhysicsMeshWriter(2).Square(0.0f, 1.0f, kStone).Inner(1, -1).Inner(0, -1)},
        {"node its own child", PhysicsMeshWriter(2).Square(0.0f, 1.0f, kStone).Inner(0, -1)},
        {"negative child", PhysicsMeshWriter(2).Square(0.0f, 1.0f, kStone).Inner(-2, -1)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.writer.Write();
        PhysicsMesh mesh;
        EXPECT_FALSE(Load(mesh, bytes)) << c.what;
        // A refused load must not leave counts behind that a later query would trust.
        EXPECT_EQ(0u, mesh.GetNumFaces()) << c.what;
        EXPECT_EQ(0u, mesh.GetNumNodes()) << c.what;
        // Every prefix of the data fails as well, without reading past it.
        for (std::size_t size = 0; size < bytes.size(); size += 7)
            EXPECT_FALSE(mesh.Initialize(bytes.data(), size)) << c.what << " cut at " << size;
    }
    // A mesh that was loaded is emptied by a failed load.
    PhysicsMesh mesh;
    ASSERT_TRUE(Load(mesh, TwoLevelTree().Write()));
    EXPECT_FALSE(Load(mesh, PhysicsMeshWriter(3).Write()));
    EXPECT_EQ(0u, mesh.GetNumVertices());
}

TEST(PhysicsMeshTest, RayFindsTheNearestFaceNotSkipped)
{
    PhysicsMesh mesh;
    ASSERT_TRUE(Load(mesh, TwoLevelTree().Write()));
    const Ray down(Vec3(0.5f, 10.0f, 0.5f), Vec3(0.0f, -1.0f, 0.0f));
    struct Case
    {
        PhysicsSurface skipped;
        float distance;
        PhysicsSurface surface;
    };
    // From height 10 the water at 1 is 9 away and the stone at 0 is 10 away. Skipping water must
    // let the ray go on to the stone, while skipping stone changes nothing because the water is
    // nearer anyway.
    for (const Case& c : {Case{PhysicsSurface::None, 9.0f, PhysicsSurface::Water},
                          Case{PhysicsSurface::Water, 10.0f, PhysicsSurface::Stone},
                          Case{PhysicsSurface::Stone, 9.0f, PhysicsSurface::Water}})
    {
        Intersection hit;
        hit.distance = 0.5f; // starts empty whatever it held
        mesh.GetIntersection(down, hit, c.skipped);
        EXPECT_FLOAT_EQ(c.distance, hit.distance);
        EXPECT_EQ(c.surface, hit.surface);
        ExpectVec3Near(Vec3(0.5f, 10.0f - c.distance, 0.5f), hit.point);
    }
    Intersection miss;
    // The squares reach only 5 units from the centre, so a ray at x = 20 passes beside them.
    mesh.GetIntersection(Ray(Vec3(20.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)), miss, PhysicsSurface::None);
    EXPECT_FALSE(miss.IsHit());
    EXPECT_EQ(PhysicsSurface::None, miss.surface);
}

TEST(PhysicsMeshTest, BoxContactsComeFromTheFacesItTouches)
{
    PhysicsMesh mesh;
    ASSERT_TRUE(Load(mesh, TwoLevelTree().Write()));
    CollisionContact contacts[16];

    // A box through both squares touches stone and water.
    const OBBox tall = BoxAt(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.5f, 1.0f, 0.5f));
    // The box spans heights -0.5 to 1.5 and so cuts both squares, at 0 and at 1.
    const int both = mesh.FindCollisions(tall, contacts, 16, PhysicsSurface::None);
    EXPECT_GT(both, 0);
    const int dry = mesh.FindCollisions(tall, contacts, 16, PhysicsSurface::Water);
    EXPECT_GT(dry, 0);
    // Fewer contacts, but not zero, shows that each of the two surfaces contributed some.
    EXPECT_LT(dry, both);
    for (int i = 0; i < dry; ++i)
    {
        EXPECT_NEAR(0.0f, contacts[i].point.y, 1e-5f) << "water skipped";
        // Box contacts leave the surface at None even for a stone face, unlike the ray, which
        // reports the surface it hit.
        EXPECT_EQ(PhysicsSurface::None, contacts[i].surface);
        EXPECT_EQ(nullptr, contacts[i].other);
        ExpectVec3Near(Vec3(0.0f, 1.0f, 0.0f), contacts[i].normal);
    }
    // The capacity is respected.
    EXPECT_EQ(3, mesh.FindCollisions(tall, contacts, 3, PhysicsSurface::None));
    // Above everything: nothing.
    EXPECT_EQ(0, mesh.FindCollisions(BoxAt(Vec3(0.0f, 5.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f)), contacts, 16,
                                     PhysicsSurface::None));

    // A version-2 mesh without nodes has no tree: it finds nothing.
    PhysicsMesh bare;
    // A root over all faces is made up for version 1 only; here the two faces are loaded but no
    // node leads to them.
    ASSERT_TRUE(Load(bare, PhysicsMeshWriter(2).Square(0.0f, 5.0f, kStone).Write()));
    EXPECT_EQ(0, bare.FindCollisions(tall, contacts, 16, PhysicsSurface::None));
    Intersection hit;
    bare.GetIntersection(Ray(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)), hit, PhysicsSurface::None);
    EXPECT_FALSE(hit.IsHit());
}

TEST(PhysicsMeshTest, AModelKeepsOnlyAValidCollisionMesh)
{
    GraphicsMesh model("props/crate.msh");
    EXPECT_EQ(nullptr, model.GetPhysicsMesh());
    const std::vector<uint8_t> valid = TwoLevelTree().Write();
    ASSERT_TRUE(model.LoadPhysicsMesh(valid.data(), valid.size()));
    ASSERT_NE(nullptr, model.GetPhysicsMesh());
    EXPECT_EQ(4u, model.GetPhysicsMesh()->GetNumFaces());
    // The failed load follows a good one on purpose: the null pointer below then shows that the
    // earlier mesh was dropped, not that there never was one.
    const std::vector<uint8_t> broken = PhysicsMeshWriter(3).Write();
    EXPECT_FALSE(model.LoadPhysicsMesh(broken.data(), broken.size()));
    EXPECT_EQ(nullptr, model.GetPhysicsMesh());
}

TEST(BoxBoxContactsTest, OverlappingBoxesTouchWithTheNormalTowardsTheFirst)
{
    // A unit cube resting 0.1 into a wide slab below it.
    const OBBox cube = BoxAt(Vec3(0.0f, 0.4f, 0.0f), Vec3(0.5f, 0.5f, 0.5f));
    const OBBox slab = BoxAt(Vec3(0.0f, -1.0f, 0.0f), Vec3(5.0f, 1.0f, 5.0f));
    CollisionContact contacts[8];
    // The cube's underside is at 0.4 - 0.5 = -0.1 and the slab's top at 0, which gives the depth
    // of 0.1. The four contacts sit at x = 0.5 or -0.5, under the cube's lower corners.
    const int count = FindBoxBoxContacts(cube, slab, contacts, 8);
    ASSERT_EQ(4, count);
    for (int i = 0; i < count; ++i)
    {
        ExpectVec3Near(Vec3(0.0f, 1.0f, 0.0f), contacts[i].normal);
        EXPECT_NEAR(0.1f, contacts[i].depth, 1e-5f);
        EXPECT_EQ(PhysicsSurface::None, contacts[i].surface);
        EXPECT_NEAR(0.5f, std::fabs(contacts[i].point.x), 1e-5f);
    }
    // The capacity cuts the four contacts short, and a capacity of 0 is allowed.
    EXPECT_EQ(2, FindBoxBoxContacts(cube, slab, contacts, 2));
    EXPECT_EQ(0, FindBoxBoxContacts(cube, slab, contacts, 0));
    // Apart: nothing.
    EXPECT_EQ(0, FindBoxBoxContacts(BoxAt(Vec3(0.0f, 3.0f, 0.0f), Vec3(0.5f, 0.5f, 0.5f)), slab, contacts, 8));
}

TEST(PhysicsMeshTest, DebugDrawingQueuesEveryNodeDepthFirstWherePlaced)
{
    PhysicsMesh tree;
    ASSERT_TRUE(Load(tree, TwoLevelTree().Write()));
    Region region{ABBox(Vec3(), Vec3(100, 100, 100))};
    // This call has to come before the first Get, which creates the manager. Drawing alone must
    // not create it.
    tree.DebugRender(&region, Coords::FromOrigin(Vec3(10, 0, 0)));
    EXPECT_FALSE(DebugRenderManager::HasInstantiated()) << "no queue, nothing drawn";

    DebugRenderManager* debug = DebugRenderManager::Get();
    tree.DebugRender(nullptr, Coords());
    EXPECT_EQ(0u, debug->GetQueuedCount()) << "no region";
    tree.DebugRender(&region, Coords::FromOrigin(Vec3(10, 0, 0)));
    const std::vector<DebugQueuedBox> boxes = debug->GetQueuedBoxes();
    ASSERT_EQ(3u, boxes.size());
    // Depth first from the root visits node 0, its left child 1, then its right child 2, so here
    // queue order and node order are the same and one index serves both.
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(&region, boxes[i].region);
        EXPECT_EQ(Color(1, 0, 0, 1), boxes[i].color);
        ExpectVec3Near(tree.GetNode(i).box.centre + Vec3(10, 0, 0), boxes[i].box.placement.origin);
        ExpectVec3Near(tree.GetNode(i).box.halfExtents, boxes[i].box.halfExtents);
    }
    // The manager outlives the test unless destroyed, and the check at the top needs it not to
    // exist yet.
    DebugRenderManager::Destroy();
}

} // namespace GAME
