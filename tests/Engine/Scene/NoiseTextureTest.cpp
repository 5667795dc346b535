// Noise textures made from records, shared by the generator, animated and
// rendered on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Scene/NoiseTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Writers/ArzWriter.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

// Exercises the noise texture generator with records built in memory, a shader file written to the
// test's own folder, and a device that logs its calls. SetUp writes the shader before the engine
// starts and attaches the record archive afterwards, so a test can ask the generator for a texture
// by record name. From there the tests follow a texture through sharing and release, layer
// animation by the engine's update time, shader parameters per pass, drawing in a frame and a
// device reset. The device log is the evidence for creation, drawing and destruction, so tests
// that count one step clear it just before that step.
const char* const kWater = "records\\noise\\water.dbr";
const char* const kBump = "records\\noise\\bump.dbr";
const char* const kRipple = "records\\noise\\ripple.dbr";

// The generator's shader: its parameters, and the three styles when asked,
// in a section for every card generation.
std::vector<uint8_t> GeneratorShader(bool withStyles)
{
    SshWriter writer;
    // A section for each generation is needed because the parameter test switches generations on
    // the running engine and expects the shader to begin under each one it picks.
    for (int id = 0; id < RenderGenerationCount; ++id)
    {
        writer.BeginSection(RenderDevice::GetNameForGeneration(static_cast<RenderGenerationId>(id)));
        std::vector<SshParameter> parameters = {
            {"textureOffset", SshFloat, 1, 0, 0},
            {"blendFactor", SshFloat4, 1, 0, 0},
            {"level", SshFloat4, 1, 0, 0},
            {"textureScale", SshFloat4, 1, 0, 0},
        };
        // Eight slots hold a from and a to texture for each of the four layers. A generation that
        // draws two layers a pass fills only the first four.
        for (int i = 0; i < 8; ++i)
            parameters.push_back({"texture" + std::to_string(i), SshDeviceTexture, 1, 0, 0});
        writer.AddParameters(parameters);
        // Without the styles the shader still has its parameters but nothing to draw with, which
        // is the state WithoutStylesNothingIsDrawn needs.
        if (withStyles)
            writer.AddStyles({{"compositeBaseStyle", 0, 1, {}},
                              {"compositeAddStyle", 0, 1, {}},
                              {"convertStyle", 0, 1, {}}});
    }
    return writer.GetBytes();
}

class NoiseTextureTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so the wrapper is what stops
        // this SetUp when the base one fails.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        // Written before Initialize, so the file is already there when the engine starts.
        WriteShader(true);
        ASSERT_NO_FATAL_FAILURE(Initialize());
        // With smoothing on, the update time could differ from the clock step, and Elapse asserts
        // that the two are equal.
        engine->EnableTimeSmoothing(false);

        // Water gives four levels and four rates, one per layer, which the sharing test reads
        // back. Bump adds the normal map flag, and ripple has nothing but a size. The Billboard
        // record exists but names another class, for the test of failed requests.
        ArzWriter writer;
        writer.AddRecord(kWater, ArzRecord(writer)
                                     .Strings("Class", {"NoiseTexture"})
                                     .Ints("size", {64})
                                     .Reals("levels", {0.5f, 0.25f, 0.125f, 0.0625f})
                                     .Reals("rates", {0.0f, 1.0f, 2.0f, 0.5f}));
        writer.AddRecord(kBump, ArzRecord(writer)
                                    .Strings("Class", {"NoiseTexture"})
                                    .Ints("size", {32})
                                    .Bools("normalMap", {1}));
        writer.AddRecord(kRipple, ArzRecord(writer).Strings("Class", {"NoiseTexture"}).Ints("size", {16}));
        writer.AddRecord("records\\other.dbr", ArzRecord(writer).Strings("Class", {"Billboard"}));
        bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        // The depot gets the address of a fixture member, so TearDown has to take it away before
        // the fixture is destroyed.
        Objects().GetTableDepot().SetDatabaseArchive(&archive);
    }

    void TearDown() override
    {
        // The engine is null when SetUp stopped early, and then there is nothing to shut down or
        // detach.
        if (engine != nullptr)
        {
            // Shutdown runs while the archive is still attached. The next line uses the object
            // manager again, so that singleton must outlive the engine's shutdown.
            engine->Shutdown();
            Objects().GetTableDepot().SetDatabaseArchive(nullptr);
        }
        EngineFixture::TearDown();
    }

    // Can be called again during a test: opening the stream for output truncates the earlier file.
    // The temporary stream closes at the end of its statement, so the file is complete on return.
    void WriteShader(bool withStyles)
    {
        const std::vector<uint8_t> file = GeneratorShader(withStyles);
        std::filesystem::create_directories(folder.Path("data/Shaders"));
        std::ofstream(folder.Path("data/Shaders/NoiseTextureGen.ssh"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    // One engine update of that many milliseconds.
    void Elapse(int milliseconds)
    {
        // The clock moves first, because the update measures its time from it. A failed check
        // below leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        clock.Advance(milliseconds);
        engine->Update(nullptr, false);
        ASSERT_EQ(engine->GetUpdateTime(), milliseconds);
    }

    // Counts the calls logged under that name since the log was last cleared.
    int CallCount(const char* name) const { return static_cast<int>(control->GetCalls(name).size()); }

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }
    static GraphicsNoiseGen& Generator() { return *GraphicsNoiseGen::Get(); }

    FakeClock clock;
    NullDeviceControl* control = nullptr;
    std::vector<uint8_t> bytes;
    // Declared after bytes and therefore destroyed before it, so the buffer passed to Load exists
    // as long as the archive does.
    DatabaseArchive archive;
};

TEST_F(NoiseTextureTest, NoiseTexelsFollowTheLatticeFormulaWithNeighboursWrappedModulo31)
{
    // Values worked out from the formula; row and column 0's lower neighbour
    // is 3 (the unsigned modulo 31 of -1), 31's upper one is 1.
    struct Case
    {
        int texture;
        int row;
        int column;
        int value;
    };
    // As an unsigned number -1 is 2^32 - 1. Since 2^5 leaves 1 modulo 31, 2^32 leaves 4, and one
    // less leaves 3. At the other end (31 + 1) modulo 31 is 1, and for row 30 the upper neighbour
    // is 31 modulo 31, which is 0. The cases cover these edges and one inner texel, in the first
    // and the last texture.
    const Case cases[] = {
        {0, 0, 0, 79},    {0, 0, 31, 75},    {0, 31, 0, 88},    {0, 5, 7, 146},    {0, 31, 31, 90},
        {0, 30, 1, 117},  {255, 0, 0, 106},  {255, 0, 31, 100}, {255, 31, 0, 121}, {255, 5, 7, 161},
        {255, 31, 31, 129}, {255, 30, 1, 144},
    };
    for (int texture : {0, 255})
    {
        RenderTexture* made = Generator().GetNoiseTextureObject(texture);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetWidth(), 32);
        EXPECT_EQ(made->GetHeight(), 32);
    }
    // Every one of the 256 was made, single-channel, 32 × 32, without flags.
    const std::vector<NullDeviceCall> creations = control->GetCalls("CreateTexture");
    // The log has not been cleared since SetUp, so the exact count also shows that nothing else
    // made a texture through this call.
    ASSERT_EQ(creations.size(), 256u);
    EXPECT_EQ(creations[0].values[0], 32);
    EXPECT_EQ(creations[0].values[2], 0);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.texture << " " << c.row << "," << c.column);
        RenderTexture* made = Generator().GetNoiseTextureObject(c.texture);
        // Rows lie pitch bytes apart, which need not be the width of 32, so the index is row times
        // pitch plus column at one byte a texel.
        int pitch = 0;
        const auto* texels = static_cast<const uint8_t*>(made->Lock(pitch));
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(texels[c.row * pitch + c.column], c.value);
        made->Unlock();
    }
}

