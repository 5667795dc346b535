/*
 * Drives GraphicsEngine on a headless null device and checks device creation, its reaction to
 * options, card generations, device resets, frames and shared resources. Tests script the device
 * through its NullDeviceControl, for example with failing surfaces or another card, then call the
 * engine and read the recorded calls or its state. One fixture makes a bare graphics engine so
 * that creation can be followed step by step; the other uses the one inside a fully initialised
 * engine. Scripted behaviour lasts in the control until it is reset, so both fixtures reset it
 * before and after a test. The death tests use no fixture and let a child process end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsEngineBudget.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/ResetObject.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/RecordingCalls.h"
#include "Support/ScopedEnvironment.h"
#include "Support/WorldRegions.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Levels/Level.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

class LevelTestPeer
{
public:
    // The level owns the terrain afterwards, so a test that still wants to read it has to keep a
    // raw pointer before handing it over.
    static void SetTerrain(Level& level, std::unique_ptr<TerrainBase> terrain) { level.terrain = std::move(terrain); }
};

namespace {

int gSleeps = 0;
// Stands in for the real wait between creation rounds and returns at once, so a test with a
// hundred rounds takes no time. The count is a global because the hook is a plain function pointer
// and carries no object.
void CountSleep(unsigned /*milliseconds*/) { ++gSleeps; }

// Keeps every default except the device name, so the width and height are those a normal start
// would ask for.
GraphicsEngineSettings Headless()
{
    GraphicsEngineSettings settings;
    settings.deviceName = "Null";
    return settings;
}

// A graphics engine of its own beside an engine that is not initialised, so
// creation can be driven step by step with the engine's options.
class GraphicsEngineCreation : public EngineFixture
{
protected:
    // The control is reset before the test scripts it, so failures or card data left by an earlier
    // test cannot leak in. The sleep hook must be in place before the first CreateDevice, which
    // may wait.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        gSleeps = 0;
        GraphicsEngine::SetSleepFunction(&CountSleep);
    }
    // The graphics engine is destroyed first, while the engine beside it, the hook and the device
    // still exist. The control is reset after that, which also drops whatever the destruction
    // recorded.
    void TearDown() override
    {
        graphics.reset();
        GraphicsEngine::SetSleepFunction(nullptr);
        control->Reset();
        EngineFixture::TearDown();
    }

    size_t Count(const char* call) const { return control->GetCalls(call).size(); }

    NullDeviceControl* control = nullptr;
    // Constructed together with the fixture, before SetUp runs, and still without a device; each
    // test makes that itself with CreateDevice.
    std::unique_ptr<GraphicsEngine> graphics = std::make_unique<GraphicsEngine>();
};

// Tells two failures apart: a device module that is not found, and one that is found but refuses
// to initialise. The refusal stays scripted for the last call too, so Initialize has to pass the
// failed creation on.
TEST_F(GraphicsEngineCreation, DeviceDefaultIsOpenGLAndMissingModulesFail)
{
    EXPECT_EQ(GraphicsEngineSettings().deviceName, "OpenGL");
    GraphicsEngineSettings missing = Headless();
    missing.deviceName = "NoSuchDevice";
    EXPECT_FALSE(graphics->CreateDevice(nullptr, missing));
    control->SetInitializeResult(false);
    EXPECT_FALSE(graphics->CreateDevice(nullptr, Headless()));
    EXPECT_FALSE(graphics->Initialize(nullptr, Headless(), nullptr));
}

