// The jukebox directing music and ambience on its own real-time clock.
#include <gtest/gtest.h>

#include "Engine/Audio/AmbientSession.h"
#include "Engine/Audio/EventMusicSession.h"
#include "Engine/Audio/MusicSession.h"
#include "JukeboxFixture.h"

namespace GAME {
namespace {

// Drives the jukebox through whole frames with Step and Run. The playlists, the event music and
// the jukebox's own settings are all records written in SetUp, which the tests then name by path.
class JukeboxTest : public JukeboxFixture
{
protected:
    // The base SetUp must succeed first, since it creates the engine. All records are written
    // before the one Mount; a test that adds its own mounts again.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JukeboxFixture::SetUp());
        records.Record("Records/Music/A.dbr", {Text("Class", "MusicSession"), Text("Drone", "a.mp3")});
        records.Record("Records/Music/B.dbr", {Text("Class", "MusicSession"), Text("Drone", "b.mp3")});
        // Equal minimum and maximum times leave nothing to chance: the gap is always 60 seconds,
        // so tests can compare the countdown exactly.
        records.Record("Records/Music/Gap.dbr", {Text("Class", "MusicSession"), Text("Drone", "gap.mp3"),
                                                 Int("droneMinTime", 60), Int("droneMaxTime", 60)});
        // With night sounds enabled, the same record gives a different loop by day and at night,
        // which the nightfall test relies on.
        records.Record("Records/Ambient/Day.dbr", {Text("Class", "AmbientSession"), Flag("enableNightSounds", true),
                                                   Text("ambientLoop", "day.mp3"), Text("nightAmbientLoop", "night.mp3"),
                                                   Real("ambientLoopVolume", 1.0f)});
        records.Record("Records/Ambient/Other.dbr", {Text("Class", "AmbientSession"), Text("ambientLoop", "other.mp3")});
        // The fade time is in seconds: the music takes 2000 ms to fade out for this event and as
        // long to return.
        records.Record("Records/Music/Event.dbr", {Text("Class", "EventMusicSession"), Text("eventMusicName", "e.mp3"),
                                                   Real("AmbientFadeTime", 2.0f)});
        // The limits are cut to whole seconds, not rounded: 2.9, 4.7, 30.5 and 90.99 are read back
        // as 2, 4, 30 and 90.
        records.Record("Records/Sounds/Jukebox.dbr", {Real("ShortOverrideMin", 2.9f), Real("ShortOverrideMax", 4.7f),
                                                      Real("LongOverrideMin", 30.5f), Real("LongOverrideMax", 90.99f)});
        records.Record("Records/Items/NotMusic.dbr", {Text("Class", "Object")});
        Mount();
    }

    AmbianceManager& Ambiance() { return *engine->GetAmbianceManager(); }
};

TEST_F(JukeboxTest, TheFrequencyOptionChoosesTheDroneOverrideAtTheNextUpdate)
{
    const struct
    {
        int frequency, min, max;
    } cases[] = {{2, 2, 4}, {1, -1, -1}, {0, 30, 90}, {2, 2, 4}};
    for (const auto& c : cases) {
        SetQuality(Options::ambientFrequency, c.frequency);
        // The option is read during the update, so the limits do not change until a frame has run.
        Step(10);
        EXPECT_EQ(Box().GetDroneOverrideMin(), c.min) << c.frequency;
        EXPECT_EQ(Box().GetDroneOverrideMax(), c.max) << c.frequency;
    }
    // A running drone gap longer than the new maximum is drawn again.
    SetQuality(Options::ambientFrequency, 1);
    // Option 1 removes the override, so the playlist's own 60-second gap applies when it is loaded
    // next.
    Step(10);
    Box().StartMusic();
    Box().LoadMusicPlaylist("Records/Music/Gap.dbr");
    Step(10);
    MusicSession* music = Box().GetMusicSession();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetDroneCountdownMs(), 60000);
    SetQuality(Options::ambientFrequency, 2);
    Step(250);
    // The new gap is drawn from 2 to 4 seconds and the 250 ms of this frame then comes off it, so
    // it lies between 1750 and 3750 ms.
    EXPECT_GE(music->GetDroneCountdownMs(), 2000 - 250);
    EXPECT_LE(music->GetDroneCountdownMs(), 4000 - 250);
}