TEST_F(NoiseTextureTest, RequestsShareOneTextureByRecordNameWhateverTheCase)
{
    NoiseTexture* first = Generator().GetNoiseTexture(kWater);
    ASSERT_NE(first, nullptr);
    // Differs from the first name in case alone, so it must find the same entry and raise the
    // count to 2.
    NoiseTexture* second = Generator().GetNoiseTexture("RECORDS\\Noise\\Water.DBR");
    EXPECT_EQ(second, first);
    EXPECT_EQ(Generator().GetReferenceCount(first), 2);
    EXPECT_EQ(first->GetSize(), 64u);
    EXPECT_FALSE(first->IsNormalMap());
    EXPECT_FLOAT_EQ(first->GetLayer(3).level, 0.0625f);
    EXPECT_FLOAT_EQ(first->GetLayer(2).rate, 2.0f);
    ASSERT_NE(first->GetTexture(), nullptr);
    EXPECT_EQ(first->GetTexture()->GetWidth(), 64);

    // Taken while the texture is still held, because after the deletion the pointer can no longer
    // be followed and only the id can be looked up.
    const uint32_t id = first->GetObjectId();
    Generator().ReleaseNoiseTexture(first);
    // The first release only lowers the count from 2 to 1 and must not queue the object for
    // deletion.
    EXPECT_EQ(Generator().GetReferenceCount(first), 1);
    EXPECT_EQ(Objects().GetNumPendingDeletions(), 0u);

    Generator().ReleaseNoiseTexture(first);
    // The last release empties the entry at once, while the object itself goes when the pending
    // deletions run. From here the pointer serves only as a value to compare.
    EXPECT_EQ(Generator().GetEntryIndex(first), -1);
    Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    // The entry stays, empty.
    EXPECT_EQ(Generator().GetEntryCount(), 1);
}

TEST_F(NoiseTextureTest, ANewTextureTakesTheLowestEmptyEntry)
{
    NoiseTexture* water = Generator().GetNoiseTexture(kWater);
    NoiseTexture* bump = Generator().GetNoiseTexture(kBump);
    ASSERT_NE(water, nullptr);
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(Generator().GetEntryIndex(water), 0);
    EXPECT_EQ(Generator().GetEntryIndex(bump), 1);

    Generator().ReleaseNoiseTexture(water);
    // Bump still holds entry 1, so ripple goes into entry 0 and the count stays at 2 instead of
    // growing to 3.
    NoiseTexture* ripple = Generator().GetNoiseTexture(kRipple);
    ASSERT_NE(ripple, nullptr);
    EXPECT_EQ(Generator().GetEntryIndex(ripple), 0);
    EXPECT_EQ(Generator().GetEntryCount(), 2);
}

TEST_F(NoiseTextureTest, RecordsThatMakeNoNoiseTextureGiveNullAndNoEntry)
{
    // Taken before the requests, so an object made for the Billboard record and then left behind
    // would show as a difference at the end.
    const size_t objectsBefore = Objects().GetNumObjects();
    // Four kinds of failure: a record of another class, a name without a record, an empty name and
    // a null name. None may leave an entry behind.
    EXPECT_EQ(Generator().GetNoiseTexture("records\\other.dbr"), nullptr);
    EXPECT_EQ(Generator().GetNoiseTexture("records\\missing.dbr"), nullptr);
    EXPECT_EQ(Generator().GetNoiseTexture(""), nullptr);
    EXPECT_EQ(Generator().GetNoiseTexture(nullptr), nullptr);
    EXPECT_EQ(Generator().GetEntryCount(), 0);
    // The object of the other class is destroyed again.
    Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(Objects().GetNumObjects(), objectsBefore);
    // Releasing what was never handed out changes nothing.
    Generator().ReleaseNoiseTexture(nullptr);
}

