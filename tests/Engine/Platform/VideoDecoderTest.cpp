// Our video layer over movies written by the test: frame count, timing and
// the scaled copy into caller memory.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Platform/VideoDecoder.h"
#include "Support/FakeClock.h"
#include "Support/TempFolder.h"
#include "Writers/VideoFileWriter.h"

namespace GAME {
namespace {

// Gives each test a fake clock and a folder for the movies it writes. Both members are constructed
// before SetUp runs, so the time system starts on the fake clock. Tests then move time by hand
// with clock.Advance and need no real delay.
class VideoDecoderTest : public ::testing::Test
{
protected:
    // Machine time from 0 on the test's clock.
    void SetUp() override { InitializeTimeSystem(); }

    FakeClock clock;
    TempFolder folder;
};

TEST_F(VideoDecoderTest, FramesComeAtTheStreamRateWithOrWithoutSound)
{
    for (bool sound : {false, true})
    {
        SCOPED_TRACE(sound);
        const std::string path = folder.Path(sound ? "with.bik" : "without.bik");
        ASSERT_TRUE(WriteSolidColorVideo(path, 32, 16, 25, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, sound));
        std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(path.c_str());
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetWidth(), 32);
        EXPECT_EQ(decoder->GetHeight(), 16);
        EXPECT_EQ(decoder->GetFrameCount(), 4);
        // In milliseconds: 1000 / 25 frames per second gives 40, which is also the step the clock
        // takes in the loop below.
        EXPECT_DOUBLE_EQ(decoder->GetFrameDuration(), 40.0);

        // Wait returning false means that the current frame is due. DoFrame decodes it and
        // NextFrame moves the number on, after which Wait holds again until the clock has gone one
        // frame duration further.
        for (int frame = 1; frame <= 4; ++frame)
        {
            EXPECT_EQ(decoder->GetCurrentFrame(), frame);
            ASSERT_FALSE(decoder->Wait()) << frame;
            ASSERT_TRUE(decoder->DoFrame()) << frame;
            decoder->NextFrame();
            EXPECT_TRUE(decoder->Wait());
            clock.Advance(40);
        }
        // One past the last, and no further.
        EXPECT_EQ(decoder->GetCurrentFrame(), 5);
        EXPECT_FALSE(decoder->DoFrame());
        decoder->NextFrame();
        EXPECT_EQ(decoder->GetCurrentFrame(), 5);
    }
}

TEST_F(VideoDecoderTest, CopiesScaleIntoTheGivenSizeAndRowsOnly)
{
    const std::string path = folder.Path("movie.bin");
    ASSERT_TRUE(WriteSolidColorVideo(path, 64, 48, 10, {{200, 100, 50}}, false));
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(path.c_str());
    ASSERT_NE(decoder, nullptr);

    // The pitch is 16 * 4 + 12 = 76 bytes, so 12 bytes of padding follow the pixels of each row.
    // The memory is 76 * 8 + 64 = 672 bytes, and its last 64 show a write past the final row.
    constexpr int kWidth = 16, kHeight = 8, kPitch = kWidth * 4 + 12;
    constexpr uint8_t kGuard = 0xCD;
    std::vector<uint8_t> memory(kPitch * kHeight + 64, kGuard);
    // Nothing decoded yet: nothing to copy.
    EXPECT_FALSE(decoder->CopyToBuffer(memory.data(), kPitch, kWidth, kHeight));
    ASSERT_TRUE(decoder->DoFrame());
    // Rows narrower than the picture are refused.
    EXPECT_FALSE(decoder->CopyToBuffer(memory.data(), kWidth * 4 - 1, kWidth, kHeight));
    EXPECT_FALSE(decoder->CopyToBuffer(nullptr, kPitch, kWidth, kHeight));
    // None of the three refused copies may have touched a byte, not even part of a row.
    EXPECT_EQ(memory, std::vector<uint8_t>(memory.size(), kGuard));

    ASSERT_TRUE(decoder->CopyToBuffer(memory.data(), kPitch, kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* texel = &memory[static_cast<size_t>(y * kPitch + x * 4)];
            // A colour channel may drift by 2 between the writer and the scaled copy, but alpha
            // has to be exactly 255.
            EXPECT_NEAR(texel[0], 200, 2);
            EXPECT_NEAR(texel[1], 100, 2);
            EXPECT_NEAR(texel[2], 50, 2);
            EXPECT_EQ(texel[3], 255);
        }
        for (int pad = kWidth * 4; pad < kPitch; ++pad)
            EXPECT_EQ(memory[static_cast<size_t>(y * kPitch + pad)], kGuard) << y;
    }
    for (size_t after = kPitch * kHeight; after < memory.size(); ++after)
        EXPECT_EQ(memory[after], kGuard);
}

TEST_F(VideoDecoderTest, PausingStopsTheClock)
{
    const std::string path = folder.Path("pause.bik");
    ASSERT_TRUE(WriteSolidColorVideo(path, 8, 8, 10, {{0, 0, 0}, {9, 9, 9}}, false));
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(path.c_str());
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(decoder->DoFrame());
    decoder->NextFrame();
    // At 10 frames per second the second frame is due after 100 ms. The 500 ms spent paused do not
    // count towards it: the pause begins right after NextFrame, so the whole 100 ms are still to
    // go when it ends.
    decoder->Pause(true);
    clock.Advance(500);
    EXPECT_TRUE(decoder->Wait());
    decoder->Pause(false);
    EXPECT_TRUE(decoder->Wait());
    clock.Advance(100);
    EXPECT_FALSE(decoder->Wait());
}

} // namespace
} // namespace GAME
