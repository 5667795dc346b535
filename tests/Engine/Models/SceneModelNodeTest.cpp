#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Models/SceneMeshNode.h"
#include "Engine/Models/SceneModelMaterial.h"
#include "Engine/Models/SceneModelNode.h"
#include "Engine/Models/ScenePhysicsNode.h"

namespace GAME {
namespace {

template <class T>
std::vector<uint8_t> BytesOf(const T& item)
{
    BinaryWriter writer(64u);
    item.Write(writer);
    EXPECT_TRUE(writer.IsValid());
    return writer.GetBytes();
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

void Header(SceneModelNode& node, const char* name)
{
    node.SetName(name);
    node.SetParentName("root");
    node.SetUserData("user=1");
}

SceneMeshNode SampleMesh()
{
    SceneMeshNode mesh;
    Header(mesh, "body");
    SceneMeshNode::Face face;
    for (int corner = 0; corner < 3; ++corner)
        for (int slot = 0; slot < 5; ++slot)
            face.corners[corner][slot] = 10 * corner + slot + 1;
    face.material = -1;
    face.extra = 77;
    mesh.AppendFace(face);
    face.material = 2;
    mesh.AppendFace(face);
    mesh.SetNumVertices(2);
    mesh.SetVertex(1, Vec3(1, 2, 3));
    mesh.SetNumNormals(1);
    mesh.SetNormal(0, Vec3(0, 1, 0));
    mesh.SetNumTextureCoords(1);
    mesh.SetTextureCoord(0, Vec2(0.25f, 0.75f));
    mesh.SetNumInfluences(2);
    mesh.SetInfluences(1, {{3, 0.5f}, {4, 0.25f}});
    mesh.SetNumColors(1);
    mesh.SetColor(0, Color(0.1f, 0.2f, 0.3f, 0.4f));
    return mesh;
}

// A unit-sized triangle whose corners all lie at x (and y, z near 0).
ScenePhysicsNode::Face TriangleAt(ScenePhysicsNode& node, const Vec3& at)
{
    const unsigned first = node.GetNumVertices();
    node.SetNumVertices(first + 3);
    node.SetVertex(first, at);
    node.SetVertex(first + 1, at + Vec3(0, 0, 1));
    node.SetVertex(first + 2, at + Vec3(0, 1, 0));
    ScenePhysicsNode::Face face;
    for (int i = 0; i < 3; ++i)
        face.vertices[i] = static_cast<int32_t>(first) + i;
    return face;
}

ScenePhysicsNode PhysicsWith(const std::vector<Vec3>& triangleOrigins)
{
    ScenePhysicsNode node;
    Header(node, "collision");
    std::vector<ScenePhysicsNode::Face> faces;
    for (const Vec3& origin : triangleOrigins)
        faces.push_back(TriangleAt(node, origin));
    node.SetNumFaces(static_cast<unsigned>(faces.size()));
    for (unsigned i = 0; i < faces.size(); ++i)
        node.SetFace(i, faces[i]);
    return node;
}

TEST(SceneModelNodeTest, EveryKindOfNodeReadsBackWhatWasWritten)
{
    SceneDummyNode dummy;
    Header(dummy, "pivot");
    dummy.SetCoords(Coords::FromOrigin(Vec3(4, 5, 6)));
    SceneHitBoxNode hitBox;
    Header(hitBox, "head");
    hitBox.SetExtents(Vec3(0.5f, 1, 2));
    hitBox.SetCoords(Coords::FromOrigin(Vec3(-1, 0, 1)));
    const SceneMeshNode mesh = SampleMesh();
    const ScenePhysicsNode physics = PhysicsWith({Vec3(), Vec3(5, 0, 0)});

    struct Case
    {
        const SceneModelNode* written;
        std::unique_ptr<SceneModelNode> read;
        SceneModelNode::Type type;
    };
    Case cases[] = {
        {&dummy, std::make_unique<SceneDummyNode>(), SceneModelNode::Dummy},
        {&hitBox, std::make_unique<SceneHitBoxNode>(), SceneModelNode::HitBox},
        {&mesh, std::make_unique<SceneMeshNode>(), SceneModelNode::Mesh},
        {&physics, std::make_unique<ScenePhysicsNode>(), SceneModelNode::Physics},
    };
    for (Case& c : cases)
    {
        const std::vector<uint8_t> bytes = BytesOf(*c.written);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_TRUE(c.read->Read(reader)) << c.type;
        EXPECT_TRUE(reader.IsAtEnd()) << c.type;
        EXPECT_EQ(c.read->GetType(), c.type);
        EXPECT_EQ(c.read->GetName(), c.written->GetName());
        EXPECT_EQ(c.read->GetParentName(), "root");
        EXPECT_EQ(c.read->GetUserData(), "user=1");
        EXPECT_EQ(BytesOf(*c.read), bytes) << c.type;
    }

    const auto& readHitBox = static_cast<const SceneHitBoxNode&>(*cases[1].read);
    EXPECT_EQ(readHitBox.GetExtents().z, 2.0f);
    EXPECT_EQ(readHitBox.GetCoords().origin.x, -1.0f);
    const auto& readMesh = static_cast<const SceneMeshNode&>(*cases[2].read);
    ASSERT_EQ(readMesh.GetNumFaces(), 2u);
    for (int corner = 0; corner < 3; ++corner)
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_EQ(readMesh.GetFace(0).corners[corner][slot], 10 * corner + slot + 1) << corner << slot;
    EXPECT_EQ(readMesh.GetFace(0).material, -1);
    EXPECT_EQ(readMesh.GetFace(1).extra, 77);
    EXPECT_EQ(readMesh.GetVertex(1).y, 2.0f);
    EXPECT_EQ(readMesh.GetTextureCoord(0).y, 0.75f);
    EXPECT_TRUE(readMesh.GetInfluences(0).empty());
    ASSERT_EQ(readMesh.GetInfluences(1).size(), 2u);
    EXPECT_EQ(readMesh.GetInfluences(1)[1].bone, 4);
    EXPECT_EQ(readMesh.GetInfluences(1)[1].weight, 0.25f);
    EXPECT_EQ(readMesh.GetColor(0).alpha, 0.4f);
    const auto& readPhysics = static_cast<const ScenePhysicsNode&>(*cases[3].read);
    EXPECT_EQ(readPhysics.GetNumFaces(), 2u);
    EXPECT_EQ(readPhysics.GetFace(1).vertices[2], 5);
    EXPECT_EQ(readPhysics.GetVertex(3).x, 5.0f);
}

TEST(SceneModelNodeTest, TheFileSwapsEachCornersLastTwoValues)
{
    const std::vector<uint8_t> bytes = BytesOf(SampleMesh());
    // Header strings, then six counts, then the first face.
    const std::size_t face = (4 + 4) + (4 + 4) + (4 + 6) + 6 * 4;
    ASSERT_GE(bytes.size(), face + 17 * 4);
    const uint32_t expected[17] = {1, 2, 3, 5, 4, 11, 12, 13, 15, 14, 21, 22, 23, 25, 24, 0xFFFFFFFFu, 77};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(WordAt(bytes, face + 4 * static_cast<std::size_t>(i)), expected[i]) << i;
}

TEST(SceneModelNodeTest, MaterialParametersKeepTheirValuesAndOldTypesAreRenumbered)
{
    SceneModelMaterial material;
    material.SetShaderName("Shaders/Skin.ssh");
    const int32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99};
    material.SetNumParameters(static_cast<unsigned>(std::size(types)));
    for (unsigned i = 0; i < std::size(types); ++i)
    {
        SceneModelMaterial::ShaderParam* parameter = material.GetParameter(i);
        ASSERT_NE(parameter, nullptr);
        parameter->name = "p" + std::to_string(i);
        parameter->type = types[i];
        parameter->intValue = -5;
        parameter->boolValue = true;
        parameter->stringValue = "text";
        for (int f = 0; f < 16; ++f)
            parameter->floats[f] = static_cast<float>(i) + 0.5f * static_cast<float>(f);
    }
    EXPECT_EQ(material.GetParameter(static_cast<unsigned>(std::size(types))), nullptr);

    const std::vector<uint8_t> bytes = BytesOf(material);
    // Name, type and each value's own bytes, nothing for types 5, 6 and 99.
    std::size_t expectedSize = 4 + 16 + 4;
    for (unsigned i = 0; i < std::size(types); ++i)
    {
        const std::size_t value = types[i] == 0 || types[i] == 1 ? 4
                                  : types[i] == 2 || types[i] == 7
                                      ? 8
                                      : 4 * SceneModelMaterial::GetFloatCount(types[i]);
        expectedSize += 4 + material.GetParameter(i)->name.size() + 4 + value;
    }
    EXPECT_EQ(bytes.size(), expectedSize);

    SceneModelMaterial read;
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(read.Read(reader));
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(read.GetShaderName(), "Shaders/Skin.ssh");
    ASSERT_EQ(read.GetNumParameters(), std::size(types));
    for (unsigned i = 0; i < std::size(types); ++i)
    {
        const SceneModelMaterial::ShaderParam& parameter = *read.GetParameter(i);
        const int32_t type = types[i] == 12 ? 9 : types[i] == 13 ? 11 : types[i];
        EXPECT_EQ(parameter.name, "p" + std::to_string(i));
        EXPECT_EQ(parameter.type, type) << types[i];
        EXPECT_EQ(parameter.intValue, type == 0 ? -5 : 0);
        EXPECT_EQ(parameter.boolValue, type == 1);
        EXPECT_EQ(parameter.stringValue, type == 2 || type == 7 ? "text" : "");
        const unsigned floats = SceneModelMaterial::GetFloatCount(type);
        for (unsigned f = 0; f < 16; ++f)
            EXPECT_EQ(parameter.floats[f], f < floats ? static_cast<float>(i) + 0.5f * static_cast<float>(f) : 0.0f)
                << types[i] << " float " << f;
    }
}

// Reads the bytes into a node or material that already holds something else;
// a failed read must leave it as it was.
template <class T>
void ExpectRefusedUnchanged(const std::vector<uint8_t>& bytes, const T& before, const std::string& what)
{
    T item = before;
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_FALSE(item.Read(reader)) << what;
    EXPECT_EQ(BytesOf(item), BytesOf(before)) << what;
}

TEST(SceneModelNodeTest, DataThatRunsShortOrCountsPastItsEndIsRefused)
{
    SceneDummyNode oldDummy;
    Header(oldDummy, "old");
    SceneMeshNode oldMesh;
    Header(oldMesh, "old");
    oldMesh.SetNumVertices(1);
    ScenePhysicsNode oldPhysics = PhysicsWith({Vec3(9, 9, 9)});
    SceneModelMaterial oldMaterial;
    oldMaterial.SetShaderName("old");

    SceneHitBoxNode hitBox;
    Header(hitBox, "box");
    SceneModelMaterial material;
    material.SetShaderName("Shaders/A.ssh");
    material.SetNumParameters(2);
    material.GetParameter(1)->type = 2;
    material.GetParameter(1)->stringValue = "tex.tex";

    // Every proper prefix of a valid record is refused.
    const std::vector<uint8_t> dummyBytes = BytesOf(oldDummy);
    const std::vector<uint8_t> meshBytes = BytesOf(SampleMesh());
    const std::vector<uint8_t> physicsBytes = BytesOf(PhysicsWith({Vec3(), Vec3(1, 1, 1)}));
    const std::vector<uint8_t> materialBytes = BytesOf(material);
    for (std::size_t size = 0; size < meshBytes.size(); ++size)
        ExpectRefusedUnchanged(std::vector<uint8_t>(meshBytes.begin(), meshBytes.begin() + static_cast<long>(size)),
                               oldMesh, "mesh cut at " + std::to_string(size));
    for (std::size_t size = 0; size < physicsBytes.size(); ++size)
        ExpectRefusedUnchanged(
            std::vector<uint8_t>(physicsBytes.begin(), physicsBytes.begin() + static_cast<long>(size)), oldPhysics,
            "physics cut at " + std::to_string(size));
    for (std::size_t size = 0; size < materialBytes.size(); ++size)
        ExpectRefusedUnchanged(
            std::vector<uint8_t>(materialBytes.begin(), materialBytes.begin() + static_cast<long>(size)),
            oldMaterial, "material cut at " + std::to_string(size));
    for (std::size_t size = 0; size < dummyBytes.size(); ++size)
        ExpectRefusedUnchanged(std::vector<uint8_t>(dummyBytes.begin(), dummyBytes.begin() + static_cast<long>(size)),
                               SceneDummyNode(), "dummy cut at " + std::to_string(size));

    // Huge counts in otherwise short data: refused before anything is sized.
    auto patched = [](std::vector<uint8_t> bytes, std::size_t offset, uint32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    const std::size_t meshCounts = (4 + 4) + (4 + 4) + (4 + 6);
    for (std::size_t count = 0; count < 6; ++count)
        ExpectRefusedUnchanged(patched(meshBytes, meshCounts + 4 * count, 0xFFFFFFFFu), oldMesh,
                               "mesh count " + std::to_string(count));
    // The second influence list's own count.
    const std::size_t influenceList = meshCounts + 24 + 2 * 68 + 2 * 12 + 12 + 8 + 4;
    ExpectRefusedUnchanged(patched(meshBytes, influenceList, 0x10000000u), oldMesh, "influence list count");
    const std::size_t physicsCounts = (4 + 9) + (4 + 4) + (4 + 6);
    ExpectRefusedUnchanged(patched(physicsBytes, physicsCounts, 0x40000000u), oldPhysics, "physics faces");
    ExpectRefusedUnchanged(patched(physicsBytes, physicsCounts + 4, 0x40000000u), oldPhysics, "physics vertices");
    ExpectRefusedUnchanged(patched(materialBytes, 4 + 13, 0x7FFFFFFFu), oldMaterial, "parameter count");
}

TEST(SceneModelNodeTest, HeaderStringTooLongIsPassedOverAndTheNodeReadOn)
{
    // A dummy node whose user data claims 2,000,000 bytes (over the 1 MB
    // allowed and past the data), followed by its coords.
    BinaryWriter writer(128u);
    writer.WriteString("hand");
    writer.WriteString("arm");
    writer.WriteUInt32(2000000);
    writer.WriteCoords(Coords::FromOrigin(Vec3(5, 6, 7)));
    const std::vector<uint8_t> bytes = writer.GetBytes();

    SceneDummyNode node;
    node.SetUserData("kept");
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(node.Read(reader));
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(node.GetName(), "hand");
    EXPECT_EQ(node.GetParentName(), "arm");
    EXPECT_EQ(node.GetUserData(), "kept");
    EXPECT_EQ(node.GetCoords().origin, Vec3(5, 6, 7));

    // A name over 1 MB with its bytes present: the reading goes on after its
    // length word, so what follows is taken from the name's bytes.
    SceneHitBoxNode hitBox;
    hitBox.SetName("old");
    BinaryWriter longName(64u);
    longName.WriteUInt32(1048577);
    longName.WriteString("p");
    longName.WriteString("u");
    longName.WriteVec3(Vec3(1, 2, 3));
    longName.WriteCoords(Coords());
    const std::vector<uint8_t> longBytes = longName.GetBytes();
    BinaryReader longReader(longBytes.data(), static_cast<uint32_t>(longBytes.size()));
    ASSERT_TRUE(hitBox.Read(longReader));
    EXPECT_EQ(hitBox.GetName(), "old");
    EXPECT_EQ(hitBox.GetParentName(), "p");
    EXPECT_EQ(hitBox.GetExtents(), Vec3(1, 2, 3));
}

TEST(SceneModelNodeTest, MaterialsOfFacesAreCheckedAgainstTheMaterialCount)
{
    const struct
    {
        int32_t material;
        unsigned count;
        bool consistent;
    } cases[] = {{-1, 0, true}, {0, 1, true}, {2, 3, true}, {3, 3, false}, {-2, 5, false}, {0, 0, false}};
    for (const auto& c : cases)
    {
        SceneMeshNode mesh;
        SceneMeshNode::Face face;
        face.material = -1;
        mesh.AppendFace(face);
        face.material = c.material;
        mesh.AppendFace(face);
        EXPECT_EQ(mesh.CheckConsistency(c.count), c.consistent) << c.material << " of " << c.count;
    }
    EXPECT_TRUE(SceneMeshNode().CheckConsistency(0));
}

TEST(SceneModelNodeTest, SizesGrowWithZeroedElementsAndOutOfRangeAccessIsHarmless)
{
    SceneMeshNode mesh;
    mesh.SetNumFaces(2);
    mesh.SetNumInfluences(1);
    EXPECT_EQ(mesh.GetFace(1).material, 0);
    EXPECT_EQ(mesh.GetFace(1).corners[2][4], 0);
    EXPECT_TRUE(mesh.GetInfluences(0).empty());
    mesh.SetVertex(5, Vec3(1, 1, 1));
    EXPECT_EQ(mesh.GetNumVertices(), 0u);
    EXPECT_EQ(mesh.GetVertex(5).x, 0.0f);
    ScenePhysicsNode physics;
    physics.SetFace(3, ScenePhysicsNode::Face());
    EXPECT_EQ(physics.GetNumFaces(), 0u);
    EXPECT_EQ(physics.GetFace(3).vertices[0], 0);
}

TEST(SceneModelNodeTest, BoxTreeSplitsAtTheMeanAlongTheLongestSeparatingAxis)
{
    // Nine faces stay one leaf, whatever their spread.
    std::vector<Vec3> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(Vec3(static_cast<float>(i * 10), 0, 0));
    ScenePhysicsNode small = PhysicsWith(nine);
    ASSERT_TRUE(small.BuildTree());
    const ScenePhysicsNode::TreeNode* leaf = small.GetRootNode();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->left, nullptr);
    EXPECT_EQ(leaf->faceCount, 9);
    // The box covers every vertex: x from 0 to 80, y and z from 0 to 1.
    EXPECT_EQ(leaf->centre.x, 40.0f);
    EXPECT_EQ(leaf->halfExtents.x, 40.0f);
    EXPECT_EQ(leaf->halfExtents.y, 0.5f);

    // Ten faces, five at each end of x (the longest axis): the five beyond
    // the mean come first and make the left leaf.
    std::vector<Vec3> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(Vec3(i % 2 == 0 ? 0.0f : 20.0f, static_cast<float>(i) * 0.1f, 0));
    ScenePhysicsNode split = PhysicsWith(ten);
    ASSERT_TRUE(split.BuildTree());
    const ScenePhysicsNode::TreeNode* root = split.GetRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->firstFace, 0);
    EXPECT_EQ(root->faceCount, 0);
    ASSERT_NE(root->left, nullptr);
    ASSERT_NE(root->right, nullptr);
    EXPECT_EQ(root->left->firstFace, 0);
    EXPECT_EQ(root->left->faceCount, 5);
    EXPECT_EQ(root->right->firstFace, 5);
    EXPECT_EQ(root->right->faceCount, 5);
    EXPECT_EQ(root->left->centre.x, 20.0f);
    EXPECT_EQ(root->right->centre.x, 0.0f);
    for (unsigned f = 0; f < 10; ++f)
        EXPECT_EQ(split.GetVertex(static_cast<unsigned>(split.GetFace(f).vertices[0])).x, f < 5 ? 20.0f : 0.0f);

