// Movies written by the test with the system's encoders, played by the
// movie player on the headless device under a clock the test drives.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Scene/BinkPlayer.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/ScriptedInput.h"
#include "Writers/VideoFileWriter.h"

namespace GAME {
namespace {

using Rgb = std::array<uint8_t, 3>;
// Each colour saturates one channel, so showing the wrong frame misses by 255 in two channels, far
// beyond the tolerance in ExpectColor.
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

// Opens a three-frame movie in a real player and steps it by hand: a test advances the clock,
// calls Pass, then reads the frame texture back through Texel or counts the calls recorded by the
// null device.
class BinkPlayerTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        // The factory has to be in place before Initialize, which is when the backend gets made
        // and `input` is filled in. The engine receives ownership and the fixture keeps only a raw
        // pointer for scripting presses.
        engine->SetInputBackendFactory([this] {
            auto backend = std::make_unique<ScriptedInput>();
            input = backend.get();
            // The lambda's return type is deduced from this expression, so the conversion to the
            // base pointer is spelled out.
            return std::unique_ptr<InputBackend>(std::move(backend));
        });
        ASSERT_NO_FATAL_FAILURE(Initialize());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        ASSERT_NE(input, nullptr);
        // Three frames of 100 ms, red, green and blue, with a sound track.
        movie = folder.Path("intro.bik");
        ASSERT_TRUE(WriteSolidColorVideo(movie, 64, 48, 10, {kRed, kGreen, kBlue}, true));
        // Forget the calls made while the engine started, so that the counts in the tests begin at
        // zero.
        control->ClearCalls();
    }

    void TearDown() override
    {
        // The player goes first because it may still hold a texture of the engine's device. Left
        // to the fixture's destructor, it would outlive the engine's teardown.
        player.reset();
        EngineFixture::TearDown();
    }

    // The texel at (x, y) of the frame texture, R, G, B.
    Rgb Texel(int x, int y) const
    {
        RenderTexture* texture = player->GetTexture();
        // ASSERT_NE needs a function returning void, so a failure is recorded here and the
        // function then returns black by hand.
        EXPECT_NE(texture, nullptr);
        if (texture == nullptr)
            return Rgb{};
        int pitch = 0;
        const auto* bytes = static_cast<const uint8_t*>(texture->Lock(pitch));
        EXPECT_NE(bytes, nullptr);
        if (bytes == nullptr)
            return Rgb{};
        // Rows are `pitch` bytes apart, which may be more than 64 * 4, and each texel takes four
        // bytes.
        const uint8_t* texel = bytes + y * pitch + x * 4;
        // Copy the channels out before Unlock, as the pointer is only good while the texture is
        // locked.
        const Rgb result{texel[0], texel[1], texel[2]};
        texture->Unlock();
        return result;
    }

    void ExpectColor(const Rgb& expected) const
    {
        // Two opposite corners and an inner point: (63, 47) is the last texel of the 64 x 48
        // frame, so a wrong row pitch or a partly filled texture shows up.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{20, 30}})
        {
            const Rgb texel = Texel(x, y);
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(texel[c], expected[c], 2) << x << "," << y << " channel " << c;
        }
    }

    // Input polled for this pass, then one update of the player.
    void Pass()
    {
        // Input goes first so that the player sees a press in the same pass in which it was
        // scripted.
        engine->GetInputDevice()->Update();
        player->Update();
    }

    int CallCount(const char* name) const { return static_cast<int>(control->GetCalls(name).size()); }

    // Declared before the player, so it is built earlier and destroyed later than the player that
    // runs under it.
    FakeClock clock;
    ScriptedInput* input = nullptr;
    NullDeviceControl* control = nullptr;
    std::string movie;
    std::unique_ptr<BinkPlayer> player = std::make_unique<BinkPlayer>();
};