TEST_F(JukeboxTest, MusicRunsOnRealTimeWhileTheGameIsPaused)
{
    PauseGameTime();
    Box().StartMusic();
    Box().LoadMusicPlaylist("Records/Music/Gap.dbr");
    Step(10);
    MusicSession* music = Box().GetMusicSession();
    ASSERT_NE(music, nullptr);
    Run(3000, 300);
    // The 10 ms of the first step count as well: 60000 - 10 - 3000 = 56990.
    EXPECT_EQ(music->GetDroneCountdownMs(), 60000 - 10 - 3000);
}

TEST_F(JukeboxTest, TheSamePlaylistChangesNothingAnotherSwapsOnceTheOldIsSilent)
{
    Box().StartMusic();
    Box().LoadMusicPlaylist("Records/Music/A.dbr");
    Step(300);
    MusicSession* a = Box().GetMusicSession();
    ASSERT_NE(a, nullptr);
    Step(300);
    ASSERT_TRUE(Playing(a->GetDrone()));
    Box().LoadMusicPlaylist("Records/Music/A.dbr");
    // Naming the playlist that already plays creates no second session, so the drone is not
    // interrupted.
    EXPECT_EQ(Box().GetStoredMusicSession(), nullptr);
    EXPECT_EQ(Box().GetMusicSession(), a);

    Box().LoadMusicPlaylist("Records/Music/B.dbr");
    MusicSession* b = Box().GetStoredMusicSession();
    ASSERT_NE(b, nullptr);
    // The new session waits paused in the stored slot, so that the two playlists never sound
    // together.
    EXPECT_TRUE(b->IsPaused());
    Run(2000, 250);
    EXPECT_EQ(Box().GetMusicSession(), a) << "the old one still sounds";
    // The swap depends on the old drone ending, not on time. End also updates the sound manager,
    // so the drone is already released when the next step looks at it.
    End(a->GetDrone());
    Step(250);
    EXPECT_EQ(Box().GetMusicSession(), b);
    EXPECT_EQ(Box().GetStoredMusicSession(), nullptr);
    // The old session is only queued for deletion, which is why its pointer can still be compared
    // here.
    EXPECT_TRUE(ObjectManager::Get()->IsObjectOnDeletedList(a));
    // The swap and the start of the new drone happen in separate steps.
    Step(250);
    EXPECT_EQ(Streams().back(), "b.mp3");
}

TEST_F(JukeboxTest, AnObjectOfAnotherClassIsDestroyedAtOnce)
{
    const unsigned pending = ObjectManager::Get()->GetNumPendingDeletions();
    Box().LoadMusicPlaylist("Records/Items/NotMusic.dbr");
    EXPECT_EQ(Box().GetStoredMusicSession(), nullptr);
    // The object is created before its class is known to be wrong, so it must be queued for
    // deletion or it would be left over. A missing record creates nothing to clean up.
    EXPECT_EQ(ObjectManager::Get()->GetNumPendingDeletions(), pending + 1);
    Box().LoadMusicPlaylist("Records/Music/Missing.dbr");
    EXPECT_EQ(Box().GetStoredMusicSession(), nullptr);
}

TEST_F(JukeboxTest, ASecondAmbientPlaylistWithinElevenSecondsWaits)
{
    Box().StartAmbient();
    Box().LoadAmbientPlaylist("Records/Ambient/Day.dbr", false);
    Step(100);
    AmbientSession* first = Box().GetIncomingAmbientSession();
    ASSERT_NE(first, nullptr);
    Box().LoadAmbientPlaylist("Records/Ambient/Other.dbr", false);
    // Ten seconds complete the first session's fade-in, but not the eleven that must pass before
    // another playlist may start, so the second name stays pending.
    Run(10000);
    EXPECT_EQ(Box().GetAmbientSession(), first) << "faded in over 10 s";
    EXPECT_EQ(Box().GetIncomingAmbientSession(), nullptr);
    EXPECT_EQ(Box().GetPendingAmbientName(), "Records/Ambient/Other.dbr");
    // The total is now 100 + 10000 + 1100 = 11200 ms, past the eleven seconds.
    Run(1100);
    ASSERT_NE(Box().GetIncomingAmbientSession(), nullptr);
    EXPECT_EQ(Box().GetIncomingAmbientSession()->GetRecordName(), "Records/Ambient/Other.dbr");
    // Asking again for what plays now does nothing.
    Box().LoadAmbientPlaylist("Records/Ambient/Other.dbr", false);
    EXPECT_TRUE(Box().GetPendingAmbientName().empty());
}