// Both options are set away from their defaults first, so the test can tell that they were
// overwritten: brightness returns from 0.9 to 0.5, and the surface is 1024 by 768 instead of the
// 640 by 480 that was set.
TEST_F(GraphicsEngineCreation, ZeroSizeWritesAndSavesTheDefaultOptionsFirst)
{
    Options* options = engine->GetOptions();
    options->SetFloat(Options::brightness, 0.9f);
    options->SetInt2(Options::resolution, Options::Int2{640, 480});
    GraphicsEngineSettings settings = Headless();
    // A width of zero alone asks for the defaults; the height keeps its default value.
    settings.width = 0;
    ASSERT_TRUE(graphics->CreateDevice(nullptr, settings));
    EXPECT_EQ(options->GetFloat(Options::brightness), 0.5f);
    EXPECT_TRUE(std::filesystem::exists(engine->GetNormalSettingsPath()));
    const std::vector<NullDeviceCall> surfaces = control->GetCalls("CreatePrimarySurface");
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].values[0], 1024);
    EXPECT_EQ(surfaces[0].values[1], 768);
    EXPECT_EQ(gSleeps, 0);
}

// A round has two attempts. With just the first surface failing, the second succeeds within the
// same round, so there is no sleep and no second Initialize, but the default settings have been
// written to disk.
TEST_F(GraphicsEngineCreation, SecondAttemptOfARoundSavesTheDefaults)
{
    control->FailPrimarySurfaces(1);
    ASSERT_TRUE(graphics->CreateDevice(nullptr, Headless()));
    EXPECT_EQ(Count("CreatePrimarySurface"), 2u);
    EXPECT_EQ(Count("Initialize"), 1u);
    EXPECT_EQ(gSleeps, 0);
    EXPECT_TRUE(std::filesystem::exists(engine->GetNormalSettingsPath()));
}

TEST_F(GraphicsEngineCreation, GivesUpAfterAHundredRounds)
{
    // A count of −1 makes every surface fail. A hundred rounds of two attempts give 200 surfaces,
    // with one sleep per round. The settings file stays absent, since no second attempt succeeded.
    control->FailPrimarySurfaces(-1);
    EXPECT_FALSE(graphics->CreateDevice(nullptr, Headless()));
    EXPECT_EQ(Count("CreatePrimarySurface"), 200u);
    EXPECT_EQ(gSleeps, 100);
    // The first call, then one after every failed round.
    EXPECT_EQ(Count("Initialize"), 101u);
    EXPECT_FALSE(std::filesystem::exists(engine->GetNormalSettingsPath()));
}

// An unknown generation normally ends the program, as the death test below shows; with the option
// set, creation goes on with the same card.
TEST_F(GraphicsEngineCreation, CompatibilityCheckCanBeSkipped)
{
    control->SetGenerationId(RenderGenerationUnknown);
    engine->GetOptions()->SetBool(Options::skipCompatibilityChecks, true);
    EXPECT_TRUE(graphics->CreateDevice(nullptr, Headless()));
}

