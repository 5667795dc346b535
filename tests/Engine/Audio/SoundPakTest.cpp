/*
 * Plays sound paks through the engine's sound manager on a backend that records its calls, and
 * checks which sound, pitch, place and lifetime come out. SetUp builds a small database of pak
 * records; a test loads a pak from one of them, plays it and reads the result from the pak, the
 * manager or the backend. Picks and pitches come from the shared Rand15 generator, so seeding it
 * makes them repeat. A stop is settled at the manager's next Update, so tests call that before
 * they check for the end of a sound.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldFrustum.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingAudioBackend.h"
#include "Writers/ArzWriter.h"
#include "Writers/SoundSignals.h"
#include "Writers/WavWriter.h"

namespace GAME {
namespace {

// Lets the tests draw picks without playing.
class PickingPak : public SoundPak
{
public:
    using SoundPak::PickSound;
};

std::unique_ptr<Region> MakeRegion(const IntVec3& offset)
{
    return std::make_unique<Region>(nullptr, 0, "region", ABBox(Vec3(), Vec3(1000, 1000, 1000)), offset, RegionId(),
                                    0, 0);
}

// The engine's sound manager on the recording backend, four sounds in the
// data folder and the paks' records in a database.
class SoundPakTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves just the function it stands in, so without this wrapper SetUp
        // would go on with an engine that was never initialised.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        for (const char* name : {"one.wav", "two.wav", "three.wav", "four.wav"})
            WriteData(std::string("Sounds/") + name, WriteWav(ToneSignal(440.0, 22050, 2205, 1, 0.5), 1, 22050));
        ArzWriter writer;
        auto add = [&](const char* path, ArzRecord record) {
            writer.AddRecord(path, record.Strings("Class", {"SoundPak"}));
        };
        add("records\\pair.dbr", ArzRecord(writer)
                                     .Strings("soundName1", {"Sounds/one.wav"})
                                     .Strings("soundName2", {"Sounds/two.wav"})
                                     .Ints("pitchUp", {2})
                                     .Reals("volume", {0.6f})
                                     .Reals("fallOff", {2.0f}));
        add("records\\third.dbr", ArzRecord(writer)
                                      .Strings("soundName3", {"Sounds/three.wav"})
                                      .Ints("weight1", {90})
                                      .Ints("weight3", {7})
                                      .Ints("pitchStep", {300})
                                      .Reals("fallOff", {2.0f}));
        add("records\\all.dbr", ArzRecord(writer)
                                    .Strings("soundName1", {"Sounds/one.wav"})
                                    .Strings("soundName2", {"Sounds/two.wav"})
                                    .Strings("soundName3", {"Sounds/three.wav"})
                                    .Strings("soundName4", {"Sounds/four.wav"})
                                    .Ints("weight2", {5})
                                    .Ints("weight4", {0}));
        add("records\\none.dbr", ArzRecord(writer).Strings("soundName2", {""}));
        add("records\\flat.dbr", ArzRecord(writer)
                                     .Strings("soundName1", {"Sounds/one.wav"})
                                     .Bools("force2d", {1})
                                     .Reals("fallOff", {2.0f}));
        add("records\\camera.dbr", ArzRecord(writer)
                                       .Strings("soundName1", {"Sounds/one.wav"})
                                       .Bools("spawnAtCameraY", {1})
                                       .Reals("fallOff", {100.0f}));
        bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        // The depot is given the address of a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        Objects().GetTableDepot().SetDatabaseArchive(&archive);
        ears = MakeRegion(IntVec3());
        // The position refers to the region by pointer. The region is a fixture member, and
        // members go after TearDown, so it is still there while TearDown runs.
        Sounds().SetEarsPosition(WorldVec3(ears.get(), Vec3()));
        backend = static_cast<RecordingAudioBackend*>(Sounds().GetBackend());
        SeedRand15(7);
    }

    void TearDown() override
    {
        Objects().GetTableDepot().SetDatabaseArchive(nullptr);
        EngineFixture::TearDown();
    }

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }
    SoundManager& Sounds() { return *engine->GetSoundManager(); }

    void LoadPak(SoundPak& pak, const char* record)
    {
        // The records were added with backslashes and are asked for with forward slashes, so the
        // lookup has to take both as one path.
        const LoadTable* table = Objects().LoadTableFile(record);
        ASSERT_NE(table, nullptr) << record;
        pak.Load(*table);
    }

    // References the sound manager holds on each sound file.
    std::map<std::string, unsigned> References()
    {
        std::vector<ResourceReference> list;
        Sounds().GetSoundResourceManager()->AppendResourceList(list);
        // A file missing from the list reads as 0 through the map's operator[], so tests need not
        // tell a resource that is gone from one without references.
        std::map<std::string, unsigned> counts;
        for (const ResourceReference& entry : list)
            counts[entry.resource->GetFileName()] = entry.referenceCount;
        return counts;
    }

    // Declared before archive and so destroyed after it: the bytes last as long as the archive
    // loaded from them.
    std::vector<uint8_t> bytes;
    DatabaseArchive archive;
    std::unique_ptr<Region> ears;
    RecordingAudioBackend* backend = nullptr;
};

TEST_F(SoundPakTest, RecordKeysPutTheLoadedSoundsFirstWithTheirWeights)
{
    struct Case
    {
        const char* record;
        int loaded;
        std::vector<std::string> files; // of the loaded sounds, in order
        std::vector<int> weights;
        int totalWeight;
        int pitchUp;
        int pitchStep;
    };
    // Loaded sounds close up to the front and keep the weight of their own slot: in third.dbr the
    // sound of slot 3 becomes index 0 with weight 7, and the 90 of the empty slot 1 stays out of
    // the total. Without keys a weight is 25, the pitch range 0 and the pitch step 2000.
    const Case cases[] = {
        {"records/pair.dbr", 2, {"Sounds/one.wav", "Sounds/two.wav"}, {25, 25}, 50, 2, 2000},
        {"records/third.dbr", 1, {"Sounds/three.wav"}, {7}, 7, 0, 300},
        {"records/all.dbr", 4, {"Sounds/one.wav", "Sounds/two.wav", "Sounds/three.wav", "Sounds/four.wav"},
         {25, 5, 25, 0}, 55, 0, 2000},
        {"records/none.dbr", 0, {}, {}, 0, 0, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        SoundPak pak;
        LoadPak(pak, c.record);
        EXPECT_EQ(pak.GetNumLoaded(), c.loaded);
        for (int i = 0; i < c.loaded; ++i) {
            EXPECT_NE(pak.GetSound(i).soundId, -1);
            EXPECT_EQ(pak.GetSound(i).GetFileName(), c.files[i]);
            EXPECT_EQ(pak.GetWeight(i), c.weights[i]);
        }
        EXPECT_EQ(pak.GetTotalWeight(), c.totalWeight);
        EXPECT_EQ(pak.GetPitchUp(), c.pitchUp);
        EXPECT_EQ(pak.GetPitchDown(), c.pitchUp) << "one key sets both ends";
        EXPECT_EQ(pak.GetPitchStep(), c.pitchStep);
    }
}

TEST_F(SoundPakTest, ASilentPakPlaysNothing)
{
    SoundPak pak;
    LoadPak(pak, "records/none.dbr");
    pak.Play2D(true);
    pak.Play3D(WorldVec3(ears.get(), Vec3()), false, true);
    EXPECT_EQ(Sounds().GetNumPlaying(), 0);
    EXPECT_EQ(pak.GetLastPlayedId(), -1);
}

TEST_F(SoundPakTest, PitchIsDrawnBeforeThePickAndSpansTheRange)
{
    SoundPak pak;
    LoadPak(pak, "records/pair.dbr");
    std::set<int> rates2D;
    std::set<int> rates3D;
    for (int play = 0; play < 200; ++play) {
        // The same two draws the pak makes, in the same order.
        const unsigned seed = 100u + static_cast<unsigned>(play);
        // Drawing the expected values uses up the generator, so the same seed is set again before
        // the pak plays.
        SeedRand15(seed);
        // pair.dbr has pitchUp 2 for both ends: 2 down, 2 up and the middle make 5 values, drawn
        // as 0 to 4.
        const int pitch = Rand15() % 5;
        // The weights 25 and 25 split a draw from 0 to 49: below 25 is the first sound, the rest
        // the second.
        const int pick = Rand15() % 50 < 25 ? 0 : 1;
        SeedRand15(seed);
        const bool in3D = play % 2 == 1;
        if (in3D)
            pak.Play3D(WorldVec3(ears.get(), Vec3(1, 0, 0)), false, true);
        else
            pak.Play2D(true);
        ASSERT_EQ(pak.GetLastPlayedId(), pak.GetSound(pick).soundId) << "play " << play;
        const AudioCall rate = backend->Last(in3D ? "Set3DSamplePlaybackRate" : "SetSamplePlaybackRate");
        ASSERT_EQ(rate.values.size(), 1u);
        // The base is 44100 although the files are at 22050 Hz. A 2D play centres the draw, so 0
        // gives 44100 - 4000 = 40100; a 3D play adds it as drawn, so 0 gives 44100 and 4 gives
        // 52100.
        const int expected = in3D ? 44100 + pitch * 2000 : 44100 + (pitch - 2) * 2000;
        EXPECT_EQ(static_cast<int>(rate.values[0]), expected) << "play " << play;
        (in3D ? rates3D : rates2D).insert(static_cast<int>(rate.values[0]));
        pak.Stop();
        Sounds().Update(nullptr);
    }
    // All five rates have to turn up within 100 plays of each kind. The seeds run from 100 to 299,
    // so the outcome is the same on each run.
    EXPECT_EQ(rates2D, (std::set<int>{40100, 42100, 44100, 46100, 48100}));
    EXPECT_EQ(rates3D, (std::set<int>{44100, 46100, 48100, 50100, 52100}));
    const AudioCall volume = backend->Last("Set3DSampleVolume");
    ASSERT_FALSE(volume.values.empty());
}

TEST_F(SoundPakTest, WeightsShareThePicks)
{
    struct Case
    {
        const char* record;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {"records/pair.dbr", {0.5, 0.5}},
        {"records/all.dbr", {25.0 / 55, 5.0 / 55, 25.0 / 55, 0.0}},
        {"records/third.dbr", {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        PickingPak pak;
        LoadPak(pak, c.record);
        // Four counters cover the largest pak. A pick of -1 cast to size_t is far out of range, so
        // at() throws instead of writing outside the vector.
        std::vector<int> counts(4, 0);
        for (int i = 0; i < 10000; ++i)
            ++counts.at(static_cast<size_t>(pak.PickSound()));
        // Over 10000 picks the standard deviation of a share of one half is 0.005, so the margin
        // of 0.025 is five of them.
        for (size_t i = 0; i < c.shares.size(); ++i)
            EXPECT_NEAR(counts[i] / 10000.0, c.shares[i], 0.025) << "sound " << i;
    }
    // And the plays themselves take both halves.
    SoundPak pair;
    LoadPak(pair, "records/pair.dbr");
    int first = 0;
    for (int i = 0; i < 400; ++i) {
        pair.Play2D(true);
        first += pair.GetLastPlayedId() == pair.GetSound(0).soundId ? 1 : 0;
        pair.Stop();
        Sounds().Update(nullptr);
    }
    // Over 400 plays the standard deviation is 0.025, so the margin of 0.1 is four of them.
    EXPECT_NEAR(first / 400.0, 0.5, 0.1);
}

TEST_F(SoundPakTest, AThreeDPlayBeyondEightFallOffsIsSkipped)
{
    SoundPak pak;
    LoadPak(pak, "records/pair.dbr"); // fall-off 2: heard below 16
    std::unique_ptr<Region> east = MakeRegion(IntVec3(10, 0, 0));
    pak.Play3D(WorldVec3(ears.get(), Vec3(0, 0, 15.9f)), false, true);
    const int heard = pak.GetLastPlayedId();
    ASSERT_NE(heard, -1);
    const int playing = Sounds().GetNumPlaying();
    struct Case
    {
        const char* what;
        WorldVec3 where;
    };
    // The limit is exclusive: 8 x 2 = 16, so 15.9 is heard above and 16 is not. The second case
    // has 10 of its 17 in the region's offset and would pass as 7 if the offset were ignored.
    const Case cases[] = {
        {"16 away", WorldVec3(ears.get(), Vec3(0, 0, 16))},
        {"17 away through the region offsets", WorldVec3(east.get(), Vec3(7, 0, 0))},
        {"no region", WorldVec3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pak.Play3D(c.where, false, true);
        EXPECT_EQ(pak.GetLastPlayedId(), heard);
        EXPECT_EQ(Sounds().GetNumPlaying(), playing);
    }
    pak.Play3D(WorldVec3(east.get(), Vec3(5, 0, 0)), false, true);
    EXPECT_EQ(Sounds().GetNumPlaying(), playing + 1) << "15 away across regions";

    pak.DoFalloffCheck(false);
    pak.Play3D(WorldVec3(ears.get(), Vec3(0, 0, 500)), false, true);
    EXPECT_EQ(Sounds().GetNumPlaying(), playing + 2) << "without the check";
}

TEST_F(SoundPakTest, AForcedTwoDPakPlaysOnlyInTheWidenedView)
{
    SoundPak pak;
    LoadPak(pak, "records/flat.dbr");
    EXPECT_TRUE(pak.GetForce2D());
    Frustum facingEast;
    // The plane keeps x from 0 up; widened by 20 it reaches down to -20, so x = -30 is outside and
    // x = -10 inside.
    facingEast.AddPlane(Plane(Vec3(1, 0, 0), 0.0f));
    const WorldFrustum view(ears.get(), facingEast);
    Sounds().Update(&view); // the manager widens it by 20

    pak.Play3D(WorldVec3(ears.get(), Vec3(-30, 0, 0)), false, true);
    EXPECT_EQ(Sounds().GetNumPlaying(), 0);
    pak.Play3D(WorldVec3(ears.get(), Vec3(-10, 0, 0)), false, true);
    EXPECT_EQ(Sounds().GetNumPlaying(), 1);
    EXPECT_EQ(backend->Count("Start3DSample"), 0);
    EXPECT_EQ(backend->Count("StartSample"), 1) << "played without position, far as it is";
}

TEST_F(SoundPakTest, SpawnAtCameraHeightMovesThePlayToTheEars)
{
    SoundPak pak;
    LoadPak(pak, "records/camera.dbr");
    std::unique_ptr<Region> high = MakeRegion(IntVec3(0, 10, 0));
    std::unique_ptr<Region> low = MakeRegion(IntVec3(0, -5, 0));
    // The ears are at a world height of 10 + 2 = 12. The low region lies at -5, so that height is
    // 17 in its own coordinates; the region, x and z of the play stay as given.
    Sounds().SetEarsPosition(WorldVec3(high.get(), Vec3(0, 2, 0)));
    pak.Play3D(WorldVec3(low.get(), Vec3(3, 1, 4)), false, true);
    EXPECT_EQ(pak.GetLastPlayLocation().GetRegion(), low.get());
    EXPECT_EQ(pak.GetLastPlayLocation().GetRegionPosition(), Vec3(3, 17, 4)) << "1 + (10 - -5) + (2 - 1)";

    SoundPak plain;
    LoadPak(plain, "records/pair.dbr");
    // The ears at height 12 and the play at -5 + 1 = -4 are about 16.8 apart, past this pak's
    // limit of 16, so the check would skip the play. camera.dbr avoids this with a fall-off of
    // 100.
    plain.DoFalloffCheck(false);
    plain.Play3D(WorldVec3(low.get(), Vec3(3, 1, 4)), false, true);
    EXPECT_EQ(plain.GetLastPlayLocation().GetRegionPosition(), Vec3(3, 1, 4));
}

TEST_F(SoundPakTest, FadingTheLastSoundLetsItPlayOnAndKeepsItsResource)
{
    auto pak = std::make_unique<SoundPak>();
    LoadPak(*pak, "records/third.dbr");
    pak->Play3D(WorldVec3(ears.get(), Vec3(1, 0, 0)), false, true);
    const SoundDescriptor sound = pak->GetSound(0);
    ASSERT_TRUE(Sounds().IsPlaying(sound));
    pak->Track(42);
    EXPECT_EQ(Sounds().GetNumMovingSounds(), 1u);

    pak->FadeLastPlayedSound(500, true);
    Sounds().Update(nullptr); // a stopped sound would be gone now
    EXPECT_TRUE(Sounds().IsPlaying(sound)) << "the fade is heard";
    EXPECT_EQ(Sounds().GetNumFades(), 1u);
    EXPECT_EQ(Sounds().GetNumMovingSounds(), 0u);

    // The pak goes while its fade is still running, so the file has to stay loaded without it.
    pak.reset();
    EXPECT_EQ(References()["Sounds/three.wav"], 1u) << "the fade releases it, not the pak";
    EXPECT_TRUE(Sounds().IsPlaying(sound));
}

TEST_F(SoundPakTest, StopTrackingStopsTheFollowedSounds)
{
    SoundPak pak;
    LoadPak(pak, "records/third.dbr");
    pak.Play3D(WorldVec3(ears.get(), Vec3(1, 0, 0)), false, true);
    pak.Track(42);
    EXPECT_TRUE(pak.IsPlaying());
    // Ends the sound itself and not just the following of it, unlike a fade, which lets it play
    // on.
    pak.StopTracking();
    Sounds().Update(nullptr);
    EXPECT_FALSE(pak.IsPlaying());
    EXPECT_EQ(Sounds().GetNumMovingSounds(), 0u);
}

TEST_F(SoundPakTest, TheDestructorStopsLoopedPlaysAndReleasesItsSounds)
{
    for (const bool looped : {false, true}) {
        SCOPED_TRACE(looped ? "looped" : "once");
        auto pak = std::make_unique<SoundPak>();
        LoadPak(*pak, "records/pair.dbr");
        pak->Play3D(WorldVec3(ears.get(), Vec3(1, 0, 0)), looped, true);
        // The pick is random, so the played sound is found by its id. It is copied because the pak
        // is destroyed before the check.
        const SoundDescriptor played = pak->GetSound(pak->GetLastPlayedId() == pak->GetSound(0).soundId ? 0 : 1);
        ASSERT_TRUE(Sounds().IsPlaying(played));
        pak.reset();
        Sounds().Update(nullptr);
        // A looped sound would not end by itself once its pak is gone, so it is stopped, while a
        // single play may finish.
        EXPECT_EQ(Sounds().IsPlaying(played), !looped);
        // Ends of the sounds: the queued unloads go at the next update.
        Sounds().StopAll();
        Sounds().Update(nullptr);
        EXPECT_EQ(References()["Sounds/one.wav"], 0u);
        EXPECT_EQ(References()["Sounds/two.wav"], 0u);
    }
}

TEST_F(SoundPakTest, RegisteredForRecords)
{
    // The object manager creates this pak and loads the record into it, so it goes back through
    // DestroyObjectEx and not through delete.
    SoundPak* pak = Objects().CreateObjectFromFile<SoundPak>("records/pair.dbr");
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetNumLoaded(), 2);
    EXPECT_FLOAT_EQ(pak->GetVolume(), 0.6f);
    EXPECT_FLOAT_EQ(pak->GetFalloff(), 2.0f);
    EXPECT_STREQ(SoundPak::GetStaticClassInfo().GetParent()->GetName(), "Object");
    Objects().DestroyObjectEx(pak, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