TEST_F(JukeboxTest, NightfallReloadsTheAmbiencePlaylistWithItsNightKeys)
{
    Box().StartAmbient();
    Box().LoadAmbientPlaylist("Records/Ambient/Day.dbr", false);
    // Long enough for the ten-second fade-in and the eleven-second wait to be over, so the change
    // at nightfall can start at once.
    Run(12000);
    AmbientSession* day = Box().GetAmbientSession();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->GetLoopName(), "day.mp3");
    AmbianceManagerTestPeer::SetIsDay(Ambiance(), false);
    Step(100);
    // The record name has not changed, only the time of day, so this reload happens although
    // asking for the playing playlist normally does nothing.
    AmbientSession* night = Box().GetIncomingAmbientSession();
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->GetLoopName(), "night.mp3");
    Run(5000);
    // Halfway through the ten-second cross-fade both sessions are at 0.5. The tolerance of 0.02
    // equals 200 ms of fade, enough to cover the frame in which it began.
    EXPECT_NEAR(night->GetFadeMultiplier(), 0.5f, 0.02f);
    EXPECT_NEAR(day->GetFadeMultiplier(), 0.5f, 0.02f);
    Run(5000);
    EXPECT_EQ(Box().GetAmbientSession(), night);
    EXPECT_FLOAT_EQ(night->GetFadeMultiplier(), 1.0f);
}

TEST_F(JukeboxTest, EventMusicFadesTheMusicOutAndBackAfterwards)
{
    Box().StartMusic();
    Box().LoadMusicPlaylist("Records/Music/A.dbr");
    Run(500);
    MusicSession* music = Box().GetMusicSession();
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->GetFadeMultiplier(), 1.0f);
    Box().PlayEventMusic("Records/Music/Event.dbr", false);
    ASSERT_NE(Box().GetEventMusic(), nullptr);
    Run(1000);
    // Half of the 2000 ms fade time has passed.
    EXPECT_NEAR(music->GetFadeMultiplier(), 0.5f, 0.001f);
    Run(1100);
    EXPECT_FLOAT_EQ(music->GetFadeMultiplier(), 0.0f);
    // Once silent, the session is paused as well, so its countdowns do not run on behind the event
    // music.
    EXPECT_TRUE(music->IsPaused());
    End(Box().GetEventMusic()->GetMusic());
    Step(100); // no delay: the event music goes and the music fades in
    EXPECT_EQ(Box().GetEventMusic(), nullptr);
    EXPECT_FALSE(Box().IsMusicFadedOut());
    Run(1000);
    EXPECT_FALSE(music->IsPaused());
    // The step that removed the event music already counts toward the fade-in, so 100 + 1000 of
    // the 2000 ms have passed.
    EXPECT_FLOAT_EQ(music->GetFadeMultiplier(), 1100.0f / 2000.0f);
    Run(1000);
    EXPECT_FLOAT_EQ(music->GetFadeMultiplier(), 1.0f);
}

TEST_F(JukeboxTest, EndingEventMusicFadesItOverTheGivenTime)
{
    Box().StartMusic();
    Box().PlayEventMusic("Records/Music/Event.dbr", false);
    EventMusicSession* event = Box().GetEventMusic();
    ASSERT_NE(event, nullptr);
    Box().EndEventMusic(1000);
    Step(250);
    EXPECT_FLOAT_EQ(event->GetVolume(), 0.75f * 0.0f + 0.0f) << "a record without volume stays silent";
    // With the earlier 250 ms this makes 1050, past the 1000 ms asked for, so the session is gone.
    Run(800, 100);
    EXPECT_EQ(Box().GetEventMusic(), nullptr);
}

TEST_F(JukeboxTest, AFadeOfNoTimeSilencesTheMusicAtOnce)
{
    records.Record("Records/Music/Sudden.dbr", {Text("Class", "EventMusicSession"), Text("eventMusicName", "s.mp3"),
                                                Real("AmbientFadeTime", 0.0f)});
    // Mounts again to add the new record; those written in SetUp stay available, as the next lines
    // load one of them.
    Mount();
    Box().StartMusic();
    Box().LoadMusicPlaylist("Records/Music/A.dbr");
    Run(500);
    MusicSession* music = Box().GetMusicSession();
    ASSERT_NE(music, nullptr);
    Box().PlayEventMusic("Records/Music/Sudden.dbr", false);
    Step(100);
    // Compared exactly because a NaN equals nothing, so dividing the elapsed time by a fade time
    // of 0 would fail here.
    EXPECT_EQ(music->GetFadeMultiplier(), 0.0f) << "not the quotient of 0 by 0";
    EXPECT_TRUE(music->IsPaused());
}