TEST_F(BinkPlayerTest, EachFrameLandsInTheTextureWhenItsTimeComes)
{
    ASSERT_TRUE(player->Open(movie.c_str(), false, true));
    const std::vector<NullDeviceCall> made = control->GetCalls("CreateEmptyTexture");
    ASSERT_EQ(made.size(), 1u);
    // The first two values are the size of the movie: the texture is made at frame size, not
    // screen size.
    EXPECT_EQ(made[0].values, (std::vector<double>{64, 48, 1, 1}));
    EXPECT_TRUE(player->GetIsPlaying());

    struct Step
    {
        int advance;
        bool playing;
        Rgb color;
    };
    // The running times are 0, 50, 99, 100, 199, 200, 299 and 300 ms. Each change is tested one
    // millisecond before it is due and again exactly when it is due.
    const Step steps[] = {
        {0, true, kRed},   {50, true, kRed},    {49, true, kRed}, {1, true, kGreen},
        {99, true, kGreen}, {1, true, kBlue},   {99, true, kBlue},
        // The last frame has had its 100 ms.
        {1, false, {}},
    };
    int time = 0;
    for (const Step& step : steps)
    {
        // The running total only labels failures; the clock itself takes the step's increment.
        time += step.advance;
        SCOPED_TRACE(time);
        clock.Advance(step.advance);
        Pass();
        // Stop on a mismatch, since there may be no texture left for ExpectColor to read.
        ASSERT_EQ(player->GetIsPlaying(), step.playing);
        if (step.playing)
            ExpectColor(step.color);
    }
    // Reaching the end releases the texture without a call to Close.
    EXPECT_EQ(player->GetTexture(), nullptr);
    EXPECT_EQ(CallCount("DestroyTexture"), 1);
    // Closing again is harmless.
    player->Close();
}

TEST_F(BinkPlayerTest, PausedTimeDoesNotCount)
{
    ASSERT_TRUE(player->Open(movie.c_str(), false, false));
    Pass();
    player->Pause(true);
    // A second is longer than the whole 300 ms movie, so if paused time counted, playback would be
    // over at the next pass.
    clock.Advance(1000);
    Pass();
    EXPECT_TRUE(player->GetIsPlaying());
    ExpectColor(kRed);
    player->Pause(false);
    // The red frame had used 0 ms when the pause began, so it still has its full 100 ms: 99 leave
    // it showing and one more brings green.
    clock.Advance(99);
    Pass();
    ExpectColor(kRed);
    clock.Advance(1);
    Pass();
    ExpectColor(kGreen);
}

TEST_F(BinkPlayerTest, KeysAndButtonsEndOnlyASkippableMovie)
{
    struct Case
    {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*press)(ScriptedInput&);
        bool skippable;
        bool ends;
    };
    const Case cases[] = {
        {"key press", [](ScriptedInput& in) { in.PressKey(57); }, true, true},
        {"mouse button", [](ScriptedInput& in) { in.PressButton(1); }, true, true},
        {"key release", [](ScriptedInput& in) { in.ReleaseKey(57); }, true, false},
        {"not skippable", [](ScriptedInput& in) { in.PressKey(57); }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(player->Open(movie.c_str(), c.skippable, true));
        // One pass without input comes first, so that an end after the next pass can be put down
        // to the press.
        Pass();
        c.press(*input);
        Pass();
        EXPECT_EQ(player->GetIsPlaying(), !c.ends);
        player->Close();
    }

    // A movie that may not be skipped plays all its frames whatever is pressed.
    ASSERT_TRUE(player->Open(movie.c_str(), false, true));
    // The passes run at 0, 100 and 200 ms with fresh presses before each; the last advance reaches
    // 300 ms, where the movie ends by itself.
    for (const Rgb& color : {kRed, kGreen, kBlue})
    {
        input->PressKey(1);
        input->PressButton(0);
        Pass();
        ExpectColor(color);
        clock.Advance(100);
    }
    Pass();
    EXPECT_FALSE(player->GetIsPlaying());
}

TEST_F(BinkPlayerTest, ADeviceResetMidPlayLosesNoFrame)
{
    ASSERT_TRUE(player->Open(movie.c_str(), false, true));
    Pass();
    ExpectColor(kRed);

    // The reset falls at 0 ms of play. The texture is dropped before it and created anew after it,
    // hence two creations, while the movie stays open and keeps its position.
    engine->PreDeviceReset();
    EXPECT_EQ(player->GetTexture(), nullptr);
    engine->PostDeviceReset();
    ASSERT_NE(player->GetTexture(), nullptr);
    EXPECT_EQ(CallCount("CreateEmptyTexture"), 2);

    clock.Advance(100);
    Pass();
    ExpectColor(kGreen);
    clock.Advance(100);
    Pass();
    ExpectColor(kBlue);
}

