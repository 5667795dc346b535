// Ambient playlists: day and night keys, the loop renewing itself by a
// cross-fade, one-shots around the listener.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbientSession.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "JukeboxFixture.h"

namespace GAME {
namespace {

// Drives one AmbientSession directly, without the jukebox. Tests write a record, mount it, make
// the session from it and then advance it with Tick, reading the results from the session, the
// sound manager or the recording backend.
class AmbientSessionTest : public JukeboxFixture
{
protected:
    // Takes the fields by value so that the class key can be put in front of them. The record has
    // to be mounted before Make can create from it. The assertion in Mount only returns from Mount
    // itself, so callers still check the pointer they get back.
    AmbientSession* Playlist(const std::string& path, Fields fields)
    {
        fields.insert(fields.begin(), Text("Class", "AmbientSession"));
        records.Record(path, fields);
        Mount();
        return Make<AmbientSession>(path);
    }

    // frameMs has to be set first, because the sound manager reads it through the frame source the
    // fixture installed. The manager runs before the session, so a stop the session issues in this
    // tick is first processed by the next sounds->Update.
    void Tick(AmbientSession* session, int ms)
    {
        frameMs = ms;
        sounds->Update(nullptr);
        session->Update(ms);
    }

    AmbianceManager& Ambiance() { return *engine->GetAmbianceManager(); }
};

// The night keys need both conditions: nightSounds enabled by day, or night with the flag off,
// still gives the day keys.
TEST_F(AmbientSessionTest, NightKeysOnlyWithNightSoundsEnabledAtNight)
{
    const struct
    {
        bool enabled;
        bool day;
        const char* loop;
    } cases[] = {{true, false, "night.mp3"}, {true, true, "day.mp3"}, {false, false, "day.mp3"}};
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = "Records/Ambient/Keys" + std::to_string(index++) + ".dbr";
        // The record has one day sound and two night sounds, so the frequent count alone tells
        // which set of keys was read, independently of the loop name.
        records.Record(path, {Text("Class", "AmbientSession"), Flag("enableNightSounds", c.enabled),
                              Text("ambientLoop", "day.mp3"), Text("nightAmbientLoop", "night.mp3"),
                              Text("frequentSound1", "Sounds/a.wav"), Text("nightFrequentSound1", "Sounds/b.wav"),
                              Text("nightFrequentSound2", "Sounds/c.wav")});
    }
    Mount();
    // Restarted so that the second pass rebuilds the same paths, Keys0 to Keys2, that the first
    // pass wrote.
    index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop + std::string(c.day ? " by day" : " at night"));
        // Day or night has to be set before the session is made, as the checks follow creation
        // with no Update in between.
        AmbianceManagerTestPeer::SetIsDay(Ambiance(), c.day);
        AmbientSession* session = Make<AmbientSession>("Records/Ambient/Keys" + std::to_string(index++) + ".dbr");
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetLoopName(), c.loop);
        EXPECT_EQ(session->GetFrequentCount(), std::string(c.loop) == "night.mp3" ? 2 : 1);
    }
}

TEST_F(AmbientSessionTest, TheLoopCrossFadesIntoAFreshCopyEvery38SecondsOver7)
{
    AmbientSession* session =
        Playlist("Records/Ambient/Loop.dbr", {Text("ambientLoop", "bed.mp3"), Real("ambientLoopVolume", 0.5f)});
    ASSERT_NE(session, nullptr);
    session->SetFadeMultiplier(1.0f); // starts the loop
    // A copy, not a reference: the session puts another sound in this slot when the cross-fade
    // ends, and the old id is still needed to follow the fading sound.
    const SoundDescriptor first = session->GetLoop();
    ASSERT_TRUE(Playing(first));
    EXPECT_EQ(backend->Last("SetStreamLoopCount", HandleOf(first)).values, std::vector<float>{0.0f});
    // Thirty-eight ticks reach exactly 38000 ms, which does not yet start the next copy. The 39th
    // tick passes the limit and does.
    for (int t = 0; t < 38000; t += 1000)
        Tick(session, 1000);
    EXPECT_FALSE(Playing(session->GetNextLoop())) << "not before 38 s have passed";
    Tick(session, 1000);
    const SoundDescriptor second = session->GetNextLoop();
    ASSERT_TRUE(Playing(second));
    EXPECT_NE(second.soundId, first.soundId);
    // v x (1 - f) and f x v, f the share of the 7 s gone.
    for (int step = 1; step <= 6; ++step) {
        Tick(session, 1000);
        // At step 1 the share is 1001 / 7000 = 0.143, so the old copy is near 0.4285 and the new
        // one near 0.0715. The two volumes add up to the record's 0.5 throughout.
        const float f = static_cast<float>(1 + 1000 * step) / 7000.0f;
        EXPECT_NEAR(OwnVolume(first), 0.5f * (1.0f - f), 1e-4f) << step;
        EXPECT_NEAR(OwnVolume(second), 0.5f * f, 1e-4f) << step;
    }
    // The seventh second brings the share past 1, which ends the fade: the second copy moves into
    // the loop slot and another is prepared behind it.
    Tick(session, 1000);
    // The session stopped the old copy after the sound manager had already run in that tick, so
    // one more update is needed before it counts as not playing.
    sounds->Update(nullptr);
    EXPECT_EQ(session->GetLoop().soundId, second.soundId);
    EXPECT_FALSE(Playing(first));
    EXPECT_NEAR(OwnVolume(second), 0.5f, 1e-6f);
    EXPECT_NE(session->GetNextLoop().soundId, second.soundId) << "a fresh copy waits for the next renewal";
    EXPECT_FALSE(Playing(session->GetNextLoop()));
}

