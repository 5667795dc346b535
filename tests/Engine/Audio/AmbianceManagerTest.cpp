// The ambience manager over a level's painted sector layers and the world's
// sector data: time of day, blended lighting, fog, bloom, area names, the
// playlists it hands the jukebox, and the boss zone.
#include <gtest/gtest.h>

#include "Engine/Audio/MusicSession.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/World/Sectors/SectorData.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/World.h"
#include "JukeboxFixture.h"
#include "Engine/World/Portal.h"
#include "Support/WorldBuilder.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

constexpr AmbianceManager::Environment kAbove = AmbianceManager::AboveGround;
constexpr AmbianceManager::Environment kBelow = AmbianceManager::Underground;

TEST(AmbianceTime, AdvancesAtThirtyTimesRealTimeAndWrapsAtMidnight)
{
    const struct
    {
        float start;
        int ms;
        bool enabled;
        float expected;
    } cases[] = {{9.0f, 120000, true, 10.0f}, {23.9f, 120000, true, 0.9f}, {9.0f, 120000, false, 9.0f},
                 {12.0f, 0, true, 12.0f},      {0.0f, 48 * 60000, true, 0.0f}};
    for (const auto& c : cases) {
        AmbianceManager ambiance;
        ambiance.SetTime(c.start);
        ambiance.SetTimeEnabled(c.enabled);
        ambiance.Update(c.ms);
        EXPECT_NEAR(ambiance.GetTime(), c.expected, 1e-3f) << c.start << " + " << c.ms << " ms";
    }
}

// The limits apply to the running offset and not to each increment. From (1, 4, 1) the second call
// gives -0.5 and -2, which are within range, while 1 + 0.25 is cut back to 1.
TEST(AmbianceBloom, IncrementsAreClampedPerParameter)
{
    AmbianceManager ambiance;
    ambiance.IncrementBloomParams(5, 5, 5);
    EXPECT_EQ(ambiance.GetBloomOffset(), Vec3(1, 4, 1));
    ambiance.IncrementBloomParams(-1.5f, -6, 0.25f);
    EXPECT_EQ(ambiance.GetBloomOffset(), Vec3(-0.5f, -2, 1));
    ambiance.Reset();
    EXPECT_EQ(ambiance.GetBloomOffset(), Vec3());
}

TEST(AmbianceSmoothing, MovesTenPercentOfTheWayWhateverTheElapsedTime)
{
    SmoothedValue value(1.0f, 1.0f, 0.1f, 0.001f, 0.0f, 1.0f);
    value.SetTarget(0.0f);
    const float expected[] = {0.9f, 0.81f, 0.729f};
    for (float e : expected) {
        value.Update(16.0f);
        EXPECT_NEAR(value.GetCurrent(), e, 1e-6f);
    }
    value.SetTarget(7.0f); // clamped to the range
    EXPECT_FLOAT_EQ(value.GetTarget(), 1.0f);
    // The gap of 0.0005 is below the epsilon of 0.001, so the value snaps to its target. A tenth
    // of the gap per step would otherwise approach it without arriving.
    SmoothedValue near(0.9995f, 1.0f, 0.1f, 0.001f, 0.0f, 1.0f);
    near.Update(1.0f);
    EXPECT_FLOAT_EQ(near.GetCurrent(), 1.0f) << "within epsilon it lands on the target";
}

// Sets up one world with an above-ground region and a cave, both with sector layers of 64 by 64
// cells. A test makes sector data, paints its id into cells, places the target and runs a frame;
// the manager's results change in that frame, so the getters are read after it.
class AmbianceManagerTest : public JukeboxFixture
{
protected:
    static constexpr int kCells = 64;

