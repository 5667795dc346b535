// The terrain drawn for real on the OpenGL device with the demo data set's
// terrain and grass shaders; the pixels are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/TerrainGroundFixture.h"
#include "Support/TestSceneRenderer.h"
#include "Writers/ArzWriter.h"
#include "Writers/DdsWriter.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

constexpr int kSize = 64;
const std::string kDemo = DEMO_DATA_DIR;
// These keys name the database records and also serve as the grounds' layer types, so both uses
// must spell them alike.
const char* const kGreen = "records\\terrain\\green.dbr";
const char* const kRed = "records\\terrain\\red.dbr";

// A scene renderer that only carries the view: world-to-screen rows given by
// the test.
class ViewRenderer : public TestSceneRenderer
{
public:
    explicit ViewRenderer(const Mat4& view) : view(view) { SetFlags(RenderFlagTerrain | RenderFlagGrass); }
    const Mat4& GetWorldToScreenMatrix() const override { return view; }

private:
    Mat4 view;
};

// Runs the OpenGL engine on a tiny database of two terrain types with solid textures, while the
// shaders come from the demo data. A test builds a ground, hands its objects to the render
// interface, and then calls BeginFrame, Pass for each pass wanted, and EndFrame, which returns the
// pixels to probe.
class TerrainOnOpenGLTest : public OpenGLEngineFixture
{
protected:
    // The window comes first and StartOpenGL last, so that the database, textures and shader
    // source are in place when the engine starts.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Terrain", kSize, kSize));
        ASSERT_TRUE(std::filesystem::is_directory(kDemo)) << kDemo << " is built by the target demo-data";
        ArzWriter database;
        // Only the green type has blade fields. Its blades are white so that the grass test can
        // tell them from green ground.
        database.AddRecord(kGreen, ArzRecord(database)
                                       .Strings("Class", {"TerrainType"})
                                       .Strings("TextureFileName1", {"Terrain/green.dds"})
                                       .Strings("BladeTextureFileName", {"Terrain/white.dds"})
                                       .Ints("BladeVariations", {1})
                                       .Ints("MinimumBladeOpacity", {1})
                                       .Reals("BladeWidth", {0.3f})
                                       .GetBytes());
        database.AddRecord(kRed, ArzRecord(database)
                                     .Strings("Class", {"TerrainType"})
                                     .Strings("TextureFileName1", {"Terrain/red.dds"})
                                     .GetBytes());
        WriteData("database.arz", database.Build());
        WriteData("Terrain/green.dds", WriteSolidDds(4, 4, 0, 255, 0, 255, false));
        WriteData("Terrain/red.dds", WriteSolidDds(4, 4, 255, 0, 0, 255, false));
        WriteData("Terrain/white.dds", WriteSolidDds(4, 4, 255, 255, 255, 255, false));
        // The demo's shaders, from its archives.
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemo + "/Resources", nullptr, false, true, false));
        ASSERT_TRUE(StartOpenGL());
    }

    // Draws one pass the way a scene renderer would. The style asked for is first resolved by the
    // renderable, which may answer with another name, and the index is looked up under that
    // answer; RenderPass still gets the name asked for.
    void Pass(GraphicsRenderable& renderable, int pass, const char* style, const ViewRenderer& renderer)
    {
        RenderablePass record;
        record.renderable = &renderable;
        record.passIndex = pass;
        record.shader = renderable.GetShader2(pass, Name::Create(style));
        ASSERT_NE(record.shader, nullptr) << style;
        const Name drawn = renderable.GetShaderStyle(pass, Name::Create(style), RenderGenerationUnknown, nullptr);
        record.styleIndex = record.shader->FindStyleByName(drawn);
        ASSERT_GE(record.styleIndex, 0) << style;
        renderable.RenderPass(record, Name::Create(style), *engine->GetGraphicsEngine()->GetCanvas(), renderer);
    }

    void BeginFrame()
    {
        RenderDevice* device = engine->GetGraphicsEngine()->GetRenderDevice();
        ASSERT_TRUE(device->BeginFrame());
        // Black means that nothing was drawn at a pixel, which the tests rely on for openings and
        // stray blades.
        device->SetClearColor(Color(0, 0, 0, 1));
        device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    }

    std::vector<Pixel> EndFrame()
    {
        RenderDevice* device = engine->GetGraphicsEngine()->GetRenderDevice();
        std::vector<Pixel> pixels(kSize * kSize);
        // The pixels are read before the device ends the frame. EXPECT is used because ASSERT
        // can't stand in a function that returns a value.
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
        device->EndFrame();
        return pixels;
    }

    // Looking down on `units` x `units` of ground: x to the right, z up the
    // frame, nearer the higher the ground.
    static Mat4 TopDown(float units)
    {
        // Maps 0 to units onto -1 to 1. With 8 units s is 0.25, so x = 0 lands at -1 and x = 8 at
        // 1. Depth is 0.5 - 0.01 * height, so higher ground passes the depth test over lower.
        const float s = 2.0f / units;
        return Mat4(s, 0, 0, -1, 0, 0, s, -1, 0, -0.01f, 0, 0.5f, 0, 0, 0, 1);
    }
};