// Compare the rows with the first one. More memory raises the texture quality (512 MiB gives 2),
// while less lowers shadows and then textures: 128 MiB gives shadow 1, 64 MiB gives 0 for both.
// The device ids 1038 and 2095 override what the same generation and memory would get, so the
// model has to be applied after them.
TEST_F(GraphicsEngineCreation, CardDefaultsFollowGenerationMemoryAndModel)
{
    struct Case
    {
        RenderGenerationId generation;
        unsigned megabytes;
        int deviceId;
        int detail, reflection, texture, shadow;
        bool shadows, detailObjects, advancedEffects;
    };
    const Case cases[] = {
        {RenderGenerationGeForce6, 256, 0, 2, 2, 1, 2, true, true, true},
        {RenderGenerationGeForce6, 512, 0, 2, 2, 2, 2, true, true, true},
        {RenderGenerationGeForce6, 128, 0, 2, 2, 1, 1, true, true, true},
        {RenderGenerationGeForce6, 64, 0, 2, 2, 0, 0, true, true, true},
        {RenderGenerationGeForce3, 256, 0, 0, 0, 0, 0, false, false, false},
        {RenderGenerationR200, 256, 0, 0, 0, 0, 0, true, false, false},
        {RenderGenerationGeForce4, 256, 0, 0, 0, 1, 0, true, false, false},
        {RenderGenerationRadeon9000, 256, 0, 1, 1, 1, 1, true, false, true},
        {RenderGenerationGeForce6, 256, 1038, 0, 0, 0, 0, false, true, true},
        {RenderGenerationGeForce6, 256, 2095, 1, 1, 1, 1, true, true, true},
    };
    // One device serves all rows: the loop changes only what the card reports, and
    // SetOptionsToDefaults has to ask again on each call instead of using values kept from
    // creation.
    ASSERT_TRUE(graphics->CreateDevice(nullptr, Headless()));
    Options* options = engine->GetOptions();
    for (const Case& c : cases)
    {
        control->SetGenerationId(c.generation);
        control->SetTotalVideoMemory(c.megabytes * 1024 * 1024);
        control->SetDeviceId(c.deviceId);
        // Moved off its default in each pass, so that the 0.5 checked below proves a fresh write
        // and not a leftover.
        options->SetFloat(Options::gamma, 0.1f);
        graphics->SetOptionsToDefaults(options);
        const std::string label = std::to_string(c.generation) + "/" + std::to_string(c.megabytes) + "/" +
                                  std::to_string(c.deviceId);
        EXPECT_EQ(options->GetQuality(Options::detailLevel), c.detail) << label;
        EXPECT_EQ(options->GetQuality(Options::reflectionQuality), c.reflection) << label;
        EXPECT_EQ(options->GetQuality(Options::textureQuality), c.texture) << label;
        EXPECT_EQ(options->GetQuality(Options::shadowQuality), c.shadow) << label;
        EXPECT_EQ(options->GetBool(Options::shadows), c.shadows) << label;
        EXPECT_EQ(options->GetBool(Options::detailObjects), c.detailObjects) << label;
        EXPECT_EQ(options->GetBool(Options::advancedEffects), c.advancedEffects) << label;
        EXPECT_EQ(options->GetFloat(Options::gamma), 0.5f);
        EXPECT_TRUE(options->GetBool(Options::fullscreen));
        EXPECT_EQ(options->GetInt2(Options::resolution), (Options::Int2{1024, 768}));
    }
}

// The threadsafe style runs the test again from its start in a child process, so the control is
// scripted there as well before the engine is made. The parent then checks the exit code and that
// the error output contains the tag.
TEST(GraphicsEngineDeathTest, UnsupportedCardEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnvironment headless("SDL_VIDEODRIVER", "dummy");
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    for (const bool tooLittleMemory : {false, true})
    {
        control->Reset();
        // The value is one byte short of 57 MiB, and the generation stays acceptable, so memory
        // alone must end the program. In the other pass the generation alone does.
        if (tooLittleMemory)
            control->SetTotalVideoMemory(0x38FFFFF);
        else
            control->SetGenerationId(RenderGenerationUnknown);
        // If CreateDevice returned, the child would leave with code 0 and the expectation of 255
        // would fail. _Exit skips the destructors, which could otherwise end the child in some
        // other way.
        EXPECT_EXIT(
            {
                GraphicsEngine graphics;
                graphics.CreateDevice(nullptr, Headless());
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(255), "tagInstallerText35");
    }
    control->Reset();
}

// Goes through Engine::Initialize, where a failed device ends the program with a message, while
// CreateDevice by itself only returns false for the same missing module. The global engine pointer
// is set in the child process, so other tests never see it.
TEST(GraphicsEngineDeathTest, EngineEndsWhenTheDeviceCannotBeMade)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnvironment headless("SDL_VIDEODRIVER", "dummy");
    EXPECT_EXIT(
        {
            Engine engine;
            gEngine = &engine;
            FileSystem files;
            GraphicsEngineSettings settings;
            settings.deviceName = "NoSuchDevice";
            engine.Initialize(nullptr, settings, false, false, &files, "install");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "tagMenuError33");
}

// The engine's own graphics engine on the headless device.
class GraphicsEngineRunning : public InitializedEngineFixture
{
protected:
    // The control is reset before the base class starts the engine, because that start already
    // creates the device and would run into leftover failures. The calls are cleared afterwards,
    // so counts begin with the test body.
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        options = engine->GetOptions();
        control->ClearCalls();
    }
    // The engine shuts down first, still using the device, and the control is reset once nothing
    // records into it any more.
    void TearDown() override
    {
        InitializedEngineFixture::TearDown();
        control->Reset();
    }

    NullDeviceControl* control = nullptr;
    // Borrowed from the engine, as are the options, and valid only until TearDown has run; neither
    // may be deleted here.
    GraphicsEngine* graphics = nullptr;
    Options* options = nullptr;
};

