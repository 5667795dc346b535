/*
 * Follows sound files from raw bytes to a playable image and checks the helpers around that path.
 * SoundResource types the bytes by their content, keeps plain PCM as it is and decodes ADPCM and
 * MPEG to 16-bit samples; ReadPcmSoundImage then describes the image it holds. The other tests
 * cover the length of MPEG streams fed in pieces, the file callbacks, which reach their file
 * system through a global setting, and the generated signals that serve as input.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Audio/MpegDecoder.h"
#include "Engine/Audio/SoundFileCallbacks.h"
#include "Engine/Audio/SoundImage.h"
#include "Engine/Audio/SoundResource.h"
#include "Engine/Files/FileSystem.h"
#include "Support/TempFolder.h"
#include "Writers/Mp3Writer.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Tone(WavEncoding encoding, uint16_t channels = 1, uint32_t frames = 4410)
{
    return WriteWav(ToneSignal(440.0, 22050, frames, channels, 0.5), channels, 22050, encoding);
}

SoundImageInfo ImageOf(const SoundResource& resource)
{
    SoundImageInfo info;
    // Not fatal, because gtest's ASSERT macros cannot be used in a function that returns a value;
    // after a failure the caller goes on with whatever info holds.
    EXPECT_TRUE(ReadPcmSoundImage(resource.GetSoundImage(false), resource.GetImageSize(), info));
    return info;
}

TEST(SoundResourceTest, BytesAreTypedAndKeptOrDecodedAsTheirKindSays)
{
    const Bytes mp3 = WriteMp3(ToneSignal(440.0, 44100, 44100, 2, 0.5), 2, 44100);
    // An ID3 header is ten bytes; the zero size at its end means the MPEG data starts right behind
    // it.
    Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    Bytes wrongFormat = Tone(WavEncoding::Pcm16);
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
    // come before it.
    wrongFormat[20] = 3; // IEEE float: no kind the sound library plays
    struct Case
    {
        const char* what;
        Bytes bytes;
        SoundFileType type;
        bool hasImage;
        uint16_t channels;
        // A lower bound, because decoded lengths depend on the codec's blocks: 4000 of 4410
        // frames, 40000 of 44100.
        uint32_t minFrames;
    };
    const Case cases[] = {
        {"16-bit PCM", Tone(WavEncoding::Pcm16), SoundFileTypePcm, true, 1, 4410},
        {"8-bit PCM stereo", Tone(WavEncoding::Pcm8, 2), SoundFileTypePcm, true, 2, 4410},
        {"IMA ADPCM", Tone(WavEncoding::ImaAdpcm), SoundFileTypeAdpcm, true, 1, 4000},
        {"MS ADPCM stereo", Tone(WavEncoding::MsAdpcm, 2), SoundFileTypeAdpcm, true, 2, 4000},
        {"MPEG audio", mp3, SoundFileTypeMpeg, true, 2, 40000},
        {"MPEG audio after an ID3 tag", tagged, SoundFileTypeMpeg, true, 2, 40000},
        {"RIFF of another format", wrongFormat, SoundFileTypeUnknown, false, 0, 0},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}, SoundFileTypeUnknown, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(GetSoundFileType(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.type);
        // The name says .wav for the MPEG cases too, so the type has to come from the bytes.
        SoundResource resource(nullptr, "sound.wav");
        // Bytes of an unknown kind load successfully as well; what tells them apart is the missing
        // image.
        EXPECT_EQ(resource.Initialize(c.bytes.data(), static_cast<int>(c.bytes.size())), Resource::InitResultSuccess);
        // The size of the file as read, whatever image is held.
        EXPECT_EQ(resource.GetDataSize(), c.bytes.size());
        EXPECT_EQ(resource.GetSoundImage(false) != nullptr, c.hasImage);
        if (!c.hasImage)
            continue;
        const SoundImageInfo info = ImageOf(resource);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_GE(info.frameCount, c.minFrames);
        if (c.type == SoundFileTypePcm) {
            ASSERT_EQ(resource.GetImageSize(), c.bytes.size());
            EXPECT_EQ(std::memcmp(resource.GetSoundImage(false), c.bytes.data(), c.bytes.size()), 0);
        } else {
            EXPECT_EQ(info.bitsPerSample, 16);
        }
    }
}

TEST(SoundResourceTest, NullBytesFailAndPlainPcmIsKeptWhateverItsChunksSay)
{
    SoundResource resource(nullptr, "sound.wav");
    EXPECT_EQ(resource.Initialize(nullptr, 10), Resource::InitResultFailed);
    EXPECT_EQ(resource.GetSoundImage(false), nullptr);

    // 100 frames of 16-bit mono: 200 data bytes after a 44-byte header.
    const Bytes whole = Tone(WavEncoding::Pcm16, 1, 100);
    ASSERT_EQ(whole.size(), 244u);
    // Patches a fresh copy, so a case has one change and nothing left from another. The offsets
    // used below are 16 for the format chunk's size, 22 for the channels, 32 for the block size
    // and 40 for the data size.
    auto withWord = [&whole](size_t offset, uint32_t value) {
        Bytes bytes = whole;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    auto withHalf = [&whole](size_t offset, uint16_t value) {
        Bytes bytes = whole;
        std::memcpy(bytes.data() + offset, &value, 2);
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        SoundFileType type;
        int frames; // the whole frames the image plays, -1 when it cannot play
    };
    // A frame is 2 bytes here, so 149 data bytes give 74 frames and drop the odd byte, and a
    // single byte gives 0 frames but still a valid image. A data size beyond the file is cut to
    // the 200 bytes present. A bad channel count or block size leaves the type as PCM and just
    // prevents playing, while a bad format chunk loses the type.
    const Case cases[] = {
        {"whole", whole, SoundFileTypePcm, 100},
        {"data chunk of 200 bytes holding 149", Bytes(whole.begin(), whole.begin() + 44 + 149), SoundFileTypePcm, 74},
        {"data chunk longer than the file", withWord(40, 0x7FFFFFF0u), SoundFileTypePcm, 100},
        {"data chunk holding no whole frame", Bytes(whole.begin(), whole.begin() + 45), SoundFileTypePcm, 0},
        {"no channels", withHalf(22, 0), SoundFileTypePcm, -1},
        {"five channels", withHalf(22, 5), SoundFileTypePcm, -1},
        {"block size that is no frame", withHalf(32, 3), SoundFileTypePcm, -1},
        {"format chunk longer than the file", withWord(16, 0x10000u), SoundFileTypeUnknown, -1},
        {"format chunk too short", withWord(16, 8u), SoundFileTypeUnknown, -1},
        {"cut inside the header", Bytes(whole.begin(), whole.begin() + 30), SoundFileTypeUnknown, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t size = static_cast<uint32_t>(c.bytes.size());
        EXPECT_EQ(GetSoundFileType(c.bytes.data(), size), c.type);
        SoundResource kept(nullptr, "kept.wav");
        EXPECT_EQ(kept.Initialize(c.bytes.data(), static_cast<int>(size)), Resource::InitResultSuccess);
        EXPECT_EQ(kept.GetDataSize(), size);
        if (c.type != SoundFileTypePcm) {
            EXPECT_EQ(kept.GetSoundImage(false), nullptr);
            continue;
        }
        // Plain PCM keeps a copy of the file's bytes, as read.
        ASSERT_NE(kept.GetSoundImage(false), nullptr);
        ASSERT_EQ(kept.GetImageSize(), size);
        EXPECT_EQ(std::memcmp(kept.GetSoundImage(false), c.bytes.data(), size), 0);
        SoundImageInfo info;
        const bool playable = ReadPcmSoundImage(kept.GetSoundImage(false), size, info);
        EXPECT_EQ(playable, c.frames >= 0);
        if (!playable)
            continue;
        EXPECT_EQ(info.frameCount, static_cast<uint32_t>(c.frames));
        EXPECT_EQ(info.sampleBytes, info.frameCount * 2u);
        // The samples point into the held image, behind the 44 header bytes, so they are valid
        // only while the resource keeps it.
        EXPECT_EQ(info.samples, static_cast<const uint8_t*>(kept.GetSoundImage(false)) + 44);
    }
    // A broken ADPCM or MPEG file decodes to nothing.
    Bytes adpcm = Tone(WavEncoding::ImaAdpcm);
    adpcm.resize(60);
    SoundResource broken(nullptr, "broken.wav");
    broken.Initialize(adpcm.data(), static_cast<int>(adpcm.size()));
    EXPECT_EQ(broken.GetSoundImage(false), nullptr);
    const Bytes noise = {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
    SoundResource mpeg(nullptr, "noise.mp3");
    mpeg.Initialize(noise.data(), static_cast<int>(noise.size()));
    EXPECT_EQ(mpeg.GetSoundImage(false), nullptr);
}

// A long file decodes to at most 10 minutes of 44100 Hz stereo.
TEST(SoundResourceTest, DecodedImagesStopAtTenMinutesOfStereo)
{
    constexpr uint32_t kRate = 44100;
    // 600 x 44100 = 26460000 frames, which is 105840000 bytes as 16-bit stereo.
    constexpr uint32_t kTenMinutes = 600 * kRate;
    const Bytes second = WriteMp3(std::vector<int16_t>(static_cast<size_t>(kRate) * 2, 0), 2, kRate);
    Bytes longMp3;
    // One encoded second can be joined to itself 640 times because MPEG frames follow one another
    // without a file header. This spares encoding the whole length.
    for (int i = 0; i < 640; ++i)
        longMp3.insert(longMp3.end(), second.begin(), second.end());
    struct Case
    {
        const char* what;
        Bytes bytes;
        uint16_t channels;
        uint32_t frames;
    };
    const Case cases[] = {
        {"IMA ADPCM stereo, 10 minutes and 2 seconds",
         WriteWav(std::vector<int16_t>(static_cast<size_t>(kTenMinutes + 2 * kRate) * 2, 0), 2, kRate,
                  WavEncoding::ImaAdpcm),
         2, kTenMinutes},
        {"MPEG stereo, about 10 minutes and 40 seconds", longMp3, 2, kTenMinutes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        SoundResource resource(nullptr, "long.wav");
        EXPECT_EQ(resource.Initialize(c.bytes.data(), static_cast<int>(c.bytes.size())), Resource::InitResultSuccess);
        ASSERT_NE(resource.GetSoundImage(false), nullptr);
        const SoundImageInfo info = ImageOf(resource);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.sampleRate, kRate);
        // The match is exact. 26460000 is no multiple of the 1152 samples in an MPEG-1 Layer III
        // frame, so whole frames cannot add up to it and the decoder has to cut one.
        EXPECT_EQ(info.frameCount, c.frames);
        EXPECT_EQ(resource.GetDataSize(), c.bytes.size());
    }
}

TEST(MpegLengthTest, FrameHeadersGiveTheLengthInPiecesOrWhole)
{
    struct Case
    {
        uint32_t rate;
        uint16_t channels;
        int kilobits;
    };
    // The three rates belong to MPEG-1, MPEG-2 and MPEG-2.5, whose frame headers are read with
    // different tables.
    for (const Case& c : {Case{44100, 2, 128}, Case{22050, 1, 32}, Case{8000, 1, 8}}) {
        SCOPED_TRACE(c.rate);
        Bytes mp3 = WriteMp3(ToneSignal(440.0, c.rate, c.rate, c.channels, 0.5), c.channels, c.rate, c.kilobits);
        // A tag of 20 bytes in front, sizes as 7-bit digits.
        Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
        // Filled with 0xFF, the byte a frame header starts with, so a counter that looked into the
        // tag instead of skipping it could take it for audio.
        tagged.insert(tagged.end(), 20, 0xFF);
        tagged.insert(tagged.end(), mp3.begin(), mp3.end());
        MpegLengthCounter whole;
        whole.Feed(tagged.data(), tagged.size());
        MpegLengthCounter pieces;
        // Seven bytes are fewer than the ten of the tag header, so that header arrives split, and
        // frame headers get split too. The counter has to carry what it has seen from one Feed to
        // the next.
        for (size_t at = 0; at < tagged.size(); at += 7)
            pieces.Feed(tagged.data() + at, std::min<size_t>(7, tagged.size() - at));
        EXPECT_EQ(whole.GetSampleRate(), c.rate);
        EXPECT_EQ(pieces.GetFrames(), whole.GetFrames());
        // One second and the encoder's lead-in and padding.
        EXPECT_GE(whole.GetLengthMs(), 1000u);
        EXPECT_LE(whole.GetLengthMs(), 1200u);
    }
}

class SoundFileCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each digit is its own offset, so a read shows where it began.
        folder.WriteFile("data/Sounds/ten.bin", std::string("0123456789"));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        SetSoundFileSystem(&fileSystem);
    }
    // The global must not keep pointing at the file system once this fixture, which owns it, is
    // destroyed.
    void TearDown() override { SetSoundFileSystem(nullptr); }

    TempFolder folder;
    FileSystem fileSystem;
};

TEST_F(SoundFileCallbacksTest, SeekAndReadStayWithinTheFile)
{
    void* handle = nullptr;
    EXPECT_EQ(OpenSoundFile("Sounds/missing.bin", &handle), 0);
    EXPECT_EQ(handle, nullptr);
    ASSERT_EQ(OpenSoundFile("Sounds/ten.bin", &handle), 1);

    struct Step
    {
        int32_t offset;
        int type;
        int32_t position;
    };
    // The steps share one handle and run in order. Type 0 counts from the start, 1 from the
    // current position (4 + 3 = 7) and 2 back from the end (10 - 4 = 6), where fseek would add the
    // offset. The unknown type 7 leaves the position at 6, which is where the read below starts.
    const Step seeks[] = {{4, 0, 4}, {3, 1, 7}, {0, 2, 10}, {4, 2, 6}, {99, 7, 6}};
    for (const Step& step : seeks)
        EXPECT_EQ(SeekSoundFile(handle, step.offset, step.type), step.position) << step.offset << " " << step.type;

    // A read near the end returns what is left.
    char buffer[16] = {};
    EXPECT_EQ(ReadSoundFile(handle, buffer, 16), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(ReadSoundFile(handle, buffer, 16), 0u);
    SeekSoundFile(handle, 0, 0);
    EXPECT_EQ(ReadSoundFile(handle, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(SeekSoundFile(handle, 0, 1), 3);
    // Whatever position a seek past the end leaves, the next read must find nothing.
    SeekSoundFile(handle, 50, 0);
    EXPECT_EQ(ReadSoundFile(handle, buffer, 4), 0u);
    CloseSoundFile(handle);
}

TEST(SoundSignalsTest, NoiseRepeatsForItsSeedAndTonesHaveTheirFrequency)
{
    EXPECT_EQ(NoiseSignal(7, 100, 2, 0.5), NoiseSignal(7, 100, 2, 0.5));
    EXPECT_NE(NoiseSignal(7, 100, 1, 0.5), NoiseSignal(8, 100, 1, 0.5));
    const std::vector<int16_t> tone = ToneSignal(441.0, 44100, 44100, 1, 0.5);
    int crossings = 0;
    for (size_t i = 1; i < tone.size(); ++i)
        crossings += (tone[i - 1] < 0) != (tone[i] < 0);
    // A sine changes sign twice per period, so 441 Hz for one second gives 882; the margin of 2
    // covers the ends.
    EXPECT_NEAR(crossings, 882, 2);
}

} // namespace
} // namespace GAME