    void SetUp() override
    {
        // A failed ASSERT inside the base set-up would return from that function alone. The
        // wrapper stops this one too, before it uses an engine that may not exist.
        ASSERT_NO_FATAL_FAILURE(JukeboxFixture::SetUp());
        world = engine->GetWorld();
        ASSERT_NE(world, nullptr);
        above = AddLoadedRegion(*world, "above", IntVec3(), ABBox(Vec3(), Vec3(100, 50, 100)));
        // The layers need their size before a test can paint cells in them.
        above->GetLevel(false)->GetSectorLayers().Initialize(kCells, kCells);
        below = world->GetRegion(world->AddRegion("below", IntVec3(5000, 0, 0), ABBox(Vec3(), Vec3(100, 50, 100)),
                                                  RegionId()));
        Level* cave = new Level(below);
        cave->NewGrid(kCells, 2, kCells);
        cave->PostLoad(false);
        // The cave is built and post-loaded before the region receives it. The fixture does not
        // delete it afterwards.
        below->SetLevel(cave);
        below->SetBoundingBox(ABBox(Vec3(), Vec3(100, 50, 100)));
        // Serves as the reference for what the manager should give wherever no cycle sector is
        // painted.
        defaultCycle.SetDefault();
    }

    void TearDown() override
    {
        // The world is unloaded while the base fixture's engine is still running. After this the
        // region pointers of the fixture must not be used.
        engine->UnloadWorld();
        JukeboxFixture::TearDown();
    }

    AmbianceManager& Ambiance() { return *engine->GetAmbianceManager(); }
    SectorDataManager& Sectors() { return engine->GetSectorDataManager(); }
    SectorLayers& Layers(Region* region) { return region->GetLevel(false)->GetSectorLayers(); }

    template <class T>
    T* NewSector(int kind)
    {
        // The cast is unchecked, so T has to be the class that belongs to the given kind, such as
        // FogSectorData for kSectorDataFog.
        return static_cast<T*>(Sectors().NewSectorData(kind));
    }

    // A cycle of one light setup: the same colours all day.
    DayNightCycleSectorData* ConstantCycle(const Color& light, const Color& sky, const Color& ground)
    {
        auto* data = NewSector<DayNightCycleSectorData>(kSectorDataDayNightCycle);
        // Existing setups are removed first, since a second one would be blended in at other
        // hours. The single setup at 12 then holds for the whole day because there is nothing to
        // interpolate toward.
        data->GetDayNightCycle().Clear();
        data->GetDayNightCycle().AddLightSetup(12.0f, light, sky, ground);
        return data;
    }

    void PaintAll(Region* region, int layer, const SectorData* data)
    {
        // Priming picks the layer and the id to write. Fill and Edit take neither, so they must
        // come after it.
        Layers(region).PrimeForEdit(layer, data->GetId());
        Layers(region).Fill();
    }

    // Both ends are included, so 10 to 30 paints 21 columns, each over the full depth of 64 cells.
    void PaintColumns(Region* region, int layer, const SectorData* data, int fromX, int toX)
    {
        Layers(region).PrimeForEdit(layer, data->GetId());
        for (int x = fromX; x <= toX; ++x)
            for (int z = 0; z < kCells; ++z)
                Layers(region).Edit(x, z, true);
    }

    // Passes an empty view, so the target's own surroundings decide the result and no portal is
    // looked through.
    void Target(Region* region, const Vec3& at) { Ambiance().SetTarget(WorldVec3(region, at), WorldFrustum()); }

    // Frames of the engine's order: sound, ambience, jukebox.
    void Frame(int ms)
    {
        // The clock moves before anything is updated, so sound, ambience and jukebox see the same
        // frame time. Frame(0) recomputes the ambience without moving the game hour, which lets a
        // test set an exact hour and read its lighting.
        frameMs = ms;
        clock.Advance(ms);
        UpdateTime();
        sounds->Update(nullptr);
        Ambiance().Update(ms);
        Box().Update();
    }

    static Color Rgb(float r, float g, float b) { return Color(r, g, b, 1.0f); }

