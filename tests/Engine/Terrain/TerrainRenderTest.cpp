/*
 * Draws terrain on a device that records calls, and checks which blocks, layers and grass end up
 * in which pass. See gives a render interface the blocks in view, then Render runs a single pass
 * and turns the recorded calls into Draw entries for the tests to compare. Pass 0 is the solid
 * ground, pass 1 the texture layers and pass 2 the grass. Terrain and TerrainRT go through the
 * same helpers. The debug drawing at the end uses a primitive drawer instead.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Support/NullDevice.h"
#include "Support/SceneShaderFile.h"
#include "Support/TerrainGroundFixture.h"
#include "Support/TestSceneRenderer.h"
#include "Writers/SshWriter.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// A terrain shader whose vertex program takes "textureOffset" in register 0,
// so that the value reaches the device's recorded constants.
std::vector<uint8_t> TerrainShaderFile(const std::string& generation)
{
    SshWriter writer;
    writer.BeginSection(generation);
    // The vertex program's binding below names no parameter but points to one by position, so
    // textureOffset has to stay the first.
    writer.AddParameters({
        {"textureOffset", SshFloat2, 1, 0, 0},
        {"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
        {"objectToRegionMatrix", SshFloat4x4, 1, 0, 0},
        {"objectToWorldMatrix", SshFloat4x4, 1, 0, 0},
        {"regionToSceneOffset", SshFloat3, 1, 0, 0},
        {"terrainOffset", SshFloat3, 1, 0, 0},
        {"textureScale", SshFloat2, 1, 0, 0},
        {"opacityTexture", SshDeviceTexture, 1, 0, 0},
    });
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 1, 0, 0}}, "terrain vertex"},
        {SshPixelProgram, 0, {}, "", {}, "terrain pixel"},
    });
    // Each scene style gets the same two programs, so a pass finds a style under whichever of
    // these names it asks for.
    std::vector<SshStyle> styles;
    for (const std::string& name : SceneStyleNames())
        styles.push_back({name, 0, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}}});
    writer.AddStyles(styles);
    return writer.GetBytes();
}

// What one recorded draw asked of the device. start is where its indices begin in the index
// buffer, and indices is a copy, so it outlives the next ClearCalls.
struct Draw
{
    int start;
    int vertices;
    int triangles;
    std::vector<uint32_t> indices;
};

class TerrainRenderTest : public TerrainGroundFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TerrainGroundFixture::SetUp());
        // The shader's section carries the name of the engine's own generation, and the file is
        // written under all three names before a test makes its ground.
        const std::vector<uint8_t> shader = TerrainShaderFile(engine->GetGraphicsEngine()->GetGenerationName());
        for (const char* name : {"Shaders/Terrain/TerrainStandard.ssh", "Shaders/Terrain/TerrainLowQuality.ssh",
                                 "Shaders/Grass.ssh"})
            WriteData(name, shader);
        renderer.SetFlags(RenderFlagTerrain | RenderFlagGrass);
    }

    // Hands every block to the interface as if seen, at the region offset.
    void See(TerrainRenderInterfaceBase& ground, TerrainBase& owner, const IntVec3& offset = IntVec3())
    {
        std::vector<TerrainObject*> objects;
        owner.GetAllObjects(objects);
        ground.Update(offset, Frustum(), objects);
    }

    // Fills in a pass record by hand and runs that pass alone. See has to come first, or the
    // interface has no blocks to draw. The recorded calls stay in the control until they are next
    // cleared, so a test can go on to read others of them, such as shader constants.
    std::vector<Draw> Render(TerrainRenderInterfaceBase& ground, int pass, const char* style = "depthStyle",
                             const Sphere& light = Sphere())
    {
        RenderablePass record;
        record.renderable = &ground;
        record.passIndex = pass;
        record.shader = ground.GetShader2(pass, Name::Create(style));
        record.styleIndex = record.shader != nullptr ? record.shader->FindStyleByName(Name::Create(style)) : -1;
        record.lightSphere = light;
        control->SetRecording(true);
        control->ClearCalls();
        ground.RenderPass(record, Name::Create(style), *engine->GetGraphicsEngine()->GetCanvas(), renderer);
        std::vector<Draw> draws;
        for (const NullDeviceCall& call : control->GetCalls("DrawIndexedPrimitives"))
            draws.push_back({static_cast<int>(call.values[1]), static_cast<int>(call.values[2]),
                             static_cast<int>(call.values[3]), call.indices});
        return draws;
    }

    TestSceneRenderer renderer;
};

// No update and an update without blocks both give no passes. With blocks in view the solid ground
// sorts first at -1, the layers come at 3 and the grass last at 1000; pass number 3, which does
// not exist, gives 0.
TEST_F(TerrainRenderTest, PassesExistOnlyWithBlocksInViewAndSortAsTheyDraw)
{
    Terrain& ground = New(8);
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    const Name style = Name::Create("depthStyle");
    EXPECT_EQ(view.GetNumRenderPasses(style, RenderGenerationUnknown), 0);
    view.Update(IntVec3(), Frustum(), {});
    EXPECT_EQ(view.GetNumRenderPasses(style, RenderGenerationUnknown), 0);
    See(view, ground);
    EXPECT_EQ(view.GetNumRenderPasses(style, RenderGenerationUnknown), 3);
    const int orders[][2] = {{0, -1}, {1, 3}, {2, 1000}, {3, 0}};
    for (const auto& order : orders)
        EXPECT_EQ(view.GetRenderPassSortOrder(order[0], style, RenderGenerationUnknown), order[1]) << order[0];
}

TEST_F(TerrainRenderTest, TheSolidPassPicksItsStyleByQualityAndShadows)
{
    Terrain& ground = New(8);
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    GraphicsLight shadowless;
    shadowless.SetCastsShadows(false);
    GraphicsLight casting;
    casting.SetCastsShadows(true);
    // At standard quality the ambient styles give depthStyle. Otherwise a light that casts shadows
    // gets the shadow filter of its kind, dLight or pLight, while a simple style or a light
    // without shadows gets alphaStyle. At low quality the ambient styles filter shadows too, and
    // depthStyle stands in for alphaStyle. A null light counts as one that casts shadows.
    const struct
    {
        const char* style;
        bool low;
        const GraphicsLight* light;
        const char* solid;
    } cases[] = {
        {"dLightDiffuseAmbientStyle", false, nullptr, "depthStyle"},
        {"ambientLightStyle", false, &shadowless, "depthStyle"},
        {"pLightSimpleStyle", false, &casting, "alphaStyle"},
        {"pLightDiffuseStyle", false, &shadowless, "alphaStyle"},
        {"dLightDiffuseStyle", false, &casting, "dShadowFilterStyle"},
        {"pLightDiffuseStyle", false, nullptr, "pShadowFilterStyle"},
        {"fogStyle", false, nullptr, "fogStyle"},
        {"colorStyle", false, nullptr, "None"},
        {"pLightDiffuseStyle", true, &shadowless, "depthStyle"},
        {"pLightSimpleStyle", true, &casting, "depthStyle"},
        {"dLightDiffuseAmbientStyle", true, &casting, "dShadowFilterStyle"},
        {"pLightSimpleAmbientStyle", true, nullptr, "pShadowFilterStyle"},
        {"pLightDiffuseAmbientStyle", true, &shadowless, "depthStyle"},
        {"fogStyle", true, nullptr, "fogStyle"},
        {"emissiveStyle", true, nullptr, "None"},
    };
    for (const auto& c : cases)
    {
        SetLowQuality(c.low);
        See(view, ground);
        EXPECT_EQ(view.GetShaderStyle(0, Name::Create(c.style), RenderGenerationUnknown, c.light), Name::Create(c.solid))
            << c.style << (c.low ? " low" : " standard");
    }
    SetLowQuality(false);
    See(view, ground);
    EXPECT_EQ(view.GetShaderStyle(1, Name::Create("fogStyle"), RenderGenerationUnknown, nullptr), Name::Create("None"));
    EXPECT_EQ(view.GetShaderStyle(1, Name::Create("dLightDiffuseStyle"), RenderGenerationUnknown, nullptr), Name::Create("dLightDiffuseStyle"));
    EXPECT_EQ(view.GetShaderStyle(2, Name::Create("fogStyle"), RenderGenerationUnknown, nullptr), Name::Create("fogStyle"));
}

// Of 64 cells one is hidden, which leaves 63 with two triangles each. The 81 vertices stay, since
// the hidden cell is left out of the indices alone.
TEST_F(TerrainRenderTest, TheSolidGroundIndexesEveryKeptCellWithSixIndices)
{
    Terrain& ground = New(8);
    ground.SetInvisible(3, 5, true);
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    See(view, ground);
    const std::vector<Draw> draws = Render(view, 0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices, 81);
    EXPECT_EQ(draws[0].triangles, 2 * 63);
    ASSERT_EQ(draws[0].indices.size(), 6u * 63u);
    // A row has 9 vertices, so cell (0, 0) has corners 0, 1, 9 and 10; its two triangles share the
    // diagonal from 0 to 10.
    const std::vector<uint32_t> first(draws[0].indices.begin(), draws[0].indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<uint32_t>{10, 9, 0, 0, 1, 10}));
}

TEST_F(TerrainRenderTest, LayersDrawTopDownButBottomUpInReflectionsEachFromItsOwnLock)
{
    Terrain& ground = New(8);
    for (const char* type : {kBareType, kBladedType, kTallType})
        ASSERT_TRUE(ground.AddLayer(type));
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
        {
            ground.SetLayerOpacity(1, x, z, x < 2 ? 255 : 0); // shows in columns 0 to 2
            ground.SetLayerOpacity(2, x, z, z < 1 ? 255 : 0); // shows in rows 0 and 1
        }
    // The queued opacity changes are processed before the visibility is counted and drawn, so that
    // both work from the same state.
    ground.AddOpacityDirtyRect(DirtyRect(0, 0, 8, 8));
    ground.ProcessDirtyOpacityRects();
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    See(view, ground);
    // Layer 0 is hidden only under layer 1's opaque cells (columns 0 and 1... but
    // those next to transparent ones stay partial); count from the maps.
    std::vector<int> cells(3, 0);
    for (unsigned layer = 0; layer < 3; ++layer)
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < 8; ++x)
            {
                const uint32_t v = ground.GetLayerVisibility(layer, x, z);
                cells[layer] += v == LayerPartial || v == LayerOpaque ? 1 : 0;
            }
    const std::vector<Draw> topDown = Render(view, 1, "dLightDiffuseStyle");
    ASSERT_EQ(topDown.size(), 3u);
    const std::vector<Draw> bottomUp = Render(view, 1, "reflectionStyle");
    ASSERT_EQ(bottomUp.size(), 3u);
    // From the top down, draw i belongs to layer 2 - i; in a reflection it belongs to layer i.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(topDown[static_cast<std::size_t>(i)].triangles, 2 * cells[static_cast<std::size_t>(2 - i)]) << i;
        EXPECT_EQ(bottomUp[static_cast<std::size_t>(i)].triangles, 2 * cells[static_cast<std::size_t>(i)]) << i;
    }
    // A layer takes the room of a whole block however few cells it shows: 9 by 9 cells of 6
    // indices are 486.
    EXPECT_EQ(topDown[1].start - topDown[0].start, TerrainRenderInterfaceBase::kIndicesPerBlock);
    EXPECT_EQ(TerrainRenderInterfaceBase::kIndicesPerBlock, 486);
}

// Only what the offset has beyond whole tens counts, in tenths and with its sign: -13 leaves -3
// and gives -0.3, not 0.7, and 27 leaves 7 and gives 0.7.
TEST_F(TerrainRenderTest, TheTextureOffsetFollowsTheRegionOffsetWithItsSign)
{
    Terrain& ground = New(8);
    ASSERT_TRUE(ground.AddLayer(kBareType));
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    See(view, ground, IntVec3(-13, 0, 27));
    ASSERT_EQ(Render(view, 1, "dLightDiffuseStyle").size(), 1u);
    const std::vector<NullDeviceCall> constants = control->GetCalls("SetVertexShaderConstants");
    ASSERT_FALSE(constants.empty());
    const std::vector<double>& values = constants.back().values;
    ASSERT_GE(values.size(), 4u);
    EXPECT_FLOAT_EQ(static_cast<float>(values[2]), -0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(values[3]), 0.7f);
}

TEST_F(TerrainRenderTest, TheMapIsDrawnWithoutGrass)
{
    Terrain& ground = New(8);
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    See(view, ground);
    const std::vector<Draw> grass = Render(view, 2, "dLightDiffuseStyle");
    ASSERT_EQ(grass.size(), 1u);
    const uint32_t blades = ground.GetBlock(0, 0)->FindGrassLayer(0)->count;
    ASSERT_GT(blades, 0u);
    // A blade is a quad of four vertices and two triangles.
    EXPECT_EQ(grass[0].vertices, static_cast<int>(4 * blades));
    EXPECT_EQ(grass[0].triangles, static_cast<int>(2 * blades));
    // The map switch belongs to the engine and not to the view, so it takes effect without another
    // See. Ground and layers are still drawn.
    engine->SetMapRendering(true);
    EXPECT_TRUE(Render(view, 2, "dLightDiffuseStyle").empty());
    EXPECT_EQ(Render(view, 0).size(), 1u);
    EXPECT_EQ(Render(view, 1, "dLightDiffuseStyle").size(), 1u);
    engine->SetMapRendering(false);
}

TEST_F(TerrainRenderTest, APointLightsSphereLeavesOutBlocksAndLayersBeyondIt)
{
    Terrain& ground = New(32);
    ASSERT_TRUE(ground.AddLayer(kBareType));
    ASSERT_TRUE(ground.AddLayer(kBladedType));
    // Blocks are 9 cells a side, so the last one begins at 27 and holds these cells together with
    // their neighbours at 27.
    for (int z = 28; z < 32; ++z)
        for (int x = 28; x < 32; ++x)
            ground.SetLayerOpacity(1, x, z, 255); // only in the far corner block
    ground.AddOpacityDirtyRect(DirtyRect(0, 0, 32, 32));
    ground.ProcessDirtyOpacityRects();
    TerrainRenderInterface& view = *ground.GetRenderInterface();
    See(view, ground);
    // The sphere reaches from 1 to 7 along x and z, which keeps it inside the first block.
    const Sphere near(Vec3(4.0f, 0.0f, 4.0f), 3.0f);
    const std::vector<Draw> solid = Render(view, 0, "pLightDiffuseStyle", near);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].triangles, 2 * 81) << "block (0, 0) only";
    EXPECT_EQ(Render(view, 1, "pLightDiffuseStyle", near).size(), 1u) << "the far layer is left out";
    EXPECT_EQ(Render(view, 1, "pLightDiffuseStyle").size(), 2u);
}

TEST_F(TerrainRenderTest, TheRunTimeGroundDrawsThroughTheSameWalksAndSkipsUntypedLayers)
{
    // 9 by 9 vertices make 64 cells, the number of opacity values given to layer 1, and two
    // triangles each make the 128 below.
    TerrainWriter::RunTime form = TerrainWriter::Heights(9, 9, {});
    form.layerTypes = {"", kBladedType};
    form.opacities = {std::vector<uint8_t>(64, 255)};
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    TerrainRT ground(nullptr);
    ASSERT_TRUE(ground.Load(reader, 13));
    // The render data is made from what Load has read, so it comes second, and the view is used
    // after both.
    ASSERT_TRUE(ground.LoadRenderData());
    TerrainRenderInterfaceRT& view = ground.GetRenderInterface();
    See(view, ground);
    const std::vector<Draw> solid = Render(view, 0);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].triangles, 128);
    EXPECT_EQ(Render(view, 1, "dLightDiffuseStyle").size(), 1u) << "layer 0 has no type";
    EXPECT_EQ(Render(view, 2, "dLightDiffuseStyle").size(), 1u);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

class TerrainDebugDrawingTest : public TerrainGroundFixture
{
};

TEST_F(TerrainDebugDrawingTest, TheBorderAndTheImpassableCellsAreDrawnInBatchesThatKeepShapesWhole)
{
    Terrain& ground = New(128);
    for (int x = 0; x < 3; ++x)
        ground.SetPassable(x, 7, 2);
    // Render is not used here, so the recording has to be switched on by hand.
    control->SetRecording(true);
    const struct
    {
        bool border;
        std::vector<int> primitives;
    } cases[] = {
        // 4 x 128 segments: a batch of 451 lines (902 vertices), the rest after.
        {true, {451, 61}},
        {false, {6}},
    };
    for (const auto& c : cases)
    {
        control->ClearCalls();
        {
            // The inner scope ends the drawer before the calls are read, so a batch sent at its
            // end is counted too.
            GraphicsPrimitiveDrawer drawer(*engine->GetGraphicsEngine()->GetCanvas());
            if (c.border)
                ground.RenderBorder(drawer);
            else
                ground.RenderImpassableAreas(drawer, Coords::Identity());
        }
        // The value counted is a draw's number of primitives, lines for the border and triangles
        // for the cells. The 512 border lines split into 451 and 61; three impassable cells of two
        // triangles fit in one batch of 6.
        std::vector<int> primitives;
        for (const NullDeviceCall& call : control->GetCalls("DrawIndexedPrimitives"))
            primitives.push_back(static_cast<int>(call.values[3]));
        EXPECT_EQ(primitives, c.primitives) << c.border;
    }
}

} // namespace
} // namespace GAME