TEST_F(AmbientSessionTest, OneShotsPlayAroundTheListenerAtOneOfFourRates)
{
    // Moderate sounds load when they play, so nothing here waits on the loader.
    AmbientSession* flat = Playlist("Records/Ambient/Flat.dbr", {Text("moderateSound1", "Sounds/a.wav"),
                                                                 Flag("force2dModerate1", true), Real("moderateVolume", 0.7f)});
    ASSERT_NE(flat, nullptr);
    Tick(flat, 200);
    ASSERT_TRUE(Playing(flat->GetCurrentModerate()));
    EXPECT_EQ(backend->Count("Allocate3DSample"), 0) << "a forced one plays without position";

    records.Record("Records/Ambient/Around.dbr", {Text("Class", "AmbientSession"), Text("moderateSound1", "Sounds/b.wav"),
                                                  Real("moderateVolume", 0.7f)});
    Mount();
    std::set<int> rates;
    // Each seed gives one predictable rate. The loop ends early once all four have been seen, and
    // the final comparison fails if 39 seeds were not enough.
    for (unsigned seed = 1; seed < 40 && rates.size() < 4; ++seed) {
        AmbientSession* around = Make<AmbientSession>("Records/Ambient/Around.dbr");
        ASSERT_NE(around, nullptr);
        // The same seed is set twice: first to draw the expected values here, then to let the
        // session draw the same sequence. The session is made beforehand so that nothing drawn
        // during creation could shift it.
        SeedRand15(seed);
        // With a single sound the remainder is always 0, but the draw must still be made. Without
        // it the angle and the rate would be read one number too early.
        const int pick = Rand15() % 1;
        // The factor turns 90 into 1.57, slightly less than half of pi. The test has to use the
        // same factor as the session: with pi / 180 an angle of 359 would be off by about 0.003,
        // more than the tolerance allows.
        const float angle = static_cast<float>(Rand15() % 360) * 0.017444445f;
        const int rate = AmbientSession::kPlaybackRates[Rand15() % 4];
        ASSERT_EQ(pick, 0);
        SeedRand15(seed);
        Tick(around, 200);
        const SoundDescriptor& played = around->GetCurrentModerate();
        ASSERT_TRUE(Playing(played)) << seed;
        const AudioHandle handle = HandleOf(played);
        const std::vector<float> at = backend->Last("Set3DPosition", handle).values;
        ASSERT_EQ(at.size(), 3u);
        // The backend takes positions relative to the listener's region, x negated.
        EXPECT_NEAR(-at[0], 10.0f + std::cos(angle), 1e-4f) << seed;
        // The fixture puts the ears at (10, 2, 10), so the sound stands on a horizontal circle of
        // radius 1 around them.
        EXPECT_NEAR(at[1], 2.0f, 1e-6f) << "at the listener's height";
        EXPECT_NEAR(at[2], 10.0f + std::sin(angle), 1e-4f) << seed;
        EXPECT_EQ(backend->Last("Set3DSamplePlaybackRate", handle).values, std::vector<float>{float(rate)});
        EXPECT_FLOAT_EQ(OwnVolume(played), 0.7f);
        rates.insert(rate);
        // DestroyObjectEx queues the session and DestroyPendingObjects carries the deletion out,
        // so that only one session exists in each turn.
        ObjectManager::Get()->DestroyObjectEx(around, "test", __LINE__);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
    EXPECT_EQ(rates, (std::set<int>{39293, 41630, 44100, 46701}));
}

TEST_F(AmbientSessionTest, OnlyFrequentSoundsWaitForTheLoaderInsteadOfLoadingWhenTheyPlay)
{
    // With the loader stopped, a sound loads only when a play asks for it.
    engine->GetResourceLoader()->StopThread();
    const struct
    {
        const char* key;
        bool plays;
    } cases[] = {{"frequentSound1", false}, {"moderateSound1", true}, {"uniqueSound1", true}};
    int index = 0;
    for (const auto& c : cases)
        records.Record("Records/Ambient/Load" + std::to_string(index++) + ".dbr",
                       {Text("Class", "AmbientSession"), Text(c.key, "Sounds/a.wav")});
    Mount();
    index = 0;
    for (const auto& c : cases) {
        AmbientSession* session = Make<AmbientSession>("Records/Ambient/Load" + std::to_string(index++) + ".dbr");
        ASSERT_NE(session, nullptr);
        Tick(session, 200);
        // Each record fills just one kind of sound, so whichever slot is playing must belong to
        // the key under test.
        const bool playing = Playing(session->GetCurrentFrequent()) || Playing(session->GetCurrentModerate()) ||
                             Playing(session->GetCurrentUnique());
        EXPECT_EQ(playing, c.plays) << c.key;
        ObjectManager::Get()->DestroyObjectEx(session, "test", __LINE__);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
}

TEST_F(AmbientSessionTest, ARefusedOneShotIsTriedAgainAtTheNextUpdate)
{
    // Without a force2d flag the sound takes the positional path, which is the one refuse3DFiles
    // blocks.
    AmbientSession* session = Playlist("Records/Ambient/Refused.dbr", {Text("moderateSound1", "Sounds/a.wav"),
                                                                       Int("moderateMinTime", 0)});
    ASSERT_NE(session, nullptr);
    backend->refuse3DFiles = true;
    Tick(session, 200);
    EXPECT_FALSE(Playing(session->GetCurrentModerate()));
    backend->refuse3DFiles = false;
    // The refusal must not use up the sound's turn: the next 200 ms tick is enough for it to play.
    Tick(session, 200);
    EXPECT_TRUE(Playing(session->GetCurrentModerate()));
}

TEST_F(AmbientSessionTest, StoppingFadesOrStopsEveryPlayingSound)
{
    AmbientSession* session = Playlist("Records/Ambient/Stop.dbr", {Text("ambientLoop", "bed.mp3"),
                                                                    Text("uniqueSound1", "Sounds/c.wav"),
                                                                    Flag("force2dUnique1", true)});
    ASSERT_NE(session, nullptr);
    Tick(session, 200);
    ASSERT_TRUE(Playing(session->GetLoop()));
    ASSERT_TRUE(Playing(session->GetCurrentUnique()));
    // The loop and the unique sound each get a fade, hence two. No sound update has run since, so
    // the loop is still playing.
    session->Stop(500);
    EXPECT_EQ(sounds->GetNumFades(), 2u);
    EXPECT_TRUE(Playing(session->GetLoop()));
    // A time of 0 stops the sounds even though their 500 ms fades are still pending. The update
    // that follows releases them.
    session->Stop(0);
    sounds->Update(nullptr);
    EXPECT_FALSE(Playing(session->GetLoop()));
    EXPECT_FALSE(Playing(session->GetCurrentUnique()));
}

TEST_F(AmbientSessionTest, TheFadeMultiplierReachesOneShotsOnlyBelowTheirVolume)
{
    AmbientSession* session = Playlist("Records/Ambient/Fade.dbr", {Text("uniqueSound1", "Sounds/c.wav"),
                                                                    Flag("force2dUnique1", true), Real("uniqueVolume", 0.6f)});
    ASSERT_NE(session, nullptr);
    Tick(session, 200);
    ASSERT_TRUE(Playing(session->GetCurrentUnique()));
    const struct
    {
        // The cases share one sound, so their order matters. Each multiplier acts as a ceiling on
        // the current volume: 0.9 and 0.6 leave 0.6 alone, 0.25 lowers it, and 0.8 afterwards does
        // not raise it again.
        float multiplier, volume;
    } cases[] = {{0.9f, 0.6f}, {0.6f, 0.6f}, {0.25f, 0.25f}, {0.8f, 0.25f}};
    for (const auto& c : cases) {
        session->SetFadeMultiplier(c.multiplier);
        EXPECT_FLOAT_EQ(OwnVolume(session->GetCurrentUnique()), c.volume) << c.multiplier;
    }
}

} // namespace
} // namespace GAME