TEST_F(TerrainOnOpenGLTest, ARedLayerCoversTheGreenBaseWhereItIsOpaque)
{
    // 9 x 9 heights bound 8 x 8 cells, hence the 64 opacities below. There is one opacity map for
    // two layers, since the base needs none.
    TerrainWriter::RunTime form = TerrainWriter::Heights(9, 9, {});
    form.layerTypes = {kGreen, kRed};
    std::vector<uint8_t> top(64);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
            top[static_cast<std::size_t>(z * 8 + x)] = x < 4 ? 255 : 0;
    form.opacities = {top};
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    TerrainRT ground(nullptr);
    ASSERT_TRUE(ground.Load(reader, 13));
    ASSERT_TRUE(ground.LoadRenderData());
    std::vector<TerrainObject*> objects;
    ground.GetAllObjects(objects);
    ground.GetRenderInterface().Update(IntVec3(), Frustum(), objects);
    const ViewRenderer renderer(TopDown(8.0f));

    BeginFrame();
    Pass(ground.GetRenderInterface(), 0, "ambientLightStyle", renderer);
    Pass(ground.GetRenderInterface(), 1, "ambientLightStyle", renderer);
    const std::vector<Pixel> pixels = EndFrame();
    // A unit is 8 pixels wide here, so columns 8 and 56 are x = 1 and x = 7, each 3 units from the
    // border at x = 4, where the layers could blend. The bounds ask which colour shows, not how
    // bright it is.
    for (int y : {8, 32, 56})
    {
        const Pixel& left = pixels[static_cast<std::size_t>(y * kSize + 8)];
        const Pixel& right = pixels[static_cast<std::size_t>(y * kSize + 56)];
        EXPECT_GT(left.red, 40) << y;
        EXPECT_LT(left.green, 10) << y;
        EXPECT_GT(right.green, 40) << y;
        EXPECT_LT(right.red, 10) << y;
    }
}