TEST_F(NoiseTextureTest, LayersAdvanceByTheUpdateTimeAndMoveOnAtAWholeCycle)
{
    NoiseTexture* texture = Generator().GetNoiseTexture(kWater);
    ASSERT_NE(texture, nullptr);
    // Layer 0 has rate 0; layer 1 turns once a second.
    NoiseTexture::Layer start;
    start.rate = 1.0f;
    start.phase = 0.99f;
    start.from = 3;
    start.to = 7;
    texture->SetLayer(1, start);
    NoiseTexture::Layer still = start;
    still.rate = 0.0f;
    texture->SetLayer(0, still);

    ASSERT_NO_FATAL_FAILURE(Elapse(50));
    // UpdateLayers works with the time set by the last engine update, so Elapse has to come first.
    // Its argument is how many textures a new target may be picked from.
    texture->UpdateLayers(256);
    const NoiseTexture::Layer& moved = texture->GetLayer(1);
    // 0.99 plus 0.05 seconds at rate 1 is 1.04, which passes 1 and leaves 0.04. The old target 7
    // becomes the start, so the blend carries on from the picture it had reached. The new target
    // is checked by range alone.
    EXPECT_NEAR(moved.phase, 0.04f, 1e-5f);
    EXPECT_EQ(moved.from, 7);
    EXPECT_GE(moved.to, 0);
    EXPECT_LT(moved.to, 256);

    // A whole minute at rate 0 changes nothing.
    ASSERT_NO_FATAL_FAILURE(Elapse(60000));
    texture->UpdateLayers(256);
    EXPECT_FLOAT_EQ(texture->GetLayer(0).phase, 0.99f);
    EXPECT_EQ(texture->GetLayer(0).from, 3);
    EXPECT_EQ(texture->GetLayer(0).to, 7);

    // Half a cycle stays on the same pair.
    NoiseTexture::Layer half = start;
    half.phase = 0.25f;
    texture->SetLayer(2, half);
    ASSERT_NO_FATAL_FAILURE(Elapse(500));
    texture->UpdateLayers(256);
    // 0.25 plus half a second at rate 1 is 0.75. That is still below 1, so neither texture index
    // changes.
    EXPECT_FLOAT_EQ(texture->GetLayer(2).phase, 0.75f);
    EXPECT_EQ(texture->GetLayer(2).from, 3);
    EXPECT_EQ(texture->GetLayer(2).to, 7);

    // Without textures to pick from, the target stays where it was.
    NoiseTexture::Layer none = start;
    texture->SetLayer(3, none);
    ASSERT_NO_FATAL_FAILURE(Elapse(50));
    // With a count of 0 the cycle still ends, as 0.99 + 0.05 passes 1: from takes over 7, and to
    // keeps 7.
    texture->UpdateLayers(0);
    EXPECT_EQ(texture->GetLayer(3).from, 7);
    EXPECT_EQ(texture->GetLayer(3).to, 7);
}

