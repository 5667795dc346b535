/*
 * Runs a SoundManager against a recording backend and checks what it answers to callers and which
 * calls reach the backend. Tests set up the backend's refusals or providers, load descriptors,
 * play them and drive updates with Frame(). Descriptors are plain values tied to a playing sound
 * by soundId, so the assertions look the instance up again through the manager. Stops, natural
 * ends and plays from another thread take full effect at an update, which is why many tests call
 * Frame() before they ask whether something plays. Several tables run their cases on one manager
 * and must undo their changes before the next row.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundResource.h"
#include "Engine/Records/ObjectManager.h"
#include "Support/EntityTestPeer.h"
#include "SoundFixture.h"

namespace GAME {
namespace {

// The manager looks providers up by these exact spellings: a case below offers the first name in
// lower case and start-up fails.
constexpr const char* kSoftware = "Miles Fast 2D Positional Audio";
constexpr const char* kDirectSound = "DirectSound3D Hardware Support";

// Leaves the manager unstarted after SetUp, so a test can change the backend's providers or
// refusals first and then call Start() itself.
class SoundManagerTest : public SoundFixture
{
};

TEST_F(SoundManagerTest, StartUpOpensTheProvidersByNameAndPreference)
{
    struct Case
    {
        const char* what;
        // Pairs of name and handle; `refused` and `hardware` below refer to the handles.
        std::vector<AudioProviderEntry> providers;
        // Handles the backend declines to open. With 5 refused, the 3-D role falls to
        // DirectSound3D at handle 2.
        std::set<AudioHandle> refused;
        // An upper limit rather than a demand: 5 takes the EAX 2 entry when no better one is
        // listed, while 1 takes DirectSound3D although EAX 2 is on offer.
        int preferred;
        bool started;
        // Stays 0 in rows that do not start, where it is not compared.
        AudioHandle hardware; // the provider 3-D samples come from
    };
    const Case cases[] = {
        {"only the software provider: it also takes the hardware role", {{kSoftware, 1}}, {}, 1, true, 1},
        {"the preferred hardware provider", {{kSoftware, 1}, {kDirectSound, 2}, {"Creative Labs EAX 2 (TM)", 4}},
         {}, 5, true, 4},
        {"preference 1 stops below EAX", {{kSoftware, 1}, {kDirectSound, 2}, {"Creative Labs EAX 2 (TM)", 4}},
         {}, 1, true, 2},
        {"a refused provider gives way to the next", {{kSoftware, 1}, {kDirectSound, 2}, {"Creative Labs EAX 3 (TM)", 5}},
         {5}, 5, true, 2},
        {"names match exactly", {{"miles fast 2d positional audio", 1}}, {}, 1, false, 0},
        {"no provider at all", {}, {}, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own manager, since providers have to be in place before Initialize.
        // The raw pointer is taken first because the backend is then moved into the manager.
        auto recording = std::make_unique<RecordingAudioBackend>();
        RecordingAudioBackend* calls = recording.get();
        recording->providers = c.providers;
        recording->refusedProviders = c.refused;
        SoundManager sounds(&loader, std::move(recording));
        EXPECT_EQ(sounds.Initialize(c.preferred), c.started);
        // The return value and the state have to agree; a failed start leaves the manager in
        // StateNotStarted.
        EXPECT_EQ(sounds.GetState(), c.started ? SoundManager::StateRunning : SoundManager::StateNotStarted);
        const AudioCall startup = calls->Last("Startup");
        // Checked ahead of the branch on `started`: the output is opened with these values even
        // when no usable provider is found afterwards.
        EXPECT_EQ(startup.values, (std::vector<float>{44100, 16, 2}));
        if (!c.started) {
            // Silent: nothing plays, 2-D included, and nothing loads.
            SoundDescriptor descriptor;
            EXPECT_FALSE(sounds.Load("beep.wav", descriptor));
            // Load failed, so an id is set by hand. Otherwise the refusal below could come from
            // the default id of -1, which is refused on a running manager too.
            descriptor.soundId = 0;
            EXPECT_FALSE(sounds.Play2D(descriptor, true));
            // File callbacks are installed after a successful start, exactly once; a failed one
            // does not get that far.
            EXPECT_EQ(calls->Count("SetFileCallbacks"), 0);
            continue;
        }
        EXPECT_EQ(calls->Count("SetFileCallbacks"), 1);
        // Two calls in the first row as well, where one provider fills both the software and the
        // hardware role.
        EXPECT_EQ(calls->Count("SetRolloffFactor"), 2);
        // This manager does not go through the fixture's Start(), so the listener is placed here
        // before the 3-D play.
        sounds.SetEarsPosition(WorldVec3(region.get(), Vec3()));
        SoundDescriptor descriptor;
        ASSERT_TRUE(sounds.Load("beep.wav", descriptor));
        ASSERT_TRUE(sounds.Play3D(descriptor, true));
        // Finds the provider by way of the handle that was really started, so the role is proven
        // by a playing sample and not by the manager's own word.
        EXPECT_EQ(calls->GetProviderOf(calls->Last("Start3DSample").handle), c.hardware);
    }
}

TEST_F(SoundManagerTest, AFailedOutputLeavesTheManagerSilent)
{
    // Set before Initialize, because the refusal has to meet the very first backend call of the
    // start.
    backend->refuseStartup = true;
    EXPECT_FALSE(manager->Initialize(1));
    EXPECT_EQ(manager->GetState(), SoundManager::StateNotStarted);
    // Start-up gives up at the refused output, before it asks for providers.
    EXPECT_EQ(backend->Count("EnumerateProviders"), 0);
    // Update and Pause must tolerate a manager that never started. Pause does not even set the
    // paused flag, so a later start would not begin paused.
    manager->Update(nullptr);
    manager->Pause();
    EXPECT_FALSE(manager->IsPaused());
}

TEST_F(SoundManagerTest, The129thSoundIsRefusedAndTheFreeListStaysAsItWas)
{
    Start();
    SoundDescriptor descriptor = Loaded();
    // One descriptor fills all 128 slots: playing the same id again takes another slot and does
    // not replace or refuse the earlier sound.
    for (int i = 0; i < SoundManager::kNumSlots; ++i)
        ASSERT_TRUE(manager->Play2D(descriptor, true)) << i;
    EXPECT_EQ(manager->GetNumPlaying(), 128);
    // Both counts are taken with the slots full, so the refused play can be shown to change
    // neither.
    const int freeBefore = manager->GetNumFreeInstances();
    const int allocations = backend->Count("AllocateSample");
    EXPECT_FALSE(manager->Play2D(descriptor, true));
    EXPECT_EQ(manager->GetNumFreeInstances(), freeBefore);
    // The refusal comes before a sample is requested from the backend; a sample allocated first
    // would need handing back.
    EXPECT_EQ(backend->Count("AllocateSample"), allocations);
    EXPECT_EQ(manager->GetNumPlaying(), 128);

    // 3-D sounds draw on the same slots as 2-D ones, so a full table refuses them too.
    EXPECT_FALSE(manager->Play3D(descriptor, true));
    EXPECT_EQ(manager->GetNumPlaying(), 128);
}

TEST_F(SoundManagerTest, APlayFromAnotherThreadIsQueuedUntilTheNextUpdate)
{
    Start();
    SoundDescriptor descriptor = Loaded();
    SoundDescriptor placed = Loaded();
    placed.position = WorldVec3(region.get(), Vec3(1, 0, 0));
    // Written by the other thread and read after join(), which orders the accesses; reading them
    // earlier would be a data race.
    bool answers[2] = {false, false};
    std::thread loaderThread([&] {
        answers[0] = manager->Play2D(descriptor, true);
        answers[1] = manager->Play3D(placed, true);
    });
    loaderThread.join();
    // True here means accepted into the queue. No sample has been started yet, so callers on other
    // threads cannot take it as proof of sound.
    EXPECT_TRUE(answers[0]);
    EXPECT_TRUE(answers[1]);
    EXPECT_EQ(manager->GetNumQueued(), 2u);
    EXPECT_EQ(backend->Count("StartSample") + backend->Count("Start3DSample"), 0);
    EXPECT_FALSE(manager->IsPlaying(descriptor));

    // The update on the test's own thread empties the queue and makes the backend calls, one flat
    // and one placed.
    Frame(16);
    EXPECT_EQ(manager->GetNumQueued(), 0u);
    EXPECT_TRUE(manager->IsPlaying(descriptor));
    EXPECT_TRUE(manager->IsPlaying(placed));
    EXPECT_EQ(backend->Count("StartSample"), 1);
    EXPECT_EQ(backend->Count("Start3DSample"), 1);
}

TEST_F(SoundManagerTest, APauseHackSoundPlaysOnThroughPauseAndStops)
{
    Start();
    SoundDescriptor hack = Loaded();
    hack.pauseHack = true;
    SoundDescriptor plain = Loaded();
    ASSERT_TRUE(manager->Play2D(hack, true));
    ASSERT_TRUE(manager->Play2D(plain, true));
    // Handles are fetched while both sounds play, since HandleOf gives 0 once an instance is gone.
    const AudioHandle hackHandle = HandleOf(hack);
    const AudioHandle plainHandle = HandleOf(plain);

    manager->Pause();
    EXPECT_TRUE(manager->IsPaused());
    // An empty name from Last() means the backend has no such call on record for that handle: the
    // pause-hack sound was not stopped.
    EXPECT_EQ(backend->Last("StopSample", hackHandle).name, "");
    EXPECT_EQ(backend->Last("StopSample", plainHandle).name, "StopSample");
    // The default volume of 0.8 is untouched for the pause-hack sound, while the pause factor
    // takes the plain one to 0.
    EXPECT_FLOAT_EQ(VolumeOf(hack), 0.8f);
    EXPECT_FLOAT_EQ(VolumeOf(plain), 0.0f);

    // Neither a stop by descriptor nor StopAll ends a pause-hack sound. The update that follows
    // gives a wrongly accepted stop the chance to show.
    manager->StopPlaying(hack);
    manager->StopAll();
    Frame(16);
    EXPECT_TRUE(manager->IsPlaying(hack));
    EXPECT_FALSE(manager->IsPlaying(plain));
    EXPECT_EQ(backend->Last("StopSample", hackHandle).name, "");

    manager->UnPause();
    EXPECT_FALSE(manager->IsPaused());
    // It was not stopped by the pause, so it must not be resumed either.
    EXPECT_EQ(backend->Last("ResumeSample", hackHandle).name, "");
}

TEST_F(SoundManagerTest, PlayLengthIsKnownFor2DSoundsAndStreamsOnly)
{
    // Asked before Start() and with the default id, so -1 also covers a manager that is not
    // running.
    EXPECT_EQ(manager->PlayLength(SoundDescriptor()), -1);
    Start();
    // The length the backend reports for whatever it is asked; a -1 below therefore comes from the
    // manager.
    backend->lengthMs = 777;
    SoundDescriptor flat = Loaded();
    SoundDescriptor placed = Loaded();
    placed.position = WorldVec3(region.get(), Vec3(1, 0, 0));
    SoundDescriptor stream = Loaded("Music/theme.mp3");
    SoundDescriptor idle = Loaded();
    ASSERT_TRUE(manager->Play2D(flat, true));
    ASSERT_TRUE(manager->Play3D(placed, true));
    ASSERT_TRUE(manager->Play2D(stream, true));
    EXPECT_EQ(manager->PlayLength(flat), 777);
    EXPECT_EQ(manager->PlayLength(stream), 777);
    // Placed sounds have no known length even while they play, and the idle one has none because
    // it has no instance.
    EXPECT_EQ(manager->PlayLength(placed), -1);
    EXPECT_EQ(manager->PlayLength(idle), -1);
}

TEST_F(SoundManagerTest, VolumesFollowTheMixingRule)
{
    struct Case
    {
        const char* what;
        int set;
        float setMultiplier;
        float master;
        bool paused;
        bool pauseHack;
        float expected;
    };
    // The result is volume times set multiplier times master times pause factor. For dialog that
    // is 0.8 * 0.75 * 0.5 = 0.3. Slot 3 is itself the master, so a sound in that set meets the
    // same 0.5 twice and ends at 0.2.
    const Case cases[] = {
        {"effects", 0, 0.5f, 0.5f, false, false, 0.8f * 0.5f * 0.5f},
        {"music", 1, 0.25f, 1.0f, false, false, 0.8f * 0.25f},
        {"dialog", 2, 0.75f, 0.5f, false, false, 0.8f * 0.75f * 0.5f},
        {"the master slot is scaled by the master twice", 3, 0.5f, 0.5f, false, false, 0.8f * 0.5f * 0.5f},
        {"a set beyond 3 is silent", 7, 1.0f, 1.0f, false, false, 0.0f},
        {"paused", 0, 1.0f, 1.0f, true, false, 0.0f},
        {"pause hack ignores the pause factor", 0, 0.5f, 1.0f, true, true, 0.8f * 0.5f},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The multipliers outlive a row, so all four go back to 1 before this row sets its own.
        for (uint32_t set = 0; set < 4; ++set)
            manager->SetVolumeSetMultiplier(set, 1.0f);
        // Set 7 has no slot to write; its sound has to come out silent without any multiplier
        // being set for it.
        if (c.set < 4)
            manager->SetVolumeSetMultiplier(static_cast<uint32_t>(c.set), c.setMultiplier);
        // In the row for set 3 the slot already holds the multiplier under test, and the master
        // must not write over it.
        if (c.set != 3)
            manager->SetVolumeSetMultiplier(3, c.master);
        SoundDescriptor descriptor = Loaded();
        descriptor.volumeSet = c.set;
        descriptor.pauseHack = c.pauseHack;
        ASSERT_TRUE(manager->Play2D(descriptor, true));
        // Pausing follows the play, so the paused rows check that a sound already running is mixed
        // again.
        if (c.paused)
            manager->Pause();
        // Read before the clean-up, whose UnPause may send new levels and whose stops end the
        // instance that HandleOf needs.
        const AudioCall levels = backend->Last("SetSampleVolumeLevels", HandleOf(descriptor));
        ASSERT_EQ(levels.values.size(), 2u);
        EXPECT_FLOAT_EQ(levels.values[0], c.expected);
        EXPECT_FLOAT_EQ(levels.values[1], c.expected);
        manager->UnPause();
        manager->StopAll();
        // StopAll passes over a pause-hack sound, and a stop through a descriptor with the flag
        // set is ignored as well. Clearing it on the test's copy comes first for that reason.
        descriptor.pauseHack = false;
        manager->StopPlaying(descriptor);
        // An update with no time passed: it lets stopped sounds go without moving anything that
        // depends on milliseconds.
        Frame(0);
    }
}

TEST_F(SoundManagerTest, StreamsAndPlacedSoundsMixTheirOwnWay)
{
    Start();
    SoundDescriptor stream = Loaded("Music/theme.mp3");
    stream.volume = 0.0f;
    ASSERT_TRUE(manager->Play2D(stream, true));
    // At start a silent stream is silent; through UpdateVolume it never goes
    // below 0.001.
    EXPECT_FLOAT_EQ(VolumeOf(stream), 0.0f);
    manager->UpdateVolume(stream, 0.0f);
    EXPECT_FLOAT_EQ(VolumeOf(stream), 0.001f);
    // Above the floor the value is passed on as it is.
    manager->UpdateVolume(stream, 0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(stream), 0.5f);

    // A looping 3-D sound starts at full volume and stays there at its
    // first volume update while no distance check has measured it.
    SoundDescriptor loop = Loaded();
    loop.loop = true;
    loop.position = WorldVec3(region.get(), Vec3(3, 0, 0));
    ASSERT_TRUE(manager->Play3D(loop, true));
    EXPECT_FLOAT_EQ(VolumeOf(loop), 0.8f);
    // A plain loop gets a count of 10, while the endless one further down gets 0, so `loop` alone
    // does not mean forever.
    EXPECT_FLOAT_EQ(backend->Last("Set3DSampleLoopCount", HandleOf(loop)).values.at(0), 10.0f);
    manager->UpdateVolume(loop, 0.6f);
    EXPECT_FLOAT_EQ(VolumeOf(loop), 0.6f);
    const AudioCall distances = backend->Last("Set3DSampleDistances", HandleOf(loop));
    EXPECT_EQ(distances.values, (std::vector<float>{100.0f, 5.5f}));

    SoundDescriptor endless = Loaded();
    endless.loop = endless.infiniteLoop = true;
    endless.position = WorldVec3(region.get(), Vec3(3, 0, 0));
    ASSERT_TRUE(manager->Play3D(endless, true));
    EXPECT_FLOAT_EQ(backend->Last("Set3DSampleLoopCount", HandleOf(endless)).values.at(0), 0.0f);
}

TEST_F(SoundManagerTest, OnlyAStreamsOwnVolumeChangeKeepsItAudible)
{
    // Music at volume 0 is silent once the music set, the master or a pause
    // says so; the 0.001 floor belongs to UpdateVolume alone.
    struct Case
    {
        const char* what;
        // The change gets the manager and the descriptor by reference, because some rows act on
        // the whole mix and the last one on this stream alone.
        std::function<void(SoundManager&, SoundDescriptor&)> change;
        float expected;
    };
    const Case cases[] = {
        {"music set to 0", [](SoundManager& m, SoundDescriptor&) { m.SetVolumeSetMultiplier(1, 0.0f); }, 0.0f},
        {"master set to 0", [](SoundManager& m, SoundDescriptor&) { m.SetVolumeSetMultiplier(3, 0.0f); }, 0.0f},
        {"music volumes again at 0",
         [](SoundManager& m, SoundDescriptor&) {
             // Recomputes the music after the set is already at 0, so this second path is also
             // shown to stay free of the 0.001 floor.
             m.SetVolumeSetMultiplier(1, 0.0f);
             m.UpdateMusicVolumes();
         },
         0.0f},
        {"paused", [](SoundManager& m, SoundDescriptor&) { m.Pause(); }, 0.0f},
        {"its own volume at 0", [](SoundManager& m, SoundDescriptor& d) { m.UpdateVolume(d, 0.0f); }, 0.001f},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundDescriptor music = Loaded("Music/theme.mp3");
        music.volumeSet = 1;
        music.volume = 0.5f;
        ASSERT_TRUE(manager->Play2D(music, true));
        // Fatal on purpose: unless the stream starts at 0.5, a later 0 would not prove that the
        // change caused it.
        ASSERT_FLOAT_EQ(VolumeOf(music), 0.5f);
        c.change(*manager, music);
        EXPECT_FLOAT_EQ(VolumeOf(music), c.expected);
        // Undoes whichever change the row made; a leftover pause or a zero multiplier would make
        // the next stream start silent and trip the assertion above.
        manager->UnPause();
        for (uint32_t set = 0; set < 4; ++set)
            manager->SetVolumeSetMultiplier(set, 1.0f);
        manager->StopAll();
        Frame(0);
    }
}

TEST_F(SoundManagerTest, PositionsAndOrientationsReachTheBackendWithXNegated)
{
    Start();
    auto east = MakeSoundRegion(IntVec3(100, 0, 0), "east");
    // The listener's handle is taken from the recorded OpenListener call and falls back to 0 when
    // there is none, so values[0] is not read from an empty list.
    const AudioHandle listener = backend->Last("OpenListener").values.empty()
                                     ? 0
                                     : static_cast<AudioHandle>(backend->Last("OpenListener").values[0]);
    // Sets the region that later positions are measured against. The listener's own (1, 2, 3) is
    // not subtracted from them: the placed sound below keeps its y of 1.
    manager->SetEarsPosition(WorldVec3(region.get(), Vec3(1, 2, 3)));
    EXPECT_EQ(backend->Last("Set3DPosition", listener).values, (std::vector<float>{-1, 2, 3}));

    SoundDescriptor placed = Loaded();
    placed.position = WorldVec3(east.get(), Vec3(5, 1, -2));
    ASSERT_TRUE(manager->Play3D(placed, true));
    // Relative to the listener's region: 100 + 5 along x, then negated.
    EXPECT_EQ(backend->Last("Set3DPosition", HandleOf(placed)).values, (std::vector<float>{-105, 1, -2}));
    // Back in the listener's region no offset applies, so x = -4 simply becomes 4.
    manager->UpdatePosition(placed, WorldVec3(region.get(), Vec3(-4, 0, 7)));
    EXPECT_EQ(backend->Last("Set3DPosition", HandleOf(placed)).values, (std::vector<float>{4, 0, 7}));

    manager->SetEarsOrientation(Vec3(0.6f, 0, 0.8f), Vec3(0, -1, 0));
    // The backend receives the second vector first and then the first one, each with x negated.
    // -0.0f compares equal to 0.0f, so the sign of that zero does not matter.
    EXPECT_EQ(backend->Last("Set3DOrientation", listener).values, (std::vector<float>{-0.0f, -1, 0, -0.6f, 0, 0.8f}));

    // Paused, the listener and the sounds stay where they are.
    manager->Pause();
    const int moves = backend->Count("Set3DPosition");
    manager->SetEarsPosition(WorldVec3(region.get(), Vec3(9, 9, 9)));
    manager->UpdatePosition(placed, WorldVec3(region.get(), Vec3(1, 1, 1)));
    EXPECT_EQ(backend->Count("Set3DPosition"), moves);
}

TEST_F(SoundManagerTest, ThirtyRefused3DFilesKeepTheHardwareRoleTheThirtyFirstGivesItUp)
{
    // Must precede Start(), which is when the providers are read. Handle 2 becomes the hardware
    // role and handle 1 the software role.
    backend->providers = {{kSoftware, 1}, {kDirectSound, 2}};
    Start();
    SoundDescriptor descriptor = Loaded();
    descriptor.position = WorldVec3(region.get(), Vec3(1, 0, 0));
    backend->refuse3DFiles = true;
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(manager->Play3D(descriptor, true));
    // Thirty is still within the limit: the next successful play comes from provider 2.
    EXPECT_EQ(manager->GetHardwareFailures(), 30);
    backend->refuse3DFiles = false;
    ASSERT_TRUE(manager->Play3D(descriptor, true));
    EXPECT_EQ(backend->GetProviderOf(HandleOf(descriptor)), 2u);
    // Ends this sound before the next round, so that the later lookups by the same soundId find
    // the new instance.
    manager->StopPlaying(descriptor);
    Frame(0);

    backend->refuse3DFiles = true;
    EXPECT_FALSE(manager->Play3D(descriptor, true));
    // The success in between did not reset the count: it goes on from 30 to 31, and that failure
    // moves later 3-D sounds to provider 1.
    EXPECT_EQ(manager->GetHardwareFailures(), 31);
    backend->refuse3DFiles = false;
    ASSERT_TRUE(manager->Play3D(descriptor, true));
    EXPECT_EQ(backend->GetProviderOf(HandleOf(descriptor)), 1u);
    // The instance records which role it plays on, in agreement with the provider handle.
    EXPECT_TRUE(manager->FindInstance(descriptor.soundId)->onSoftwareProvider);
}

TEST_F(SoundManagerTest, LoadGivesIdsFromTheCounterAndMarksStreams)
{
    Start();
    SoundDescriptor first = Loaded();
    // The upper-case extension counts as a stream just as "a.mp3" does elsewhere, so the test for
    // it ignores case.
    SoundDescriptor stream = Loaded("Music/x.MP3");
    EXPECT_EQ(first.soundId, 0);
    ASSERT_NE(first.resource, nullptr);
    EXPECT_FALSE(first.isStream);
    EXPECT_EQ(stream.soundId, 1);
    EXPECT_TRUE(stream.isStream);
    EXPECT_EQ(stream.fileName, "Music/x.MP3");
    // A stream carries its file name and no resource, an ordinary sound the reverse; GetFileName()
    // has to answer for both.
    EXPECT_EQ(stream.resource, nullptr);
    EXPECT_STREQ(stream.GetFileName(), "Music/x.MP3");
    EXPECT_STREQ(first.GetFileName(), "beep.wav");
    EXPECT_EQ(manager->GetDescriptorIndex(), 3);
    SoundDescriptor empty;
    EXPECT_FALSE(manager->Load("", empty));
    // A refused load leaves the id at -1, which the play calls turn away.
    EXPECT_EQ(empty.soundId, -1);

    // A stream that cannot be opened is dropped and leaves no slot taken.
    backend->missingStreams.insert("Music/gone.mp3");
    // Loading succeeds because a stream is not opened until it is played. Even then Play2D answers
    // true, so the free slot is the sign that nothing sounds.
    SoundDescriptor gone = Loaded("Music/gone.mp3");
    EXPECT_TRUE(manager->Play2D(gone, true));
    EXPECT_EQ(manager->GetNumPlaying(), 0);
    ASSERT_TRUE(manager->Play2D(stream, true));
    EXPECT_EQ(backend->Last("OpenStream").text, "Music/x.MP3");
}

TEST_F(SoundManagerTest, DescriptorsAddressOneSoundByTheirId)
{
    Start();
    SoundDescriptor never;
    EXPECT_EQ(never.soundId, -1);
    EXPECT_FALSE(manager->Play2D(never, true));
    EXPECT_FALSE(manager->Play3D(never, true));

    SoundDescriptor original = Loaded();
    // The copy has the same soundId, and that is enough to stop the sound started through the
    // original.
    const SoundDescriptor copy = original;
    ASSERT_TRUE(manager->Play2D(original, true));
    manager->StopPlaying(copy);
    Frame(0);
    EXPECT_FALSE(manager->IsPlaying(original));

    SoundDescriptor stream = Loaded("a.mp3");
    stream.volume = 0.3f;
    stream.loop = true;
    SoundDescriptor reset = original;
    reset.SetDefault();
    stream.SetDefault();
    // SetDefault keeps what identifies the sound, the id, the stream flag and the file name. It
    // drops the resource and puts playback settings back, so volume goes from 0.3 to 0.8.
    EXPECT_EQ(reset.soundId, original.soundId);
    EXPECT_EQ(reset.resource, nullptr);
    EXPECT_TRUE(stream.isStream);
    EXPECT_FLOAT_EQ(stream.volume, 0.8f);
    EXPECT_FALSE(stream.loop);
    EXPECT_EQ(stream.fileName, "a.mp3");

    // A sound whose file is no sound keeps no data: every play is refused.
    SoundDescriptor junk = Loaded("junk.wav");
    EXPECT_FALSE(manager->Play2D(junk, true));
    EXPECT_FALSE(manager->Play3D(junk, true));
}

TEST_F(SoundManagerTest, UnloadWhilePlayingWaitsUntilTheSoundHasEnded)
{
    Start();
    SoundDescriptor descriptor = Loaded();
    ASSERT_TRUE(manager->Play2D(descriptor, true));
    // Kept for the release check at the end, when HandleOf would give 0.
    const AudioHandle handle = HandleOf(descriptor);
    manager->Unload(descriptor);
    EXPECT_EQ(manager->GetNumPendingUnloads(), 1u);
    // An update alone does not complete the unload while the sound still runs; the data is in use
    // until the backend reports the end.
    Frame(16);
    EXPECT_EQ(manager->GetNumPendingUnloads(), 1u);
    backend->End(handle);
    Frame(16);
    EXPECT_FALSE(manager->IsPlaying(descriptor));
    EXPECT_EQ(manager->GetNumPendingUnloads(), 0u);
    EXPECT_EQ(backend->Last("ReleaseSample", handle).name, "ReleaseSample");

    SoundDescriptor idle = Loaded();
    // With no sound playing, the resource is dropped within the call and no pending entry is made.
    manager->Unload(idle);
    EXPECT_EQ(idle.resource, nullptr);
    EXPECT_EQ(manager->GetNumPendingUnloads(), 0u);
}

TEST_F(SoundManagerTest, AStopRacingTheNaturalEndReleasesTheSoundOnce)
{
    Start();
    // The interleaving of the two threads differs from run to run, so the race is repeated.
    for (int round = 0; round < 20; ++round) {
        SoundDescriptor descriptor = Loaded();
        ASSERT_TRUE(manager->Play2D(descriptor, true));
        // Taken with the sound playing: one release gives exactly one more, a double release would
        // give two and a lost one none.
        const int freeBefore = manager->GetNumFreeInstances();
        std::thread end = backend->BeginEnd(HandleOf(descriptor));
        manager->StopPlaying(descriptor);
        // Joined before the update, so that both the stop and the end have arrived when the update
        // cleans up.
        end.join();
        Frame(16);
        EXPECT_FALSE(manager->IsPlaying(descriptor));
        EXPECT_EQ(manager->GetNumFreeInstances(), freeBefore + 1);
    }
    // Back to a full free list after all rounds, so no slot leaked on the way.
    EXPECT_EQ(manager->GetNumFreeInstances(), SoundManager::kNumSlots);
}

TEST_F(SoundManagerTest, TheViewFrustumIsWidenedBy20AndPreloadQueuesTheResource)
{
    Start();
    // Before any view every position counts as inside.
    EXPECT_TRUE(manager->IsValidPostionInFrustum(WorldVec3(region.get(), Vec3(500, 0, 0))));
    Frustum frustum;
    frustum.AddPlane(Plane(Vec3(-1, 0, 0), 10.0f)); // x <= 10
    const WorldFrustum view(region.get(), frustum);
    // Called directly because Frame() passes no view. The plane at x <= 10 moves out by 20 to x <=
    // 30, hence 29 is in and 31 is out.
    manager->Update(&view);
    EXPECT_TRUE(manager->IsValidPostionInFrustum(WorldVec3(region.get(), Vec3(29, 0, 0))));
    EXPECT_FALSE(manager->IsValidPostionInFrustum(WorldVec3(region.get(), Vec3(31, 0, 0))));
    // A default position is rejected once a view is set.
    EXPECT_FALSE(manager->IsValidPostionInFrustum(WorldVec3()));
    auto east = MakeSoundRegion(IntVec3(25, 0, 0), "east");
    // The region's offset counts: 25 + 6 = 31 lies just beyond 30.
    EXPECT_FALSE(manager->IsValidPostionInFrustum(WorldVec3(east.get(), Vec3(6, 0, 0))));
    // An update without a view drops the old one, and x = 500 is inside again.
    manager->Update(nullptr);
    EXPECT_TRUE(manager->IsValidPostionInFrustum(WorldVec3(region.get(), Vec3(500, 0, 0))));

    SoundDescriptor descriptor = Loaded();
    descriptor.PreLoad(ResourcePriority::High);
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::High), 1u);
    SoundDescriptor stream = Loaded("a.mp3");
    stream.PreLoad(ResourcePriority::High);
    // Still 1: a stream has no resource to queue, so preloading it changes nothing.
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::High), 1u);
}

TEST_F(SoundManagerTest, MovingSoundsAreDroppedOnceTheirSoundOrObjectIsGone)
{
    Start();
    SoundDescriptor idle = Loaded();
    SoundDescriptor playing = Loaded();
    playing.position = WorldVec3(region.get(), Vec3(1, 0, 0));
    ASSERT_TRUE(manager->Play3D(playing, true));
    // The first entry goes because its sound is not playing. The second does play, but the test
    // creates no object with its id.
    manager->RegisterMovingObject(idle, 7);
    manager->RegisterMovingObject(playing, 0xFFFFFFF);
    EXPECT_EQ(manager->GetNumMovingSounds(), 2u);
    Frame(16);
    EXPECT_EQ(manager->GetNumMovingSounds(), 0u);

    // Removing a playing one stops it.
    manager->RegisterMovingObject(playing, 0xFFFFFFF);
    // Unlike an entry dropped by an update, explicit removal also stops the sound; the next update
    // then lets it go.
    manager->RemoveMovingObject(playing);
    EXPECT_EQ(manager->GetNumMovingSounds(), 0u);
    Frame(16);
    EXPECT_FALSE(manager->IsPlaying(playing));
}

TEST_F(SoundManagerTest, AMovingSoundFollowsItsLiveEntityAndPlaysOnWhereItWasWhenTheEntityGoes)
{
    Start();
    auto east = MakeSoundRegion(IntVec3(25, 0, 0), "east");
    Entity* entity = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("Entity"));
    ASSERT_NE(entity, nullptr);
    EntityTestPeer::SetCoords(*entity, WorldCoords(region.get(), Coords::FromOrigin(Vec3(2, 0, 0))));
    SoundDescriptor sound = Loaded();
    sound.loop = sound.infiniteLoop = true;
    // Starts at x = 1 while the entity stands at x = 2, so the first row can pass only if the
    // position comes from the entity.
    sound.position = WorldVec3(region.get(), Vec3(1, 0, 0));
    ASSERT_TRUE(manager->Play3D(sound, true));
    manager->RegisterMovingObject(sound, entity->GetObjectId());

    struct Case
    {
        Region* region;
        Vec3 at;
        std::vector<float> heard; // x negated, relative to the listener's region
    };
    // In the last row the entity changes region: 25 + 1 = 26 along x, negated to -26.
    const Case cases[] = {
        {region.get(), Vec3(2, 0, 0), {-2, 0, 0}},
        {region.get(), Vec3(5, 1, -3), {-5, 1, -3}},
        {east.get(), Vec3(1, 2, 3), {-26, 2, 3}},
    };
    for (const Case& c : cases) {
        EntityTestPeer::SetCoords(*entity, WorldCoords(c.region, Coords::FromOrigin(c.at)));
        Frame(16);
        EXPECT_EQ(backend->Last("Set3DPosition", HandleOf(sound)).values, c.heard);
        EXPECT_EQ(manager->GetNumMovingSounds(), 1u);
    }

    ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
    // Destruction takes two steps, a request and then the processing of pending objects; the
    // entity must really be gone before the next update looks for it.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    // Counted after the entity has gone, so the coming update can be shown to send no further
    // position.
    const int moves = backend->Count("Set3DPosition");
    Frame(16);
    EXPECT_EQ(manager->GetNumMovingSounds(), 0u);
    EXPECT_TRUE(manager->IsPlaying(sound)) << "the sound is not stopped with its entity";
    EXPECT_EQ(backend->Count("Set3DPosition"), moves);
    EXPECT_EQ(backend->Last("Set3DPosition", HandleOf(sound)).values, (std::vector<float>{-26, 2, 3}));
}

TEST_F(SoundManagerTest, FileTypesAreTheBackendsToTell)
{
    // Asks the backend directly, with the manager not started; a small generated WAV is enough to
    // be recognised as type 1.
    const std::vector<uint8_t> wav = WriteWav(ToneSignal(440, 8000, 80, 1, 0.5), 1, 8000);
    EXPECT_EQ(backend->GetFileType(wav.data(), static_cast<uint32_t>(wav.size())), 1);
}

} // namespace
} // namespace GAME