    static void ExpectColor(const Color& actual, const Color& expected, const char* what)
    {
        EXPECT_NEAR(actual.red, expected.red, 1e-4f) << what;
        EXPECT_NEAR(actual.green, expected.green, 1e-4f) << what;
        EXPECT_NEAR(actual.blue, expected.blue, 1e-4f) << what;
        // Alpha is checked against 1 and not against the expected colour, as blending must leave
        // the result opaque.
        EXPECT_FLOAT_EQ(actual.alpha, 1.0f) << what;
    }

    World* world = nullptr;
    Region* above = nullptr;
    Region* below = nullptr;
    DayNightCycle defaultCycle;
    // The sampling window at radius 20 around it is x and z 10..51: 42 x 42 cells.
    const Vec3 spot{30.5f, 0.0f, 30.5f};
};

TEST_F(AmbianceManagerTest, WithoutSectorDataTheDefaultCycleLightsWithNeutralMultipliersAndNoFog)
{
    Target(above, spot);
    // The hours cover morning, afternoon and late night. The target is placed once, and each new
    // hour takes effect through the following frame.
    for (float hour : {9.0f, 13.5f, 23.5f}) {
        Ambiance().SetTime(hour);
        Frame(0);
        Color light, sky, ground;
        defaultCycle.GetLighting(hour, light, sky, ground);
        ExpectColor(Ambiance().GetLightColor(kAbove), light, "light");
        ExpectColor(Ambiance().GetSkyAmbientColor(kAbove), sky, "sky");
        ExpectColor(Ambiance().GetGroundAmbientColor(kAbove), ground, "ground");
        const Vec3 direction = defaultCycle.GetLightDirection(hour, false);
        EXPECT_NEAR((Ambiance().GetLightDirection(kAbove) - direction).Length(), 0.0f, 1e-5f) << hour;
        EXPECT_FALSE(Ambiance().GetIsFogEnabled(kAbove)) << hour;
        EXPECT_EQ(Ambiance().GetDepthFog(kAbove), Vec3());
        EXPECT_EQ(Ambiance().GetIsDay(), defaultCycle.GetIsDay(hour)) << hour;
    }
}

TEST_F(AmbianceManagerTest, HalfTheCellsInACycleSectorGiveHalfOfEachCycle)
{
    const Color red = Rgb(1, 0, 0), green = Rgb(0, 1, 0), blue = Rgb(0, 0, 1);
    const DayNightCycleSectorData* cycle = ConstantCycle(red, green, blue);
    // The painted half has weight 0.5 and the default cycle fills the rest, so the light is half
    // red and half the default light of hour 9.
    PaintColumns(above, kSectorDataDayNightCycle, cycle, 10, 30); // 21 of the 42 columns
    Ambiance().SetTime(9.0f);
    Target(above, spot);
    Frame(0);
    Color light, sky, ground;
    defaultCycle.GetLighting(9.0f, light, sky, ground);
    auto half = [](const Color& a, const Color& b) {
        return Rgb((a.red + b.red) * 0.5f, (a.green + b.green) * 0.5f, (a.blue + b.blue) * 0.5f);
    };
    ExpectColor(Ambiance().GetLightColor(kAbove), half(red, light), "light");
    ExpectColor(Ambiance().GetSkyAmbientColor(kAbove), half(green, sky), "sky");
    ExpectColor(Ambiance().GetGroundAmbientColor(kAbove), half(blue, ground), "ground");
    // The average of two different unit directions is shorter than one, so the blended direction
    // has to be normalised again.
    EXPECT_NEAR(Ambiance().GetLightDirection(kAbove).Length(), 1.0f, 1e-5f);
    // The sampled weights: cells without data count in the total.
    const AmbianceManager::WeightedSectors weights =
        Ambiance().SampleSectors(WorldVec3(above, spot), kSectorDataDayNightCycle, 20.0f);
    // Unpainted cells get no entry of their own but still count in the divisor: 21 x 42 = 882 of
    // 1764 cells gives 0.5. The weights therefore need not add up to one, and the missing share is
    // what the default lighting fills.
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(weights[0].first, cycle);
    EXPECT_FLOAT_EQ(weights[0].second, 0.5f);
}

