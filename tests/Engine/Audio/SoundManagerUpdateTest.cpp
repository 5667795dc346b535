/*
 * Checks what SoundManager::Update does over time: ducking, distance checks, fades, options, freed
 * slots, and finally the wait at shutdown. Each test starts sounds through the helpers, then calls
 * Frame() with chosen milliseconds and compares the levels the backend recorded with worked
 * values. Time comes from the fixture's elapsedMs, so apart from the shutdown test no result
 * depends on the real clock. A stopped sound needs a further update before it counts as gone,
 * which explains the extra Frame() calls.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "SoundFixture.h"

namespace GAME {
namespace {

class SoundManagerUpdateTest : public SoundFixture
{
protected:
    // Starts the manager for all tests here. If Initialize fails, the fatal failure in Start()
    // keeps the test body from running.
    void SetUp() override
    {
        SoundFixture::SetUp();
        Start();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The returned
    // copy still addresses the sound through its soundId.
    SoundDescriptor Playing2D(int volumeSet = 0)
    {
        SoundDescriptor descriptor = Loaded();
        descriptor.volumeSet = volumeSet;
        EXPECT_TRUE(manager->Play2D(descriptor, true));
        return descriptor;
    }

    // `endless` decides what the distance check does with a far loop: an endless one is silenced
    // and keeps playing, a plain one is stopped.
    SoundDescriptor PlayingLoop(const Vec3& at, bool endless)
    {
        SoundDescriptor descriptor = Loaded();
        descriptor.loop = true;
        descriptor.infiniteLoop = endless;
        descriptor.position = WorldVec3(region.get(), at);
        EXPECT_TRUE(manager->Play3D(descriptor, true));
        return descriptor;
    }
};

TEST_F(SoundManagerUpdateTest, MusicDucksUnderDialogAndComesBack)
{
    SoundDescriptor music = Playing2D(1);
    SoundDescriptor dialog = Playing2D(2);
    const AudioHandle dialogHandle = HandleOf(dialog);
    Frame(100);
    // The duck moves by 0.5 per second, so 100 ms takes 1.0 to 0.95.
    EXPECT_FLOAT_EQ(manager->GetMusicDuck(), 0.95f);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f * 0.95f);
    // Fifteen frames in all give 1 - 15 * 0.05 = 0.25. The repeated subtraction gathers rounding
    // error, hence the tolerance; one more frame clamps to exactly 0.25.
    for (int i = 0; i < 14; ++i)
        Frame(100);
    EXPECT_NEAR(manager->GetMusicDuck(), 0.25f, 1e-5f);
    Frame(100);
    EXPECT_FLOAT_EQ(manager->GetMusicDuck(), 0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f * 0.25f);

    backend->End(dialogHandle);
    Frame(100); // the dialog is released in this update; music rises from the next
    EXPECT_FLOAT_EQ(manager->GetMusicDuck(), 0.25f);
    // A whole second counts in full here, 0.25 + 0.5 = 0.75, and the next would reach 1.25 but is
    // capped at 1.
    Frame(1000);
    EXPECT_FLOAT_EQ(manager->GetMusicDuck(), 0.75f);
    Frame(1000);
    EXPECT_FLOAT_EQ(manager->GetMusicDuck(), 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(music), 0.8f);
}

TEST_F(SoundManagerUpdateTest, TheDistanceCheckAttenuatesAndStopsFarLoops)
{
    struct Case
    {
        const char* what;
        Vec3 at;
        bool endless;
        bool playing;
        float volume;
    };
    // d2 is the squared distance to the listener at the origin. Up to 5000 the volume is full,
    // then it falls in a straight line to 0 at 7500: at 5000.25 the loss is 0.25 / 2500 = 0.0001.
    const Case cases[] = {
        {"near: full volume", Vec3(0, 0, 10), false, true, 0.8f},
        {"d2 = 5000: still full", Vec3(0, 50, 50), false, true, 0.8f},
        {"d2 = 5000.25: stopped", Vec3(0.5f, 50, 50), false, false, -1.0f},
        {"endless at 5000.25: a little quieter", Vec3(0.5f, 50, 50), true, true, 0.8f * (1.0f - 0.0001f)},
        {"endless at 7500: silent and playing", Vec3(50, 50, 50), true, true, 0.0f},
        {"endless far away: silent and playing", Vec3(500, 0, 0), true, true, 0.0f},
    };
    manager->EnableDistanceCheck();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundDescriptor loop = PlayingLoop(c.at, c.endless);
        Frame(16);
        // A loop stopped by the check needs a further update before IsPlaying turns false.
        Frame(16);
        EXPECT_EQ(manager->IsPlaying(loop), c.playing);
        // A stopped loop has no instance left, so there is no volume to compare.
        if (c.playing) {
            EXPECT_NEAR(VolumeOf(loop), c.volume, 1e-6f);
        }
        manager->StopAll();
        Frame(16);
    }

    // Off, far loops play on at full volume; a fading sound is left alone.
    manager->DisableDistanceCheck();
    SoundDescriptor far = PlayingLoop(Vec3(500, 0, 0), false);
    Frame(16);
    EXPECT_TRUE(manager->IsPlaying(far));
    EXPECT_FLOAT_EQ(VolumeOf(far), 0.8f);
    manager->EnableDistanceCheck();
    // So long a fade hardly moves in 16 ms. Without it the check would stop this plain loop at d2
    // = 250000, so it must be registered before the update.
    manager->FadeSound(far.soundId, 100000, 0, false);
    Frame(16);
    EXPECT_TRUE(manager->IsPlaying(far));
}

TEST_F(SoundManagerUpdateTest, FadesRunOnTheFrameTime)
{
    struct Case
    {
        const char* what;
        int ms;
        int delayFrames;
        std::vector<int> frames;
        float expectedShare; // of the start volume after the frames; -1: stopped
    };
    // The share is the time left over the full time: 100, 100 and 50 ms of 1000 leave 0.75. In the
    // last row two frames bring the time left to exactly 0, and the third, of 1 ms, takes it below
    // and stops the sound.
    const Case cases[] = {
        {"0 ms stops at the next update", 0, 0, {16}, -1.0f},
        {"a frame counts at most 100 ms", 1000, 0, {500}, 0.9f},
        {"linear in the remaining time", 1000, 0, {100, 100, 50}, 0.75f},
        {"three delay frames hold it", 1000, 3, {100, 100, 100}, 1.0f},
        {"and the fourth moves it", 1000, 3, {100, 100, 100, 100}, 0.9f},
        {"a fade runs out below 0", 200, 0, {100, 100, 1}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundDescriptor sound = Playing2D();
        const AudioHandle handle = HandleOf(sound);
        manager->FadeSound(sound.soundId, c.ms, c.delayFrames, false);
        for (int ms : c.frames)
            Frame(ms);
        if (c.expectedShare < 0.0f) {
            // The backend stop comes in the very update that ends the fade, while the instance
            // lasts until the next one.
            EXPECT_EQ(backend->Last("StopSample", handle).name, "StopSample");
            Frame(16);
            EXPECT_FALSE(manager->IsPlaying(sound));
        } else {
            EXPECT_NEAR(VolumeOf(sound), 0.8f * c.expectedShare, 1e-5f);
        }
        manager->StopAll();
        Frame(16);
    }

    // A second fade on one sound keeps the first.
    SoundDescriptor sound = Playing2D();
    manager->FadeSound(sound.soundId, 1000, 0, false);
    // Ignored, as the count of 1 shows. Had it replaced the first fade, the 100 ms frame would
    // have ended the sound instead of leaving it at 0.9.
    manager->FadeSound(sound.soundId, 10, 0, false);
    EXPECT_EQ(manager->GetNumFades(), 1u);
    Frame(100);
    EXPECT_NEAR(VolumeOf(sound), 0.8f * 0.9f, 1e-5f);

    // A fade that unloads when done releases the resource once the sound is gone.
    SoundDescriptor unloading = Playing2D();
    manager->FadeSound(unloading.soundId, 50, 0, true);
    // Outlasts the 50 ms: the sound is stopped and its unload queued, but the resource has to wait
    // for the release in the following update.
    Frame(100);
    EXPECT_EQ(manager->GetNumPendingUnloads(), 1u);
    Frame(16);
    EXPECT_FALSE(manager->IsPlaying(unloading));
    EXPECT_EQ(manager->GetNumPendingUnloads(), 0u);
}

TEST_F(SoundManagerUpdateTest, OptionsSetTheSpeakerTypeAndTheVolumeSets)
{
    // Until this is set the manager's options source returns null, and the updates of the other
    // tests run without options.
    useOptions = true;
    struct Case
    {
        Options::Quality quality;
        int speakerType;
    };
    for (const Case& c : {Case{Options::QualityLow, 1}, Case{Options::QualityMedium, 3}, Case{Options::QualityHigh, 4}}) {
        options.SetQuality(Options::speakerType, c.quality);
        Frame(16);
        EXPECT_EQ(backend->Last("SetSpeakerType").values, (std::vector<float>{float(c.speakerType)}));
    }
    // The speaker type is sent on a change only, so another frame with the same option adds no
    // call.
    const int speakerCalls = backend->Count("SetSpeakerType");
    Frame(16);
    EXPECT_EQ(backend->Count("SetSpeakerType"), speakerCalls);

    SoundDescriptor effect = Playing2D(0);
    options.SetFloat(Options::masterVolume, 0.5f);
    options.SetFloat(Options::musicVolume, 0.4f);
    options.SetFloat(Options::effectsVolume, 0.6f);
    options.SetFloat(Options::dialogVolume, 0.7f);
    // One update carries all four options into their slots: effects 0, music 1, dialog 2 and
    // master 3. The effect already playing is mixed again to 0.8 * 0.6 * 0.5 = 0.24.
    Frame(16);
    EXPECT_FLOAT_EQ(manager->GetVolumeSetMultiplier(3), 0.5f);
    EXPECT_FLOAT_EQ(manager->GetVolumeSetMultiplier(1), 0.4f);
    EXPECT_FLOAT_EQ(manager->GetVolumeSetMultiplier(0), 0.6f);
    EXPECT_FLOAT_EQ(manager->GetVolumeSetMultiplier(2), 0.7f);
    EXPECT_FLOAT_EQ(manager->GetVolumeSetMultiplier(4), 0.0f);
    EXPECT_FLOAT_EQ(VolumeOf(effect), 0.8f * 0.6f * 0.5f);
}

TEST_F(SoundManagerUpdateTest, AnEndedSoundFreesItsSlotAtTheNextUpdate)
{
    SoundDescriptor sound = Playing2D();
    const AudioHandle handle = HandleOf(sound);
    backend->End(handle);
    // The end reported by the backend does not free the slot by itself; the sound counts as
    // playing until the update releases its sample.
    EXPECT_TRUE(manager->IsPlaying(sound));
    EXPECT_EQ(manager->GetNumPlaying(), 1);
    Frame(16);
    EXPECT_FALSE(manager->IsPlaying(sound));
    EXPECT_EQ(manager->GetNumPlaying(), 0);
    EXPECT_EQ(backend->Last("ReleaseSample", handle).name, "ReleaseSample");
    EXPECT_EQ(backend->CountLive("sample"), 0);
}

TEST_F(SoundManagerUpdateTest, MasterFadesMoveTheMasterVolume)
{
    manager->MasterFadeOut(1000);
    Frame(250);
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 0.75f);
    // Counted in full, unlike in a single sound's fade: 250 + 700 = 950 of 1000 ms leaves 0.05.
    // The next frame overshoots and is held at 0.
    Frame(700);
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 0.05f);
    Frame(100);
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager->GetMasterVolume(), 0.0f);

    manager->MasterFadeIn(400);
    Frame(100);
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 0.25f);
    Frame(400);
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 1.0f);
    // Disabled, the master stays silent whatever fades.
    manager->DisableSound();
    // The fade runs to its end while the output stays at 0. EnableSound then restores 1.0 at once,
    // with no update in between.
    manager->MasterFadeIn(100);
    Frame(50);
    Frame(100);
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 0.0f);
    manager->EnableSound();
    EXPECT_FLOAT_EQ(backend->GetMasterVolume(), 1.0f);
}

TEST_F(SoundManagerUpdateTest, ShutdownWaitsForAPauseHackSoundAtMost500Ms)
{
    SoundDescriptor plain = Playing2D();
    // Measured on the steady clock, which cannot jump when the system time is changed.
    const auto quick = std::chrono::steady_clock::now();
    manager->Shutdown();
    EXPECT_EQ(backend->Count("Shutdown"), 1);
    EXPECT_FALSE(manager->IsInitialized());
    const auto quickMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - quick).count();
    EXPECT_LT(quickMs, 500);

    ASSERT_TRUE(manager->Initialize(1));
    // The manager can be started again after a shutdown; the listener is placed anew, as Start()
    // does.
    manager->SetEarsPosition(WorldVec3(region.get(), Vec3()));
    SoundDescriptor hack = Loaded();
    hack.pauseHack = true;
    ASSERT_TRUE(manager->Play2D(hack, true));
    const auto start = std::chrono::steady_clock::now();
    // The test does not end the pause-hack sound, so Shutdown waits out its full limit before it
    // closes the backend for the second time.
    manager->Shutdown();
    const auto waitedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waitedMs, 500);
    EXPECT_EQ(backend->Count("Shutdown"), 2);
}

} // namespace
} // namespace GAME