TEST_F(BinkPlayerTest, ThePictureKeepsItsShapeCentredOnBlack)
{
    struct Case
    {
        int movieWidth, movieHeight, screenWidth, screenHeight;
        Rect expected;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 640 x 480 on 1280 x 720
    // the scales are 2 and 1.5, so the picture is 960 x 720 and starts at (1280 - 960) / 2 = 160.
    // A movie without width gives an empty rectangle instead of a division by zero.
    const Case cases[] = {
        {640, 480, 1280, 720, Rect(160, 0, 960, 720)},
        {640, 480, 1024, 768, Rect(0, 0, 1024, 768)},
        {640, 480, 800, 800, Rect(0, 100, 800, 600)},
        {0, 480, 800, 800, Rect()},
    };
    for (const Case& c : cases)
    {
        const Rect rect = BinkPlayer::GetPictureRect(c.movieWidth, c.movieHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(rect.x, c.expected.x);
        EXPECT_EQ(rect.y, c.expected.y);
        EXPECT_EQ(rect.width, c.expected.width);
        EXPECT_EQ(rect.height, c.expected.height);
    }

    // Without a movie: a black frame only.
    player->Render();
    EXPECT_EQ(CallCount("DrawTexturedRect"), 0);
    const std::vector<NullDeviceCall> clears = control->GetCalls("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].values, (std::vector<double>{33, 1}));

    // The 64 × 48 movie fills the 1024 × 768 screen.
    ASSERT_TRUE(player->Open(movie.c_str(), false, true));
    Pass();
    // Drop the calls of the black frame drawn above, so that exactly one EndFrame belongs to this
    // Render.
    control->ClearCalls();
    player->Render();
    const std::vector<NullDeviceCall> draws = control->GetCalls("DrawTexturedRect");
    ASSERT_EQ(draws.size(), 1u);
    // Both scales are 16 here, since 64 x 48 and 1024 x 768 are both 4:3, so no bars remain.
    const Rect drawn = RectOf(draws[0]);
    EXPECT_EQ(drawn.width, 1024.0f);
    EXPECT_EQ(drawn.height, 768.0f);
    EXPECT_EQ(CallCount("EndFrame"), 1);
}

TEST_F(BinkPlayerTest, FilesThatAreNoMovieDoNotOpen)
{
    const std::string garbage = folder.Path("garbage.bik");
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a') << "not a movie";
    const std::string empty = folder.Path("empty.bik");
    std::ofstream(empty, std::ios::binary).flush();
    // The four paths are a missing file, bytes of no known format, a file of zero length and an
    // empty path.
    for (const std::string& path : {folder.Path("missing.bik"), garbage, empty, std::string()})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(player->Open(path.c_str(), true, true));
        EXPECT_FALSE(player->GetIsPlaying());
        EXPECT_EQ(player->GetTexture(), nullptr);
    }
    // Null stands apart from the loop because a std::string cannot be built from it.
    EXPECT_FALSE(player->Open(nullptr, true, true));
    EXPECT_EQ(CallCount("CreateEmptyTexture"), 0);

    // Without its texture the movie is closed at once.
    control->FailTextures(1);
    // The file itself is good, so only the failed texture creation can make Open return false.
    EXPECT_FALSE(player->Open(movie.c_str(), true, true));
    EXPECT_FALSE(player->GetIsPlaying());
    // Opening again after that works, and a second open replaces the first.
    ASSERT_TRUE(player->Open(movie.c_str(), true, true));
    ASSERT_TRUE(player->Open(movie.c_str(), true, true));
    // The one destroyed texture is that of the first successful open; the failed attempt had none
    // to destroy.
    EXPECT_EQ(CallCount("DestroyTexture"), 1);
}

} // namespace
} // namespace GAME