TEST_F(JukeboxTest, FadeInWithoutAFadeOutDoesNothing)
{
    Box().StartMusic();
    Box().LoadMusicPlaylist("Records/Music/A.dbr");
    Run(300);
    // The level is taken before the call and compared after three more frames, so a fade that only
    // starts at a later update would show too.
    const int level = Box().GetMusicFadeLevel();
    Box().FadeInMusic();
    Run(300);
    EXPECT_EQ(Box().GetMusicFadeLevel(), level);
    EXPECT_FALSE(Box().IsMusicFadedOut());
}

TEST_F(JukeboxTest, ADroneWaitingInASwapStartsAtTheFrameLevelNotSilent)
{
    records.Record("Records/Music/Now.dbr", {Text("Class", "MusicSession"), Text("Drone", "now.mp3"),
                                             Real("droneVolume", 0.8f)});
    Mount();
    Box().StartMusic();
    Run(300); // the level reaches full before any playlist
    Box().LoadMusicPlaylist("Records/Music/Now.dbr");
    Step(300);
    MusicSession* music = Box().GetMusicSession();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(Playing(music->GetDrone()));
    // The jukebox's level is already full, so the drone must start at the record's 0.8 times 1.
    // Starting at 0 until a later level change would leave it silent.
    EXPECT_FLOAT_EQ(OwnVolume(music->GetDrone()), 0.8f);
}

TEST_F(JukeboxTest, CleanEndsEverySessionAndTheNextWorldAsksAfresh)
{
    records.Record("Records/Music/Next.dbr", {Text("Class", "MusicSession"), Text("Drone", "next.mp3"),
                                              Real("droneVolume", 0.8f)});
    Mount();
    Box().StartMusic();
    Box().StartAmbient();
    Box().LoadMusicPlaylist("Records/Music/A.dbr");
    Box().LoadAmbientPlaylist("Records/Ambient/Other.dbr", false);
    Box().PlayEventMusic("Records/Music/Event.dbr", false);
    // Twelve seconds let the ambience finish its fade-in and become the current session, while the
    // event music has long since faded the music out.
    Run(12000);
    ASSERT_NE(Box().GetMusicSession(), nullptr);
    ASSERT_NE(Box().GetAmbientSession(), nullptr);
    engine->UnloadWorld();
    EXPECT_EQ(Box().GetMusicSession(), nullptr);
    EXPECT_EQ(Box().GetAmbientSession(), nullptr);
    EXPECT_EQ(Box().GetEventMusic(), nullptr);
    // UnloadWorld only queues the sessions for deletion; this carries it out, so the sounds end
    // through the sessions' own destruction.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    // The music and the event music fade out as they go, the ambience stops.
    frameMs = 100;
    // Only the sound manager runs here, for 25 x 100 = 2500 ms, so the remaining fades finish
    // without the jukebox starting anything new.
    for (int i = 0; i < 25; ++i)
        sounds->Update(nullptr);
    EXPECT_EQ(backend->CountLive("stream"), 0) << "every stream ended";
    // The same ambience named by the next world's sector plays again.
    Box().LoadAmbientPlaylist("Records/Ambient/Other.dbr", false);
    EXPECT_EQ(Box().GetPendingAmbientName(), "Records/Ambient/Other.dbr");

    // The event music held the music out when the world went; the next
    // world's playlist plays all the same.
    EXPECT_FALSE(Box().IsMusicFadedOut());
    Box().LoadMusicPlaylist("Records/Music/Next.dbr");
    // StartMusic is not called again: unloading the world ends the sessions but leaves the jukebox
    // started.
    Run(1000);
    MusicSession* next = Box().GetMusicSession();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetRecordName(), "Records/Music/Next.dbr");
    EXPECT_TRUE(Playing(next->GetDrone()));
    EXPECT_FLOAT_EQ(OwnVolume(next->GetDrone()), 0.8f) << "at full level";
}

} // namespace
} // namespace GAME