TEST_F(AmbianceManagerTest, UndergroundTheUncoveredPartWhitensSkyAndGround)
{
    const DayNightCycleSectorData* cycle = ConstantCycle(Rgb(0.5f, 0.5f, 0.5f), Rgb(0, 0, 0), Rgb(0, 0, 0));
    PaintColumns(below, kSectorDataDayNightCycle, cycle, 10, 30);
    Target(below, spot);
    Frame(0);
    ExpectColor(Ambiance().GetLightColor(kBelow), Rgb(0.25f, 0.25f, 0.25f), "light");
    ExpectColor(Ambiance().GetSkyAmbientColor(kBelow), Rgb(0.5f, 0.5f, 0.5f), "sky");
    ExpectColor(Ambiance().GetGroundAmbientColor(kBelow), Rgb(0.5f, 0.5f, 0.5f), "ground");
}

// The scale is 1 up to a luminance of 0.3 and falls in a straight line to 0 at 0.4, so 0.35 gives
// (0.4 - 0.35) / 0.1 = 0.5.
TEST_F(AmbianceManagerTest, NightLightsShineFullyUpToAverageLuminancePointThreeAndNotFromPointFour)
{
    const struct
    {
        float grey, scale;
    } cases[] = {{0.1f, 1.0f}, {0.3f, 1.0f}, {0.35f, 0.5f}, {0.4f, 0.0f}, {0.9f, 0.0f}};
    for (const auto& c : cases) {
        const Color grey = Rgb(c.grey, c.grey, c.grey);
        // Light and sky share one grey, so their average luminance is that grey. The ground is
        // black and must not pull the average down. Painting the whole layer replaces the sector
        // of the previous case.
        PaintAll(above, kSectorDataDayNightCycle, ConstantCycle(grey, grey, Rgb(0, 0, 0)));
        Target(above, spot);
        Frame(0);
        EXPECT_NEAR(Ambiance().GetNightLightScale(kAbove), c.scale, 1e-4f) << c.grey;
    }
}

TEST_F(AmbianceManagerTest, FogSectorsColourTheFogAndMultiplyTheLights)
{
    FogSectorData* fog = NewSector<FogSectorData>(kSectorDataFog);
    // The values come in fours for the fog colour, then the multipliers of light, sky and ground,
    // with the fourth of each being alpha. The last two, 0.02 and 0.5, come back as the third
    // component of the depth fog and of the height fog.
    const float values[18] = {0.2f, 0.3f, 0.4f, 1, 0.5f, 0.5f, 0.5f, 1, 1, 0.25f, 1, 1, 2, 2, 2, 1, 0.02f, 0.5f};
    std::copy(std::begin(values), std::end(values), fog->floats);
    // The first two integers are the first two components of the depth fog, and the next two those
    // of the height fog.
    fog->ints[0] = 12;
    fog->ints[1] = 80;
    fog->ints[2] = 5;
    fog->ints[3] = 30;
    PaintAll(above, kSectorDataFog, fog);
    const DayNightCycleSectorData* cycle = ConstantCycle(Rgb(0.8f, 0.6f, 0.4f), Rgb(0.4f, 0.4f, 0.4f), Rgb(0.2f, 0.1f, 0.1f));
    PaintAll(above, kSectorDataDayNightCycle, cycle);
    Target(above, spot);
    Frame(0);
    ExpectColor(Ambiance().GetFogColor(kAbove), Rgb(0.2f, 0.3f, 0.4f), "fog");
    // The multipliers work per channel on the cycle's colours: light (0.8, 0.6, 0.4) halves to
    // (0.4, 0.3, 0.2), sky green goes from 0.4 to 0.1, and ground (0.2, 0.1, 0.1) doubles.
    ExpectColor(Ambiance().GetLightColor(kAbove), Rgb(0.4f, 0.3f, 0.2f), "light x 0.5");
    ExpectColor(Ambiance().GetSkyAmbientColor(kAbove), Rgb(0.4f, 0.1f, 0.4f), "sky x (1, 0.25, 1)");
    ExpectColor(Ambiance().GetGroundAmbientColor(kAbove), Rgb(0.4f, 0.2f, 0.2f), "ground x 2");
    EXPECT_EQ(Ambiance().GetDepthFog(kAbove), Vec3(12, 80, 0.02f));
    EXPECT_EQ(Ambiance().GetHeightFog(kAbove), Vec3(5, 30, 0.5f));
    EXPECT_TRUE(Ambiance().GetIsFogEnabled(kAbove));
    // Without environment effects no sector colours the light (the default
    // cycle lights alone, unmultiplied) and the fog has no density.
    Ambiance().EnableEnvironmentEffects(false);
    Frame(0);
    Color light, sky, ground;
    // The hour is read back from the manager because this test does not set one.
    defaultCycle.GetLighting(Ambiance().GetTime(), light, sky, ground);
    ExpectColor(Ambiance().GetLightColor(kAbove), light, "plain light");
    EXPECT_FALSE(Ambiance().GetIsFogEnabled(kAbove));
}

