// Particle effects drawn with the demo data set's particle shaders by the
// normal renderer on the OpenGL device under a virtual X server, the pixels
// read back: still particles straight in front of the camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/Effect.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "DemoOpenGLFixture.h"
#include "Support/FakeClock.h"
#include "Support/WorldRegions.h"
#include "Support/XvfbDisplay.h"
#include "Writers/DdsWriter.h"
#include "Writers/EffectFileWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

constexpr int kSize = 64;

// Plays effects on a fake clock, so births and ages depend on the milliseconds a test steps and
// not on the speed of the machine. A test calls Play to write and place an effect, Step to age it
// and Draw to refresh the pixels, then reads Centre, where the emitter stands, or Corner, which
// should stay black.
class DemoParticlesTest : public DemoOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartOnDemo("Demo particles", kSize, kSize));
        region = AddLoadedRegion(world, "levels/fx.lvl", IntVec3(), ABBox(Vec3(), Vec3(64, 32, 64)));
        ASSERT_NE(region, nullptr);
        World::SetCurrent(&world);
        camera.SetCoords(Coords::LookAt(Vec3(0, 0, -5), Vec3(0, 0, 0), Vec3(0, 1, 0)));
        // The fake clock is made before the time system is reset and initialized, so that game
        // time starts from it.
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        // A fixed seed gives each run the same random numbers.
        SeedRand15(1);
    }

    void TearDown() override
    {
        DemoOpenGLFixture::TearDown();
        // Released last, so the clock is still in place while the base class destroys the objects
        // and the engine.
        clock.reset();
    }

    // An effect of one still emitter at the centre whose particles are white
    // times `brightness`, `perTenth` of them born in a tenth of a second.
    static EffectEmitter Still(float brightness, float perTenth)
    {
        EffectEmitter still = DefaultEffectEmitter("still");
        still.integers[0] = 9; // from the centre
        // The same value in all three colour curves keeps the particle grey to white.
        for (int curve : {1, 2, 3})
            still.curves[static_cast<std::size_t>(curve)] = FlatEffectCurve(brightness, 1.0f);
        still.curves[0] = FlatEffectCurve(1.0f, 1.0f);
        still.curves[5] = FlatEffectCurve(0.5f, 0.5f);
        // This curve holds births per second: a perTenth of 1 becomes 10 and 2 becomes 20, so a
        // step of 100 ms bears one or two particles.
        still.curves[6] = FlatEffectCurve(perTenth * 10.0f, 200.0f);
        still.curves[7] = FlatEffectCurve(0.0f, 10.0f);
        return still;
    }

    EffectEntity* Play(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        // The effect file must exist in the test's data folder before the entity loads it by the
        // same name.
        WriteData(file, bytes);
        auto* entity = DynamicCast<EffectEntity>(ObjectManager::Get()->CreateObjectFromClassName("EffectEntity"));
        EXPECT_NE(entity, nullptr);
        entity->Load(file);
        entity->AddToWorld(WorldCoords(region, Coords::FromOrigin(Vec3())), false);
        // Placing it updated it once; only a drawn emitter simulates again.
        Draw();
        return entity;
    }

    void Step(EffectEntity& entity, int ms)
    {
        // The clock, the game time and the entity all move by the same ms, the clock first,
        // because UpdateTime reads it.
        clock->Advance(ms);
        UpdateTime();
        entity.Update(ms);
    }

    // Draws a frame over black and keeps its pixels.
    void Draw()
    {
        GraphicsNormalRenderer renderer;
        renderer.SetViewer(region, camera, viewport, camera.GetFrustum(viewport));
        renderer.SetBackgroundColor(Color(0, 0, 0, 1));
        renderer.BuildScene(true);
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        ASSERT_TRUE(canvas.BeginFrame());
        renderer.Render(canvas, false, false);
        pixels.assign(kSize * kSize, Pixel());
        // Read before EndFrame, while the frame just drawn is still the current one.
        ASSERT_TRUE(graphics->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kSize, kSize));
        canvas.EndFrame();
    }

    // The pixel at (32, 32), index 32 * 64 + 32 = 2080.
    const Pixel& Centre() const { return pixels[static_cast<std::size_t>(kSize / 2 * kSize + kSize / 2)]; }
    const Pixel& Corner() const { return pixels[0]; }

    Region* region = nullptr;
    std::unique_ptr<FakeClock> clock;
    std::vector<Pixel> pixels;
};