// Two options change before a single Update, which has to gather them into one reset. The second
// Update finds the settings equal to the options and must leave the device alone, or it would be
// reset on every frame.
TEST_F(GraphicsEngineRunning, ChangedOptionResetsTheDeviceOnce)
{
    options->SetBool(Options::tripleBuffer, true);
    options->SetBool(Options::advancedEffects, false);
    graphics->Update(true);
    std::vector<NullDeviceCall> resets = control->GetCalls("ResetDevice");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(graphics->GetSettings().flags & RenderDeviceTripleBuffering, RenderDeviceTripleBuffering);
    EXPECT_EQ(graphics->GetSettings().flags & RenderDeviceAdvancedEffects, 0u);
    graphics->Update(true);
    EXPECT_EQ(control->GetCalls("ResetDevice").size(), 1u);

    // Size stays the device's whatever the resolution option says.
    options->SetInt2(Options::resolution, Options::Int2{640, 480});
    graphics->Update(true);
    EXPECT_EQ(control->GetCalls("ResetDevice").size(), 1u);
    EXPECT_EQ(graphics->GetWidth(), 1024);
}

// Brightness and contrast map from 0–1 to 0.25–0.75, as 0.25 + 0.5 × value, and gamma to
// 0.25–1.75, as 0.25 + 1.5 × value, so the middle setting 0.5 gives 0.5, 0.5 and 1.0. Brightness
// outside the range is limited first: 2.0 counts as 1 and −1.0 as 0.
TEST_F(GraphicsEngineRunning, GammaOptionsAreMappedAndLimited)
{
    struct Case
    {
        float brightness, contrast, gamma;
        double deviceBrightness, deviceContrast, deviceGamma;
    };
    const Case cases[] = {
        {2.0f, 0.5f, 0.0f, 0.75, 0.5, 0.25},
        {-1.0f, 1.0f, 1.0f, 0.25, 0.75, 1.75},
        {0.5f, 0.0f, 0.5f, 0.5, 0.25, 1.0},
    };
    for (const Case& c : cases)
    {
        options->SetFloat(Options::brightness, c.brightness);
        options->SetFloat(Options::contrast, c.contrast);
        options->SetFloat(Options::gamma, c.gamma);
        control->ClearCalls();
        graphics->UpdateFromOptions();
        const std::vector<NullDeviceCall> gamma = control->GetCalls("SetGamma");
        ASSERT_EQ(gamma.size(), 1u);
        EXPECT_DOUBLE_EQ(gamma[0].values[0], c.deviceBrightness);
        EXPECT_DOUBLE_EQ(gamma[0].values[1], c.deviceContrast);
        EXPECT_DOUBLE_EQ(gamma[0].values[2], c.deviceGamma);
    }
}