// The offset carries over from case to case, so their order matters. In the third it is held at
// (1, 4, 1), and the sum with the sector, (1.6, 7, 1.2), is clamped again to (1, 4, 1). The last
// case takes the offset far enough down for each sum to stop at zero.
TEST_F(AmbianceManagerTest, BloomSumsItsSectorsAndTheOffsetsThenClamps)
{
    BloomSectorData* bloom = NewSector<BloomSectorData>(kSectorDataBloom);
    bloom->values[0] = 0.6f;
    bloom->values[1] = 3.0f;
    bloom->values[2] = 0.2f;
    PaintAll(above, kSectorDataBloom, bloom);
    Target(above, spot);
    const struct
    {
        Vec3 increment, expected;
    } cases[] = {{Vec3(), Vec3(0.6f, 3, 0.2f)},
                 {Vec3(0.3f, 0.5f, -0.1f), Vec3(0.9f, 3.5f, 0.1f)},
                 {Vec3(5, 5, 5), Vec3(1, 4, 1)},
                 {Vec3(-5, -10, -5), Vec3(0, 0, 0)}};
    for (const auto& c : cases) {
        Ambiance().IncrementBloomParams(c.increment.x, c.increment.y, c.increment.z);
        Frame(0);
        const Vec3 got = Ambiance().GetBloomParameters(kAbove);
        EXPECT_NEAR((got - c.expected).Length(), 0.0f, 1e-5f) << got.x << " " << got.y << " " << got.z;
    }
}