TEST_F(TerrainOnOpenGLTest, GrassBladesRiseAboveTheGroundLine)
{
    TerrainWriter::RunTime form = TerrainWriter::Heights(9, 9, {});
    form.layerTypes = {kGreen};
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    TerrainRT ground(nullptr);
    ASSERT_TRUE(ground.Load(reader, 13));
    ASSERT_TRUE(ground.LoadRenderData());
    std::vector<TerrainObject*> objects;
    ground.GetAllObjects(objects);
    ground.GetRenderInterface().Update(IntVec3(), Frustum(), objects);
    // From the side: x to the right, height up the frame (the ground line a
    // quarter from the bottom), depth along z.
    const ViewRenderer renderer(Mat4(0.25f, 0, 0, -1, 0, 0.25f, 0, -0.5f, 0, 0, 0.01f, 0.5f, 0, 0, 0, 1));
    BeginFrame();
    // Pass 2 is drawn alone, so no ground surface gets into the count.
    Pass(ground.GetRenderInterface(), 2, "ambientLightStyle", renderer);
    const std::vector<Pixel> pixels = EndFrame();
    // Rows between the ground line (row 16 from the bottom) and the blades'
    // tops (1.5 units: 12 rows above it) hold blades; the rest stays black.
    int bladePixels = 0, stray = 0;
    // The view puts height 0 at -0.5, which is 16 of 64 rows up, and height 1.5 at -0.125, which
    // is 28 rows up.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Pixel& p = pixels[static_cast<std::size_t>(y * kSize + x)];
            // All three channels must be lit, as the blades are white.
            const bool lit = p.red > 20 && p.green > 20 && p.blue > 20;
            const int fromBottom = kSize - 1 - y;
            // Rows 15 and 29 count for neither side, which leaves a row of tolerance for rounding
            // at the blades' feet and tips.
            if (fromBottom >= 16 && fromBottom <= 28)
                bladePixels += lit ? 1 : 0;
            else if (fromBottom < 15 || fromBottom > 29)
                stray += lit ? 1 : 0;
        }
    // The band has 13 rows of 64 pixels, 832 in all, so this asks for some blades and not for
    // dense cover.
    EXPECT_GT(bladePixels, 50);
    EXPECT_EQ(stray, 0);
}

TEST_F(TerrainOnOpenGLTest, ACutOutUnderATileShowsTheBackgroundAndItsPlugsTheGround)
{
    Terrain ground(nullptr);
    ASSERT_TRUE(ground.New(32, 32));
    ASSERT_TRUE(ground.AddLayer(kGreen));
    ContourTile tile({ContourTile::Square(10, 10, 20, 20, 0.0f)});
    ground.AddTile(&tile);
    ground.Update(nullptr, 0, 0);
    std::vector<TerrainObject*> objects;
    // Taken after the tile is added and the ground updated, so that the list includes the plugs
    // made for the cut-out.
    ground.GetAllObjects(objects);
    ground.GetRenderInterface()->Update(IntVec3(), Frustum(), objects);
    const ViewRenderer renderer(TopDown(32.0f));

    BeginFrame();
    for (int pass : {0, 1})
    {
        Pass(*ground.GetRenderInterface(), pass, "ambientLightStyle", renderer);
        // Plugs are renderables of their own, found among the objects by run-time type. Each is
        // drawn in the same pass as the ground before the next pass begins.
        for (TerrainObject* object : objects)
            if (object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()))
                Pass(*static_cast<TerrainPlug*>(object), pass, "ambientLightStyle", renderer);
    }
    const std::vector<Pixel> pixels = EndFrame();
    // Two pixels a unit; rows are counted from the top, z grows upward.
    const auto at = [&](float x, float z) {
        // For example, (15, 15) gives column 30 and row 63 - 30 = 33.
        const int column = static_cast<int>(x * 2.0f), row = kSize - 1 - static_cast<int>(z * 2.0f);
        return pixels[static_cast<std::size_t>(row * kSize + column)];
    };
    EXPECT_LT(at(15.0f, 15.0f).green, 10) << "the opening under the tile";
    EXPECT_LT(at(11.0f, 18.0f).green, 10);
    // x = 9.6 falls in column 19, the last before the tile's edge at x = 10 (column 20); x = 20.4
    // below falls in column 40, the first past its edge at x = 20.
    EXPECT_GT(at(9.6f, 15.0f).green, 40) << "the plug ring";
    EXPECT_GT(at(20.4f, 12.0f).green, 40) << "the plug ring";
    EXPECT_GT(at(5.0f, 5.0f).green, 40) << "the ground";
    // The tile is declared after the ground and so is destroyed before it; removing it here keeps
    // the ground from holding a pointer to a dead tile.
    ground.RemoveTile(&tile);
}

} // namespace
} // namespace GAME
