/*
 * Checks when sound objects start, repeat, fade and keep silent, judged by the calls that reach a
 * recording audio backend. The fixture writes one tone and four sound records that use it; Place
 * puts an object into the world with its sound already loaded, and Step then drives its update by
 * hand. A playing sample is ended through EndPlaying, which lets a test tell a sound that is still
 * running from one that is over.
 */
#include <string>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundInstance.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Audio/SoundResource.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/SoundAmbient.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/RecordingAudioBackend.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {
namespace {

// Sound objects on the recording sound library, the listener in the region.
class SoundAmbientTest : public CharacterWorldTest
{
protected:
    // The audio engine starts first, since the tone is written through it before the world is set
    // up. The records must be in place before Mount, and the listener is set last because that
    // needs the game engine's sound manager.
    void SetUp() override
    {
        ASSERT_TRUE(engine.Start());
        engine.WriteFile("Hum.wav", WriteWav(ToneSignal(220.0, 22050, 2205, 1, 0.5), 1, 22050));
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record("Records/Sounds/Hum.dbr", {{"Class", std::string("SoundPak")},
                                                  {"soundName1", std::string("Hum.wav")},
                                                  {"fallOff", 10.0f}});
        records.Record("Records/Sounds/Looping.dbr", {{"Class", std::string("SoundObject")},
                                                      {"ambientSound", std::string("Records/Sounds/Hum.dbr")},
                                                      {"startOnLoad", true}});
        records.Record("Records/Sounds/Once.dbr", {{"Class", std::string("SoundObject")},
                                                   {"ambientSound", std::string("Records/Sounds/Hum.dbr")}});
        records.Record("Records/Sounds/Every.dbr", {{"Class", std::string("SoundObject")},
                                                    {"periodicSound", std::string("Records/Sounds/Hum.dbr")},
                                                    {"soundPeriod", 0.0f}});
        records.Record("Records/Sounds/Random.dbr", {{"Class", std::string("SoundObject")},
                                                     {"periodicSound", std::string("Records/Sounds/Hum.dbr")},
                                                     {"randomPeriod", true},
                                                     {"randomPeriodMin", 2.0f},
                                                     {"randomPeriodMax", 5.0f}});
        Mount();
        MakeGameEngine();
        Ears(Vec3(0, 0, 0));
    }
    // Clears the current world before the base fixture tears down, so the global pointer does not
    // outlive what it points to.
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }
    SoundManager& Sounds() { return *gEngine->GetSoundManager(); }
    // The cast is unchecked and holds only while the fixture runs on the recording backend.
    RecordingAudioBackend& Backend() { return *static_cast<RecordingAudioBackend*>(Sounds().GetBackend()); }
    void Ears(const Vec3& at) { Sounds().SetEarsPosition(WorldVec3(region, at)); }
    // Puts the object at (1, 0, 1), about 1.4 units from the listener at the origin and so well
    // inside the fade distance. Gives null if the record makes no SoundObject.
    SoundObject* Place(const std::string& record)
    {
        auto* sound = ObjectManager::Get()->CreateObjectFromFile<SoundObject>(record);
        if (sound == nullptr)
            return nullptr;
        world.AddEntity(sound, WorldCoords::Translation(WorldVec3(region, Vec3(1, 0, 1))), false);
        // What the world's preloading would have streamed in by now.
        for (const SoundPak* pak : {sound->GetAmbient().GetSound(), sound->GetPeriodic().GetSound()})
            for (int i = 0; pak != nullptr && i < pak->GetNumLoaded(); ++i)
                if (pak->GetSound(i).resource != nullptr)
                    pak->GetSound(i).resource->GetDataSize();
        return sound;
    }
    static void Step(SoundObject* sound, int ms) { static_cast<Entity*>(sound)->Update(ms); }
    // Ends every 3-D sample that is playing, as the library does when a sound is over.
    void EndPlaying()
    {
        // The list holds the starts recorded since the last Clear, so handles that ended earlier
        // are ended again. The sound manager's update afterwards lets it take notice before the
        // next Step.
        for (const AudioCall& call : Backend().GetCalls("Start3DSample"))
            Backend().End(call.handle);
        Sounds().Update(nullptr);
    }

    AnimationEngine engine;
};