TEST_F(NoiseTextureTest, ShaderParametersFollowThePixelShaderVersion)
{
    NoiseTexture* texture = Generator().GetNoiseTexture(kWater);
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        // Each layer gets its own level, phase and indices, so a value found in the shader shows
        // which layer it came from. Layer 2, for example, has level 0.3, phase 0.6 and textures 12
        // and 22.
        NoiseTexture::Layer layer;
        layer.level = 0.1f * float(i + 1);
        layer.phase = 0.2f * float(i + 1);
        layer.from = 10 + i;
        layer.to = 20 + i;
        texture->SetLayer(i, layer);
    }
    GraphicsShader2* shader = Generator().GetShader();
    ASSERT_NE(shader, nullptr);
    // SetShaderParams picks from this array by the layers' from and to indices, so it holds all
    // 256 textures in order.
    RenderTexture* noise[256];
    for (int i = 0; i < 256; ++i)
        noise[i] = Generator().GetNoiseTextureObject(i);

    struct Case
    {
        RenderGenerationId generation;
        int pass;
        std::vector<int> textures;
        std::vector<float> blend;
        std::vector<float> level;
        std::vector<float> scale;
    };
    // GeForce6 takes all four layers in one pass, with from and to textures alternating. GeForce4
    // takes two layers a pass, so pass 1 starts at layer 2 with textures 12 and 22. There the
    // first layer's phase and level fill three components and the second layer's the fourth, as in
    // 0.6, 0.6, 0.6, 0.8. The scale is 2 to the power of the layer's index, and 0 where the pass
    // has no layer.
    const Case cases[] = {
        {RenderGenerationGeForce6, 0, {10, 20, 11, 21, 12, 22, 13, 23}, {0.2f, 0.4f, 0.6f, 0.8f},
         {0.1f, 0.2f, 0.3f, 0.4f}, {1, 2, 4, 8}},
        {RenderGenerationGeForce4, 0, {10, 20, 11, 21}, {0.2f, 0.2f, 0.2f, 0.4f}, {0.1f, 0.1f, 0.1f, 0.2f},
         {1, 2, 0, 0}},
        {RenderGenerationGeForce4, 1, {12, 22, 13, 23}, {0.6f, 0.6f, 0.6f, 0.8f}, {0.3f, 0.3f, 0.3f, 0.4f},
         {4, 8, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.generation << " pass " << c.pass);
        // The generation decides how the layers are split over passes, so it is set before the
        // parameters are.
        engine->GetGraphicsEngine()->SetGeneration(c.generation);
        ASSERT_TRUE(shader->Begin(0));
        texture->SetShaderParams(shader, noise, c.pass);

        const GraphicsShader2::Value* offset = shader->GetSetValue(Name::Create("textureOffset"));
        ASSERT_NE(offset, nullptr);
        // One texel of the 64 wide water texture.
        EXPECT_FLOAT_EQ(offset->floats[0], 1.0f / 64.0f);
        for (size_t i = 0; i < 8; ++i)
        {
            const GraphicsShader2::Value* bound = shader->GetSetValue(Name::Create(("texture" + std::to_string(i)).c_str()));
            // Slots past the pass's textures must be unset. The first case fills all eight, so the
            // later ones also show that nothing is carried over from it.
            if (i < c.textures.size())
            {
                ASSERT_NE(bound, nullptr) << i;
                EXPECT_EQ(bound->deviceTextures[0], noise[c.textures[i]]) << i;
            }
            else
                EXPECT_EQ(bound, nullptr) << i;
        }
        const std::pair<const char*, const std::vector<float>*> vectors[] = {
            {"blendFactor", &c.blend}, {"level", &c.level}, {"textureScale", &c.scale}};
        for (const auto& [name, expected] : vectors)
        {
            const GraphicsShader2::Value* value = shader->GetSetValue(Name::Create(name));
            ASSERT_NE(value, nullptr) << name;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(value->floats[i], (*expected)[i]) << name << " " << i;
        }
        shader->End();
    }
}

TEST_F(NoiseTextureTest, OnlyMarkedTexturesAreRenderedOncePerFrame)
{
    NoiseTexture* water = Generator().GetNoiseTexture(kWater);
    NoiseTexture* bump = Generator().GetNoiseTexture(kBump);
    ASSERT_NE(water, nullptr);
    ASSERT_NE(bump, nullptr);
    // A new texture starts out marked, as the water drawn below shows, so bump has to be unmarked
    // to leave water alone in the frame.
    bump->SetNeedsUpdate(false);
    control->ClearCalls();

    // Water: the base and the add pass into its own surface, 64 × 64.
    Frame();
    std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].values, (std::vector<double>{0, 0, 4, 2, 0, 0}));
    // Drawing clears the mark, and that is why the next frame draws nothing.
    EXPECT_FALSE(water->GetNeedsUpdate());
    const std::vector<NullDeviceCall> viewports = control->GetCalls("SetViewport");
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports[0].values, (std::vector<double>{0, 0, 64, 64}));
    // The at call throws on an empty log, so a missing buffer call fails the test instead of
    // reading past the end.
    EXPECT_EQ(control->GetCalls("SetVertexBuffer").at(0).values, (std::vector<double>{0, 0, 16}));

    // Nothing marked: nothing drawn.
    control->ClearCalls();
    Frame();
    EXPECT_EQ(CallCount("DrawIndexedPrimitives"), 0);

    // The normal map: two passes into a temporary surface, then the
    // conversion into its own.
    bump->SetNeedsUpdate(true);
    control->ClearCalls();
    Frame();
    EXPECT_EQ(CallCount("DrawIndexedPrimitives"), 3);
    EXPECT_FALSE(bump->GetNeedsUpdate());
    // Bump's own surface was made before the log was cleared, so the single creation is the
    // temporary one.
    EXPECT_EQ(CallCount("CreateTextureSurface"), 1);
}