// The detail level can only lower the generation, never raise it: a GeForce4 stays a GeForce4 at
// medium. The Radeon9000 goes down to R200 and not to a GeForce, and R200 has no lower step, so it
// keeps its generation even at low.
TEST_F(GraphicsEngineRunning, GenerationFollowsTheDetailLevel)
{
    struct Case
    {
        RenderGenerationId card;
        Options::Quality detail;
        RenderGenerationId used;
    };
    const Case cases[] = {
        {RenderGenerationGeForce6, Options::QualityHigh, RenderGenerationGeForce6},
        {RenderGenerationGeForce6, Options::QualityMedium, RenderGenerationGeForce4},
        {RenderGenerationGeForce6, Options::QualityLow, RenderGenerationGeForce3},
        {RenderGenerationGeForce5, Options::QualityMedium, RenderGenerationGeForce4},
        {RenderGenerationGeForce4, Options::QualityMedium, RenderGenerationGeForce4},
        {RenderGenerationGeForce4, Options::QualityLow, RenderGenerationGeForce3},
        {RenderGenerationRadeon9000, Options::QualityMedium, RenderGenerationR200},
        {RenderGenerationRadeon9000, Options::QualityLow, RenderGenerationR200},
        {RenderGenerationR200, Options::QualityLow, RenderGenerationR200},
    };
    for (const Case& c : cases)
    {
        // The card has to be set before UpdateFromOptions, which works out the generation in use
        // from the card and the detail level together.
        control->SetGenerationId(c.card);
        options->SetQuality(Options::detailLevel, c.detail);
        graphics->UpdateFromOptions();
        EXPECT_EQ(graphics->GetGenerationId(), c.used) << c.card << " at " << c.detail;
        EXPECT_EQ(graphics->UseLowQualityLighting(), c.detail == Options::QualityLow);
    }

    // A new generation restores the canvas's default state; the same one
    // does nothing.
    control->ClearCalls();
    // The loop ends with R200 in use, so this is a real change. The depth test call serves as the
    // sign that the default state was set again.
    graphics->SetGeneration("GeForce5");
    EXPECT_EQ(graphics->GetGenerationId(), RenderGenerationGeForce5);
    EXPECT_EQ(graphics->GetPixelShaderVersion(), 5);
    EXPECT_FALSE(control->GetCalls("SetDepthTestFunction").empty());
    control->ClearCalls();
    graphics->SetGeneration(RenderGenerationGeForce5);
    EXPECT_TRUE(control->GetCalls("SetDepthTestFunction").empty());
}

// A ground that notes, each time it is asked to rebuild for a new generation,
// whether a shader and a texture loaded before were then still loaded.
class GenerationWatchingGround : public Terrain
{
public:
    // The resources are only watched, not owned; the test must keep them loaded for as long as the
    // level may call back.
    GenerationWatchingGround(const Resource* shader, const Resource* texture)
        : Terrain(nullptr), shader(shader), texture(texture)
    {
    }
    // Reports success without reading anything, as the test needs no ground data.
    bool Load(BinaryReader&, int) override { return true; }
    // Takes the state at the very moment of the call, because the order of the reloads cannot be
    // seen any more once SetGeneration has returned.
    void ReloadGenerationDependentData() override
    {
        seen.push_back({shader->GetIsNotUnloaded(), texture->GetIsNotUnloaded()});
    }

    struct Seen
    {
        bool shaderLoaded;
        bool textureLoaded;
    };
    std::vector<Seen> seen;

private:
    const Resource* shader;
    const Resource* texture;
};

// The order matters to a ground that rebuilds from shaders and textures: shaders are dropped
// first, then the world rebuilds, then textures are dropped. Moving the rebuild to either end
// would change one of the two recorded flags.
TEST_F(GraphicsEngineRunning, NewGenerationRebuildsTheWorldBetweenShaderAndTextureReloads)
{
    GraphicsShader2* shader = graphics->LoadShader2("Shaders/Some.ssh");
    const GraphicsTexture* texture = graphics->LoadTexture("Textures/Some.tex");
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(texture, nullptr);
    // Both must really be loaded first. A resource that never was would report the same as one
    // dropped for a reload, and the flags would prove nothing.
    shader->EnsureAvailable();
    texture->EnsureAvailable();
    ASSERT_TRUE(shader->GetIsNotUnloaded());
    ASSERT_TRUE(texture->GetIsNotUnloaded());

    Region* region = AddLoadedRegion(*engine->GetWorld(), "Levels/Ground.lvl", IntVec3(), ABBox(Vec3(), Vec3(8, 8, 8)));
    Level* level = region->GetLevel(false);
    ASSERT_NE(level, nullptr);
    auto owned = std::make_unique<GenerationWatchingGround>(shader, texture);
    // Taken before ownership moves into the level, and valid while the world keeps that level.
    GenerationWatchingGround* ground = owned.get();
    LevelTestPeer::SetTerrain(*level, std::move(owned));

    // Picks whichever of the two is not in use, because setting the current generation does
    // nothing and the ground would not be asked.
    const RenderGenerationId other =
        graphics->GetGenerationId() == RenderGenerationGeForce5 ? RenderGenerationGeForce4 : RenderGenerationGeForce5;
    graphics->SetGeneration(other);
    // Shaders were already reloaded, textures not yet.
    ASSERT_EQ(ground->seen.size(), 1u);
    EXPECT_FALSE(ground->seen[0].shaderLoaded);
    EXPECT_TRUE(ground->seen[0].textureLoaded);
    EXPECT_FALSE(texture->GetIsNotUnloaded());

    graphics->SetGeneration(other);
    EXPECT_EQ(ground->seen.size(), 1u);

    graphics->UnloadShader2(shader);
    graphics->UnloadTexture(texture);
}

