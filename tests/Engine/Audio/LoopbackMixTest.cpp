// The mix as OpenAL Soft renders it on a loopback device: our tones and
// noise played through the sound manager and measured in memory.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundFileCallbacks.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Audio/OpenALAudioBackend.h"
#include "Engine/World/Region.h"
#include "Support/ResourceFixture.h"
#include "Support/TempFolder.h"
#include "Support/WaitUntil.h"
#include "Writers/ArcWriter.h"
#include "Writers/Mp3Writer.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {
namespace {

constexpr uint32_t kRate = 44100;

std::string AsText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

double Rms(const std::vector<int16_t>& stereo, int channel)
{
    double sum = 0.0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double value = stereo[i * 2 + static_cast<size_t>(channel)];
        sum += value * value;
    }
    return frames != 0 ? std::sqrt(sum / static_cast<double>(frames)) : 0.0;
}

double Rms(const std::vector<int16_t>& stereo)
{
    return (Rms(stereo, 0) + Rms(stereo, 1)) * 0.5;
}

class LoopbackMixTest : public ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        files.files["tone1k.wav"] = AsText(WriteWav(ToneSignal(1000.0, kRate, kRate, 1, 0.5), 1, kRate));
        // 44 whole periods of 441 Hz: a loop of it is one unbroken sine.
        files.files["tone441.wav"] = AsText(WriteWav(ToneSignal(441.0, kRate, 4400, 1, 0.5), 1, kRate));
        files.files["noise.wav"] = AsText(WriteWav(NoiseSignal(12345, kRate, 1, 0.3), 1, kRate));
        auto loopback = std::make_unique<OpenALAudioBackend>(OpenALAudioBackend::Output::Loopback);
        device = loopback.get();
        manager = std::make_unique<SoundManager>(&loader, std::move(loopback));
        manager->SetFrameSources([this] { return elapsedMs; }, [] { return nullptr; });
        ASSERT_TRUE(manager->Initialize(1));
        region = std::make_unique<Region>(nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), IntVec3(),
                                          RegionId(), 0, 0);
        manager->SetEarsPosition(WorldVec3(region.get(), Vec3()));
        // As the world camera puts it when it looks along +z: facing down, up
        // along the flattened view.
        manager->SetEarsOrientation(Vec3(0, 0, 1), Vec3(0, -1, 0));
    }

    void TearDown() override
    {
        manager.reset();
        SetSoundFileSystem(nullptr);
        ResourceFixture::TearDown();
    }

    std::vector<int16_t> Render(int frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(device->RenderLoopback(out.data(), frames));
        return out;
    }

    // What plays once the gains have settled.
    std::vector<int16_t> Settled(int frames = 8820)
    {
        Render(4096);
        return Render(frames);
    }

    SoundDescriptor Looping(const char* name, float volume = 1.0f)
    {
        SoundDescriptor descriptor;
        EXPECT_TRUE(manager->Load(name, descriptor));
        descriptor.loop = true;
        descriptor.infiniteLoop = true;
        descriptor.volume = volume;
        return descriptor;
    }

    void Frame(int ms)
    {
        elapsedMs = ms;
        manager->Update(nullptr);
    }

    OpenALAudioBackend* device = nullptr;
    std::unique_ptr<SoundManager> manager;
    std::unique_ptr<Region> region;
    int elapsedMs = 0;
};

TEST_F(LoopbackMixTest, HalfTheVolumeIsHalfTheAmplitude)
{
    SoundDescriptor tone = Looping("noise.wav");
    ASSERT_TRUE(manager->Play2D(tone, true));
    const double full = Rms(Settled());
    ASSERT_GT(full, 1000.0);
    manager->UpdateVolume(tone, 0.5f);
    const double half = Rms(Settled());
    EXPECT_NEAR(half / full, 0.5, 0.025);
}

