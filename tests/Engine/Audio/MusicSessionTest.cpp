// Music playlists as the jukebox drives them: drone, melodies and percussion
// on random gaps, boss music through its states, event music and its delay.
#include <gtest/gtest.h>

#include "Engine/Audio/BossMusicSession.h"
#include "Engine/Audio/EventMusicSession.h"
#include "Engine/Audio/MusicSession.h"
#include "Engine/Audio/SessionSupport.h"
#include "JukeboxFixture.h"

namespace GAME {
namespace {

// Drives playlist, boss and event music sessions through chosen frame lengths and streams ended by
// hand, then checks countdowns, fades, volumes and the names of the streams opened. A test writes
// its records first, mounts them, and then creates the session that reads them. Plain playlists
// are built directly and advanced with Tick, while boss and event music go through the jukebox
// from Box() and advance with Step or Run. Time moves just by those calls, so every expected value
// can be worked out from the milliseconds fed in. The gap test stands apart and checks the random
// draw by itself.
TEST(SessionGap, DrawnBetweenTheLimitsOrTheMinimumWhenTheRangeIsEmpty)
{
    struct Case
    {
        int min, max;
        unsigned seed;
    };
    const Case cases[] = {{5, 10, 1}, {5, 10, 77}, {0, 3, 5}, {5, 5, 1}, {7, 3, 1}, {-2, -2, 1}};
    for (const Case& c : cases) {
        SeedRand15(c.seed);
        // The same seed is set again before DrawGapMs, so the gap is drawn from this very number
        // and the expected value can be computed exactly.
        const int r = Rand15();
        // The upper limit is exclusive and the draw is in whole seconds: 5..10 gives 5000 to 9000
        // ms. With no range the minimum is used unclamped, so 5..5 gives 5000, 7..3 gives 7000 and
        // -2..-2 gives -2000.
        const int expected = c.max > c.min ? (c.min + r % (c.max - c.min)) * 1000 : c.min * 1000;
        SeedRand15(c.seed);
        EXPECT_EQ(DrawGapMs(c.min, c.max), expected) << c.min << ".." << c.max << " seed " << c.seed;
    }
    // A huge range neither overflows nor leaves it.
    const int wide = DrawGapMs(2000000, 2100000000);
    // The minimum alone is 2,000,000,000 ms, close under the int limit of 2,147,483,647, so a
    // result that wrapped to a negative number would fail here.
    EXPECT_GE(wide, 2000000) << wide;
}

// Builds a session straight from a record and updates it directly, so a test decides the exact
// length of each of its updates.
class MusicSessionTest : public JukeboxFixture
{
protected:
    // Takes the fields by value because the class entry is put in front of them. The record has to
    // be in place before Mount, and callers check the result for null before they use it.
    MusicSession* Playlist(const std::string& path, Fields fields)
    {
        fields.insert(fields.begin(), Text("Class", "MusicSession"));
        records.Record(path, fields);
        Mount();
        MusicSession* session = Make<MusicSession>(path);
        // A neutral multiplier leaves the parts at their record volumes; any other value makes
        // updates send volumes again, which the re-mix test below relies on.
        if (session != nullptr)
            session->SetFadeMultiplier(1.0f);
        return session;
    }

