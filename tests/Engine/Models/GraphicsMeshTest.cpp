/*
 * Checks how GraphicsMesh loads mesh files and how it poses them afterwards. A test starts from a
 * small in-memory quad, changes the fields it cares about, turns it into bytes with the writers
 * and hands those bytes to Initialize. The results are read back through the mesh's getters and
 * through the call record of a NullGraphics device, which can also be told to be lost or to fail
 * buffer creation. The later tests combine a loaded mesh with a SkeletalPose and compare the
 * results with transforms multiplied out by hand from the same quad. Device state and recorded
 * calls are shared by the meshes within one test, so steps that count calls clear the record
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Models/SkeletalPose.h"
#include "Writers/MshWriter.h"
#include "Support/NullGraphics.h"
#include "Writers/PhysicsMeshWriter.h"

namespace GAME {
namespace {

// The checks are EXPECT, not ASSERT, so one mismatch still reports the other components. The text
// in what tells apart the several vectors that a single test compares.
void ExpectVecNear(const Vec3& expected, const Vec3& actual, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Compares the axes as well as the origin, so a wrong rotation or a leftover scale fails even when
// the position is right.
void ExpectCoordsNear(const Coords& expected, const Coords& actual, float tolerance = 1e-5f)
{
    ExpectVecNear(expected.xAxis, actual.xAxis, "x axis", tolerance);
    ExpectVecNear(expected.yAxis, actual.yAxis, "y axis", tolerance);
    ExpectVecNear(expected.zAxis, actual.zAxis, "z axis", tolerance);
    ExpectVecNear(expected.origin, actual.origin, "origin", tolerance);
}

// The origin is assigned after the rotation is built, so it is a plain position in the parent's
// space and is not itself turned by the angle.
Coords Placed(const Vec3& axis, float angle, const Vec3& origin)
{
    Coords c = Coords::FromAxisAngle(axis, angle);
    c.origin = origin;
    return c;
}

// A quad of four skinned vertices: position (0), blend indices (6), blend
// weights (5), texture coordinates (4); stride 40, two faces in one set, a
// root bone with one child, one material.
MshMesh Quad()
{
    MshMesh mesh;
    mesh.name = "quad";
    mesh.elements = {0, 6, 5, 4};
    // Positions fill bytes 0 to 11, the four blend index bytes follow at 12, and the weights start
    // at 16. Code here that patches a vertex relies on that offset of 12.
    mesh.stride = 40;
    // The cast keeps the low byte, so i = 37 gives 259 - 256 = 3. Since 7 is odd, the pattern
    // repeats after 256 bytes at the earliest, and the 160 bytes written here all differ. A
    // shifted or swapped vertex therefore shows up in a byte comparison.
    for (int i = 0; i < 4 * 40; ++i)
        mesh.vertexData.push_back(static_cast<uint8_t>(i * 7));
    // The pattern would put 84 into byte 12 of the first vertex, far outside a palette of one
    // entry. Zero keeps the quad valid, so tests that break a file start from one that loads.
    for (int v = 0; v < 4; ++v)
        std::memset(mesh.vertexData.data() + v * 40 + 12, 0, 4); // blend indices: palette slot 0
    mesh.indices = {0, 1, 2, 0, 2, 3};
    MshFaceSet set;
    set.faceCount = 2;
    set.palette = {0};
    // This centre lies well outside the mesh bounds set below. That lets the version test tell a
    // box read from the file from one derived from the mesh bounds.
    set.boxCentre = Vec3(5, 5, 5);
    set.boxHalfExtents = Vec3(0.5f, 0.5f, 0.5f);
    mesh.faceSets = {set};
    // The two numbers after the name are the index of the first child and the number of children,
    // so "root" owns the one bone at index 1. Children of a bone therefore have to be neighbours
    // in the array.
    mesh.bones = {MshBone{"root", 1, 1, Placed(Vec3(0, 0, 1), 0.5f, Vec3(0, 1, 0))},
                  MshBone{"tip", 0, 0, Placed(Vec3(1, 0, 0), -0.25f, Vec3(0, 0, 2))}};
    mesh.materials = {MshMaterial{"Shaders/skin.ssh", {MshParameter{"gloss", 10, 0, "", {0.5f}}}}};
    mesh.hasBounds = true;
    // These corners give a centre of (0, 1, 0) and half extents of (1, 1, 1), numbers that several
    // tests expect back.
    mesh.boundsMin = Vec3(-1, 0, -1);
    mesh.boundsMax = Vec3(1, 2, 1);
    return mesh;
}

// GoogleTest builds a new fixture for each test, so a lost device, pending buffer failures or
// recorded calls do not carry over from one test to the next. Meshes held by a test body are
// destroyed before the fixture's graphics member, whose engine they were given.
class GraphicsMeshTest : public ::testing::Test
{
protected:
    // The mesh is returned before any data is loaded, so a test that expects a failure can call
    // Load itself and look at the result.
    std::unique_ptr<GraphicsMesh> Make(const char* fileName = "Meshes/quad.msh")
    {
        return std::make_unique<GraphicsMesh>(nullptr, fileName, &graphics.GetEngine());
    }

    Resource::InitResult Load(GraphicsMesh& mesh, const std::vector<uint8_t>& bytes)
    {
        return mesh.Initialize(bytes.data(), static_cast<int>(bytes.size()));
    }

    // Callers often pass a temporary vector that is gone once this call's statement ends, and then
    // go on using the mesh. Such tests would break if the mesh kept pointers into the bytes.
    std::unique_ptr<GraphicsMesh> Loaded(const std::vector<uint8_t>& bytes)
    {
        auto mesh = Make();
        // A fatal ASSERT needs a function returning void, so this one can't stop the test. The
        // mesh is returned even when loading failed, and callers guard their own indexing.
        EXPECT_EQ(Resource::InitResultSuccess, Load(*mesh, bytes));
        return mesh;
    }

    std::vector<uint8_t> VertexBytes(const GraphicsMesh& mesh)
    {
        RenderVertexBuffer* buffer = mesh.GetVertexBuffer();
        // A mesh whose buffer could not be created yields an empty vector, which a comparison
        // reports as a difference instead of crashing.
        if (buffer == nullptr)
            return {};
        const auto* bytes = static_cast<const uint8_t*>(buffer->Lock(0, 0));
        // The bytes are copied out while the buffer is locked, since the pointer must not be used
        // after Unlock.
        std::vector<uint8_t> copy(bytes, bytes + buffer->GetSize());
        buffer->Unlock();
        return copy;
    }

    NullGraphics graphics;
};

// Writes one quad in four file versions and expects the same mesh from each. The one difference is
// the face set box: versions 8 to 10 give the centre of the mesh bounds, (0, 1, 0), while version
// 11 gives the (5, 5, 5) stored with the set.
TEST_F(GraphicsMeshTest, EveryVersionLoadsTheSameQuad)
{
    MshMesh quad = Quad();
    quad.mifText = MifWriter().AttachPoint("hand", "tip", Coords::FromOrigin(Vec3(0, 0, 1))).Text();
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
        Vec3 setCentre;
    } cases[] = {
        {"version 8", WriteLegacyMsh(quad), Vec3(0, 1, 0)},
        {"version 9", WriteMshVersion9(quad), Vec3(0, 1, 0)},
        {"version 10", WriteMsh(quad, 10), Vec3(0, 1, 0)},
        {"version 11", WriteMsh(quad, 11), Vec3(5, 5, 5)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The four loads share one device. Without this the second pass would find two vertex
        // declarations and fail the checks for exactly one.
        graphics.Control()->ClearCalls();
        auto mesh = Loaded(c.bytes);
        EXPECT_EQ(4u, mesh->GetNumVertices());
        EXPECT_EQ(2u, mesh->GetNumFaces());
        EXPECT_EQ(quad.vertexData, VertexBytes(*mesh));
        // Fatal, because the next line dereferences the declaration.
        ASSERT_NE(nullptr, mesh->GetVertexDeclaration());
        EXPECT_EQ(40, mesh->GetVertexDeclaration()->GetVertexSize());
        const auto declarations = graphics.Control()->GetCalls("CreateVertexDeclaration");
        ASSERT_EQ(1u, declarations.size());
        EXPECT_EQ(4.0, declarations[0].values[0]);
        const auto buffers = graphics.Control()->GetCalls("CreateVertexBuffer");
        ASSERT_EQ(1u, buffers.size());
        // 160 is four vertices of 40 bytes.
        EXPECT_EQ(std::vector<double>({0.0, 160.0}), buffers[0].values);
        const auto indexBuffers = graphics.Control()->GetCalls("CreateIndexBuffer");
        ASSERT_EQ(1u, indexBuffers.size());
        // Six indices are two faces of three corners.
        EXPECT_EQ(std::vector<double>({6.0, 2.0}), indexBuffers[0].values);
        // The offsets follow from the element order: 12 bytes of position come first, then four
        // index bytes, so the weights begin at 16.
        EXPECT_EQ(12, mesh->GetBlendIndexOffset());
        EXPECT_EQ(16, mesh->GetBlendWeightOffset());
        ExpectVecNear(Vec3(0, 1, 0), mesh->GetBoundingBox().centre, "bounds");
        ExpectVecNear(c.setCentre, mesh->GetFaceSet(0).boxCentre, "face set box");
        ASSERT_EQ(2u, mesh->GetNumBones());
        EXPECT_EQ(1u, mesh->GetNumMaterials());
        EXPECT_EQ(1u, mesh->GetMaterial(0).parameters.size());
        EXPECT_EQ(1u, mesh->GetNumSections());
        // The quad names no sections, yet one unnamed section must exist, so that the face set's
        // section index 0 refers to something.
        EXPECT_EQ("", mesh->GetSection(0));
        EXPECT_EQ(Name::Create("root"), mesh->GetRootMotionBone());
        // The legacy block forgets its attach points; the later text adds them.
        EXPECT_NE(nullptr, mesh->GetAttachPoint(Name::Create("hand")));
    }
}

TEST_F(GraphicsMeshTest, BonesGetParentsDepthAndBindTransforms)
{
    MshMesh file = Quad();
    // root -> {arm, leg}; arm -> hand.
    file.bones = {MshBone{"root", 1, 2, Placed(Vec3(0, 1, 0), 0.3f, Vec3(1, 0, 0))},
                  MshBone{"arm", 3, 1, Placed(Vec3(0, 0, 1), 1.1f, Vec3(0, 2, 0))},
                  MshBone{"leg", 0, 0, Coords::FromOrigin(Vec3(0, -1, 0))},
                  MshBone{"hand", 0, 0, Placed(Vec3(1, 0, 0), -0.7f, Vec3(0.5f, 0, 0))}};
    auto mesh = Loaded(WriteMsh(file));
    ASSERT_EQ(4u, mesh->GetNumBones());
    const int parents[] = {-1, 0, 0, 1};
    // Depth counts levels below a bone, not its distance from the root. The root has arm and then
    // hand beneath it, giving 2, arm has hand, giving 1, and the childless bones have 0.
    const int depths[] = {2, 1, 0, 0};
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ(parents[b], mesh->GetBone(b).parent) << b;
        EXPECT_EQ(depths[b], mesh->GetBone(b).depth) << b;
        EXPECT_EQ(b, mesh->GetBoneIndex(Name::Create(file.bones[b].name.c_str())));
    }
    const Coords& root = file.bones[0].relative;
    // The bind transform is the product of the relative transforms from the root down. The order
    // matters because rotations about different axes do not commute: the hand at index 3 goes
    // through arm, at index 1.
    ExpectCoordsNear(root * file.bones[1].relative * file.bones[3].relative, mesh->GetBone(3).absoluteBind);
    ExpectCoordsNear(root * file.bones[2].relative, mesh->GetBone(2).absoluteBind);
    // An unknown name gives -1, which is also the parent value of a root, so the result must be
    // checked before it is used as an index.
    EXPECT_EQ(-1, mesh->GetBoneIndex(Name::Create("tail")));
}

TEST_F(GraphicsMeshTest, Version9TextWithAndWithoutEntries)
{
    MshMesh quad = Quad();
    {
        SCOPED_TRACE("entries end the file");
        auto mesh = Loaded(WriteMshVersion9(quad));
        EXPECT_EQ("quad", mesh->GetName());
        EXPECT_EQ(0, mesh->GetNumCreationData());
    }
    {
        SCOPED_TRACE("text after the entries");
        // The same quad is changed in place, so the second file differs from the first by its
        // description text and its physics data, and both must be found.
        quad.mifText = MifWriter().CreateEntity("Records/Fx/smoke.dbr", "hand").Text();
        quad.physics = PhysicsMeshWriter().Square(0.0f, 4.0f, 1).Write();
        auto mesh = Loaded(WriteMshVersion9(quad));
        EXPECT_NE(nullptr, mesh->GetPhysicsMesh());
        std::string entity;
        std::string attach;
        // Fatal, as the strings are compared next and would still be empty if there were no entry
        // 0.
        ASSERT_TRUE(mesh->GetCreationData(0, entity, attach));
        EXPECT_EQ("Records/Fx/smoke.dbr", entity);
        EXPECT_EQ("hand", attach);
    }
}

TEST_F(GraphicsMeshTest, ChunkContentsBeyondTheBasics)
{
    MshMesh file = Quad();
    // The load must still succeed with these two additional chunks present, and the chunks around
    // them must be read correctly.
    file.extraChunks = {MshChunk{1, {1, 2, 3}}, MshChunk{77, std::vector<uint8_t>(9, 0xEE)}};
    file.sections = {"body", "head"};
    file.faceSets[0].section = 1;
    // The corners run (0,0,0), (0,0,1), (1,0,1), (1,0,0), around a middle of (0.5, 0, 0.5). The
    // directions checked at the end depend on this order.
    file.contours = {{MshContourPoint{Vec3(0, 0, 0), Vec3(0, 1, 0)}, MshContourPoint{Vec3(0, 0, 1), Vec3(0, 1, 0)},
                      MshContourPoint{Vec3(1, 0, 1), Vec3(0, 1, 0)}, MshContourPoint{Vec3(1, 0, 0), Vec3(0, 1, 0)}}};
    file.portals = {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}};
    file.blendedIndices = {0, 2, 1};
    // The first box has axes of length 2, 3 and 4 to show that they are brought to unit length.
    // The second has a half extent that is not a number, which makes the whole box invalid.
    file.hitBoxes = {MshHitBox{"chest", Vec3(1, 2, 3), Coords(Vec3(2, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 4), Vec3()), 1},
                     MshHitBox{"bad", Vec3(NAN, 1, 1), Coords(), -1}, MshHitBox{"head", Vec3(1, 1, 1), Coords(), -1}};
    auto mesh = Loaded(WriteMsh(file, 11));
    ASSERT_EQ(2u, mesh->GetNumSections());
    EXPECT_EQ("head", mesh->GetSection(1));
    EXPECT_EQ(1u, mesh->GetFaceSet(0).sectionIndex);
    EXPECT_EQ(1u, mesh->GetNumBlendedFaces());
    ASSERT_EQ(1u, mesh->GetNumPortals());
    EXPECT_EQ(3u, mesh->GetPortal(0).corners.size());
    // The bad hit box is dropped and the next one takes its place.
    ASSERT_EQ(2u, mesh->GetNumHitBoxes());
    EXPECT_EQ(Name::Create("head"), mesh->GetHitBox(1).name);
    // The y axis was written as (0, 3, 0), so its direction survives and its length does not.
    ExpectVecNear(Vec3(0, 1, 0), mesh->GetHitBox(0).coords.yAxis, "unit axes");
    // A unit square wound from z towards x: every direction points away from its middle.
    ASSERT_EQ(1u, mesh->GetNumContours());
    const auto& points = mesh->GetContour(0).points;
    // The unit vector along a diagonal has two equal parts h with h*h + h*h = 1, so h is about
    // 0.707. Corner 0 lies at -0.5 from the middle in both x and z, which makes its direction (-h,
    // 0, -h).
    const float h = std::sqrt(0.5f);
    ExpectVecNear(Vec3(-h, 0, -h), points[0].direction, "corner 0");
    ExpectVecNear(Vec3(-h, 0, h), points[1].direction, "corner 1");
    ExpectVecNear(Vec3(h, 0, h), points[2].direction, "corner 2");
}

TEST_F(GraphicsMeshTest, DescriptionText)
{
    MshMesh file = Quad();
    RigidBodyDescription body;
    body.parentNameText = "root";
    body.childNameText = "tip";
    body.parent = Coords::FromOrigin(Vec3(0, -0.5f, 0));
    body.child = Coords::FromOrigin(Vec3(0, 0.5f, 0));
    body.extents = Vec3(0.25f, 0.5f, 0.25f);
    body.collides = true;
    body.density = 40.0f;
    // The Name is left empty and the text alone says "finger". The check further down shows that
    // loading creates the Name from the text.
    body.fusedBones.push_back(FusedBone{Name(), Coords::FromOrigin(Vec3(1.5f, 0, 0)), "finger"});
    JointDescription joint;
    joint.rigidBody1 = 1;
    joint.jointType = JointTypeHinge;
    joint.jointAxis0 = JointAxisZ;
    joint.loStop0 = -0.5f;
    joint.hiStop0 = 1.25f;
    joint.breakable = true;
    joint.breakChance = 20;
    // Mixes good blocks with doubtful ones: two attach points share a name, one has no name at
    // all, loose words stand between blocks, and one joint has an unknown type. The load must
    // succeed anyway, so such text is tolerated, unlike the missing brace and missing equals sign
    // in BadFilesFail.
    file.mifText = MifWriter()
                       .AttachPoint("hand", "root", Coords::FromOrigin(Vec3(1, 0, 0)))
                       .AttachPoint("hand", "tip", Coords::FromOrigin(Vec3(2, 0, 0)))
                       .Raw("AttachPoint { parent = \"root\" }\nstray words\n")
                       .EmitterBones({"a", "b"})
                       .EmitterBones({"c"})
                       .RigidBody(body)
                       .Joint(joint)
                       .Raw("JointDescription { jointType = wobbly }\n")
                       .Text();
    auto mesh = Loaded(WriteMsh(file, 10));
    const AttachPoint* hand = mesh->GetAttachPoint(Name::Create("hand"));
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ("tip", hand->parentText);
    ExpectVecNear(Vec3(2, 0, 0), hand->coords.origin, "later attach point wins");
    std::vector<Name> names;
    mesh->GetAllAttachedPoints(names);
    // One name is listed although "hand" was written twice, and the attach point without a name
    // adds nothing to the list.
    EXPECT_EQ(std::vector<Name>{Name::Create("hand")}, names);
    // A second list of emitter bones replaces the first instead of extending it: {a, b} followed
    // by {c} leaves one entry.
    ASSERT_EQ(1, mesh->GetNumSkeletonEmitterBones());
    EXPECT_EQ("c", mesh->GetSkeletonEmitterBone(0));

    ASSERT_EQ(1u, mesh->GetNumRigidBodyDescriptions());
    const RigidBodyDescription& read = mesh->GetRigidBodyDescription(0);
    EXPECT_EQ(Name::Create("root"), read.parentName);
    EXPECT_EQ("tip", read.childNameText);
    ExpectVecNear(Vec3(0, 0.5f, 0), read.child.origin, "child origin");
    ExpectVecNear(Vec3(0.25f, 0.5f, 0.25f), read.extents, "extents");
    EXPECT_TRUE(read.collides);
    // The flag was never set on the description above, so it must come back false.
    EXPECT_FALSE(read.playFallSound);
    EXPECT_FLOAT_EQ(40.0f, read.density);
    ASSERT_EQ(1u, read.fusedBones.size());
    EXPECT_EQ(Name::Create("finger"), read.fusedBones[0].name);
    ExpectVecNear(Vec3(1.5f, 0, 0), read.fusedBones[0].placement.origin, "fused");

    // The joint with the unknown type still takes a slot, so later joints would keep their
    // positions in the list.
    ASSERT_EQ(2u, mesh->GetNumJointDescriptions());
    const JointDescription& j = mesh->GetJointDescription(0);
    EXPECT_EQ(1u, j.rigidBody1);
    EXPECT_EQ(JointTypeHinge, j.jointType);
    EXPECT_EQ(JointAxisZ, j.jointAxis0);
    EXPECT_FLOAT_EQ(-0.5f, j.loStop0);
    EXPECT_FLOAT_EQ(1.25f, j.hiStop0);
    EXPECT_TRUE(j.breakable);
    EXPECT_EQ(20, j.breakChance);
    // An unrecognised type word falls back to JointTypeNone. The break chance of 50 is the default
    // for a block that doesn't state one, and it can't have leaked from the first joint, which has
    // 20.
    EXPECT_EQ(JointTypeNone, mesh->GetJointDescription(1).jointType);
    EXPECT_EQ(50, mesh->GetJointDescription(1).breakChance);
}

// Tests both sides of the vertex limit of the legacy format: 65536 vertices load and 65537 are
// refused. 65536 is the largest count a 16-bit index can cover, as such an index runs from 0 to
// 65535.
TEST_F(GraphicsMeshTest, LegacyLimits)
{
    for (const uint32_t vertices : {65536u, 65537u})
    {
        SCOPED_TRACE(vertices);
        MshMesh file = Quad();
        // Positions alone, at 12 bytes a vertex, keep the data small and consistent with the
        // stride; 65536 vertices take 786432 bytes. The quad's indices stay valid because they
        // refer to the first four vertices.
        file.elements = {0};
        file.stride = 12;
        file.vertexData.assign(static_cast<std::size_t>(vertices) * 12, 0);
        auto mesh = Make();
        EXPECT_EQ(vertices <= 65536 ? Resource::InitResultSuccess : Resource::InitResultFailed,
                  Load(*mesh, WriteLegacyMsh(file)));
    }
}

// With 252 bones the array keeps them all, but looking them up by name finds 251. Code that needs
// a bone beyond that must go by index, since having a name does not guarantee that the name can be
// found.
TEST_F(GraphicsMeshTest, ABoneBeyondTheNameTableStaysInTheArray)
{
    MshMesh file = Quad();
    file.bones.clear();
    for (int b = 0; b < 252; ++b)
        file.bones.push_back(MshBone{"bone" + std::to_string(b), 0, 0, Coords()});
    auto mesh = Loaded(WriteMsh(file));
    EXPECT_EQ(252u, mesh->GetNumBones());
    int findable = 0;
    for (int b = 0; b < 252; ++b)
        findable += mesh->GetBoneIndex(mesh->GetBone(b).name) == b ? 1 : 0;
    // A bone counts as findable when its own name leads back to its own index, so a lookup that
    // returns another bone or -1 is not counted.
    EXPECT_EQ(251, findable);
}

TEST_F(GraphicsMeshTest, BadFilesFail)
{
    // Applies one change to a fresh quad and writes it as version 11, so a case differs from a
    // loadable file in just that change.
    auto with = [](auto change) {
        MshMesh file = Quad();
        change(file);
        return WriteMsh(file, 11);
    };
    std::vector<uint8_t> truncatedHeader = WriteMsh(Quad(), 10);
    // A chunk starts with two four-byte numbers, its type and its length. These five bytes hold a
    // whole type and one byte of the length.
    truncatedHeader.insert(truncatedHeader.end(), {6, 0, 0, 0, 1});
    std::vector<uint8_t> longChunk = WriteMsh(Quad(), 10);
    // The length field says 200, but two bytes follow before the file ends.
    longChunk.insert(longChunk.end(), {99, 0, 0, 0, 200, 0, 0, 0, 1, 2});
    std::vector<uint8_t> wrongMagic = WriteMsh(Quad(), 10);
    wrongMagic[0] = 'N';
    // Most cases go just past a limit. The quad has one material, so material 1 is missing; it has
    // two bones, so children 1 and 2 reach too far; it has four vertices, so index 4 is out of
    // range; and a set of two faces starting at face 1 needs a third face.
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong magic", wrongMagic},
        {"version 7", WriteMsh(Quad(), 7)},
        {"version 12", WriteMsh(Quad(), 12)},
        {"short chunk header", truncatedHeader},
        {"chunk longer than the file", longChunk},
        {"bones past their chunk", with([](MshMesh& m) { m.extraChunks = {MshChunk{6, {5, 0, 0, 0, 1}}}; })},
        {"missing material", with([](MshMesh& m) { m.faceSets[0].material = 1; })},
        {"child out of range", with([](MshMesh& m) { m.bones[0].childCount = 2; })},
        {"two parents", with([](MshMesh& m) { m.bones.push_back(MshBone{"other", 1, 1, Coords()}); })},
        {"cycle", with([](MshMesh& m) {
             // Bone 0 has child 1 and bone 1 has child 0. Neither has two parents, so counting
             // parents would not catch this; it shows because no bone is left as a root.
             m.bones = {MshBone{"a", 1, 1, Coords()}, MshBone{"b", 0, 1, Coords()}};
         })},
        {"bone is its own child", with([](MshMesh& m) { m.bones[1] = MshBone{"tip", 1, 1, Coords()}; })},
        {"hit box bone", with([](MshMesh& m) { m.hitBoxes = {MshHitBox{"x", Vec3(1, 1, 1), Coords(), 2}}; })},
        {"palette bone", with([](MshMesh& m) { m.faceSets[0].palette = {0, 2}; })},
        {"index past the vertices", with([](MshMesh& m) { m.indices[4] = 4; })},
        {"blended index past the vertices", with([](MshMesh& m) { m.blendedIndices = {0, 1, 9}; })},
        {"face set past the faces", with([](MshMesh& m) { m.faceSets[0].firstFace = 1; })},
        {"section past the sections", with([](MshMesh& m) { m.faceSets[0].section = 1; })},
        {"parameter type 5", with([](MshMesh& m) { m.materials[0].parameters.push_back(MshParameter{"odd", 5, 0, {}, {}}); })},
        {"parameter type 12", with([](MshMesh& m) { m.materials[0].parameters.push_back(MshParameter{"odd", 12, 0, {}, {}}); })},
        {"element type 15", with([](MshMesh& m) { m.elements[3] = 15; })},
        // Strings over 1 MB are refused; the rest of the materials would be misread.
        {"shader name too long", with([](MshMesh& m) { m.materials[0].shader.assign(1048577, 's'); })},
        {"parameter name too long", with([](MshMesh& m) {
             // 1048577 is 1048576 + 1, one character over the limit of 1 MB.
             m.materials[0].parameters.push_back(MshParameter{std::string(1048577, 'n'), 0, 1, {}, {}});
         })},
        {"text parameter too long", with([](MshMesh& m) {
             m.materials[0].parameters.push_back(MshParameter{"note", 2, 0, std::string(1048577, 't'), {}});
         })},
        {"texture name too long", with([](MshMesh& m) {
             m.materials[0].parameters.push_back(MshParameter{"baseTexture", 7, 0, std::string(1048577, 't'), {}});
         })},
        {"vertex data short", with([](MshMesh& m) { m.vertexCount = 5; })},
        {"description without brace", with([](MshMesh& m) { m.mifText = "AttachPoint name = \"x\" }"; })},
        {"entity without equals", with([](MshMesh& m) { m.mifText = "CreateEntity { entity \"x\" }"; })},
        {"refused physics mesh", with([](MshMesh& m) { m.physics = {1, 2, 3, 4}; })},
        {"legacy without faces", [] {
             MshMesh file = Quad();
             file.indices.clear();
             // The face set is emptied as well, so that it does not refer to faces that are gone
             // and the lack of faces is the one thing wrong.
             file.faceSets[0].faceCount = 0;
             return WriteLegacyMsh(file);
         }()},
        {"legacy with too many bones", [] {
             MshMesh file = Quad();
             file.bones.assign(257, MshBone{"b", 0, 0, Coords()});
             return WriteLegacyMsh(file);
         }()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new mesh for each case makes the emptiness checks below speak for this load alone.
        auto mesh = Make();
        EXPECT_EQ(Resource::InitResultFailed, Load(*mesh, c.bytes));
        // Nothing of the failed load is left.
        EXPECT_EQ(nullptr, mesh->GetVertexBuffer());
        EXPECT_EQ(0u, mesh->GetNumBones());
        EXPECT_EQ(0u, mesh->GetNumMaterials());
    }
    auto mesh = Make();
    EXPECT_EQ(Resource::InitResultFailed, mesh->Initialize(nullptr, 0));
}

TEST_F(GraphicsMeshTest, DeviceTroubleIsReported)
{
    const std::vector<uint8_t> bytes = WriteMsh(Quad(), 11);
    {
        SCOPED_TRACE("lost device");
        graphics.Control()->SetLost(true);
        graphics.Control()->ClearCalls();
        auto mesh = Make();
        // A lost device has a result of its own, distinct from a bad file, and the load gives up
        // before trying to create a vertex buffer.
        EXPECT_EQ(Resource::InitResultDeviceUnavailable, Load(*mesh, bytes));
        EXPECT_TRUE(graphics.Control()->GetCalls("CreateVertexBuffer").empty());
        // The device is shared with the blocks below, which need it working again.
        graphics.Control()->SetLost(false);
    }
    for (int failures : {1, 2, 3})
    {
        SCOPED_TRACE(failures);
        // Declaration, vertex buffer, index buffer in that order.
        graphics.Control()->FailBuffers(failures);
        auto mesh = Make();
        // The file itself is sound, so the load counts as a partial success and the bones are
        // kept. With 1 failure just the declaration is missing, with 2 the vertex buffer too, and
        // with 3 the index buffer as well.
        EXPECT_EQ(Resource::InitResultPartialSuccess, Load(*mesh, bytes));
        EXPECT_EQ(failures >= 2, mesh->GetVertexBuffer() == nullptr);
        EXPECT_EQ(failures >= 3, mesh->GetIndexBuffer() == nullptr);
        EXPECT_EQ(2u, mesh->GetNumBones());
        graphics.Control()->FailBuffers(0);
    }
    {
        SCOPED_TRACE("legacy block keeps success");
        graphics.Control()->FailBuffers(3);
        auto mesh = Make();
        // The legacy path reports full success even though the device objects are missing. Callers
        // therefore can't infer from the result that the buffers exist and have to test the
        // pointers.
        EXPECT_EQ(Resource::InitResultSuccess, Load(*mesh, WriteLegacyMsh(Quad())));
        EXPECT_EQ(nullptr, mesh->GetVertexBuffer());
        graphics.Control()->FailBuffers(0);
    }
}

TEST_F(GraphicsMeshTest, RepeatedBuffersDoNotLeakDeviceObjects)
{
    MshMesh file = Quad();
    file.blendedIndices = {0, 2, 1};
    file.bones.clear();
    file.faceSets[0].palette.clear();
    std::vector<uint8_t> twice = WriteMsh(file, 11);
    twice.insert(twice.end(), twice.begin() + 4, twice.end());
    // Counting from here leaves out the objects that the graphics setup already holds.
    const int before = graphics.Control()->GetLiveObjectCount();
    {
        auto mesh = Make();
        EXPECT_EQ(Resource::InitResultSuccess, Load(*mesh, twice));
        // The four objects are the vertex declaration, the vertex buffer, the index buffer and the
        // index buffer of the blended faces. Leaving the scope destroys the mesh and must give
        // them all back.
        EXPECT_EQ(before + 4, graphics.Control()->GetLiveObjectCount());
    }
    EXPECT_EQ(before, graphics.Control()->GetLiveObjectCount());
}

// A file holding nothing but physics data still loads. Its bounds are taken from the physics mesh,
// there is no root motion bone, and the single default section exists.
TEST_F(GraphicsMeshTest, PhysicsBoundsServeAMeshWithoutVertices)
{
    MshMesh file;
    file.physics = PhysicsMeshWriter().Square(2.0f, 3.0f, 1).Write();
    auto mesh = Loaded(WriteMsh(file, 10));
    ASSERT_NE(nullptr, mesh->GetPhysicsMesh());
    ExpectVecNear(mesh->GetPhysicsMesh()->GetBoundingBox().centre, mesh->GetBoundingBox().centre, "centre");
    EXPECT_EQ(Name(), mesh->GetRootMotionBone());
    EXPECT_EQ(1u, mesh->GetNumSections());
}

// ---------------------------------------------------------------------------------------------
// Posed geometry

TEST_F(GraphicsMeshTest, PosedTransformsFollowTheChain)
{
    // The expected values come from multiplying the quad's own relative transforms, so the test
    // does not depend on the mesh's stored bind transforms for the chain itself.
    auto mesh = Loaded(WriteMsh(Quad()));
    const MshMesh file = Quad();
    SkeletalPose pose;
    const Coords rootPose = Placed(Vec3(0, 1, 0), 0.4f, Vec3(0, 0, 0.5f));
    const Coords tipPose = Placed(Vec3(0, 0, 1), -0.9f, Vec3(1, 0, 0));
    pose.SetBoneCoords(Name::Create("root"), rootPose);
    pose.SetBoneCoords(Name::Create("tip"), tipPose);

    // Index -1 stands for no bone and yields the identity, so the parent of a root can be passed
    // in without a special case. An unknown bone name behaves the same way further down.
    ExpectCoordsNear(Coords(), mesh->GetAbsCoords(pose, -1));
    // A bone's pose is applied after its relative transform, in the bone's own space. A child then
    // continues from its parent's posed result, as the next line does for the tip.
    const Coords rootAbs = file.bones[0].relative * rootPose;
    const Coords tipAbs = rootAbs * file.bones[1].relative * tipPose;
    // The tolerance is looser than the default because rounding errors add up over the chain of
    // products.
    ExpectCoordsNear(tipAbs, mesh->GetAbsCoords(pose, 1), 1e-4f);
    ExpectCoordsNear(tipAbs, mesh->GetAbsCoords(pose, Name::Create("tip")), 1e-4f);
    ExpectCoordsNear(Coords(), mesh->GetAbsCoords(pose, Name::Create("tail")));

    // The array overload writes one matrix per bone, so the array must hold at least GetNumBones()
    // entries.
    Coords skin[2];
    mesh->GetAbsCoords(pose, skin);
    // A skinning matrix undoes the bind transform first and then applies the posed one, which
    // carries a vertex from its place in the bind pose to its posed place.
    ExpectCoordsNear(rootAbs * mesh->GetBone(0).absoluteBind.GetInverse(), skin[0], 1e-4f);
    ExpectCoordsNear(tipAbs * mesh->GetBone(1).absoluteBind.GetInverse(), skin[1], 1e-4f);
    // In the bind pose every skinning matrix is the identity.
    mesh->GetAbsCoords(SkeletalPose(), skin);
    ExpectCoordsNear(Coords(), skin[1], 1e-5f);
}

TEST_F(GraphicsMeshTest, WornMeshesFollowTheWearersSkeleton)
{
    auto body = Loaded(WriteMsh(Quad()));
    SkeletalPose bodyPose;
    bodyPose.SetBoneCoords(Name::Create("root"), Placed(Vec3(1, 0, 0), 0.8f, Vec3(3, 0, 0)));
    SkeletalPose ownPose;
    // A decoy: the helmet's own pose moves its root by 9 along y. If it were used in place of the
    // wearer's pose, the comparison below would be far off.
    ownPose.SetBoneCoords(Name::Create("root"), Coords::FromOrigin(Vec3(0, 9, 0)));
    const MshMesh file = Quad();

    // A helmet whose root is the wearer's root: it takes the wearer's pose.
    auto helmet = Loaded(WriteMsh(Quad()));
    Coords worn[2];
    helmet->GetAbsCoords(ownPose, worn, body.get(), bodyPose);
    // The posed transform comes from the wearer, but the inverse bind comes from the helmet,
    // because the vertices were modelled against the helmet's own skeleton.
    ExpectCoordsNear(body->GetAbsCoords(bodyPose, 0) * helmet->GetBone(0).absoluteBind.GetInverse(), worn[0], 1e-4f);

    // A cape whose root the wearer lacks poses itself.
    MshMesh capeFile = Quad();
    // Only the root is renamed; the cape still has a "tip", as the wearer does. The last check
    // shows that this shared name doesn't attach it: the tip goes on following the cape's own
    // root.
    capeFile.bones[0].name = "cape";
    auto cape = Loaded(WriteMsh(capeFile));
    SkeletalPose capePose;
    capePose.SetBoneCoords(Name::Create("cape"), Coords::FromOrigin(Vec3(0, 9, 0)));
    Coords own[2];
    cape->GetAbsCoords(capePose, own, body.get(), bodyPose);
    Coords expected[2];
    // The overload without a wearer gives the reference result that the call above has to match.
    cape->GetAbsCoords(capePose, expected);
    ExpectCoordsNear(expected[0], own[0]);
    ExpectCoordsNear(expected[1], own[1]);
}

TEST_F(GraphicsMeshTest, PosedHitBoxesAndAttachPoints)
{
    MshMesh file = Quad();
    file.hitBoxes = {MshHitBox{"loose", Vec3(1, 2, 3), Coords::FromOrigin(Vec3(4, 0, 0)), -1},
                     MshHitBox{"tip", Vec3(1, 2, 3), Coords::FromOrigin(Vec3(0, 1, 0)), 1}};
    file.mifText = MifWriter()
                       .AttachPoint("hand", "tip", Coords::FromOrigin(Vec3(0, 0, 1)))
                       .AttachPoint("float", "nobody", Coords::FromOrigin(Vec3(7, 0, 0)))
                       .Text();
    auto mesh = Loaded(WriteMsh(file));
    SkeletalPose pose;
    SkeletalPose::AffineParts stretched;
    // Doubles the tip along its x axis and leaves the other parts at their defaults, so a change
    // in the box's x size can be traced to this one value.
    stretched.k[0] = 2.0f;
    pose.SetBone(Name::Create("tip"), stretched);

    const GraphicsMesh::HitBox loose = mesh->GetHitBox(0u, pose);
    // A box with bone index -1 keeps the placement from the file, whatever the pose.
    ExpectVecNear(Vec3(4, 0, 0), loose.coords.origin, "unattached box");
    const GraphicsMesh::HitBox posed = mesh->GetHitBox(1u, pose);
    // The half extents go from (1, 2, 3) to (2, 2, 3) while the axes stay at unit length. The
    // scale is moved from the axes into the extents, so it is counted once.
    ExpectVecNear(Vec3(2, 2, 3), posed.halfExtents, "scaled along x");
    EXPECT_NEAR(1.0f, posed.coords.xAxis.Length(), 1e-5f);
    ExpectVecNear((mesh->GetAbsCoords(pose, 1) * Coords::FromOrigin(Vec3(0, 1, 0))).origin, posed.coords.origin,
                  "placed on its bone");

    Coords attached;
    mesh->GetAttachedCoords(pose, Name::Create("hand"), attached);
    ExpectCoordsNear(mesh->GetAbsCoords(pose, 1) * Coords::FromOrigin(Vec3(0, 0, 1)), attached);
    mesh->GetAttachedCoords(pose, Name::Create("float"), attached);
    // The parent "nobody" is not a bone, so the attach point's own coordinates are returned as
    // they are.
    ExpectVecNear(Vec3(7, 0, 0), attached.origin, "unknown parent");
    // The variable still holds (7, 0, 0) from the previous call, so the check proves that a
    // missing attach point writes the identity and does not leave the output alone.
    mesh->GetAttachedCoords(pose, Name::Create("missing"), attached);
    ExpectCoordsNear(Coords(), attached);
}

TEST_F(GraphicsMeshTest, CreationDataAndShaderTypes)
{
    MshMesh file = Quad();
    file.mifText = MifWriter().CreateEntity("a.dbr", "hand").Raw("CreateEntity { entity = \"b.dbr\" }").Text();
    auto mesh = Loaded(WriteMsh(file));
    std::string entity = "kept";
    std::string attach = "kept";
    EXPECT_TRUE(mesh->GetCreationData(0, entity, attach));
    // The second block names no attach point. Asking for it returns false and must leave both
    // strings as the first call set them, which the next two checks confirm.
    EXPECT_FALSE(mesh->GetCreationData(1, entity, attach));
    EXPECT_EQ("a.dbr", entity);
    EXPECT_EQ("hand", attach);
    EXPECT_TRUE(mesh->UsesShaderOfType("skin"));
    EXPECT_FALSE(mesh->UsesShaderOfType("glass"));
    GraphicsMesh bare(nullptr, "bare.msh", &graphics.GetEngine());
    // A mesh that was never loaded says yes even to a type that the loaded mesh denies, so a
    // positive answer means little before Initialize.
    EXPECT_TRUE(bare.UsesShaderOfType("glass"));
    ExpectVecNear(Vec3(1, 1, 1), mesh->GetOBBox().halfExtents, "box");
}

// A face set of 30 bones: 0 is the root, 1..29 its children (leaves). With
// parents in the palette the card's limit of 27 is met by folding three leaves
// into the root.
MshMesh ManyBones(bool withRoot)
{
    MshMesh file = Quad();
    file.bones.clear();
    // The file has 31 bones, one more than the palette holds, so that a palette of 30 can be
    // filled even when the root is left out.
    file.bones.push_back(MshBone{"root", 1, 30, Coords()});
    for (int b = 1; b <= 30; ++b)
        file.bones.push_back(MshBone{"bone" + std::to_string(b), 0, 0, Coords()});
    std::vector<uint32_t> palette;
    // With the root the palette is bones 0 to 29, without it bones 1 to 30. The loop ends on the
    // palette's size, not on b.
    for (uint32_t b = withRoot ? 0 : 1; palette.size() < 30; ++b)
        palette.push_back(b);
    file.faceSets[0].palette = palette;
    // Vertex v uses palette slots 0, 1, 2, 29 (and one beyond the palette).
    for (int v = 0; v < 4; ++v)
    {
        uint8_t* blend = file.vertexData.data() + v * 40 + 12;
        blend[0] = 1;
        blend[1] = 2;
        blend[2] = 29;
        // The last vertex gets an index far beyond the 30 slots, to see that such a value is left
        // untouched when slots are renumbered.
        blend[3] = v == 3 ? 200 : 0;
    }
    return file;
}

TEST_F(GraphicsMeshTest, LongPalettesFoldLeavesIntoParents)
{
    {
        SCOPED_TRACE("parents in the palette");
        auto mesh = Loaded(WriteMsh(ManyBones(true)));
        const auto& palette = mesh->GetFaceSet(0).palette;
        // 30 entries less the three folded leaves makes 27.
        ASSERT_EQ(27u, palette.size());
        EXPECT_EQ(0u, palette[0]);
        EXPECT_EQ(4u, palette[1]); // bones 1, 2 and 3 went into the root
        const std::vector<uint8_t> vertices = VertexBytes(*mesh);
        for (int v = 0; v < 4; ++v)
        {
            const uint8_t* blend = vertices.data() + v * 40 + 12;
            // Slots 1 and 2 held bones 1 and 2, which now share the root's slot 0.
            EXPECT_EQ(0, blend[0]) << v;
            EXPECT_EQ(0, blend[1]) << v;
            // Three slots before it were removed, so slot 29 becomes 29 - 3 = 26. Vertices must be
            // rewritten together with the palette, or they would follow the wrong bones.
            EXPECT_EQ(26, blend[2]) << v;
            EXPECT_EQ(v == 3 ? 200 : 0, blend[3]) << v;
        }
    }
    {
        SCOPED_TRACE("no parents in the palette");
        auto mesh = Loaded(WriteMsh(ManyBones(false)));
        // Folding needs the parent in the same palette. Without it the set stays over the limit at
        // 30 entries, and the vertex bytes must be unchanged.
        EXPECT_EQ(30u, mesh->GetFaceSet(0).palette.size());
        EXPECT_EQ(ManyBones(false).vertexData, VertexBytes(*mesh));
    }
}

TEST_F(GraphicsMeshTest, BlendedFacesAreDrawnWithTheMeshBuffers)
{
    MshMesh file = Quad();
    file.blendedIndices = {0, 2, 1, 1, 2, 3};
    auto mesh = Loaded(WriteMsh(file));
    RenderDevice* device = graphics.GetEngine().GetRenderDevice();
    GraphicsShader2* shader = graphics.GetEngine().LoadShader2("Shaders/skin.ssh");
    ASSERT_NE(nullptr, shader);
    // Drops the calls made while loading, so that the list below comes from the draw alone.
    graphics.Control()->ClearCalls();
    mesh->RenderBlendedFaces(device, shader);
    std::vector<std::string> names;
    for (const NullDeviceCall& call : graphics.Control()->GetCalls())
    {
        // Other device calls are left out, so the test fixes the order of these four without
        // depending on what the shader sets in between.
        if (call.name == "SetIndexBuffer" || call.name == "SetVertexBuffer" || call.name == "SetVertexDeclaration" ||
            call.name == "DrawIndexedPrimitives")
            names.push_back(call.name);
    }
    EXPECT_EQ(std::vector<std::string>({"SetIndexBuffer", "SetVertexBuffer", "SetVertexDeclaration",
                                        "DrawIndexedPrimitives"}),
              names);
    EXPECT_EQ(std::vector<double>({0, 0, 40}), graphics.Control()->GetCalls("SetVertexBuffer")[0].values);
    // The 4 and the 2 match the mesh's vertices and the two blended faces given by six indices.
    EXPECT_EQ(std::vector<double>({0, 0, 4, 2, 0, 0}), graphics.Control()->GetCalls("DrawIndexedPrimitives")[0].values);

    graphics.Control()->ClearCalls();
    // A mesh without blended faces must return without drawing anything.
    auto plain = Loaded(WriteMsh(Quad()));
    plain->RenderBlendedFaces(device, shader);
    EXPECT_TRUE(graphics.Control()->GetCalls("DrawIndexedPrimitives").empty());
    graphics.GetEngine().UnloadShader2(shader);
}

} // namespace
} // namespace GAME