TEST_F(LoopbackMixTest, PlacedSoundsAreHeardFromTheirSideAndFallOffWithDistance)
{
    struct Case
    {
        Vec3 at;
        bool louderRight;
    };
    for (const Case& c : {Case{Vec3(3, 0, 0), true}, Case{Vec3(-3, 0, 0), false}, Case{Vec3(3, 0, 6), true}}) {
        SCOPED_TRACE(c.at.x);
        SoundDescriptor tone = Looping("tone1k.wav");
        tone.position = WorldVec3(region.get(), c.at);
        tone.minDistance = 1.0f;
        ASSERT_TRUE(manager->Play3D(tone, true));
        const std::vector<int16_t> mix = Settled();
        const double left = Rms(mix, 0);
        const double right = Rms(mix, 1);
        if (c.louderRight)
            EXPECT_GT(right, left * 1.5);
        else
            EXPECT_GT(left, right * 1.5);
        manager->StopPlaying(tone);
        Frame(16);
    }

    // Inverse distance from the minimum distance: twice as far, half the gain.
    SoundDescriptor tone = Looping("noise.wav");
    tone.minDistance = 2.0f;
    tone.position = WorldVec3(region.get(), Vec3(0, -2, 0));
    ASSERT_TRUE(manager->Play3D(tone, true));
    const double near = Rms(Settled());
    ASSERT_GT(near, 500.0);
    manager->UpdatePosition(tone, WorldVec3(region.get(), Vec3(0, -4, 0)));
    const double far = Rms(Settled());
    EXPECT_NEAR(far / near, 0.5, 0.025);
}

TEST_F(LoopbackMixTest, ThePlaybackRateOverTheSoundsOwnRateIsThePitch)
{
    SoundDescriptor tone = Looping("tone1k.wav");
    tone.playbackRate = 46701;
    ASSERT_TRUE(manager->Play2D(tone, true));
    Render(4096);
    const std::vector<int16_t> mix = Render(static_cast<int>(kRate));
    int crossings = 0;
    for (size_t i = 2; i < mix.size(); i += 2)
        crossings += (mix[i - 2] < 0) != (mix[i] < 0);
    EXPECT_NEAR(crossings / 2.0, 1059.0, 3.0);
}