// The most specific folder decides: Hades has 2 at medium while its neighbour under Monster has 1.
// Low adds one to the medium value, 2 to 3 for Hades and 0 to 1 for Interface. Case and the kind
// of slash in a path make no difference.
TEST_F(GraphicsEngineRunning, TextureReductionByFolderAndQuality)
{
    struct Case
    {
        const char* file;
        Options::Quality quality;
        int reduction;
    };
    const Case cases[] = {
        {"ZIrad\\Creatures\\Monster\\Hades\\Hades.tex", Options::QualityMedium, 2},
        {"ZIrad\\Creatures\\Monster\\Hades\\Hades.tex", Options::QualityHigh, 0},
        {"ZIrad\\Creatures\\Monster\\Hades\\Hades.tex", Options::QualityLow, 3},
        {"zirad/creatures/monster/hades/Hades.tex", Options::QualityMedium, 2},
        {"ZIrad\\Creatures\\Monster\\Other\\Other.tex", Options::QualityMedium, 1},
        {"TerrainTextures\\Grass.tex", Options::QualityLow, 1},
        {"Interface\\Button.tex", Options::QualityMedium, 0},
        {"Interface\\Button.tex", Options::QualityLow, 1},
    };
    for (const Case& c : cases)
    {
        options->SetQuality(Options::textureQuality, c.quality);
        graphics->UpdateFromOptions();
        EXPECT_EQ(graphics->GetTextureReduction(c.file), c.reduction) << c.file << " at " << c.quality;
    }
    // The last row left the quality at low, where results are one higher, so medium is restored
    // before the folder values are checked as given. Setting a folder that already has a reduction
    // replaces it: Hades goes from 2 to 1.
    options->SetQuality(Options::textureQuality, Options::QualityMedium);
    graphics->UpdateFromOptions();
    graphics->SetDirectoryTextureReduction("Interface", 3);
    graphics->SetDirectoryTextureReduction("ZIrad\\Creatures\\Monster\\Hades", 1);
    EXPECT_EQ(graphics->GetTextureReduction("interface/Button.tex"), 3);
    EXPECT_EQ(graphics->GetTextureReduction("ZIrad\\Creatures\\Monster\\Hades\\Hades.tex"), 1);
}

// The ages do not run in one direction. Below 24 MiB they grow with the free memory, 2 at none and
// 26 at 10 MiB; from 24 MiB the age is 400, and from 64 MiB on it is 0. The cases at exactly 24
// and 64 pin down that each limit belongs to the upper range.
TEST_F(GraphicsEngineRunning, BudgetAgeShrinksWithFreeVideoMemory)
{
    const unsigned MiB = 1024 * 1024;
    struct Case
    {
        unsigned free;
        unsigned age;
    };
    for (const Case c : {Case{10 * MiB, 26}, Case{30 * MiB, 400}, Case{70 * MiB, 0}, Case{24 * MiB, 400},
                         Case{0, 2}, Case{64 * MiB, 0}})
        EXPECT_EQ(GraphicsEngineBudget::GetAge(c.free), c.age) << c.free / MiB;
}