    // One session update of ms after the sound manager's.
    void Tick(MusicSession* session, int ms)
    {
        frameMs = ms;
        sounds->Update(nullptr);
        session->Update(ms);
    }
};

TEST_F(MusicSessionTest, UpdatesUnder200MsGatherBeforeTheCountdownsMove)
{
    MusicSession* session = Playlist("Records/Music/Gather.dbr", {Text("Drone", "drone.mp3"), Int("droneMinTime", 2),
                                                                   Int("droneMaxTime", 2)});
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->GetDroneCountdownMs(), 2000);
    // 150 and 40 gather to 190 and change nothing; the next 10 reaches 200, and the whole 200
    // comes off: 2000 becomes 1800. 199 waits in the same way until 1 more completes it, giving
    // 1600.
    const struct
    {
        int ms, countdown;
    } steps[] = {{150, 2000}, {40, 2000}, {10, 1800}, {199, 1800}, {1, 1600}, {1600, 0}};
    for (const auto& step : steps) {
        Tick(session, step.ms);
        EXPECT_EQ(session->GetDroneCountdownMs(), step.countdown) << "after " << step.ms;
    }
    // Reaching zero does not start the drone in that same update. The next full 200 ms does.
    EXPECT_TRUE(Streams().empty());
    Tick(session, 200);
    EXPECT_EQ(Streams(), std::vector<std::string>{"drone.mp3"});
    EXPECT_TRUE(Playing(session->GetDrone()));
}

TEST_F(MusicSessionTest, SequentialMelodiesStartWithTheSecondAndWrap)
{
    MusicSession* session = Playlist("Records/Music/InOrder.dbr",
                                     {Text("Drone", "drone.mp3"), Flag("randomizeMelodies", false), Text("Melody1", "m1.mp3"),
                                      Text("Melody2", "m2.mp3"), Text("Melody3", "m3.mp3"), Real("melodyVolume2", 0.5f)});
    ASSERT_NE(session, nullptr);
    Tick(session, 200);
    ASSERT_TRUE(Playing(session->GetDrone()));
    std::vector<std::string> melodies;
    // No melody gap is set, so ending one melody lets the next 200 ms update start another. The
    // name is noted before the stream is ended, and the fourth round shows the wrap from m1 back
    // to m2.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Playing(session->GetCurrentMelody())) << i;
        melodies.push_back(session->GetCurrentMelody().GetFileName());
        End(session->GetCurrentMelody());
        Tick(session, 200);
    }
    EXPECT_EQ(melodies, (std::vector<std::string>{"m2.mp3", "m3.mp3", "m1.mp3", "m2.mp3"}));
}

TEST_F(MusicSessionTest, MelodiesStopStartingAfter80SecondsOfDroneAndResumeWithTheNext)
{
    MusicSession* session =
        Playlist("Records/Music/Long.dbr", {Text("Drone", "drone.mp3"), Text("Melody1", "m1.mp3"),
                                            Int("melodyMinTime", 100), Int("melodyMaxTime", 100)});
    ASSERT_NE(session, nullptr);
    Tick(session, 200); // the drone starts
    ASSERT_TRUE(Playing(session->GetDrone()));
    for (int t = 0; t < 90000; t += 1000)
        Tick(session, 1000);
    // The countdown ran only while the drone had played under 80 s: the
    // update that started it and the next 79.
    const int stalled = 100000 - 200 - 79 * 1000;
    // 100000 - 200 - 79000 leaves 20800 ms. The countdown is still above zero, so no melody has
    // started, although 90 seconds have been fed in.
    EXPECT_EQ(session->GetMelodyCountdownMs(), stalled);
    EXPECT_FALSE(Playing(session->GetCurrentMelody()));
    End(session->GetDrone());
    Tick(session, 1000); // a new drone at once (no gap)
    ASSERT_TRUE(Playing(session->GetDrone()));
    Tick(session, 1000);
    Tick(session, 1000);
    // The update that starts the new drone counts as well, so three updates of 1000 ms take 20800
    // down to 17800.
    EXPECT_EQ(session->GetMelodyCountdownMs(), stalled - 3000);
}