TEST_F(LoopbackMixTest, ASampleLastsTheLengthItReportsAtTheRateItPlaysAt)
{
    // One second of frames at the file's own rate; a quarter second of output
    // played into it is a quarter second heard, at whatever rate it plays.
    const std::string& image = files.files["tone1k.wav"];
    struct Case
    {
        int rate; // 0: the file's own
        int totalMs;
    } cases[] = {{0, 1000}, {static_cast<int>(kRate), 1000}, {static_cast<int>(kRate * 2), 500},
                 {static_cast<int>(kRate / 2), 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const AudioHandle sample = device->AllocateSample();
        ASSERT_NE(sample, 0u);
        ASSERT_TRUE(device->SetSampleFile(sample, "tone1k.wav", image.data(), static_cast<uint32_t>(image.size())));
        if (c.rate > 0)
            device->SetSamplePlaybackRate(sample, c.rate);
        int total = -1;
        device->GetSampleMsPosition(sample, &total, nullptr);
        EXPECT_EQ(total, c.totalMs);
        device->StartSample(sample);
        Render(static_cast<int>(kRate / 4));
        int current = -1;
        device->GetSampleMsPosition(sample, nullptr, &current);
        EXPECT_NEAR(current, 250, 30);
        device->ReleaseSample(sample);
    }
}

TEST_F(LoopbackMixTest, ALoopHasNoGap)
{
    SoundDescriptor tone = Looping("tone441.wav");
    ASSERT_TRUE(manager->Play2D(tone, true));
    Render(4096);
    const std::vector<int16_t> mix = Render(4400 * 4);
    int peak = 0;
    for (int16_t value : mix)
        peak = std::max(peak, std::abs(static_cast<int>(value)));
    ASSERT_GT(peak, 3000);
    // Every period of the tone reaches close to the peak: no silence, no dip.
    for (size_t start = 0; start + 200 <= mix.size(); start += 200) {
        int windowPeak = 0;
        for (size_t i = start; i < start + 200; ++i)
            windowPeak = std::max(windowPeak, std::abs(static_cast<int>(mix[i])));
        ASSERT_GT(windowPeak, peak * 9 / 10) << "at frame " << start / 2;
    }
}

TEST_F(LoopbackMixTest, AStreamReadFromAnArchivePlaysAndItsEndFreesTheSlot)
{
    TempFolder folder;
    ArcWriter archive;
    // The archive's name is the first folder of the names it serves.
    archive.AddStored("tune.mp3", WriteMp3(ToneSignal(440.0, kRate, kRate / 2, 2, 0.5), 2, kRate));
    ASSERT_TRUE(archive.WriteTo(folder.Path("Music.arc")));
    FileSystem fileSystem;
    ASSERT_TRUE(fileSystem.AddSourceArchive(FileSystem::PartitionBase, folder.Path("Music.arc"), nullptr, false));
    SetSoundFileSystem(&fileSystem);

    SoundDescriptor stream;
    ASSERT_TRUE(manager->Load("Music/tune.mp3", stream));
    ASSERT_TRUE(stream.isStream);
    ASSERT_TRUE(manager->Play2D(stream, true));
    EXPECT_EQ(manager->GetNumPlaying(), 1);
    // Half a second, and the encoder's few frames of lead-in and padding.
    EXPECT_GE(manager->PlayLength(stream), 500);
    EXPECT_LE(manager->PlayLength(stream), 600);
    Render(2048);
    EXPECT_GT(Rms(Render(8820)), 1000.0);
    Render(static_cast<int>(kRate));
    EXPECT_LT(Rms(Render(4410)), 1.0);
    EXPECT_TRUE(WaitUntil([this] {
        Frame(16);
        return manager->GetNumPlaying() == 0;
    }));
    EXPECT_FALSE(manager->IsPlaying(stream));
}

// Every decoded sample of a longer stream is heard: mono and stereo, at the rates the music is
// made at. However the feeding keeps up with the mix, the audible time is the file's length.
TEST_F(LoopbackMixTest, AStreamPlaysForItsWholeLength)
{
    struct Case
    {
        uint32_t rate;
        uint16_t channels;
    };
    for (const Case& c : {Case{22050, 1}, Case{44100, 1}, Case{44100, 2}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
        TempFolder folder;
        ArcWriter archive;
        archive.AddStored("long.mp3", WriteMp3(ToneSignal(440.0, c.rate, c.rate * 3, c.channels, 0.5), c.channels,
                                               c.rate, 96));
        ASSERT_TRUE(archive.WriteTo(folder.Path("Music.arc")));
        FileSystem fileSystem;
        ASSERT_TRUE(fileSystem.AddSourceArchive(FileSystem::PartitionBase, folder.Path("Music.arc"), nullptr, false));
        SetSoundFileSystem(&fileSystem);

        SoundDescriptor stream;
        ASSERT_TRUE(manager->Load("Music/long.mp3", stream));
        ASSERT_TRUE(manager->Play2D(stream, true));
        // Hundredths of a second that sound, rendered until the stream has ended (a mix that
        // runs ahead of the feeding only adds silence).
        int audible = 0;
        const bool ended = WaitUntil([&] {
            for (int i = 0; i < 10; ++i)
                audible += Rms(Render(static_cast<int>(kRate / 100))) > 1000.0 ? 1 : 0;
            Frame(16);
            return manager->GetNumPlaying() == 0;
        });
        SetSoundFileSystem(nullptr);
        ASSERT_TRUE(ended);
        EXPECT_GE(audible, 290);
        EXPECT_LE(audible, 320);
    }
}

TEST_F(LoopbackMixTest, AFileCutInsideItsDataPlaysTheWholeFramesItHolds)
{
    // A second of tone declared, half a second and half a frame held: the
    // half frame is never read (the image is a copy of exactly these bytes).
    std::vector<uint8_t> cut = WriteWav(ToneSignal(1000.0, kRate, kRate, 1, 0.5), 1, kRate);
    ASSERT_EQ(cut.size(), 44u + 2u * kRate);
    cut.resize(44u + kRate + 1u);
    files.files["cut.wav"] = AsText(cut);
    SoundDescriptor tone;
    ASSERT_TRUE(manager->Load("cut.wav", tone));
    ASSERT_TRUE(manager->Play2D(tone, true));
    EXPECT_EQ(manager->PlayLength(tone), 500);
    Render(2048);
    EXPECT_GT(Rms(Render(8820)), 1000.0);
    Render(static_cast<int>(kRate / 2));
    EXPECT_LT(Rms(Render(4410)), 1.0);
}

TEST_F(LoopbackMixTest, AMasterFadeOutReachesSilence)
{
    SoundDescriptor tone = Looping("noise.wav");
    ASSERT_TRUE(manager->Play2D(tone, true));
    ASSERT_GT(Rms(Settled()), 1000.0);
    manager->MasterFadeOut(100);
    Frame(60);
    const double fading = Rms(Settled());
    EXPECT_GT(fading, 100.0);
    Frame(60);
    EXPECT_LT(Rms(Settled()), 1.0);
    EXPECT_TRUE(manager->IsPlaying(tone));
}

} // namespace
} // namespace GAME