// Both records share one sound and differ in startOnLoad. With it a single start with loop count 0
// serves all five frames; without it the object starts the sample again after the end.
TEST_F(SoundAmbientTest, StartOnLoadLoopsForeverWithoutItTheSoundReplaysAfterEachEnd)
{
    SoundObject* looping = Place("Records/Sounds/Looping.dbr");
    ASSERT_NE(looping, nullptr);
    for (int frame = 0; frame < 5; ++frame)
        Step(looping, 100);
    ASSERT_EQ(Backend().Count("Start3DSample"), 1);
    EXPECT_EQ(Backend().Last("Set3DSampleLoopCount").values, std::vector<float>{0.0f}) << "an endless loop";
    EXPECT_FALSE(looping->IsVisible());
    EXPECT_FALSE(looping->ShouldServerSpawn());
    EXPECT_FALSE(looping->CanCollide(looping));
    EXPECT_FALSE(looping->OccludesPathing());
    world.RemoveEntity(looping);
    ObjectManager::Get()->DestroyObjectEx(looping, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(100);
    // Forgets the looping object's start, so the counts below belong to the second object alone.
    Backend().Clear();

    SoundObject* once = Place("Records/Sounds/Once.dbr");
    ASSERT_NE(once, nullptr);
    Step(once, 100);
    Step(once, 100);
    ASSERT_EQ(Backend().Count("Start3DSample"), 1) << "not restarted while it plays";
    EXPECT_NE(Backend().Last("Set3DSampleLoopCount").values, std::vector<float>{0.0f});
    EndPlaying();
    Step(once, 100);
    EXPECT_EQ(Backend().Count("Start3DSample"), 2) << "played again once it ended";
}

TEST_F(SoundAmbientTest, ASoundPlayingOnceFadesWhenTheListenerIsBeyondEightFallOffs)
{
    SoundObject* once = Place("Records/Sounds/Once.dbr");
    ASSERT_NE(once, nullptr);
    Step(once, 100);
    SoundPak* pak = once->GetAmbient().GetSound();
    ASSERT_NE(pak, nullptr);
    // The instance is looked up once and watched through both steps, since fading shows as a
    // change of its fadeable flag and not as a new backend call.
    const SoundInstance* playing = Sounds().FindInstance(pak->GetLastPlayedId());
    ASSERT_NE(playing, nullptr);

    Ears(Vec3(1, 0, 80.9f)); // 79.9 away: still within 8 x 10
    Step(once, 100);
    EXPECT_TRUE(playing->fadeable);
    // Listener and object share x = 1, so z alone gives the distance: 81.1 - 1 = 80.1, just past 8
    // x 10 = 80.
    Ears(Vec3(1, 0, 81.1f));
    Step(once, 100);
    EXPECT_FALSE(playing->fadeable) << "faded out";
}

// A period of 0 makes the sound due on each step, so a missing second start can only come from the
// sample that is still playing.
TEST_F(SoundAmbientTest, PeriodicSoundsWaitTheirPeriodAndSkipATurnWhileStillPlaying)
{
    SoundObject* every = Place("Records/Sounds/Every.dbr");
    ASSERT_NE(every, nullptr);
    Step(every, 16);
    EXPECT_EQ(Backend().Count("Start3DSample"), 1) << "period 0: at once";
    Step(every, 16);
    EXPECT_EQ(Backend().Count("Start3DSample"), 1) << "still playing";
    EndPlaying();
    Step(every, 16);
    EXPECT_EQ(Backend().Count("Start3DSample"), 2);

    // A fixed seed makes the 200 draws below the same on each run.
    ScopedGameSeed seed(5);
    SoundObject* random = Place("Records/Sounds/Random.dbr");
    ASSERT_NE(random, nullptr);
    Step(random, 0);
    int lowest = 1 << 30;
    int highest = 0;
    // GetPeriodic hands out a const reference, but drawing a new period changes the object.
    SoundPeriodic& periodic = const_cast<SoundPeriodic&>(random->GetPeriodic());
    for (int draw = 0; draw < 200; ++draw) {
        periodic.InitializeSoundPeriod();
        lowest = std::min(lowest, periodic.GetTimeLeft());
        highest = std::max(highest, periodic.GetTimeLeft());
    }
    // The record gives 2 to 5 seconds and the time left is in milliseconds. The first two checks
    // hold the draws inside 2000 to 5000; the next two ask that they come within 300 of both ends,
    // which a fixed or narrow period would fail.
    EXPECT_GE(lowest, 2000);
    EXPECT_LE(highest, 5000);
    EXPECT_LT(lowest, 2300);
    EXPECT_GT(highest, 4700);
}

// Outside the editor both objects would start a sample on their first step, and a sound object
// would not be visible, so both results here come from the editor mode. It is switched on before
// the objects are made.
TEST_F(SoundAmbientTest, InTheEditorSoundObjectsShowAndStaySilent)
{
    gEngine->SetEditorMode(true);
    SoundObject* looping = Place("Records/Sounds/Looping.dbr");
    SoundObject* every = Place("Records/Sounds/Every.dbr");
    ASSERT_TRUE(looping && every);
    for (int frame = 0; frame < 3; ++frame) {
        Step(looping, 100);
        Step(every, 100);
    }
    EXPECT_EQ(Backend().Count("Start3DSample"), 0);
    EXPECT_TRUE(looping->IsVisible());
    EXPECT_TRUE(every->IsVisible());
}

} // namespace
} // namespace GAME