    // Ten identical faces cannot be separated.
    ScenePhysicsNode same = PhysicsWith(std::vector<Vec3>(10, Vec3(3, 3, 3)));
    ASSERT_TRUE(same.BuildTree());
    EXPECT_EQ(same.GetRootNode()->left, nullptr);
    EXPECT_EQ(same.GetRootNode()->faceCount, 10);

    // Long in x, but every face spans the same x: y separates them.
    ScenePhysicsNode wide;
    std::vector<ScenePhysicsNode::Face> faces;
    for (int i = 0; i < 10; ++i)
    {
        ScenePhysicsNode::Face face = TriangleAt(wide, Vec3(0, i < 4 ? 0.0f : 5.0f, 0));
        wide.SetVertex(static_cast<unsigned>(face.vertices[1]), Vec3(100, i < 4 ? 0.0f : 5.0f, 0));
        faces.push_back(face);
    }
    wide.SetNumFaces(10);
    for (unsigned i = 0; i < 10; ++i)
        wide.SetFace(i, faces[i]);
    ASSERT_TRUE(wide.BuildTree());
    ASSERT_NE(wide.GetRootNode()->left, nullptr);
    EXPECT_EQ(wide.GetRootNode()->left->faceCount, 6);
    EXPECT_EQ(wide.GetRootNode()->right->faceCount, 4);
}

TEST(SceneModelNodeTest, BoxTreeRefusesMissingVerticesAndIsSharedByCopies)
{
    ScenePhysicsNode empty;
    EXPECT_FALSE(empty.BuildTree());
    EXPECT_EQ(empty.GetRootNode(), nullptr);

    for (int32_t bad : {-1, 3, 1 << 30})
    {
        ScenePhysicsNode node = PhysicsWith({Vec3()});
        ScenePhysicsNode::Face face = node.GetFace(0);
        face.vertices[1] = bad;
        node.SetFace(0, face);
        EXPECT_FALSE(node.BuildTree()) << bad;
        EXPECT_EQ(node.GetRootNode(), nullptr);
    }

    // Copies share the tree and it outlives the original; every face ends in
    // exactly one leaf, and faces that can be told apart end in small ones.
    std::vector<Vec3> spread;
    for (int i = 0; i < 2000; ++i)
        spread.push_back(Vec3(static_cast<float>((i * 7919) % 2000), 0, 0));
    auto original = std::make_unique<ScenePhysicsNode>(PhysicsWith(spread));
    ASSERT_TRUE(original->BuildTree());
    const ScenePhysicsNode copy = *original;
    EXPECT_EQ(copy.GetRootNode(), original->GetRootNode());
    original.reset();
    int leaves = 0, faces = 0;
    std::vector<const ScenePhysicsNode::TreeNode*> pending{copy.GetRootNode()};
    while (!pending.empty())
    {
        const ScenePhysicsNode::TreeNode* node = pending.back();
        pending.pop_back();
        if (node->left == nullptr)
        {
            ++leaves;
            faces += node->faceCount;
            EXPECT_LT(node->faceCount, ScenePhysicsNode::kMinFacesToSplit);
            continue;
        }
        pending.push_back(node->left);
        pending.push_back(node->right);
    }
    EXPECT_EQ(faces, 2000);
    EXPECT_GT(leaves, 2000 / ScenePhysicsNode::kMinFacesToSplit);

    // Reading replaces the faces, so the old tree goes with them.
    ScenePhysicsNode reread = copy;
    const std::vector<uint8_t> bytes = BytesOf(PhysicsWith({Vec3()}));
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(reread.Read(reader));
    EXPECT_EQ(reread.GetRootNode(), nullptr);
    EXPECT_NE(copy.GetRootNode(), nullptr);
}

} // namespace
} // namespace GAME
