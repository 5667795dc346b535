/*
 * Tests how a texture is loaded from DDS or TEX bytes, which of its frames is shown, and what
 * stands in when loading goes wrong. The fixture writes a file and asks the graphics engine for it
 * by name. The load itself happens later, when a query such as the frame count needs the frames.
 * The headless device records its calls, so tests check both the texture's answers and the byte
 * counts that reached the device. Device settings and recorded calls are shared state, so they are
 * reset around a test and cleared before a step whose calls are counted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Text/TextParser.h"
#include "Writers/DdsWriter.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// The engine's graphics engine on the headless device, textures written into
// its data folder and game time on a clock the test drives.
class TextureTest : public InitializedEngineFixture
{
protected:
    // The device is reset before the base SetUp so that the engine starts on a clean one. The fake
    // clock exists before the time system is initialized, and recorded calls are cleared last, so
    // that device calls made during start-up don't count towards a test.
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        // The general reduction is 0 and only the "Reduced" folder has level 1, so a test picks
        // reduced or full loading simply by the folder in the name.
        graphics->SetTextureReduction(0);
        graphics->SetDirectoryTextureReduction("Reduced", 1);
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        control->ClearCalls();
    }
    // The engine shuts down first, while the device is still in the state it knows. The reset
    // afterwards keeps settings such as a lost device from reaching the next test. The clock is a
    // member and so outlives both steps.
    void TearDown() override
    {
        InitializedEngineFixture::TearDown();
        control->Reset();
    }

    // The file is written under "data/", but the engine is given the name without that prefix. Use
    // a fresh name for each content: asking twice for one name can return the same texture object.
    const GraphicsTexture* Load(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        folder.WriteFile("data/" + name, bytes);
        return graphics->LoadTexture(name);
    }

    // Moves the clock by the difference to the current game time, so the argument is an absolute
    // time. The ASSERT leaves only this helper when it fails; the calling test carries on.
    void SetGameTime(int milliseconds)
    {
        clock->Advance(milliseconds - GetGameTime());
        UpdateTime();
        ASSERT_EQ(GetGameTime(), milliseconds);
    }

    // The byte counts the device was handed to make textures from, in order.
    std::vector<int> CreatedSizes() const
    {
        std::vector<int> sizes;
        // Value 0 of a recorded call is the byte count and value 1 the reduction level. The list
        // covers everything since the last ClearCalls.
        for (const NullDeviceCall& call : control->GetCalls("CreateTextureFromFile"))
            sizes.push_back(static_cast<int>(call.values.at(0)));
        return sizes;
    }

    // Borrowed from the headless device, never freed here.
    NullDeviceControl* control = nullptr;
    // Belongs to the engine, so it must not be used once the base TearDown has run.
    GraphicsEngine* graphics = nullptr;
    std::unique_ptr<FakeClock> clock;
};

// Three frames of different sizes, so each can be told from the others.
std::vector<std::vector<uint8_t>> ThreeImages()
{
    return {WriteSolidDds(8, 8, 255, 0, 0, 255, false), WriteSolidDds(16, 8, 0, 255, 0, 255, false),
            WriteSolidDds(4, 4, 0, 0, 255, 255, false)};
}

// The index is floor(milliseconds × rate × 0.001), brought into 0 to frames − 1. Flooring matters
// for negative products: 1070 × −15 gives −16.05, which floors to −17 and wraps to 1, while
// cutting it to −16 would give 2.
TEST(GraphicsTextureFrames, IndexIsWholeFramesElapsedWrappedIntoTheList)
{
    struct Case
    {
        int gameTime;
        float rate;
        int frames;
        int expected;
    };
    // The two extreme rows need the product in double. INT_MAX × 2.0e9 × 0.001 is about 4.3e15,
    // far beyond an int, and INT_MIN × 3.0e38 would overflow a float to infinity. Their expected
    // values are therefore computed with the same double arithmetic.
    const Case cases[] = {
        {1000, 15.0f, 3, 0},  // 15 mod 3
        {1070, 15.0f, 3, 1},  // 16 mod 3
        {999999, 0.0f, 3, 0}, // a rate of 0 stands still
        {1070, -15.0f, 3, 1}, // -17 wraps to 1, never before the list
        {-1, 15.0f, 3, 2},    // game time past its wrap
        {INT_MAX, 2.0e9f, 7, static_cast<int>(std::fmod(std::floor(INT_MAX * 2.0e9 * 0.001), 7.0))},
        {INT_MIN, 3.0e38f, 5,
         static_cast<int>(std::fmod(std::floor(INT_MIN * static_cast<double>(3.0e38f) * 0.001), 5.0) + 5) % 5},
        {500, 15.0f, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.gameTime << " ms at " << c.rate);
        EXPECT_EQ(GraphicsTexture::GetFrameIndex(c.gameTime, c.rate, c.frames), c.expected);
    }
    // An empty list has no valid index, so the answer is −1 rather than a division by zero.
    EXPECT_EQ(GraphicsTexture::GetFrameIndex(1000, 15.0f, 0), -1);
}

TEST_F(TextureTest, PlainImagesLoadAsOneFrameOfTheirSize)
{
    struct Case
    {
        const char* name;
        DdsFileFormat format;
        int width;
        int height;
    };
    const Case cases[] = {
        {"Textures/Chain.dds", DdsFileFormat::Bgra8, 64, 32},
        {"Textures/Dxt1.dds", DdsFileFormat::Dxt1, 16, 16},
        {"Textures/Dxt3.dds", DdsFileFormat::Dxt3, 8, 4},
        {"Textures/Dxt5.dds", DdsFileFormat::Dxt5, 32, 8},
        {"Textures/Grey.dds", DdsFileFormat::L8, 4, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GraphicsTexture* texture = Load(c.name, WriteDdsMipChain(c.format, c.width, c.height));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetNumFrames(), 1);
        EXPECT_EQ(texture->GetInitResult(), Resource::InitResultSuccess);
        EXPECT_EQ(texture->GetWidth(), static_cast<unsigned>(c.width));
        EXPECT_EQ(texture->GetHeight(), static_cast<unsigned>(c.height));
        EXPECT_EQ(texture->GetRect(), Rect(0.0f, 0.0f, c.width, c.height));
        // A failed load can also end up with one frame, the default texture, so the frame count
        // alone would not prove that the image was used.
        EXPECT_NE(texture->GetTexture(), graphics->GetDefaultTexture());
        // A plain image carries no frame rate, so the default one applies.
        EXPECT_EQ(texture->GetFrameRate(), GraphicsTexture::kDefaultFrameRate);
    }
}

TEST_F(TextureTest, AnimationShowsTheFrameOfTheGameTime)
{
    const GraphicsTexture* texture = Load("Textures/Anim.tex", WriteTex(15, ThreeImages()));
    ASSERT_EQ(texture->GetNumFrames(), 3);
    EXPECT_EQ(texture->GetFrameRate(), 15.0f);
    // Each image went to the device with its own bytes only.
    const std::vector<std::vector<uint8_t>> images = ThreeImages();
    EXPECT_EQ(CreatedSizes(), (std::vector<int>{static_cast<int>(images[0].size()), static_cast<int>(images[1].size()),
                                                static_cast<int>(images[2].size())}));

    // 1000 ms at rate 15 is frame 15, and 15 mod 3 is 0, the image 8 wide. At 1070 ms it is frame
    // 16, index 1, the image 16 wide. Size queries follow the shown frame too.
    SetGameTime(1000);
    EXPECT_EQ(texture->GetTexture(), texture->GetTexture(0));
    EXPECT_EQ(texture->GetWidth(), 8u);
    SetGameTime(1070);
    EXPECT_EQ(texture->GetTexture(), texture->GetTexture(1));
    EXPECT_EQ(texture->GetWidth(), 16u);
    // An explicit index is not wrapped as the time-driven one is: outside 0 to 2 it gives null.
    EXPECT_EQ(texture->GetTexture(3), nullptr);
    EXPECT_EQ(texture->GetTexture(-1), nullptr);

    const GraphicsTexture* still = Load("Textures/Still.tex", WriteTex(0, ThreeImages()));
    SetGameTime(5432);
    EXPECT_EQ(still->GetTexture(), still->GetTexture(0));
}

TEST_F(TextureTest, BrokenFilesShowTheDefaultTexture)
{
    const std::vector<uint8_t> image = WriteSolidDds(8, 8, 1, 2, 3, 255, false);
    const uint32_t length = static_cast<uint32_t>(image.size());
    // Two bytes after the last image are too few for another four-byte length, which makes the
    // whole file bad.
    std::vector<uint8_t> trailing = WriteTex(15, {image});
    trailing.insert(trailing.end(), {1, 2});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Frames the device made before it failed; they stay until unloaded.
        // Data found bad makes none.
        int framesMade;
    };
    // Lengths are checked for the whole file before the first image goes to the device. That is
    // why a bad second length leaves 0 frames, while a second image refused by the device leaves
    // the first one in place. In the wrapping row, 12 + 0xFFFFFFF4 is exactly 2^32, which is 0 in
    // 32 bits.
    const Case cases[] = {
        {"seven bytes", {'T', 'E', 'X', 1, 15, 0, 0}, 0},
        {"neither DDS nor TEX", {'P', 'N', 'G', ' ', 1, 2, 3, 4, 5, 6}, 0},
        {"length beyond the data", WriteTex(15, {TexFrame{image, length + 1}}), 0},
        {"second length beyond the data", WriteTex(15, {TexFrame{image, {}}, TexFrame{image, length + 100}}), 0},
        // 8 + 4 + L would wrap a 32-bit position back to the start.
        {"length wrapping the position", WriteTex(15, {TexFrame{image, 0xFFFFFFF4u}}), 0},
        {"a length cut in half", trailing, 0},
        {"image the device rejects", WriteTex(15, {WriteDdsMipChain(DdsFileFormat::Bgr8, 8, 8)}), 0},
        {"second image the device rejects", WriteTex(15, {image, WriteDdsMipChain(DdsFileFormat::Bgr8, 8, 8)}), 1},
        {"plain image cut short", CutDds(image, image.size() - 1), 0},
        {"image lying about its width", WithDdsField(image, DdsField::Width, 64), 0},
    };
    // Numbers the file names so that no case gets the texture object of an earlier one.
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GraphicsTexture* texture = Load("Textures/Broken" + std::to_string(index++) + ".tex", c.bytes);
        ASSERT_NE(texture, nullptr);
        // The default texture is added after the frames already made, hence the + 1 and its index
        // framesMade. This query also triggers the load, so it comes before the result is read.
        ASSERT_EQ(texture->GetNumFrames(), c.framesMade + 1);
        EXPECT_EQ(texture->GetInitResult(), Resource::InitResultFailed);
        EXPECT_EQ(texture->GetTexture(c.framesMade), graphics->GetDefaultTexture());
    }
    // A missing file: the default texture, the result untouched.
    const GraphicsTexture* missing = graphics->LoadTexture("Textures/Missing.dds");
    ASSERT_EQ(missing->GetNumFrames(), 1);
    EXPECT_EQ(missing->GetTexture(), graphics->GetDefaultTexture());
    EXPECT_EQ(missing->GetInitResult(), Resource::InitResultSuccess);
}

TEST_F(TextureTest, LostDeviceAndFailedCreationGiveTheirResults)
{
    const std::vector<uint8_t> image = WriteSolidDds(8, 8, 1, 2, 3, 255, false);
    // A lost device differs from bad data: the texture gets no frames at all, not even the default
    // one, and its result says the device was unavailable.
    control->SetLost(true);
    for (const char* name : {"Textures/LostPlain.dds", "Textures/LostAnim.tex"})
    {
        SCOPED_TRACE(name);
        const GraphicsTexture* texture =
            Load(name, std::string(name).ends_with(".tex") ? WriteTex(15, {image}) : image);
        EXPECT_EQ(texture->GetNumFrames(), 0);
        EXPECT_EQ(texture->GetInitResult(), Resource::InitResultDeviceUnavailable);
        EXPECT_EQ(texture->GetTexture(), nullptr);
    }
    control->SetLost(false);
    // Makes the next creation fail although the image itself is valid.
    control->FailTextures(1);
    const GraphicsTexture* refused = Load("Textures/Refused.dds", image);
    EXPECT_EQ(refused->GetTexture(), graphics->GetDefaultTexture());
    EXPECT_EQ(refused->GetInitResult(), Resource::InitResultFailed);

    // Out of device memory shows the empty texture; a lost device nothing.
    struct Case
    {
        Resource::InitResult result;
        const RenderTexture* shown;
    };
    const Case cases[] = {
        {Resource::InitResultOutOfMemory, graphics->GetEmptyTexture()},
        {Resource::InitResultDeviceUnavailable, nullptr},
        {Resource::InitResultFailed, graphics->GetDefaultTexture()},
        {Resource::InitResultPartialSuccess, graphics->GetDefaultTexture()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        GraphicsTexture texture(nullptr, "Textures/Defaulted.dds");
        texture.SetInitResult(c.result);
        texture.InitializeDefault();
        EXPECT_EQ(texture.GetTexture(0), c.shown);
    }
}

// A texture's frames are either its own, made from its data, or borrowed from the engine. Destroy
// empties the list in both cases but releases only its own.
TEST_F(TextureTest, UnloadDestroysOwnFramesButNeverTheEnginesTextures)
{
    GraphicsTexture animated(graphics->GetTextureManager(), "Textures/Own.tex", graphics);
    const std::vector<uint8_t> bytes = WriteTex(15, ThreeImages());
    ASSERT_EQ(animated.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    GraphicsTexture stand(nullptr, "Textures/Stand.dds", graphics);
    stand.SetInitResult(Resource::InitResultOutOfMemory);
    stand.InitializeDefault();
    stand.SetInitResult(Resource::InitResultFailed);
    stand.InitializeDefault();
    // Counted once both textures are set up, so the drop of 3 is exactly the three animation
    // frames; a borrowed texture destroyed by mistake would make it larger.
    const int liveBefore = control->GetLiveObjectCount();

    control->ClearCalls();
    animated.Destroy();
    stand.Destroy();
    EXPECT_EQ(control->GetCalls("DestroyTexture").size(), 3u);
    EXPECT_EQ(control->GetLiveObjectCount(), liveBefore - 3);
    EXPECT_EQ(animated.GetTexture(0), nullptr);
    EXPECT_EQ(stand.GetTexture(0), nullptr);
    // The stand-by textures still work for the next texture.
    EXPECT_NE(graphics->GetDefaultTexture()->GetWidth(), 0);
}

// For a TEX file with one frame in a reduced folder, the device is shown the start of the image
// and answers how many bytes it needs. Files with two frames, plain images, files under 256 bytes
// and unreduced folders skip the question and pass the full first image.
TEST_F(TextureTest, ReducedSingleFrameFileIsReadOnlyAsFarAsTheDeviceAsks)
{
    const std::vector<uint8_t> chain = WriteDdsMipChain(DdsFileFormat::Bgra8, 32, 32);
    const std::vector<uint8_t> single = WriteTex(15, {chain});
    const std::vector<uint8_t> twoFrames = WriteTex(15, {chain, chain});
    const std::vector<uint8_t> small = WriteTex(15, {WriteSolidDds(2, 2, 1, 2, 3, 4, false)});
    ASSERT_LT(small.size(), 256u);
    // Well below the size of the 32 × 32 chain, whose top level alone takes 4096 bytes, so a
    // shortened read can be told from a full one.
    constexpr int kAnswer = 300;
    control->SetReducedSizeAnswer(kAnswer);

    struct Case
    {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const std::vector<uint8_t>& bytes;
        bool asked;
        // Bytes the device was given for the first image.
        int firstImageBytes;
    };
    const Case cases[] = {
        {"Reduced/Single.tex", single, true, kAnswer},
        {"Reduced/Small.tex", small, false, static_cast<int>(small.size()) - 12},
        {"Reduced/Two.tex", twoFrames, false, static_cast<int>(chain.size())},
        {"Reduced/Plain.dds", chain, false, static_cast<int>(chain.size())},
        {"Whole/Single.tex", single, false, static_cast<int>(chain.size())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        control->ClearCalls();
        const GraphicsTexture* texture = Load(c.name, c.bytes);
        // Called for its effect: it forces the load, without which the device would have no calls
        // to show.
        texture->GetNumFrames();
        const std::vector<NullDeviceCall> asked = control->GetCalls("GetReducedTextureSize");
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            // 244 is 256 minus the 12 bytes before the image, 8 of header and 4 of length; 1 is
            // the folder's reduction level.
            EXPECT_EQ(asked[0].values, (std::vector<double>{244, 1}));
        }
        const std::vector<NullDeviceCall> created = control->GetCalls("CreateTextureFromFile");
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created[0].values[0], c.firstImageBytes);
        EXPECT_EQ(created[0].values[1], std::string(c.name).starts_with("Reduced/") ? 1 : 0);
    }

    // Without an answer from the device the whole file is read.
    control->SetReducedSizeAnswer(0);
    control->ClearCalls();
    Load("Reduced/Unanswered.tex", single)->GetNumFrames();
    EXPECT_EQ(CreatedSizes(), std::vector<int>{static_cast<int>(chain.size())});
}

TEST_F(TextureTest, ReadinessAndMemoryFigures)
{
    folder.WriteFile("data/Textures/Idle.dds", WriteSolidDds(24, 16, 1, 2, 3, 4, false));
    const GraphicsTexture* idle = graphics->LoadTexture("Textures/Idle.dds");
    // These queries, and the first GetDebugInfo, must not start a load themselves, so they come
    // before GetNumFrames, which does.
    EXPECT_FALSE(idle->GetIsReadyToUse());
    EXPECT_EQ(idle->GetLoadedState(), Resource::LoadStateNotLoaded);
    EXPECT_FALSE(idle->GetInLoadingQueue());

    // 24 × 16 × 4 bytes = 1.5 KiB, rounded to the nearest KiB.
    EXPECT_EQ(idle->GetDebugInfo(), "0 kb");
    ASSERT_EQ(idle->GetNumFrames(), 1);
    EXPECT_TRUE(idle->GetIsReadyToUse());
    EXPECT_EQ(idle->GetVideoMemoryUsage(), 1536u);
    EXPECT_EQ(idle->GetDebugInfo(), "2 kb");
}

TEST_F(TextureTest, RecordFieldNamesTheTexture)
{
    // Semicolons separate several names within one field, and the index counts them from 0, with
    // the first as the default. Neither file is written, since the names can be checked without
    // loading an image.
    const std::string text = "texture,Textures/A.dds;Textures/B.dds,\nnone,,\n";
    LoadTable table;
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table.Deserialize(parser);

    const GraphicsTexture* second = table.LoadTexture("texture", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFileName(), "Textures/B.dds");
    // Compares pointers: the same name gives the same texture object whether asked through the
    // table or the engine.
    EXPECT_EQ(table.LoadTexture("texture"), graphics->LoadTexture("Textures/A.dds"));
    // An empty field and an absent one both give null, unlike a name whose file is missing, which
    // gives a texture showing the default.
    EXPECT_EQ(table.LoadTexture("none"), nullptr);
    EXPECT_EQ(table.LoadTexture("absent"), nullptr);
}

} // namespace
} // namespace GAME
