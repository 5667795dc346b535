// The map drawn by the OpenGL device with the demo data's map shaders under a
// virtual X server and read back: a region's red map image, a quarter of it
// still in fog; and the map again after the device was reset.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Main/Windows/UIDetailMap.h"
#include "Support/OpenGLEngineFixture.h"
#include "Writers/DdsWriter.h"
#include "Writers/MapFileWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

constexpr int kMapWindowWidth = 160;
constexpr int kMapWindowHeight = 128;

// A world of one region 64 units square (its box from (0, 0) to (64, 64)),
// whose map image is plain red; the map, 160 x 120 pixels at zoom 40, shows a
// unit a pixel, looking from the region's middle along +z. The small screen
// scales the map window's design units.
class DetailMapOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Detail map", kMapWindowWidth, kMapWindowHeight));
        if (IsSkipped())
            return;
        const std::string demo = DEMO_DATA_DIR;
        ASSERT_TRUE(std::filesystem::is_directory(demo)) << demo << " is built by the target demo-data";
        MapFileWriter writer(6);
        MapFileWriter::Region region;
        region.centre[0] = region.centre[2] = 32;
        region.halfExtents[0] = region.halfExtents[2] = 32;
        region.halfExtents[1] = 8;
        region.name = "levels/mapped.lvl";
        std::vector<uint8_t> red;
        for (int texel = 0; texel < 64 * 64; ++texel)
            red.insert(red.end(), {0, 0, 255, 255});
        const int image = writer.AddData(WriteDds(DdsFileFormat::Bgra8, 64, 64, {red}));
        writer.Regions({region}).Minimaps({{image}});
        WriteData("world.map", writer.Build());
        ASSERT_TRUE(StartOpenGL({{demo + "/Resources", true}}));
        ASSERT_TRUE(world.Load("world.map", false, false));
        mapped = world.GetRegion(0);
        ASSERT_NE(mapped, nullptr);
        engine->GetOptions()->SetFloat(Options::mapZoom, 40.0f);
    }

    void TearDown() override
    {
        world.Unload();
        OpenGLEngineFixture::TearDown();
    }

    // Both fog maps clear but for the quarter of x below 32 and z from 32 up:
    // the top right of the map, the camera's left being +x.
    void FogOneQuarter()
    {
        mapped->LoadFogOfWar();
        for (bool auxiliary : {false, true}) {
            FogOfWar* fog = mapped->GetFogOfWar(auxiliary);
            ASSERT_NE(fog, nullptr);
            ASSERT_EQ(fog->GetXSize(), 64);
            uint8_t* cells = fog->GetData();
            // Line 0 is the far (largest z) edge.
            for (int line = 0; line < 64; ++line)
                for (int column = 0; column < 64; ++column)
                    cells[line * 64 + column] = line < 32 && column < 32 ? 255 : 0;
        }
    }

    void Draw(UIDetailMap& map)
    {
        GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
        ASSERT_TRUE(canvas.BeginFrame());
        canvas.SetClearColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        map.Render(canvas, Vec2(), 1.0f);
        pixels.assign(static_cast<size_t>(kMapWindowWidth) * kMapWindowHeight, Pixel());
        ASSERT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kMapWindowWidth,
                                                                                    kMapWindowHeight));
        canvas.EndFrame();
    }

    const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y) * kMapWindowWidth + x]; }

    void ExpectFoggedQuarter()
    {
        // The image spans x 48..112 and y 28..92 of the map.
        for (const auto& [x, y] : {std::pair{64, 44}, std::pair{64, 76}, std::pair{96, 76}}) {
            SCOPED_TRACE(testing::Message() << "seen " << x << ", " << y);
            EXPECT_GT(At(x, y).red, 200);
            EXPECT_LT(At(x, y).green, 40);
        }
        EXPECT_LT(At(96, 44).red, 80) << "the fogged quarter is dark";
        EXPECT_LT(At(96, 44).green, 40);
        EXPECT_LT(At(20, 60).red, 40) << "the map's own black around the image";
        EXPECT_LT(At(20, 60).green, 40);
        EXPECT_GT(At(80, 124).green, 200) << "the screen below the map";
    }

    World world;
    Region* mapped = nullptr;
    std::vector<Pixel> pixels;
};

TEST_F(DetailMapOnOpenGLTest, TheMapImageIsDarkWhereItsRegionIsStillInFogAndComesBackAfterAReset)
{
    UIDetailMap map;
    // Design units of the 1024 x 768 screen: 160 x 120 pixels on this one.
    map.SetSize(1024.0f, 720.0f);
    map.SetPosition(0.0f, 0.0f);
    map.SetCameraFrame(mapped, Coords::LookAt(Vec3(32, 0, 32), Vec3(32, 0, 33), Vec3(0, 1, 0)));
    ASSERT_NO_FATAL_FAILURE(FogOneQuarter());
    ASSERT_NO_FATAL_FAILURE(Draw(map));
    ASSERT_NE(map.GetRenderTarget(), nullptr);
    ExpectFoggedQuarter();

    engine->PreDeviceReset();
    EXPECT_EQ(map.GetRenderTarget(), nullptr);
    engine->PostDeviceReset();
    ASSERT_NO_FATAL_FAILURE(FogOneQuarter());
    ASSERT_NO_FATAL_FAILURE(Draw(map));
    EXPECT_NE(map.GetRenderTarget(), nullptr);
    ExpectFoggedQuarter();
}

} // namespace
} // namespace GAME