TEST_F(AmbianceManagerTest, AnAreaNameShowsForNineSecondsAndAShowOnceNameNotAgainUntilReset)
{
    NameSectorData* village = NewSector<NameSectorData>(kSectorDataName);
    village->tag = "tagVillage";
    village->firstFlag = true; // only once
    NameSectorData* road = NewSector<NameSectorData>(kSectorDataName);
    road->tag = "tagRoad";
    // The road clears this flag and the village leaves it alone, which is why IsTextCinematic is
    // expected to be true for the village and false for the road.
    road->secondFlag = false;
    PaintColumns(above, kSectorDataName, village, 0, 31);
    PaintColumns(above, kSectorDataName, road, 32, kCells - 1);
    Target(above, Vec3(10, 0, 10));
    const struct
    {
        int ms;
        // The first frame starts the display at zero, and its 16 ms do not count. The following
        // frames reach 1.5, 4.5, 7.5 and 9 seconds: halfway through a three-second fade in, fully
        // shown, halfway through the fade out, and gone. The text itself stays set after it has
        // faded.
        float alpha;
    } timeline[] = {{16, 0.0f}, {1500, 0.5f}, {3000, 1.0f}, {3000, 0.5f}, {1500, 0.0f}, {1000, 0.0f}};
    for (const auto& step : timeline) {
        Frame(step.ms);
        EXPECT_EQ(engine->GetCinematicText(), "tagVillage");
        EXPECT_NEAR(engine->GetCinematicTextAlpha(), step.alpha, 1e-4f) << step.ms;
        EXPECT_TRUE(engine->IsTextCinematic());
    }
    Target(above, Vec3(40, 0, 10));
    Frame(16);
    EXPECT_EQ(engine->GetCinematicText(), "tagRoad");
    EXPECT_FALSE(engine->IsTextCinematic());
    Target(above, Vec3(10, 0, 10));
    // Six frames of 1500 ms span the nine seconds a display would take, so a repeated fade in,
    // hold or fade out would be noticed.
    for (int i = 0; i < 6; ++i) {
        Frame(1500);
        EXPECT_FLOAT_EQ(engine->GetCinematicTextAlpha(), 0.0f) << "shown once already";
    }
    Ambiance().Reset();
    Target(above, Vec3(10, 0, 10));
    // This frame starts the display again. The next adds 4.5 seconds, which lands in the middle of
    // the fully shown part.
    Frame(16);
    Frame(4500);
    EXPECT_FLOAT_EQ(engine->GetCinematicTextAlpha(), 1.0f) << "after a reset it shows again";
}

TEST_F(AmbianceManagerTest, AmbientSectorsHandTheirPlaylistsToTheJukebox)
{
    records.Record("Records/Music/Town.dbr", {Text("Class", "MusicSession"), Text("Drone", "town.mp3")});
    records.Record("Records/Ambient/Town.dbr", {Text("Class", "AmbientSession"), Text("ambientLoop", "birds.mp3")});
    records.Record("Records/Music/Fanfare.dbr", {Text("Class", "EventMusicSession"), Text("eventMusicName", "f.mp3")});
    Mount();
    AmbientSectorData* town = NewSector<AmbientSectorData>(kSectorDataAmbient);
    // The slots are told apart by position: music first, ambient sound second, event music third.
    town->sounds[0] = "Records/Music/Town.dbr";
    town->sounds[1] = "Records/Ambient/Town.dbr";
    town->sounds[2] = "Records/Music/Fanfare.dbr";
    PaintColumns(above, kSectorDataAmbient, town, 0, 31);
    Target(above, Vec3(10, 0, 10));
    Frame(16);
    EXPECT_EQ(Ambiance().GetCurrentAmbientPlaylist(), "Records/Ambient/Town.dbr");
    EXPECT_EQ(Box().GetPendingAmbientName(), "Records/Ambient/Town.dbr");
    // Ambient sound reaches the jukebox while music is off, but the music playlist is held back.
    // It is handed over in the first frame after StartMusic.
    EXPECT_TRUE(Ambiance().GetCurrentMusicPlaylist().empty()) << "music is off";
    EXPECT_EQ(Box().GetEventMusic(), nullptr);

    Box().StartMusic();
    Frame(16);
    ASSERT_NE(Box().GetMusicSession(), nullptr);
    EXPECT_EQ(Box().GetMusicSession()->GetRecordName(), "Records/Music/Town.dbr");
    ASSERT_NE(Box().GetEventMusic(), nullptr);
    // Ends the event music, so that finding none at the end of the test shows it was not started a
    // second time.
    Box().AbsoluteMusicFade();
    // Out of the sector and back: the music is asked for again, the event
    // music is not played twice.
    Target(above, Vec3(40, 0, 10));
    Frame(16);
    // Forgets the current playlists while the target is outside, so that coming back counts as a
    // new request.
    Ambiance().ResetAmbientMusic();
    Target(above, Vec3(10, 0, 10));
    Frame(16);
    EXPECT_NE(Box().GetMusicSession(), nullptr);
    EXPECT_EQ(Box().GetEventMusic(), nullptr);
}