TEST_F(DemoParticlesTest, AdditiveParticlesBrightenWhatLiesBehindAndAddUp)
{
    std::vector<int> centres;
    // One particle, then two at the same spot. The count goes into the file name, so each run has
    // an effect file of its own.
    for (float perTenth : {1.0f, 2.0f})
    {
        EffectEntity* entity = Play("Effects/Test/still" + std::to_string(static_cast<int>(perTenth)) + ".pfx",
                                    WriteEffectFile({Still(0.25f, perTenth)}));
        Step(*entity, 100);
        ASSERT_NE(entity->GetEffect(), nullptr);
        ASSERT_EQ(entity->GetRegion(), region);
        ASSERT_EQ(entity->GetEffect()->GetNumEmitters(), 1);
        // Checked before the pixels, so a wrong number of births is not mistaken for a blending
        // error.
        ASSERT_EQ(entity->GetEffect()->GetNumParticles(), static_cast<int>(perTenth));
        ASSERT_NO_FATAL_FAILURE(Draw());
        centres.push_back(Centre().red);
        EXPECT_EQ(Corner().red, 0) << "nothing away from the particle";
        // The first effect must be gone, pending destruction included, or its particle would add
        // to the light of the second run.
        world.RemoveEntity(entity);
        ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
    SCOPED_TRACE(testing::PrintToString(centres));
    // A brightness of 0.25 is about 64 of 255, hence 50 to 80. Two particles that add up give
    // about 128, whereas particles that merely cover each other would stay near 64.
    EXPECT_GT(centres[0], 50);
    EXPECT_LT(centres[0], 80);
    EXPECT_NEAR(centres[1], 2 * centres[0], 4);
}

TEST_F(DemoParticlesTest, AFourFrameTextureShowsTheFrameOfTheParticlesAge)
{
    std::vector<std::vector<uint8_t>> frames;
    // Each frame has a colour of its own, so the centre pixel tells which one is shown; white, the
    // fourth, should not appear at the ages tested.
    for (const uint8_t* rgb : {(const uint8_t[]){255, 0, 0}, (const uint8_t[]){0, 255, 0},
                               (const uint8_t[]){0, 0, 255}, (const uint8_t[]){255, 255, 255}})
        frames.push_back(WriteSolidDds(8, 8, rgb[0], rgb[1], rgb[2], 255, false));
    WriteData("Effects/Test/four.tex", WriteTex(15, frames));
    EffectEmitter aging = Still(1.0f, 1.0f);
    aging.strings[0] = "Effects/Test/four.tex";
    aging.floats[0] = 4.0f; // one frame a second of life
    EffectEntity* entity = Play("Effects/Test/aging.pfx", WriteEffectFile({aging}));
    Step(*entity, 100);
    // One particle has been born by now. Later ones would be younger and show an earlier frame
    // over it.
    entity->StopEmitting();
    struct Case
    {
        int ms;
        int red, green, blue;
    };
    // Ages 0.1, then 1.2 and 2.5 (each draw lets the next update catch up).
    const Case cases[] = {{0, 255, 0, 0}, {1100, 0, 255, 0}, {1300, 0, 0, 255}};
    // The whole seconds of age choose the frame: 0.1 gives frame 0 (red), 1.2 frame 1 (green) and
    // 2.5 frame 2 (blue). The first case has no step, as the particle already has its age.
    for (const Case& c : cases)
    {
        if (c.ms > 0)
            Step(*entity, c.ms);
        ASSERT_NO_FATAL_FAILURE(Draw());
        EXPECT_EQ(Centre().red, c.red) << c.ms;
        EXPECT_EQ(Centre().green, c.green) << c.ms;
        EXPECT_EQ(Centre().blue, c.blue) << c.ms;
    }
}

} // namespace
} // namespace GAME