TEST_F(NoiseTextureTest, WithoutStylesNothingIsDrawn)
{
    WriteShader(false);
    // The engine started with the styled file in place, so the rewritten file has to be loaded
    // again to take effect.
    engine->GetGraphicsEngine()->ReloadAllResources(true);
    NoiseTexture* water = Generator().GetNoiseTexture(kWater);
    ASSERT_NE(water, nullptr);
    control->ClearCalls();
    Frame();
    EXPECT_EQ(CallCount("DrawIndexedPrimitives"), 0);
    // The mark is cleared although nothing was drawn, so the texture is not tried again until
    // something marks it.
    EXPECT_FALSE(water->GetNeedsUpdate());
}

TEST_F(NoiseTextureTest, DeviceResetDropsAndRemakesTexturesSurfacesAndBuffers)
{
    NoiseTexture* water = Generator().GetNoiseTexture(kWater);
    ASSERT_NE(water, nullptr);
    // Taken with water already made, so equality at the end means the reset neither lost nor
    // leaked a device object.
    const int liveBefore = control->GetLiveObjectCount();
    control->ClearCalls();

    Generator().PreDeviceReset();
    EXPECT_EQ(water->GetRenderSurface(), nullptr);
    EXPECT_EQ(Generator().GetNoiseTextureObject(0), nullptr);
    EXPECT_EQ(Generator().GetNoiseTextureObject(255), nullptr);
    EXPECT_EQ(CallCount("DestroyTexture"), 256);
    // Water is the only noise texture requested here, hence one surface besides the generator's
    // own 256 textures and two buffers.
    EXPECT_EQ(CallCount("DestroySurface"), 1);
    EXPECT_EQ(CallCount("DestroyVertexBuffer"), 1);
    EXPECT_EQ(CallCount("DestroyIndexBuffer"), 1);

    Generator().PostDeviceReset();
    ASSERT_NE(water->GetTexture(), nullptr);
    EXPECT_EQ(water->GetTexture()->GetWidth(), 64);
    EXPECT_NE(Generator().GetNoiseTextureObject(255), nullptr);
    // These are the generator's 256 textures. Water's own texture adds nothing to this count.
    EXPECT_EQ(CallCount("CreateTexture"), 256);
    // The declaration outlived the reset and was not made twice.
    EXPECT_EQ(CallCount("CreateVertexDeclaration"), 0);
    EXPECT_EQ(control->GetLiveObjectCount(), liveBefore);

    // The engine's reset reaches the generator through the world.
    engine->PreDeviceReset();
    EXPECT_EQ(Generator().GetNoiseTextureObject(0), nullptr);
    EXPECT_EQ(water->GetRenderSurface(), nullptr);
    engine->PostDeviceReset();
    EXPECT_NE(Generator().GetNoiseTextureObject(0), nullptr);
    EXPECT_NE(water->GetRenderSurface(), nullptr);

    // Drawn again into the new surface.
    control->ClearCalls();
    // Marked by hand, so the two draws do not depend on what the reset did to the mark.
    water->SetNeedsUpdate(true);
    Frame();
    EXPECT_EQ(CallCount("DrawIndexedPrimitives"), 2);
}

TEST_F(NoiseTextureTest, ShutdownGivesEveryDeviceObjectBack)
{
    Generator();
    control->ClearCalls();
    // No record was requested, so the counts cover only what the generator itself holds. Unlike a
    // reset, this gives back the vertex declaration too. TearDown later shuts the engine down with
    // the generator already gone.
    GraphicsNoiseGen::Destroy();
    EXPECT_EQ(CallCount("DestroyTexture"), 256);
    EXPECT_EQ(CallCount("DestroyVertexBuffer"), 1);
    EXPECT_EQ(CallCount("DestroyIndexBuffer"), 1);
    EXPECT_EQ(CallCount("DestroyVertexDeclaration"), 1);
}

} // namespace
} // namespace GAME