// Both flags follow the cell under the target and not the sampled area around it. At x = 40 the
// painted columns up to 31 are within 20 units, yet the place is no boss zone and uses the default
// day.
TEST_F(AmbianceManagerTest, BossZonesAndTheCellsCycleDecideTheFlags)
{
    const SectorData* boss = NewSector<BossSectorData>(kSectorDataBoss);
    PaintColumns(above, kSectorDataBoss, boss, 0, 31);
    DayNightCycleSectorData* evening = ConstantCycle(Rgb(1, 1, 1), Rgb(1, 1, 1), Rgb(1, 1, 1));
    // With sunrise at 20 and sunset at 21, hour 9 is night by this cycle, while the default cycle
    // calls it day.
    evening->GetDayNightCycle().SetSunRise(20.0f);
    evening->GetDayNightCycle().SetSunSet(21.0f);
    PaintColumns(above, kSectorDataDayNightCycle, evening, 0, 31);
    Ambiance().SetTime(9.0f);
    const struct
    {
        Vec3 at;
        bool boss, day;
    } cases[] = {{Vec3(10, 0, 10), true, false}, {Vec3(40, 0, 10), false, true}};
    for (const auto& c : cases) {
        Target(above, c.at);
        Frame(0);
        EXPECT_EQ(Ambiance().TargetIsInBossMusicZone(), c.boss) << c.at.x;
        EXPECT_EQ(Ambiance().GetIsDay(), c.day) << c.at.x;
    }
}

// The frames are 500 ms long, yet the blend moves by the same tenth as with short ones: 0.9, 0.81,
// 0.729. A blend of 1 means the above-ground night light scale and 0 the underground one, with a
// straight mix between them.
TEST_F(AmbianceManagerTest, GoingUndergroundMovesTheNightLightBlendATenthOfTheWayPerUpdate)
{
    Target(above, spot);
    Frame(16);
    EXPECT_FLOAT_EQ(Ambiance().GetOutdoorBlend(), 1.0f);
    Target(below, spot);
    const float expected[] = {0.9f, 0.81f, 0.729f};
    for (float blend : expected) {
        Frame(500);
        EXPECT_NEAR(Ambiance().GetOutdoorBlend(), blend, 1e-5f);
        const float underground = Ambiance().GetNightLightScale(kBelow);
        EXPECT_NEAR(Ambiance().GetInterpolatedNightLightScale(),
                    underground + blend * (Ambiance().GetNightLightScale(kAbove) - underground), 1e-5f);
    }
}

TEST_F(AmbianceManagerTest, ShadowsFadeInOverSixMinutesAfterSunsetAndOutBeforeSunrise)
{
    const float sunSet = defaultCycle.GetSunSet();
    const float sunRise = defaultCycle.GetSunRise();
    Target(above, spot);
    // With time stopped, each case is evaluated at exactly the hour it sets.
    Ambiance().SetTimeEnabled(false);
    const struct
    {
        float hour, intensity;
    } cases[] = {{12.0f, 0.3f},           {sunSet + 0.05f, 0.5f}, {sunSet + 0.1f, 1.0f},
                 {0.5f, 1.0f},            {sunRise - 0.025f, 0.25f}, {sunRise, 0.25f},
                 {sunSet, 0.0f}};
    // A value that no fade would give at noon, so that finding it again in the first case shows
    // the day leaves the intensity alone.
    AmbianceManagerTestPeer::SetShadowIntensity(Ambiance(), 0.3f);
    for (const auto& c : cases) {
        Ambiance().SetTime(c.hour);
        Frame(0);
        EXPECT_NEAR(Ambiance().GetShadowIntensity(), c.intensity, 1e-3f) << c.hour;
    }
}

