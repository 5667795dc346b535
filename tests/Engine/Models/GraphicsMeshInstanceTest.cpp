/*
 * Tests a mesh instance from loading to drawing: its boxes, fading sections, dissolve, effects,
 * poses, saved state and copies. The fixture writes one shader and one two-bone mesh, and tests
 * add or overwrite files when they need another shape. Mesh data has to be loaded and posed before
 * passes are asked for, which LoadedQuad does. Drawing goes to a null device that records each
 * call, and the shader sends the pass parameters to fixed registers, so a test can read back what
 * was uploaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Ray.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Models/GMIEffect.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Models/SkeletalPose.h"
#include "Writers/AnmWriter.h"
#include "Support/TestSceneRenderer.h"
#include "Support/EngineFixture.h"
#include "Writers/MshWriter.h"
#include "Support/NullDevice.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

void ExpectVecNear(const Vec3& expected, const Vec3& actual, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// A frustum of one plane far behind everything: it holds the whole scene.
Frustum Everything()
{
    // Holds what lies at x above -1000. The section test puts a hit box at x = -5000 to fall
    // outside it.
    Frustum frustum;
    frustum.AddPlane(Plane(Vec3(1.0f, 0.0f, 0.0f), 1000.0f));
    return frustum;
}

// Vertex registers the test shader fills from the parameters the passes set.
constexpr int kWorldRegister = 0;      // objectToWorldMatrix, 4 registers
// The ranges must not overlap: Registers finds an upload by its first register alone.
constexpr int kScreenRegister = 4;     // objectToScreenMatrix, 4 registers
constexpr int kOffsetRegister = 8;     // objectToRegionOffset
constexpr int kDiffuseRegister = 9;    // diffuseColor
constexpr int kTransparencyRegister = 10;
// An element is the upper three rows of a matrix, so two of them fill registers 12 to 17.
constexpr int kBoneRegister = 12;      // boneMatrix, two elements of 3 registers
constexpr int kGlossRegister = 20;     // the material's own parameter

// A shader whose one style "normal" (sort order `sortOrder`) uploads the
// parameters of a mesh pass to fixed vertex registers.
std::vector<uint8_t> MeshShaderFile(const std::string& generation, uint32_t sortOrder)
{
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddParameters({
        {"objectToWorldMatrix", SshFloat4x4, 1, 0, 0},
        {"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
        {"objectToRegionOffset", SshFloat3, 1, 0, 0},
        {"diffuseColor", SshFloat4, 1, 0, 0},
        {"transparencyValue", SshFloat4, 1, 0, 0},
        {"boneMatrix", SshFloat4x3, 2, 0, 0},
        {"gloss", SshFloat, 1, 0, 0},
    });
    // Each row gives the first register, the register count and, last, the index of the parameter
    // in the list above. Inserting a parameter shifts the indices of those after it, and these
    // rows must follow.
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{kWorldRegister, 4, 0, 0}, {kScreenRegister, 4, 0, 1}, {kOffsetRegister, 1, 0, 2},
                                       {kDiffuseRegister, 1, 0, 3}, {kTransparencyRegister, 1, 0, 4},
                                       {kBoneRegister, 6, 0, 5}, {kGlossRegister, 1, 0, 6}},
         "vertex program"},
        {SshPixelProgram, 0, {}, "", {}, "pixel program"},
    });
    writer.AddStyles({{"normal", sortOrder, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}}}});
    return writer.GetBytes();
}

// The origin is set after the rotation and is not turned by it.
Coords Placed(const Vec3& axis, float angle, const Vec3& origin)
{
    Coords c = Coords::FromAxisAngle(axis, angle);
    c.origin = origin;
    return c;
}

// Four skinned vertices (position, blend indices, blend weights; stride 32),
// two faces in two face sets, each in a section of its own. Bone "tip" is a
// child of "root"; set 1 draws with palette {tip, root}.
MshMesh SkinnedQuad(int bones = 2)
{
    MshMesh mesh;
    mesh.name = "quad";
    mesh.elements = {0, 6, 5};
    mesh.stride = 32;
    // All vertices may be zero, since the boxes come from the bounds and box fields given below
    // and the tests look at the device calls, not at the drawn shape.
    mesh.vertexData.assign(4 * 32, 0);
    mesh.indices = {0, 1, 2, 0, 2, 3};
    MshFaceSet first;
    first.faceCount = 1;
    first.section = 0;
    first.palette = {0};
    first.boxCentre = Vec3(0, 0, 0);
    first.boxHalfExtents = Vec3(1, 1, 1);
    // Copies the first set and changes only what differs. Face 1 begins at index 3, the start the
    // draw call is checked for.
    MshFaceSet second = first;
    second.firstFace = 1;
    second.section = 1;
    // The palette runs against the bone order, so matrices uploaded in mesh order would differ
    // from those uploaded in palette order.
    second.palette = {1, 0};
    mesh.faceSets = {first, second};
    mesh.sections = {"Wall", "FadeIn"};
    // The two numbers are the child count and the index of the first child: root has one child, at
    // index 1.
    mesh.bones = {MshBone{"root", 1, 1, Coords()}, MshBone{"tip", 0, 0, Coords()}};
    for (int b = 2; b < bones; ++b)
    {
        // Children of a bone lie side by side, so the count is enough to take in the new one. With
        // five bones the root ends up with 4 children, at indices 1 to 4.
        mesh.bones[0].childCount = static_cast<uint32_t>(b);
        mesh.bones.push_back(MshBone{"extra" + std::to_string(b), 0, 0, Coords()});
    }
    mesh.materials = {MshMaterial{"Shaders/mesh.ssh", {MshParameter{"gloss", 10, 0, "", {0.25f}}}}};
    mesh.hasBounds = true;
    // Centre (1, 0, -1) and half extents (2, 2, 2). The centre is off the origin, so a test sees
    // whether scale and rotation act on it as well as on the size.
    mesh.boundsMin = Vec3(-1, -2, -3);
    mesh.boundsMax = Vec3(3, 2, 1);
    return mesh;
}

// Counts what the instance does to it.
class CountingEffect : public GMIEffect
{
public:
    // Passes a null listener and id 0, as these tests follow the effect through its counters
    // alone.
    CountingEffect(GraphicsMeshInstance* instance, int* deleted) : GMIEffect(instance, nullptr, 0), deleted(deleted) {}
    ~CountingEffect() override { ++*deleted; }

    void Update(int milliseconds) override { updatedMs += milliseconds; }
    void SetShaderParameters(const GraphicsShader2* shader) override
    {
        ++parameterCalls;
        lastShader = shader;
    }
    void CleanParent() override { ++cleaned; }
    void BeginFinishing() override {}

    // Must point at an int that outlives the instance, because the destructor writes through it.
    int* deleted;
    int updatedMs = 0;
    int parameterCalls = 0;
    int cleaned = 0;
    const GraphicsShader2* lastShader = nullptr;
};

class GraphicsMeshInstanceTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        // The sort order 5 is the number the pass tests expect from this shader.
        WriteData("Shaders/mesh.ssh", MeshShaderFile(Graphics().GetGenerationName(), 5));
        WriteData("Meshes/quad.msh", WriteMsh(SkinnedQuad()));
    }

    GraphicsEngine& Graphics() { return *engine->GetGraphicsEngine(); }

    // Replaces a file that is already there, which the reload test relies on to change the mesh
    // behind a loaded instance.
    void WriteData(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path full = folder.Path("data/" + path);
        std::filesystem::create_directories(full.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the engine can open it.
        std::ofstream(full, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // An instance of the quad, loaded and posed.
    std::unique_ptr<GraphicsMeshInstance> LoadedQuad(const char* file = "Meshes/quad.msh")
    {
        auto instance = std::make_unique<GraphicsMeshInstance>();
        instance->SetMesh(file);
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(nullptr, instance->GetMesh());
        // Brings in the mesh data now. Until this call an instance answers with its unloaded box,
        // as the first test shows.
        instance->UpdateBoundingBox(true);
        instance->PrepareForRendering();
        return instance;
    }

    // The registers the last upload of each range received, from the Null
    // device's record.
    std::vector<double> Registers(int first, int count) const
    {
        // A recorded upload holds the first register, the register count and four floats for each
        // register. A longer upload matches too and is cut to `count`. Later matches replace
        // earlier ones, and no match gives an empty vector, so callers check the size before
        // indexing.
        std::vector<double> found;
        for (const NullDeviceCall& call : GetNullDevice()->GetCalls("SetVertexShaderConstants"))
            if (static_cast<int>(call.values[0]) == first && static_cast<int>(call.values[1]) >= count)
                found.assign(call.values.begin() + 2, call.values.begin() + 2 + 4 * count);
        return found;
    }
};

TEST_F(GraphicsMeshInstanceTest, BoxesFollowTheLoadStateTheScaleAndThePlacement)
{
    GraphicsMeshInstance instance;
    // A half extent of 2 on each axis, multiplied by the scale (1, 2, 3), gives the (2, 4, 6)
    // expected before loading.
    instance.SetUnloadedBoundingBoxExtents(2.0f);
    instance.SetMesh("Meshes/quad.msh");
    instance.SetScale(Vec3(1, 2, 3));
    // Not loaded yet: the unloaded extent, scaled, about the origin.
    ExpectVecNear(Vec3(), instance.GetObjectSpaceBoundingBox().centre, "unloaded centre");
    ExpectVecNear(Vec3(2, 4, 6), instance.GetObjectSpaceBoundingBox().halfExtents, "unloaded extents");

    instance.UpdateBoundingBox(true);
    // The scale acts on the centre as well: (1, 0, -1) times (1, 2, 3) is (1, 0, -3).
    ExpectVecNear(Vec3(1, 0, -3), instance.GetObjectSpaceBoundingBox().centre, "loaded centre");
    ExpectVecNear(Vec3(2, 4, 6), instance.GetObjectSpaceBoundingBox().halfExtents, "loaded extents");

    // A quarter turn about y and a move: the region boxes follow.
    instance.SetObjectToRegionCoords(Placed(Vec3(0, 1, 0), static_cast<float>(M_PI / 2), Vec3(10, 0, 0)));
    // The turn takes z to x and x to -z, so the centre (1, 0, -3) becomes (-3, 0, -1) before the
    // move by 10. The half extents (2, 4, 6) swap x and z in the same way.
    ExpectVecNear(Vec3(10 - 3, 0, -1), instance.GetRegionSpaceOBBox().placement.origin, "oriented origin");
    ExpectVecNear(Vec3(6, 4, 2), instance.GetRegionSpaceABBox().halfExtents, "region extents");
    ExpectVecNear(instance.GetRegionSpaceOBBox().placement.origin, instance.GetRenderPassBoundingBox().centre,
                  "pass box");
}

TEST_F(GraphicsMeshInstanceTest, SectionsInTheWayFadeToTheMinimumAndBack)
{
    MshMesh file = SkinnedQuad();
    // The names steer the behaviour: "FadeIn" shows the complement of its stored opacity, and
    // "NoTransparency" is never marked. "Wall" stands for the ordinary case.
    file.sections = {"Wall", "FadeIn", "NoTransparency"};
    MshFaceSet third = file.faceSets[0];
    third.section = 2;
    file.faceSets.push_back(third);
    // A hit box far off to the side, for the hit-box check.
    file.hitBoxes = {MshHitBox{"far", Vec3(1, 1, 1), Coords::FromOrigin(Vec3(-5000, 0, 0)), 0}};
    WriteData("Meshes/sections.msh", WriteMsh(file));
    auto instance = LoadedQuad("Meshes/sections.msh");

    // Before any frame the sections are unknown: a section beyond the
    // vector is drawn fully, and setting it changes nothing.
    EXPECT_EQ(0u, instance->GetNumSections());
    instance->SetSectionOpacity(0.3f, 0);
    EXPECT_EQ(1.0f, instance->GetSectionOpacity(0));
    EXPECT_EQ(0.0f, instance->GetSectionOpacity(1)) << "FadeIn beyond the vector";

    // No hit box inside the frustum: nothing happens.
    instance->SetTransparency(Everything(), nullptr, Color(), true);
    EXPECT_EQ(0u, instance->GetNumSections());

    // Without the hit-box test the instance counts as in the way: the vector gets its three
    // sections, and those that may fade are marked.
    instance->SetTransparency(Everything(), nullptr, Color(), false);
    ASSERT_EQ(3u, instance->GetNumSections());
    EXPECT_TRUE(instance->IsSectionMarked(0));
    EXPECT_TRUE(instance->IsSectionMarked(1));
    EXPECT_FALSE(instance->IsSectionMarked(2)) << "NoTransparency never fades";
    EXPECT_EQ(0.0f, instance->GetSectionOpacity(1)) << "FadeIn is invisible at stored opacity 1";

    // A full fade takes 750 ms, so 375 ms brings the stored opacity from 1 to 0.5. FadeIn shows 1
    // - 0.5, the same number here.
    instance->UpdateSectionOpacities(375, 0.2f);
    EXPECT_NEAR(0.5f, instance->GetSectionOpacity(0), 1e-4f);
    EXPECT_NEAR(0.5f, instance->GetSectionOpacity(1), 1e-4f);
    EXPECT_EQ(1.0f, instance->GetSectionOpacity(2));
    EXPECT_FALSE(instance->IsSectionMarked(0)) << "marks last one frame";

    // The update above used up the marks; without this call the sections would rise again instead
    // of sinking further.
    instance->SetTransparency(Everything(), nullptr, Color(), false);
    // 750 ms would take the stored 0.5 below zero, but it stops at the minimum of 0.2. FadeIn then
    // shows 1 - 0.2 = 0.8.
    instance->UpdateSectionOpacities(750, 0.2f);
    EXPECT_NEAR(0.2f, instance->GetSectionOpacity(0), 1e-6f) << "no lower than the minimum";
    EXPECT_NEAR(0.8f, instance->GetSectionOpacity(1), 1e-6f);

    // Out of the way again: back up to 1 in 750 ms at most.
    instance->UpdateSectionOpacities(1000, 0.2f);
    EXPECT_EQ(1.0f, instance->GetSectionOpacity(0));
    EXPECT_EQ(0.0f, instance->GetSectionOpacity(1));
    instance->SetSectionOpacity(0.0f, 1);
    EXPECT_EQ(1.0f, instance->GetSectionOpacity(1)) << "FadeIn is fully visible at stored opacity 0";
    // Index 3 is one past the end: the write is ignored, the vector does not grow, and the section
    // reads as fully drawn.
    instance->SetSectionOpacity(0.1f, 3);
    EXPECT_EQ(1.0f, instance->GetSectionOpacity(3));
    EXPECT_EQ(3u, instance->GetNumSections());
}

TEST_F(GraphicsMeshInstanceTest, DissolveAndFadeRunTheirCourse)
{
    auto instance = LoadedQuad();
    // Colour bytes become fractions of 255, so 51 gives 0.2. The time is in seconds: two updates
    // of 250 ms complete it.
    instance->BeginDissolve(255, 0, 51, 0.5f, "");
    ASSERT_NE(nullptr, instance->GetOverrideShader());
    EXPECT_EQ(GraphicsMeshInstance::kDissolveSkinnedShader, instance->GetOverrideShader()->GetFileName());
    ExpectVecNear(Vec3(1.0f, 0.0f, 0.2f),
                  Vec3(instance->GetDissolveState().color.red, instance->GetDissolveState().color.green,
                       instance->GetDissolveState().color.blue),
                  "colour");
    EXPECT_TRUE(instance->GetIsDissolving());
    Vec3 motion;
    instance->Update(250, motion, false);
    instance->Update(250, motion, false);
    EXPECT_EQ(1.0f, instance->GetDissolveParam());
    EXPECT_FALSE(instance->GetIsDissolved()) << "reported from the next update on";
    instance->Update(250, motion, false);
    EXPECT_TRUE(instance->GetIsDissolved());
    EXPECT_FALSE(instance->GetIsDissolving());
    EXPECT_EQ(nullptr, instance->GetOverrideShader()) << "the dissolve's shader is released";

    instance->BeginUnDissolve(0, 0, 0, 0.25f, "");
    EXPECT_FALSE(instance->GetIsDissolved());
    EXPECT_TRUE(instance->GetIsUnDissolving());
    instance->Update(250, motion, false);
    EXPECT_EQ(0.0f, instance->GetDissolveParam());
    // The previous update brought the parameter to 0, but the end is noticed only in the next one,
    // so even 1 ms is enough.
    instance->Update(1, motion, false);
    EXPECT_FALSE(instance->GetIsUnDissolving());
    EXPECT_EQ(nullptr, instance->GetOverrideShader());

    instance->BeginFade(0, 0, 0, 0.5f);
    // Fading counts down from 1, so half of the 0.5 seconds leaves 0.5. As with the dissolve, the
    // third update is the one that reports the end.
    instance->Update(250, motion, false);
    EXPECT_EQ(0.5f, instance->GetFadeValue());
    instance->Update(250, motion, false);
    instance->Update(250, motion, false);
    EXPECT_TRUE(instance->GetIsFaded());
    EXPECT_EQ(0.0f, instance->GetFadeValue());
    instance->BeginUnFade(0, 0, 0, 0.5f);
    EXPECT_FALSE(instance->GetIsFaded());
    // Unfading is reported through the same query as undissolving.
    EXPECT_TRUE(instance->GetIsUnDissolving());
    instance->Update(500, motion, false);
    instance->Update(500, motion, false);
    EXPECT_EQ(1.0f, instance->GetFadeValue());
    EXPECT_FALSE(instance->GetIsUnDissolving());

    instance->SetGlobalBlendAlphaMultiplier(0.8f);
    // The cap also holds for a multiplier that was set before it: 0.8 is read back as 0.5.
    instance->SetMaxGlobalBlendAlphaMultiplier(0.5f);
    EXPECT_EQ(0.5f, instance->GetGlobalBlendAlphaMultiplier());
}

TEST_F(GraphicsMeshInstanceTest, ASecondEffectRetiresTheFirstUntilTheNextUpdate)
{
    int deleted = 0;
    {
        GraphicsMeshInstance instance;
        auto* first = new CountingEffect(&instance, &deleted);
        instance.InstallGMIEffect(first);
        Vec3 motion;
        instance.Update(40, motion, false);
        EXPECT_EQ(40, first->updatedMs);

        auto* second = new CountingEffect(&instance, &deleted);
        instance.InstallGMIEffect(second);
        // The old effect is told to clean up as soon as it is replaced; only its deletion waits
        // for the next update.
        EXPECT_EQ(1, first->cleaned);
        EXPECT_EQ(0, deleted) << "retired, not yet deleted";
        EXPECT_EQ(second, instance.GetGMIEffect());
        // Deletes `first`, which must not be touched after this line. The new effect gets the time
        // of this update only.
        instance.Update(10, motion, false);
        EXPECT_EQ(1, deleted);
        EXPECT_EQ(10, second->updatedMs);
        EXPECT_EQ(0, second->cleaned);
    }
    EXPECT_EQ(2, deleted) << "the current effect goes with the instance";
}

TEST_F(GraphicsMeshInstanceTest, RenderPassMakesTheDeviceCallsWithThePassParameters)
{
    auto instance = LoadedQuad();
    int deleted = 0;
    auto* effect = new CountingEffect(instance.get(), &deleted);
    instance->InstallGMIEffect(effect);
    instance->SetScale(Vec3(2, 2, 2));
    instance->SetObjectToRegionCoords(Coords::FromOrigin(Vec3(1, 2, 3)));
    instance->SetDiffuseColor(Color(0.8f, 0.6f, 0.4f, 1.0f));
    instance->SetHighlight(0.3f);
    // Section 1 (drawn by face set 1) at half opacity.
    instance->SetTransparency(Everything(), nullptr, Color(), false);
    instance->SetSectionOpacity(0.5f, 1);
    // Bone "tip" raised by 5.
    SkeletalPose pose;
    pose.SetBoneCoords(Name::Create("root"), Coords());
    pose.SetBoneCoords(Name::Create("tip"), Coords::FromOrigin(Vec3(0, 5, 0)));
    instance->SetSkeletalPose(pose);
    instance->UpdatePose(nullptr, true);

    TestSceneRenderer renderer;
    Mat4 worldToScreen;
    *worldToScreen.GetElement(0, 0) = 0.5f;
    // Halves x on the way to the screen, which separates the screen matrix from the world matrix
    // in the checks below.
    renderer.SetWorldToScreenMatrix(worldToScreen);
    RenderablePass pass;
    pass.renderable = instance.get();
    // Pass 1 draws face set 1, the one with the reversed palette in the FadeIn section.
    pass.passIndex = 1;
    // Placing the region apart from the instance tells the two positions uploaded later from each
    // other: 101 in the world, 1 in the region.
    pass.regionToScene = Coords::FromOrigin(Vec3(100, 0, 0));
    const Name normal = Name::Create("normal");
    GraphicsShader2* shader = instance->GetShader2(1, normal);
    ASSERT_NE(nullptr, shader);
    pass.shader = shader;
    EXPECT_EQ(5, instance->GetRenderPassSortOrder(1, normal, Graphics().GetGenerationId()));

    ASSERT_TRUE(Graphics().GetRenderDevice()->BeginFrame());
    ASSERT_TRUE(shader->Begin(static_cast<unsigned>(shader->FindStyleByName(normal))));
    // Taken while the shader is begun, so a Begin without its End inside RenderPass would leave a
    // different level.
    const int level = shader->GetNestingLevel();
    GetNullDevice()->ClearCalls();
    instance->RenderPass(pass, normal, *Graphics().GetCanvas(), renderer);
    EXPECT_EQ(level, shader->GetNestingLevel()) << "Begin and End pair up";
    shader->End();
    Graphics().GetRenderDevice()->EndFrame();

    std::vector<std::string> names;
    // Only these four kinds of call are compared. Their order matters, since the buffers and the
    // declaration must be bound before the draw that uses them.
    for (const NullDeviceCall& call : GetNullDevice()->GetCalls())
        if (call.name == "SetIndexBuffer" || call.name == "SetVertexBuffer" || call.name == "SetVertexDeclaration" ||
            call.name == "DrawIndexedPrimitives")
            names.push_back(call.name);
    EXPECT_EQ(std::vector<std::string>(
                  {"SetIndexBuffer", "SetVertexBuffer", "SetVertexDeclaration", "DrawIndexedPrimitives"}),
              names);
    EXPECT_EQ(std::vector<double>({0, 0, 32}), GetNullDevice()->GetCalls("SetVertexBuffer")[0].values);
    // The 3, 4 and 1 fit the second face: its first index, the four vertices of the mesh and one
    // triangle.
    EXPECT_EQ(std::vector<double>({0, 3, 4, 1, 0, 0}), GetNullDevice()->GetCalls("DrawIndexedPrimitives")[0].values);

    // Object to world: scaled by 2, at (1, 2, 3) in a region 100 along x.
    const std::vector<double> world = Registers(kWorldRegister, 4);
    ASSERT_EQ(16u, world.size());
    // Each register holds one row, so the translation is the fourth value of the first three: 100
    // + 1, 2 and 3. The scale of 2 stands on the diagonal and does not stretch the position.
    EXPECT_EQ(std::vector<double>({2, 0, 0, 101, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}), world);
    const std::vector<double> screen = Registers(kScreenRegister, 4);
    ASSERT_EQ(16u, screen.size());
    // The x row of the world matrix times 0.5: 2 becomes 1 and 101 becomes 50.5.
    EXPECT_EQ(1.0, screen[0]);
    EXPECT_EQ(50.5, screen[3]);
    const std::vector<double> offset = Registers(kOffsetRegister, 1);
    ASSERT_EQ(4u, offset.size());
    // The position within the region, without the region's own 100.
    EXPECT_EQ(1.0, offset[0]);
    EXPECT_EQ(2.0, offset[1]);
    EXPECT_EQ(3.0, offset[2]);
    const std::vector<double> diffuse = Registers(kDiffuseRegister, 1);
    ASSERT_EQ(4u, diffuse.size());
    // Red, green and blue arrive at half of what was set, 0.8 as 0.4. The fourth value is the
    // highlight and not the alpha of 1 given to SetDiffuseColor.
    EXPECT_NEAR(0.4, diffuse[0], 1e-6);
    EXPECT_NEAR(0.3, diffuse[1], 1e-6);
    EXPECT_NEAR(0.2, diffuse[2], 1e-6);
    EXPECT_NEAR(0.3, diffuse[3], 1e-6) << "the highlight";
    // FadeIn at stored 0.5 is drawn at 0.5: 1/255 for the powered terms.
    const std::vector<double> transparency = Registers(kTransparencyRegister, 1);
    ASSERT_EQ(4u, transparency.size());
    EXPECT_NEAR(1.0 / 255.0, transparency[0], 1e-6);
    EXPECT_NEAR(1.0 / 255.0, transparency[1], 1e-6);
    EXPECT_NEAR(0.5, transparency[2], 1e-6);
    EXPECT_NEAR(1.0 / 255.0, transparency[3], 1e-6);
    // Palette {tip, root}: element 0 carries the raised tip, element 1 the root.
    const std::vector<double> bones = Registers(kBoneRegister, 6);
    ASSERT_EQ(24u, bones.size());
    // The raise by 5 is the translation of the second row, the eighth value. The bind pose is the
    // identity, so the matrix is the tip's own placement.
    EXPECT_EQ(std::vector<double>({1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1, 0}),
              std::vector<double>(bones.begin(), bones.begin() + 12));
    EXPECT_EQ(std::vector<double>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}),
              std::vector<double>(bones.begin() + 12, bones.end()));
    const std::vector<double> gloss = Registers(kGlossRegister, 1);
    ASSERT_EQ(4u, gloss.size());
    EXPECT_EQ(0.25, gloss[0]) << "the material's parameters";
    // One pass asks the effect for its parameters once, with the shader that the pass draws with.
    EXPECT_EQ(1, effect->parameterCalls);
    EXPECT_EQ(shader, effect->lastShader);

    // A section at opacity 0 draws nothing.
    instance->SetSectionOpacity(1.0f, 1);
    GetNullDevice()->ClearCalls();
    ASSERT_TRUE(Graphics().GetRenderDevice()->BeginFrame());
    instance->RenderPass(pass, normal, *Graphics().GetCanvas(), renderer);
    Graphics().GetRenderDevice()->EndFrame();
    EXPECT_TRUE(GetNullDevice()->GetCalls("DrawIndexedPrimitives").empty());
}

TEST_F(GraphicsMeshInstanceTest, PassesPickTheirShaderVariantSortOrderAndTexture)
{
    // The transparent variant is found by name: the material's shader with a T before the
    // extension. The sort orders 9, 5 and 2 all differ, so each one also tells which shader was
    // picked.
    WriteData("Shaders/meshT.ssh", MeshShaderFile(Graphics().GetGenerationName(), 9));
    WriteData("Shaders/other.ssh", MeshShaderFile(Graphics().GetGenerationName(), 2));
    WriteData("Meshes/variant.msh", WriteMsh(SkinnedQuad()));
    auto instance = LoadedQuad("Meshes/variant.msh");
    const Name normal = Name::Create("normal");
    const RenderGenerationId generation = Graphics().GetGenerationId();
    // Sets up the section vector, without which the next line would have no effect.
    instance->SetTransparency(Everything(), nullptr, Color(), false);
    instance->SetSectionOpacity(0.5f, 0);

    struct Case
    {
        int pass;
        const char* style;
        const char* shader; // null: none
        int sortOrder;
    } cases[] = {
        {0, "normal", "Shaders/meshT.ssh", 9}, // section 0 half faded: the transparent variant
        {1, "normal", "Shaders/mesh.ssh", 5},  // FadeIn at stored 0 is drawn whole: the plain shader
        {0, "shadow", "Shaders/meshT.ssh", 0}, // a style the shader lacks
        {7, "normal", nullptr, 0},             // no such pass
    };
    instance->SetSectionOpacity(0.0f, 1); // FadeIn fully shown: the plain shader
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        const GraphicsShader2* shader = instance->GetShader2(c.pass, Name::Create(c.style));
        // An empty string stands for no shader on both sides, so the last row compares equal
        // without a null being read.
        EXPECT_EQ(c.shader != nullptr ? c.shader : "", shader != nullptr ? shader->GetFileName() : "");
        // A shader lacking the style is still returned, but its sort order falls back to 0, as it
        // does for a pass that does not exist.
        EXPECT_EQ(c.sortOrder, instance->GetRenderPassSortOrder(c.pass, Name::Create(c.style), generation));
    }
    // The mesh gives one pass for each of its two face sets.
    EXPECT_EQ(2, instance->GetNumRenderPasses(normal, generation));
    EXPECT_EQ(normal, instance->GetShaderStyle(0, normal, generation, nullptr));
    EXPECT_EQ(0.5f, instance->GetOpacity(0, normal));

    // An override wins for every pass.
    instance->SetOverrideShader("Shaders/other.ssh");
    EXPECT_EQ("Shaders/other.ssh", instance->GetShader2(1, normal)->GetFileName());
    EXPECT_EQ(2, instance->GetRenderPassSortOrder(1, normal, generation));
    // Naming a shader releases the override only if it is that one, so one owner cannot remove
    // another's. Null, used below, releases whichever is set.
    instance->UnloadOverrideShader(Graphics().LoadShader2("Shaders/mesh.ssh"));
    EXPECT_NE(nullptr, instance->GetOverrideShader()) << "another shader is not the override";
    instance->UnloadOverrideShader(nullptr);
    EXPECT_EQ(nullptr, instance->GetOverrideShader());
    EXPECT_EQ(nullptr, instance->GetTexture(0, normal));

    // Without a mesh there are no passes, and the sort order is 0 instead of a failure.
    GraphicsMeshInstance empty;
    EXPECT_EQ(0, empty.GetNumRenderPasses(normal, generation));
    EXPECT_EQ(0, empty.GetRenderPassSortOrder(0, normal, generation));
}

TEST_F(GraphicsMeshInstanceTest, PosesAndBoxesSurviveTheirRoundTrips)
{
    MshMesh file = SkinnedQuad();
    // Both binds are turned and moved, so a conversion that left out the bind pose or the parent
    // could not return the placements below.
    file.bones[0].relative = Placed(Vec3(0, 0, 1), 0.5f, Vec3(0, 1, 0));
    file.bones[1].relative = Placed(Vec3(1, 0, 0), -0.25f, Vec3(0, 0, 2));
    WriteData("Meshes/bent.msh", WriteMsh(file));
    auto instance = LoadedQuad("Meshes/bent.msh");
    const GraphicsMesh* mesh = instance->GetMesh();

    // Object-space placements come back from the posed skeleton.
    SkeletalPose objectSpace;
    const Coords rootPlacement = Placed(Vec3(0, 1, 0), 0.3f, Vec3(1, 2, 3));
    const Coords tipPlacement = Placed(Vec3(0, 0, 1), -0.7f, Vec3(-1, 4, 0.5f));
    objectSpace.SetBoneCoords(Name::Create("root"), rootPlacement);
    objectSpace.SetBoneCoords(Name::Create("tip"), tipPlacement);
    // Turns object-space placements into the skeleton's own form, and GetAbsCoords walks the bones
    // back again. The tip comes out right only if its parent's placement is taken off first and
    // put back later.
    instance->SetPoseFromObjectSpace(objectSpace);
    const Coords root = mesh->GetAbsCoords(instance->GetSkeletalPose(), Name::Create("root"));
    const Coords tip = mesh->GetAbsCoords(instance->GetSkeletalPose(), Name::Create("tip"));
    ExpectVecNear(rootPlacement.origin, root.origin, "root origin");
    ExpectVecNear(rootPlacement.yAxis, root.yAxis, "root y");
    ExpectVecNear(tipPlacement.origin, tip.origin, "tip origin");
    ExpectVecNear(tipPlacement.xAxis, tip.xAxis, "tip x");

    // Saved and restored: the pose (packed) and the box as it was.
    instance->SetScale(Vec3(3, 3, 3));
    BinaryWriter writer(4096);
    instance->SaveState(writer);
    // The reader works on this buffer, so it has to stay alive until the last read. The truncated
    // state below uses it as well.
    const std::vector<uint8_t> bytes = writer.GetBytes();
    GraphicsMeshInstance restored;
    restored.SetMesh("Meshes/bent.msh");
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(restored.RestoreState(reader));
    // Nothing may be left over: a field saved but not restored would show here.
    EXPECT_TRUE(reader.IsAtEnd());
    ExpectVecNear(instance->GetObjectSpaceBoundingBox().centre, restored.GetObjectSpaceBoundingBox().centre, "centre");
    ExpectVecNear(instance->GetObjectSpaceBoundingBox().halfExtents, restored.GetObjectSpaceBoundingBox().halfExtents,
                  "extents");
    // A restored box stays while the mesh has no hit boxes, whatever the scale.
    restored.SetScale(Vec3(1, 1, 1));
    ExpectVecNear(instance->GetObjectSpaceBoundingBox().halfExtents, restored.GetObjectSpaceBoundingBox().halfExtents,
                  "extents kept");
    const Coords restoredTip = mesh->GetAbsCoords(restored.GetSkeletalPose(), Name::Create("tip"));
    // The looser tolerance allows for rounding in the packed rotations. An error in the root's
    // rotation also moves the tip, which hangs from it at a distance.
    ExpectVecNear(tipPlacement.origin, restoredTip.origin, "restored tip (packed rotations)", 0.15f);

    // A state cut short changes nothing.
    GraphicsMeshInstance other;
    // Four bytes short, so reading fails only near the end. By then earlier parts have been read,
    // yet none of them may reach the instance.
    BinaryReader cut(bytes.data(), static_cast<uint32_t>(bytes.size() - 4));
    EXPECT_FALSE(other.RestoreState(cut));
    EXPECT_TRUE(other.GetSkeletalPose().IsEmpty());
    ExpectVecNear(Vec3(), other.GetObjectSpaceBoundingBox().halfExtents, "untouched");
}

TEST_F(GraphicsMeshInstanceTest, SetPoseCopiesAnyPoseWithABoneTable)
{
    const Name root = Name::Create("root");
    SkeletalPose posed;
    posed.SetBoneCoords(root, Coords::FromOrigin(Vec3(1, 2, 3)));
    // Copied from a posed one before clearing, so it has held a bone. That is what sets it apart
    // from a default pose, although both contain none.
    SkeletalPose cleared = posed;
    cleared.Clear();

    GraphicsMeshInstance instance;
    instance.SetSkeletalPose(posed);
    ASSERT_TRUE(instance.GetSkeletalPose().ContainsBone(root));
    // A pose that never had a bone leaves the instance's as it was.
    instance.SetSkeletalPose(SkeletalPose());
    EXPECT_TRUE(instance.GetSkeletalPose().ContainsBone(root));
    // One whose bones were cleared is an empty pose, and is taken.
    instance.SetSkeletalPose(cleared);
    EXPECT_TRUE(instance.GetSkeletalPose().IsEmpty());
    EXPECT_FALSE(instance.GetSkeletalPose().ContainsBone(root));
}

TEST_F(GraphicsMeshInstanceTest, AMeshReloadedWithMoreBonesGetsNewSkinningMatrices)
{
    auto instance = LoadedQuad();
    ASSERT_EQ(2, instance->GetNumSkinningMatrices());
    WriteData("Meshes/quad.msh", WriteMsh(SkinnedQuad(5)));
    // Drops the loaded data so that the next update reads the file again; writing a new file alone
    // would change nothing. GetMesh gives a const pointer, hence the cast.
    const_cast<GraphicsMesh*>(instance->GetMesh())->Unload(0);
    // Loads the five-bone mesh and has to make room for five matrices. Keeping the array of two
    // would mean writing past its end.
    instance->UpdatePose(nullptr, true);
    ASSERT_EQ(5u, instance->GetMesh()->GetNumBones());
    EXPECT_EQ(5, instance->GetNumSkinningMatrices());
    // Going back to two bones checks that the count follows the mesh down as well as up.
    WriteData("Meshes/quad.msh", WriteMsh(SkinnedQuad(2)));
    const_cast<GraphicsMesh*>(instance->GetMesh())->Unload(0);
    instance->UpdatePose(nullptr, true);
    EXPECT_EQ(2, instance->GetNumSkinningMatrices());
}

TEST_F(GraphicsMeshInstanceTest, RootMotionIsTurnedByTheRootBindAndScaled)
{
    MshMesh file = SkinnedQuad();
    // A quarter turn about y maps the animation's x to -z, so motion left in the bone's own axes
    // would show up on x.
    file.bones[0].relative = Placed(Vec3(0, 1, 0), static_cast<float>(M_PI / 2), Vec3());
    WriteData("Meshes/turned.msh", WriteMsh(file));
    // The root moves 1 along x a frame, 30 frames a second.
    AnmTrack root{"root", {}};
    for (int f = 0; f < 30; ++f)
    {
        AnmKey key;
        key.t[0] = static_cast<float>(f);
        root.keys.push_back(key);
    }
    WriteData("Anims/walk.anm", WriteAnm(AnmFile{{root}, 30, -1, -1, ""}));
    auto instance = LoadedQuad("Meshes/turned.msh");
    instance->SetScale(Vec3(2, 2, 2));
    const GraphicsAnim* walk = Graphics().LoadAnimation("Anims/walk.anm");
    ASSERT_NE(nullptr, walk);
    // With nothing playing there is nothing to wait for, so the state is valid. Starting an
    // animation makes it invalid until an update has produced a pose.
    EXPECT_TRUE(instance->IsAnimationValid());
    instance->GetAnimChannel(0).PlayAnimation(walk, true, 1.0f, 0);
    EXPECT_TRUE(instance->GetIsPlayingAnimation());
    EXPECT_FALSE(instance->IsAnimationValid()) << "no pose yet";
    // Filled with 9s, so the checks fail if Update adds to the value or leaves it alone instead of
    // setting it.
    Vec3 motion(9, 9, 9);
    instance->Update(100, motion, false);
    // 3 units in 100 ms: 30 a second along the root's x, which the bind turns
    // to -z; twice that for the scale.
    ExpectVecNear(Vec3(0, 0, -60), motion, "motion");
    EXPECT_TRUE(instance->IsAnimationValid());
    instance->GetAnimChannel(0).StopAnimation();
    instance->Update(100, motion, false);
    // The motion must go back to zero and not keep the last speed once the channel has stopped.
    ExpectVecNear(Vec3(), motion, "no animation");
    // Pairs with LoadAnimation. It comes after StopAnimation, so the channel is no longer playing
    // what is released.
    Graphics().UnloadAnimation(walk);
}

TEST_F(GraphicsMeshInstanceTest, RaysHitTheScaledBoxes)
{
    MshMesh file = SkinnedQuad();
    file.hitBoxes = {MshHitBox{"body", Vec3(1, 1, 1), Coords::FromOrigin(Vec3(0, 0, 5)), 0}};
    WriteData("Meshes/hit.msh", WriteMsh(file));
    auto instance = LoadedQuad("Meshes/hit.msh");
    instance->SetScale(Vec3(2, 2, 2));
    const Ray ray(Vec3(0, 0, 0), Vec3(0, 0, 1));
    Intersection hit;
    instance->GetIntersection(ray, hit, PhysicsSurface::None);
    // The box centre moves to z = 10 and its half extent to 2.
    EXPECT_NEAR(8.0f, hit.distance, 1e-4f);
    ExpectVecNear(Vec3(0, 0, 8), hit.point, "point");
    Intersection none;
    // The same ray asked for surface 0 finds nothing, so None is a value of its own here and not
    // another way to write 0.
    instance->GetIntersection(ray, none, static_cast<PhysicsSurface>(0));
    EXPECT_FALSE(none.IsHit());
    GraphicsMeshInstance empty;
    // An instance without a mesh leaves the result as no hit.
    empty.GetIntersection(ray, none, PhysicsSurface::None);
    EXPECT_FALSE(none.IsHit());
}

TEST_F(GraphicsMeshInstanceTest, CopiesHoldTheirOwnReferences)
{
    auto instance = LoadedQuad();
    instance->SetObjectToRegionCoords(Coords::FromOrigin(Vec3(4, 5, 6)));
    // This and the following values are moved away from what a new instance has, so a member
    // forgotten in the copy stands out.
    instance->SetCastsShadows(false);
    instance->SetShadowBias(0.5f);
    instance->BeginDissolve(0, 0, 0, 1.0f, "");
    Vec3 motion;
    // Stops a quarter of the way through the dissolve, so the copy has to take over its progress
    // and its shader too.
    instance->Update(250, motion, false);
    auto copy = std::make_unique<GraphicsMeshInstance>(*instance);
    EXPECT_EQ(instance->GetMesh(), copy->GetMesh());
    EXPECT_EQ(instance->GetOverrideShader(), copy->GetOverrideShader());
    EXPECT_EQ(0.25f, copy->GetDissolveParam());
    EXPECT_FALSE(copy->GetCastsShadows());
    EXPECT_EQ(0.5f, copy->GetShadowBias());
    ExpectVecNear(instance->GetRegionSpaceABBox().centre, copy->GetRegionSpaceABBox().centre, "box");
    // The original goes; the copy's mesh stays usable.
    instance.reset();
    EXPECT_EQ(2u, copy->GetMesh()->GetNumFaceSets());
    // Copied over a third: it drops its own references and takes new ones.
    GraphicsMeshInstance third;
    // Gives the target a reference of its own before the assignment, which has to release that one
    // as well as take the new one.
    third.SetMesh("Meshes/quad.msh");
    third = *copy;
    // Now `third` alone is left holding the mesh, so it must have taken its own reference in the
    // assignment.
    copy.reset();
    EXPECT_EQ(2u, third.GetMesh()->GetNumFaceSets());
}

} // namespace
} // namespace GAME