TEST_F(MusicSessionTest, WithoutADroneMelodiesTakeItsPlaceAndPercussionNeverCountsDown)
{
    MusicSession* session =
        Playlist("Records/Music/NoDrone.dbr", {Text("Melody1", "m1.mp3"), Text("Percussion1", "p1.mp3"),
                                               Int("percussionMinTime", 3), Int("percussionMaxTime", 3),
                                               Int("melodyMinTime", 50), Int("melodyMaxTime", 50)});
    ASSERT_NE(session, nullptr);
    Tick(session, 200);
    // The melody starts in the first update despite its own 50 s gap, because it stands in for the
    // drone, which has no gap set here.
    ASSERT_TRUE(Playing(session->GetCurrentMelody()));
    EXPECT_TRUE(session->IsAnyPartPlaying());
    // 20 seconds is far beyond the 3 s percussion gap, so a countdown that ran at all would show.
    for (int i = 0; i < 20; ++i)
        Tick(session, 1000);
    EXPECT_EQ(session->GetPercussionCountdownMs(), 3000);
    // The melody step never ran: its countdown is the one drawn at load.
    EXPECT_EQ(session->GetMelodyCountdownMs(), 50000);
    EXPECT_EQ(Streams(), std::vector<std::string>{"m1.mp3"});
}

TEST_F(MusicSessionTest, PlayingPartsAreReMixedOnlyWhileTheFadeMultiplierIsNotOne)
{
    MusicSession* session = Playlist("Records/Music/Mix.dbr", {Text("Drone", "drone.mp3"), Real("droneVolume", 0.8f)});
    ASSERT_NE(session, nullptr);
    Tick(session, 200);
    ASSERT_TRUE(Playing(session->GetDrone()));
    const struct
    {
        float multiplier;
        bool remixed;
    } cases[] = {{1.0f, false}, {0.5f, true}, {0.0f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        session->SetFadeMultiplier(c.multiplier);
        // The backend's count keeps growing over the test, so each case compares it with the value
        // just before its own update.
        const int before = backend->Count("SetStreamVolumeLevels");
        Tick(session, 200);
        EXPECT_EQ(backend->Count("SetStreamVolumeLevels") > before, c.remixed) << c.multiplier;
        if (c.remixed) {
            // The stream's own volume is the multiplier times the record's 0.8: 0.5 gives 0.4, and
            // 0 gives silence.
            EXPECT_FLOAT_EQ(OwnVolume(session->GetDrone()), c.multiplier * 0.8f);
        }
    }
}

// Each test begins with the boss session already created through the jukebox and its intro
// playing.
class BossMusicTest : public MusicSessionTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; this wrapper stops
        // here too instead of going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(MusicSessionTest::SetUp());
        records.Record("Records/Music/Boss.dbr",
                       {Text("Class", "BossMusicSession"), Text("IntroMusic", "intro.mp3"), Text("LoopMusic", "loop.mp3"),
                        Text("BossDeathMusic", "won.mp3"), Text("PlayerDeathMusic", "lost.mp3"),
                        Int("EndXFadeMS", 700), Int("LeaveFadeMS", 500)});
        Mount();
        Box().InitiateBossMusic("Records/Music/Boss.dbr");
        boss = Box().GetBossMusic();
        ASSERT_NE(boss, nullptr);
    }
    // Borrowed, not owned: the object manager frees the session, so the pointer must not be used
    // after DestroyPendingObjects.
    BossMusicSession* boss = nullptr;
};