// The checker has squares of 8 pixels, blue where x / 8 + y / 8 is even and yellow where it is
// odd. The probes sit on both sides of the edges: (7, 8) gives 0 + 1 and is yellow, (63, 63) gives
// 7 + 7 and is blue.
TEST_F(GraphicsEngineRunning, DefaultTexturesHoldTheirPatterns)
{
    struct Probe
    {
        int x, y;
        uint8_t red, green, blue;
    };
    RenderTexture* checker = const_cast<RenderTexture*>(graphics->GetDefaultTexture());
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->GetWidth(), 64);
    int pitch = 0;
    const auto* texels = static_cast<const uint8_t*>(checker->Lock(pitch));
    ASSERT_NE(texels, nullptr);
    for (const Probe p : {Probe{0, 0, 0, 0, 255}, Probe{8, 0, 255, 255, 0}, Probe{7, 8, 255, 255, 0},
                          Probe{8, 8, 0, 0, 255}, Probe{63, 63, 0, 0, 255}})
    {
        // Rows are pitch bytes apart, which Lock reports and which need not equal the width times
        // 4; the four bytes of a texel are red, green, blue and alpha.
        const uint8_t* texel = texels + p.y * pitch + p.x * 4;
        EXPECT_EQ(texel[0], p.red) << p.x << "," << p.y;
        EXPECT_EQ(texel[1], p.green) << p.x << "," << p.y;
        EXPECT_EQ(texel[2], p.blue) << p.x << "," << p.y;
        EXPECT_EQ(texel[3], 255);
    }
    checker->Unlock();

    RenderTexture* empty = const_cast<RenderTexture*>(graphics->GetEmptyTexture());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWidth(), 16);
    texels = static_cast<const uint8_t*>(empty->Lock(pitch));
    ASSERT_NE(texels, nullptr);
    // All 16 × 16 × 4 = 1024 bytes are 128, so the empty texture is half transparent grey, not
    // opaque.
    EXPECT_EQ(std::vector<uint8_t>(texels, texels + 16 * 16 * 4), std::vector<uint8_t>(16 * 16 * 4, 128));
    empty->Unlock();

    ASSERT_NE(graphics->GetBasicVertexDeclaration(), nullptr);
    EXPECT_EQ(graphics->GetBasicVertexDeclaration()->GetVertexSize(), 36);
    EXPECT_EQ(graphics->GetOverlayShader(), graphics->LoadShader2("Shaders/Overlay.ssh"));
    // Gives back the reference taken by the LoadShader2 call in the line before; the engine's own
    // stays.
    graphics->UnloadShader2(graphics->GetOverlayShader());
}

// Notes what the fences are doing when the engine calls it around a reset.
class FenceWatcher : public ResetObject
{
public:
    void PreDeviceReset() override { pausedBefore = BaseResourceManager::AreThreadFencesPaused(); }
    void PostDeviceReset() override { pausedAfter = BaseResourceManager::AreThreadFencesPaused(); }
    bool pausedBefore = false;
    bool pausedAfter = false;
};