TEST_F(AmbianceManagerTest, APortalInViewLightsTheEnvironmentBeyondItFromItsOtherSide)
{
    const ABBox box(Vec3(), Vec3(100, 50, 100));
    Region* hall = AddLoadedRegion(*world, "hall", IntVec3(20000, 0, 0), box, RegionId(7, 7, 7, 1));
    Region* crypt = world->GetRegion(world->AddRegion("crypt", IntVec3(30000, 0, 0), box, RegionId(7, 7, 7, 2)));
    Level* cave = new Level(crypt);
    cave->NewGrid(kCells, 2, kCells);
    cave->PostLoad(false);
    crypt->SetLevel(cave);
    crypt->SetId(RegionId(7, 7, 7, 2));
    crypt->SetBoundingBox(box);
    const DayNightCycleSectorData* torches = ConstantCycle(Rgb(0.9f, 0.5f, 0.1f), Rgb(0, 0, 0), Rgb(0, 0, 0));
    PaintAll(crypt, kSectorDataDayNightCycle, torches);
    // The doorway stands at (20, 0, 20) in the hall and leads to (30, 0, 30) in the crypt, so the
    // crypt's sector data is sampled on the far side.
    WorldBuilder(*world).Link(hall, Coords::FromOrigin(Vec3(20, 0, 20)), crypt, Coords::FromOrigin(Vec3(30, 0, 30)));

    // A view of the whole hall, the doorway in it.
    Frustum view;
    // Two opposite planes per axis, each 100 units from the origin, form a box that contains the
    // doorway.
    for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
        view.AddPlane(Plane(axis, 100.0f));
        view.AddPlane(Plane(axis * -1.0f, 100.0f));
    }
    // The target stands above ground in the hall, so the underground lighting can come from the
    // crypt through the portal and not from the target's own region.
    Ambiance().SetTarget(WorldVec3(hall, Vec3(10, 0, 10)), WorldFrustum(hall, view));
    Frame(0);
    ExpectColor(Ambiance().GetLightColor(kBelow), Rgb(0.9f, 0.5f, 0.1f), "the crypt's light, seen through the door");
    // Without the doorway in view the crypt keeps what it had.
    Ambiance().SetTarget(WorldVec3(hall, Vec3(10, 0, 10)), WorldFrustum());
    // The crypt is repainted in dark grey, which would show up as 0.1 if it were sampled again.
    // Keeping the old colour proves that it was not.
    PaintAll(crypt, kSectorDataDayNightCycle, ConstantCycle(Rgb(0.1f, 0.1f, 0.1f), Rgb(0, 0, 0), Rgb(0, 0, 0)));
    Frame(0);
    ExpectColor(Ambiance().GetLightColor(kBelow), Rgb(0.9f, 0.5f, 0.1f), "unchanged");
}

TEST_F(AmbianceManagerTest, NothingFollowsATargetWhoseLevelIsNotLoaded)
{
    Region* unloaded = world->GetRegion(world->AddRegion("far", IntVec3(9000, 0, 0), ABBox(Vec3(), Vec3(10, 10, 10)),
                                                         RegionId()));
    // The boss sector covers the loaded region. The target then moves from the unloaded region,
    // where the flag must be false, to the painted one, where it must be true, which shows that
    // the sector works and that updates resume once a level is there.
    BossSectorData* boss = NewSector<BossSectorData>(kSectorDataBoss);
    PaintAll(above, kSectorDataBoss, boss);
    Target(unloaded, Vec3());
    Frame(16);
    EXPECT_FALSE(Ambiance().TargetIsInBossMusicZone());
    Target(above, spot);
    Frame(16);
    EXPECT_TRUE(Ambiance().TargetIsInBossMusicZone());
}

} // namespace
} // namespace GAME