TEST_F(BossMusicTest, IntroThenLoopThenTheDeathPartOfWhoeverDied)
{
    const struct
    {
        bool bossDies;
        const char* ending;
    } cases[] = {{true, "won.mp3"}, {false, "lost.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        // The flags outlast a round. Left set, the boss's death from the first case would still
        // hold when the second one expects the player's.
        Box().SetTrackedBossDead(false);
        Box().SetTrackedPlayerDead(false);
        // The first round uses the session from SetUp. It ends with that session gone, so the
        // second round starts a new one.
        if (boss == nullptr) {
            Box().InitiateBossMusic("Records/Music/Boss.dbr");
            boss = Box().GetBossMusic();
            ASSERT_NE(boss, nullptr);
        }
        ASSERT_TRUE(Playing(boss->GetIntro()));
        Step(100);
        EXPECT_EQ(boss->GetState(), BossMusicSession::StateIntro);
        End(boss->GetIntro());
        Step(100);
        ASSERT_EQ(boss->GetState(), BossMusicSession::StateLoop);
        EXPECT_TRUE(Playing(boss->GetLoop()));
        EXPECT_EQ(backend->Last("SetStreamLoopCount", HandleOf(boss->GetLoop())).values, std::vector<float>{0.0f});
        (c.bossDies ? Box().SetTrackedBossDead(true) : Box().SetTrackedPlayerDead(true));
        // Counted before the step, so the difference is just the fade that this step adds.
        const int fades = static_cast<int>(sounds->GetNumFades());
        Step(100);
        EXPECT_EQ(Streams().back(), c.ending);
        EXPECT_EQ(static_cast<int>(sounds->GetNumFades()), fades + 1) << "the loop fades into the ending";
        const SoundDescriptor ending = c.bossDies ? boss->GetBossDeath() : boss->GetPlayerDeath();
        End(ending);
        Step(100);
        EXPECT_FALSE(Box().IsPlayingBossMusic());
        // Queued, not freed under the update that ended it.
        EXPECT_TRUE(ObjectManager::Get()->IsObjectOnDeletedList(boss));
        // Cleared before the queue is emptied: the object is freed next, and null tells the next
        // round to create a session.
        boss = nullptr;
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
}

TEST_F(BossMusicTest, LeavingFadesOverAtLeastOneSecondThenTheSessionDeletesItself)
{
    EXPECT_EQ(boss->GetLeaveFadeMs(), 1000) << "500 in the record reads as 1000";
    // The sector's music is started and faded out first, so that the last check can see it come
    // back when the boss music is gone.
    Box().StartMusic();
    Box().FadeOutMusic(1000);
    Box().BossMusicLeave();
    Step(400);
    // The level starts at 1000 and falls with time: 400 ms leaves 600, and 600 of 1000 is a volume
    // of 0.6.
    EXPECT_EQ(boss->GetFadeLevelMs(), 600);
    EXPECT_FLOAT_EQ(OwnVolume(boss->GetIntro()), 0.6f);
    // The same session is kept and its fade turned round, so boss stays valid and the level climbs
    // from 600 to 800.
    Box().InitiateBossMusic("Records/Music/Boss.dbr"); // back in the zone: fades in again
    Step(200);
    EXPECT_EQ(boss->GetFadeLevelMs(), 800);
    Box().BossMusicLeave();
    // The second leave goes on from 800, not from the top: 500 ms leaves 300, so the session is
    // still alive. The next 500 passes zero and ends it.
    Step(500);
    EXPECT_TRUE(Box().IsPlayingBossMusic());
    EXPECT_TRUE(Box().IsMusicFadedOut());
    Step(500);
    EXPECT_FALSE(Box().IsPlayingBossMusic());
    EXPECT_TRUE(ObjectManager::Get()->IsObjectOnDeletedList(boss));
    EXPECT_FALSE(Box().IsMusicFadedOut()) << "the sector's music fades back in";
}

TEST_F(BossMusicTest, LeavingForASwapFadesThePlayingPartsWithUnloadAndPlaysTheBossDeathPart)
{
    const size_t fades = sounds->GetNumFades();
    Box().BossMusicLeaveForSwap();
    // The loop has not started yet, so there is a single part to fade. The death part begins
    // within the same call, with no step and no death flag set.
    EXPECT_EQ(sounds->GetNumFades(), fades + 1) << "only the intro plays";
    EXPECT_EQ(Streams().back(), "won.mp3");
    Box().DeleteBossMusic();
    EXPECT_FALSE(Box().IsPlayingBossMusic());
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

class EventMusicTest : public MusicSessionTest
{
};

TEST_F(EventMusicTest, AmbientFadeTimeIsReadInSecondsWithTwoByDefault)
{
    const struct
    {
        const char* path;
        Fields extra;
        int fadeMs;
    } cases[] = {{"Records/Music/EventDefault.dbr", {}, 2000},
                 {"Records/Music/EventSet.dbr", {Real("AmbientFadeTime", 3.5f)}, 3500},
                 {"Records/Music/EventZero.dbr", {Real("AmbientFadeTime", 0.0f)}, 0}};
    // All three records are written before the one Mount, and the sessions are made in a second
    // loop. An explicit 0 stays 0 and does not fall back to the 2000 default.
    for (const auto& c : cases) {
        Fields fields = {Text("Class", "EventMusicSession"), Text("eventMusicName", "event.mp3")};
        fields.insert(fields.end(), c.extra.begin(), c.extra.end());
        records.Record(c.path, fields);
    }
    Mount();
    for (const auto& c : cases) {
        EventMusicSession* session = Make<EventMusicSession>(c.path);
        ASSERT_NE(session, nullptr) << c.path;
        EXPECT_EQ(session->GetAmbientFadeTime(), c.fadeMs) << c.path;
    }
}

TEST_F(EventMusicTest, TheDelayKeepsMusicOutThenTheNamedPlaylistTakesOver)
{
    records.Record("Records/Music/Event.dbr", {Text("Class", "EventMusicSession"), Text("eventMusicName", "event.mp3"),
                                               Text("randomMusicPak", "Records/Music/After.dbr"), Int("delayTime", 5),
                                               Real("volume", 0.9f), Real("AmbientFadeTime", 1.0f)});
    records.Record("Records/Music/After.dbr", {Text("Class", "MusicSession"), Text("Drone", "after.mp3")});
    Mount();
    Box().StartMusic();
    Box().PlayEventMusic("Records/Music/Event.dbr", false);
    EventMusicSession* event = Box().GetEventMusic();
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(Box().IsMusicFadedOut());
    EXPECT_EQ(Box().GetMusicFadeLevel(), 999);
    Run(1000);
    EXPECT_EQ(Box().GetMusicFadeLevel(), 0);
    // The 5 s delay runs from the end of the music, not from its start: 1000 ms have already
    // passed here and do not count.
    End(event->GetMusic());
    Step(100);
    ASSERT_NE(Box().GetMusicSession(), nullptr) << "the playlist after the event is loaded at once";
    EXPECT_EQ(Box().GetMusicSession()->GetRecordName(), "Records/Music/After.dbr");
    // 100 + 4800 is 4900 ms since the music ended, just short of 5000. The 200 that follow make
    // 5100, which releases the event and lets the music back in.
    Run(4800);
    EXPECT_EQ(Box().GetEventMusic(), event) << "still within its 5 s";
    EXPECT_TRUE(Box().IsMusicFadedOut());
    Run(200);
    EXPECT_EQ(Box().GetEventMusic(), nullptr);
    EXPECT_FALSE(Box().IsMusicFadedOut());
}

TEST_F(EventMusicTest, RefusedWithoutMusicOrWhileMusicIsOff)
{
    records.Record("Records/Music/Silent.dbr", {Text("Class", "EventMusicSession")});
    records.Record("Records/Music/Event.dbr", {Text("Class", "EventMusicSession"), Text("eventMusicName", "e.mp3")});
    Mount();
    // The record is valid, so the refusal comes from StartMusic not having been called yet. The
    // same record is accepted further down.
    Box().PlayEventMusic("Records/Music/Event.dbr", false);
    EXPECT_EQ(Box().GetEventMusic(), nullptr) << "music is off";
    Box().StartMusic();
    Box().PlayEventMusic("Records/Music/Silent.dbr", false);
    EXPECT_EQ(Box().GetEventMusic(), nullptr) << "names no music";
    // The second argument puts the event's music in volume set 0; the call is otherwise like the
    // refused first one, now with music on.
    Box().PlayEventMusic("Records/Music/Event.dbr", true);
    ASSERT_NE(Box().GetEventMusic(), nullptr);
    EXPECT_EQ(Box().GetEventMusic()->GetMusic().volumeSet, 0) << "in the effects volume set";
}

} // namespace
} // namespace GAME