// The fences must stay paused through both callbacks and be released by the time ForceDeviceReset
// returns, whether it succeeds or not. The canvas keeps its own pointer to the primary surface, so
// it has to follow each change, to the new surface as well as to null.
TEST_F(GraphicsEngineRunning, ResetKeepsFencesPausedUntilTheDeviceIsBack)
{
    FenceWatcher watcher;
    engine->RegisterResetObject(&watcher);
    RecordingCalls calls;
    ASSERT_TRUE(graphics->ForceDeviceReset());
    EXPECT_TRUE(watcher.pausedBefore);
    EXPECT_TRUE(watcher.pausedAfter);
    EXPECT_FALSE(BaseResourceManager::AreThreadFencesPaused());
    EXPECT_EQ(calls.Count("GraphicsEngine::PreDeviceReset"), 1);
    EXPECT_EQ(calls.Count("GraphicsEngine::PostDeviceReset"), 1);
    ASSERT_NE(graphics->GetPrimarySurface(), nullptr);
    EXPECT_EQ(graphics->GetCanvas()->GetPrimarySurface(), graphics->GetPrimarySurface());
    EXPECT_NE(graphics->GetDefaultTexture(), nullptr);

    // A surface that cannot be made again: the pause is lifted all the same,
    // and nothing is shown until a later reset succeeds.
    control->FailPrimarySurfaces(1);
    graphics->ForceDeviceReset();
    EXPECT_FALSE(BaseResourceManager::AreThreadFencesPaused());
    EXPECT_EQ(graphics->GetPrimarySurface(), nullptr);
    EXPECT_EQ(graphics->GetCanvas()->GetPrimarySurface(), nullptr);
    EXPECT_EQ(graphics->GetDefaultTexture(), nullptr);
    // Nothing is compared here: with no surface, both calls simply have to return instead of using
    // the null pointer.
    graphics->Update(true);
    graphics->PresentSurface();

    ASSERT_TRUE(graphics->ForceDeviceReset());
    EXPECT_NE(graphics->GetPrimarySurface(), nullptr);
    EXPECT_NE(graphics->GetDefaultTexture(), nullptr);
    // The watcher lives on the stack, so it must be taken off the engine's list before the test
    // ends, or a later reset would call a destroyed object.
    engine->UnregisterResetObject(&watcher);
}

TEST_F(GraphicsEngineRunning, FrameCountsFacesAndPresents)
{
    graphics->Update(true);
    graphics->PresentSurface();
    EXPECT_EQ(control->GetCalls("BeginFrame").size(), 1u);
    EXPECT_EQ(control->GetCalls("EndFrame").size(), 1u);
    EXPECT_EQ(control->GetCalls("PresentSurface").size(), 1u);
    const std::vector<NullDeviceCall> wireframe = control->GetCalls("EnableWireframe");
    ASSERT_FALSE(wireframe.empty());
    // Only the last call counts: whatever happens during the frame, wireframe has to be off at its
    // end.
    EXPECT_EQ(wireframe.back().values[0], 0);

    // A lost device draws and shows nothing.
    control->SetLost(true);
    control->ClearCalls();
    graphics->Update(true);
    graphics->PresentSurface();
    EXPECT_TRUE(control->GetCalls("EndFrame").empty());
    EXPECT_TRUE(control->GetCalls("PresentSurface").empty());
    control->SetLost(false);

    GraphicsStats stats;
    graphics->GetStats(stats);
    // The figure is in megabytes, and the upper limit also catches a wrong unit, since a count of
    // bytes would be far above 256.
    EXPECT_GT(stats.freeVideoMemoryMB, 0.0f);
    EXPECT_LT(stats.freeVideoMemoryMB, 256.0f);
}

// Loading a name twice gives the same object and counts two uses, so two unloads are needed to
// balance them.
TEST_F(GraphicsEngineRunning, ResourcesAreSharedByName)
{
    const GraphicsTexture* texture = graphics->LoadTexture("Textures/A.tex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(graphics->LoadTexture("Textures/A.tex"), texture);
    graphics->UnloadTexture(texture);
    graphics->UnloadTexture(texture);
    // Has the name of an engine texture but was not made by the engine. Unloading it, like
    // unloading null, must do no harm, so a matching name is not enough to release anything.
    GraphicsTexture stranger(nullptr, "Textures/A.tex");
    graphics->UnloadTexture(&stranger);
    graphics->UnloadTexture(nullptr);
    EXPECT_NE(graphics->LoadFont("Fonts/A.fnt"), nullptr);
    EXPECT_NE(graphics->LoadAnimation("Anims/A.anm"), nullptr);
    const GraphicsMesh* mesh = graphics->LoadMesh("Meshes/A.msh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetFileName(), "Meshes/A.msh");
    graphics->UnloadMesh(mesh);
}

} // namespace
} // namespace GAME
