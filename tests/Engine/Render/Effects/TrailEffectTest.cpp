/*
 * Feeds trails with anchor positions and frame times and checks the samples they keep, the points
 * joined between them and the ribbon drawn. SetUp writes the shader and a set of records that
 * differ in colour, fading, shrinking and texture mode, and Place makes a trail from one of them.
 * Sample sets the two anchors and runs one update, which may add a sample, shrink and fade the
 * kept ones and rebuild the points; Draw then turns those points into vertex pairs. Start has to
 * come before sampling where visible alpha matters, because a trail that is not started records
 * clear samples. AnchorCarrier stands in as the parent whose attach points a weapon trail follows.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EffectDrawFixture.h"
#include "Engine/Render/Effects/TrailEffect.h"

namespace GAME {

// A carrier whose named attach points lie where the test says; any other
// name answers the region's origin, as a parent without that point does.
class AnchorCarrier : public Entity
{
    GAME_DECLARE_CLASS(AnchorCarrier)

public:
    // The answer is in the carrier's current region and has no rotation. The scale flag is
    // ignored, so the test's positions come back exactly as they were set.
    WorldCoords GetAttachedCoordsInRegion(const Name& attachPoint, bool /*applyScale*/) const override
    {
        for (const auto& [name, at] : points)
            if (Name::Create(name.c_str()) == attachPoint)
                return WorldCoords(GetRegion(), Coords::FromOrigin(at));
        return WorldCoords(GetRegion(), Coords::FromOrigin(Vec3()));
    }

    // Keyed by plain text; a Name is made from each key at lookup. Left empty, it makes every
    // lookup fall back to the origin.
    std::map<std::string, Vec3> points;
};

// Registration is what lets the weapon test create the carrier by its class name and cast it back.
GAME_REGISTER_CLASS(AnchorCarrier, Entity)

namespace {

struct TrailVertex
{
    // Same order as the 24 bytes in the buffer: position, u, v, then blue, green, red, alpha.
    Vec3 position;
    float u = 0.0f;
    float v = 0.0f;
    uint8_t blue = 0, green = 0, red = 0, alpha = 0;
};

TrailVertex TrailVertexAt(const uint8_t* bytes, int index)
{
    // Two vertices belong to a point: the upper edge of point n is at 2n and the lower at 2n + 1.
    // The index is not checked against the buffer.
    const std::size_t at = static_cast<std::size_t>(24 * index);
    TrailVertex vertex;
    vertex.position = Vec3(FloatAt(bytes, at), FloatAt(bytes, at + 4), FloatAt(bytes, at + 8));
    vertex.u = FloatAt(bytes, at + 12);
    vertex.v = FloatAt(bytes, at + 16);
    vertex.blue = bytes[at + 20];
    vertex.green = bytes[at + 21];
    vertex.red = bytes[at + 22];
    vertex.alpha = bytes[at + 23];
    return vertex;
}

class TrailEffectTest : public EffectDrawFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectDrawFixture::SetUp());
        WriteData(TrailEffect::kDefaultShader, EffectShader(graphics->GetGenerationName()));
        ArzWriter writer;
        // The Class field added here names the class of the object made from the record, so
        // sword.dbr yields a WeaponTrail.
        auto add = [&](const char* path, const char* className, ArzRecord record) {
            writer.AddRecord(path, record.Strings("Class", {className}));
        };
        // Paths are stored with backslashes while the tests ask with forward slashes, so the
        // lookups also rely on the two being treated alike.
        add("records\\plain.dbr", "TrailEffect", ArzRecord(writer));
        add("records\\bright.dbr", "TrailEffect",
            ArzRecord(writer).Ints("Red256", {255}).Ints("Green256", {0}).Ints("Blue256", {51}).Ints("Alpha256", {255}));
        // Neither fades nor shrinks, so positions and counts stay exact however long a frame is.
        add("records\\steady.dbr", "TrailEffect",
            ArzRecord(writer).Ints("Alpha256", {255}).Bools("FadeAlpha", {0}).Reals("TrailShrinkSpeed", {0.0f}));
        add("records\\carried.dbr", "TrailEffect", ArzRecord(writer).Ints("Alpha256", {255}).Bools("DragUVs", {0}));
        add("records\\once.dbr", "TrailEffect", ArzRecord(writer).Ints("Alpha256", {255}).Bools("TextureRepeat", {0}));
        add("records\\sword.dbr", "WeaponTrail", ArzRecord(writer));
        add("records\\instant.dbr", "TrailEffect", ArzRecord(writer).Ints("Alpha256", {255}).Ints("MSFadeTime", {0}));
        // Three of the four channels lie outside 0 to 255, to show what the drawn bytes do with
        // them.
        add("records\\glaring.dbr", "TrailEffect",
            ArzRecord(writer).Ints("Red256", {400}).Ints("Green256", {-20}).Ints("Blue256", {255}).Ints("Alpha256", {300}));
        // Comes last because the archive is built from the writer as it stands at this call;
        // records added later would not be in it.
        ASSERT_NO_FATAL_FAILURE(UseRecords(writer));
    }

    // A trail placed at `at`; the world's update on placement is the one a
    // trail on its own waits.
    TrailEffect* Place(const char* record, const Vec3& at = Vec3(5, 0, 5))
    {
        // The default position keeps away from the region's origin, where an entity counts as not
        // placed and records nothing. A null return covers both a failed creation and a refused
        // placement.
        auto* trail = ObjectManager::Get()->CreateObjectFromFile<TrailEffect>(record);
        if (trail == nullptr || !world.AddEntity(trail, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        return trail;
    }

    // One sample with its upper edge at `upper` and its lower edge one unit
    // below; a frame of 0 ms neither shrinks nor fades.
    void Sample(TrailEffect& trail, const Vec3& upper, int ms = 0)
    {
        // The anchors must be set before the update, since the update takes its sample from them.
        // The two edges are one unit apart, so a new sample has a width of 1.
        trail.SetAnchorPoints(WorldVec3(region, upper), WorldVec3(region, upper - Vec3(0, 1, 0)));
        trail.Update(ms);
    }
};

TEST_F(TrailEffectTest, SamplePairsAreJoinedByTenPointsAUnitUpToTwoUnits)
{
    struct Case
    {
        float apart;
        std::size_t points; // the first sample, the joining points, the second
    };
    // A gap of 1.5 gives 15 joining points plus the two samples, 17; 2.0 gives 20 + 2 = 22. At
    // 0.05 the product 0.5 truncates to none, leaving the two samples, and beyond 2 units the pair
    // is not joined and a single point remains.
    const Case cases[] = {{1.5f, 17}, {2.0f, 22}, {2.01f, 1}, {2.5f, 1}, {0.05f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        TrailEffect* trail = Place("records/steady.dbr");
        ASSERT_NE(trail, nullptr);
        trail->Start();
        Sample(*trail, Vec3(1, 1, 0));
        Sample(*trail, Vec3(1 + c.apart, 1, 0));
        ASSERT_EQ(trail->GetSamples().size(), 2u);
        const std::vector<TrailEffectPoint>& points = trail->GetPoints();
        ASSERT_EQ(points.size(), c.points);
        // Nothing joins these cases, and with one point the unsigned subtraction below would wrap
        // to a huge count.
        if (c.points < 3)
            continue;
        // Along a straight run the curve keeps even steps of 0.1.
        const std::size_t joining = c.points - 2;
        for (std::size_t j = 1; j <= joining; ++j) {
            EXPECT_NEAR(points[j].upper.x, 1.0f + c.apart * static_cast<float>(j) / static_cast<float>(joining),
                        1e-5f);
            EXPECT_NEAR(points[j].lower.y, 0.0f, 1e-5f);
        }
        // The last joining point already lies on the second sample, so the two coincide and the
        // step between them has zero length.
        EXPECT_EQ(points.back().upper.x, points[joining].upper.x) << "the second sample follows its own point";
    }
}

TEST_F(TrailEffectTest, SamplesShrinkAndFadeWithTheFrameTime)
{
    TrailEffect* trail = Place("records/bright.dbr");
    ASSERT_NE(trail, nullptr);
    // The record sets neither value, so these are what a trail gets without them. They give the
    // factors used below: 1 − 7 × 0.1 = 0.3 for width and 100 / 500 = 0.2 for alpha.
    EXPECT_EQ(trail->GetShrinkSpeed(), 7.0f);
    EXPECT_EQ(trail->GetFadeTime(), 500);
    trail->Start();
    Sample(*trail, Vec3(1, 1, 0));
    Sample(*trail, Vec3(1.5f, 1, 0));
    // Frames of 100 ms: widths × 0.3 about the middle, alpha − 0.2. The
    // shrunk head no longer lies on the anchors, so each frame also adds a
    // sample, which shrinks and fades from then on.
    struct Expected
    {
        float width;
        float alpha;
    };
    // In the first frame the head still lies on the anchors, so the count stays at two. In the
    // second a full sample is added before shrinking and fading, so it already shows 0.3 and 0.8,
    // while the older ones reach 0.3 × 0.3 = 0.09.
    const std::vector<std::vector<Expected>> frames = {
        {{0.3f, 0.8f}, {0.3f, 0.8f}},
        {{0.09f, 0.6f}, {0.09f, 0.6f}, {0.3f, 0.8f}},
    };
    for (const std::vector<Expected>& expected : frames) {
        trail->Update(100);
        ASSERT_EQ(trail->GetSamples().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TrailEffectPoint& sample = trail->GetSamples()[i];
            EXPECT_NEAR((sample.upper - sample.lower).Length(), expected[i].width, 1e-5f) << i;
            // Both edges move towards the middle of the pair, so it stays at y = 0.5, halfway
            // between the anchors at 1 and 0.
            EXPECT_NEAR((sample.upper + sample.lower).y * 0.5f, 0.5f, 1e-5f) << i;
            EXPECT_NEAR(sample.alpha, expected[i].alpha, 1e-5f) << i;
        }
    }
    // A fade time of 0 fades at once, and a frame of 0 ms fades nothing.
    TrailEffect* instant = Place("records/instant.dbr");
    ASSERT_NE(instant, nullptr);
    instant->Start();
    Sample(*instant, Vec3(1, 1, 0));
    ASSERT_EQ(instant->GetSamples().size(), 1u);
    EXPECT_EQ(instant->GetSamples()[0].alpha, 1.0f);
    // The earlier 0 ms update left alpha at 1 although the fade time is 0. Any time above zero
    // clears it, including for the sample added in this same update.
    Sample(*instant, Vec3(2, 1, 0), 10);
    ASSERT_FALSE(instant->GetSamples().empty());
    EXPECT_EQ(instant->GetSamples().back().alpha, 0.0f);

    // Stopped, it records clear samples; once all have faded the spent ones
    // go, all but the last.
    trail->Stop();
    // The newest visible sample has 0.8 left and needs four frames of 0.2; the fifth takes up
    // rounding. One sample makes no ribbon, hence no points.
    for (int frame = 0; frame < 5; ++frame)
        trail->Update(100);
    EXPECT_EQ(trail->GetSamples().size(), 1u);
    EXPECT_TRUE(trail->GetPoints().empty());
}

TEST_F(TrailEffectTest, WhatIsRecordedDependsOnTheFramePlacementAndBudget)
{
    // A stopped trail records its samples clear.
    TrailEffect* stopped = Place("records/bright.dbr");
    ASSERT_NE(stopped, nullptr);
    // Start was not called. The alpha is 0, but the colour is stored as usual, 255 becoming 1.0.
    Sample(*stopped, Vec3(1, 1, 0));
    ASSERT_EQ(stopped->GetSamples().size(), 1u);
    EXPECT_EQ(stopped->GetSamples()[0].alpha, 0.0f);
    EXPECT_EQ(stopped->GetSamples()[0].red, 1.0f);

    // A long frame breaks the trail: it starts again from this update's sample.
    TrailEffect* trail = Place("records/steady.dbr");
    ASSERT_NE(trail, nullptr);
    for (int i = 0; i < 3; ++i)
        Sample(*trail, Vec3(1 + 0.5f * static_cast<float>(i), 1, 0));
    // 250 ms is still within the limit and adds a fourth sample; the 251 ms frame below is over it
    // and drops all four.
    Sample(*trail, Vec3(3, 1, 0), 250);
    EXPECT_EQ(trail->GetSamples().size(), 4u);
    Sample(*trail, Vec3(4, 1, 0), 251);
    ASSERT_EQ(trail->GetSamples().size(), 1u);
    EXPECT_EQ(trail->GetSamples()[0].upper.x, 4.0f);
    EXPECT_EQ(trail->GetSamples()[0].u, 0.0f);

    // An anchor that has not moved adds nothing.
    Sample(*trail, Vec3(4, 1, 0));
    EXPECT_EQ(trail->GetSamples().size(), 1u);

    // The budget bounds the samples.
    for (const bool lowEfficiency : {false, true}) {
        SCOPED_TRACE(lowEfficiency);
        TrailEffect* long_ = Place("records/steady.dbr");
        ASSERT_NE(long_, nullptr);
        if (lowEfficiency)
            long_->SetLowEfficiencyMode();
        // The same 250 half-unit steps are fed both times. Low efficiency mode raises the bound
        // from 16 samples to 200.
        for (int i = 0; i < 250; ++i)
            Sample(*long_, Vec3(1 + 0.5f * static_cast<float>(i), 1, 0));
        EXPECT_EQ(long_->GetSamples().size(), lowEfficiency ? 200u : 16u);
        // u is the length run so far, so it matches the samples kept: 15 steps of 0.5 make 7.5 and
        // 199 make 99.5, not the 249 steps that were fed in.
        EXPECT_FLOAT_EQ(long_->GetSamples().back().u, lowEfficiency ? 199 * 0.5f : 15 * 0.5f);
    }

    // An entity at its region's origin has not been placed: nothing is recorded.
    TrailEffect* unplaced = Place("records/steady.dbr", Vec3(0.05f, 0, 0));
    ASSERT_NE(unplaced, nullptr);
    for (int i = 0; i < 3; ++i)
        Sample(*unplaced, Vec3(1 + static_cast<float>(i), 1, 0));
    EXPECT_TRUE(unplaced->GetSamples().empty());
}

TEST_F(TrailEffectTest, ACrossingIntoAnotherRegionKeepsTheRibbonInPlace)
{
    Region* east = AddLoadedRegion(world, "levels/east.lvl", IntVec3(100, 0, 0), ABBox(Vec3(), Vec3(100, 100, 100)));
    TrailEffect* trail = Place("records/steady.dbr");
    ASSERT_NE(trail, nullptr);
    Sample(*trail, Vec3(1, 1, 0));
    Sample(*trail, Vec3(2, 1, 0));
    ASSERT_EQ(trail->GetTrailRegion(), region);

    // East's origin is 100 units along x, so −95 there is the same place as 5 in the first region:
    // the trail changes region without moving.
    world.SetCoords(trail, WorldCoords(east, Coords::FromOrigin(Vec3(-95, 0, 5))));
    ASSERT_EQ(trail->GetRegion(), east);
    // The same anchors, now given relative to the new region: no new sample.
    Sample(*trail, Vec3(2, 1, 0));
    EXPECT_EQ(trail->GetTrailRegion(), east);
    ASSERT_EQ(trail->GetSamples().size(), 2u);
    // Samples already kept are converted as well, 1 − 100 = −99 and 2 − 100 = −98, and so are the
    // points built from them.
    EXPECT_EQ(trail->GetSamples()[0].upper, Vec3(-99, 1, 0));
    EXPECT_EQ(trail->GetSamples()[1].lower, Vec3(-98, 0, 0));
    ASSERT_FALSE(trail->GetPoints().empty());
    EXPECT_EQ(trail->GetPoints().back().upper, Vec3(-98, 1, 0));
}

TEST_F(TrailEffectTest, ALiberatedTrailStopsRecordingAndEndsOnceFadedOut)
{
    TrailEffect* trail = Place("records/bright.dbr");
    ASSERT_NE(trail, nullptr);
    // The id is taken while the trail lives, so that its end can be seen by looking it up.
    const uint32_t id = trail->GetObjectId();
    trail->Start();
    Sample(*trail, Vec3(1, 1, 0));
    Sample(*trail, Vec3(2, 1, 0));
    trail->Liberate();
    // The anchors move on and 100 ms pass: the two samples fade to 0.8 but no third one appears.
    Sample(*trail, Vec3(3, 1, 0), 100);
    EXPECT_EQ(trail->GetSamples().size(), 2u) << "no new samples";
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), trail);
    // Four more frames of 0.2 bring alpha from 0.8 to 0, and the trail ends itself within the last
    // update.
    for (int frame = 0; frame < 4; ++frame)
        trail->Update(100);
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
    // The lookup already fails, but the object stays in memory until the pending destructions run
    // below, so the pointer may still be used here and not afterwards.
    EXPECT_FALSE(trail->IsInWorld());
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

TEST_F(TrailEffectTest, AWeaponTrailFollowsItsCarriersAttachPoints)
{
    struct Case
    {
        const char* what;
        int pointSet;
        bool withPoints;
        bool attached;
        Vec3 anchor1;
        Vec3 anchor2;
    };
    // Point set 0 reads Anchor1 and Anchor2, set 1 reads Anchor3 and Anchor4. Where both anchors
    // would fall on the origin, the second is expected one unit down z, so the pair keeps a width.
    const Case cases[] = {
        {"first pair", 0, true, true, Vec3(5, 2, 5), Vec3(5, 1, 5)},
        {"second pair", 1, true, true, Vec3(6, 2, 5), Vec3(6, 1, 5)},
        {"no such points", 0, false, true, Vec3(0, 0, 0), Vec3(0, 0, -1)},
        {"carried by nothing", 0, true, false, Vec3(0, 0, 0), Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* carrier = DynamicCast<AnchorCarrier>(ObjectManager::Get()->CreateObjectFromClassName("AnchorCarrier"));
        ASSERT_NE(carrier, nullptr);
        ASSERT_TRUE(world.AddEntity(carrier, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        if (c.withPoints)
            carrier->points = {{"Anchor1", Vec3(5, 2, 5)},
                               {"Anchor2", Vec3(5, 1, 5)},
                               {"Anchor3", Vec3(6, 2, 5)},
                               {"Anchor4", Vec3(6, 1, 5)}};
        auto* sword = ObjectManager::Get()->CreateObjectFromFile<WeaponTrail>("records/sword.dbr");
        ASSERT_NE(sword, nullptr);
        sword->SetPointSetIndex(c.pointSet);
        if (c.attached)
            carrier->Attach(sword, Coords(), "Hand", false, false);
        // These positions match no expected result, so a case passes only if the update replaces
        // both anchors.
        sword->SetAnchorPoints(WorldVec3(region, Vec3(9, 9, 9)), WorldVec3(region, Vec3(8, 8, 8)));
        sword->Update(0);
        EXPECT_EQ(sword->GetAnchor1(), c.anchor1);
        EXPECT_EQ(sword->GetAnchor2(), c.anchor2);
    }
    auto* loose = ObjectManager::Get()->CreateObjectFromClassName("WeaponTrail");
    ASSERT_NE(loose, nullptr);
    EXPECT_STREQ(loose->GetRTTIClassInfo().GetParent()->GetName(), "TrailEffect");
}

TEST_F(TrailEffectTest, TheRibbonIsDrawnFromTheHeadBackAsQuadsOfVertexPairs)
{
    TrailEffect* trail = Place("records/bright.dbr");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetTextureName(), TrailEffect::kDefaultTexture);
    EXPECT_EQ(trail->GetShaderName(), TrailEffect::kDefaultShader);
    trail->Start();
    // Steps of 1/16 join without points between: the samples are drawn.
    for (int i = 0; i < 3; ++i)
        Sample(*trail, Vec3(1 + 0.0625f * static_cast<float>(i), 1, 0));
    // 10 × 0.0625 = 0.625 truncates to no joining points. A sixteenth is also exact in binary, so
    // the positions below can be compared for equality.
    ASSERT_EQ(trail->GetPoints().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Draw(*trail));
    ASSERT_EQ(Draws().size(), 1u);
    // Three points give six vertices, and the two gaps between them two quads of two triangles.
    EXPECT_EQ(Draws()[0].values, (std::vector<double>{0, 0, 6, 4, 0, 0}));
    const std::vector<uint32_t> quads(indices, indices + 12);
    EXPECT_EQ(quads, (std::vector<uint32_t>{2, 3, 1, 0, 2, 1, 4, 5, 3, 2, 4, 3}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TrailVertex upper = TrailVertexAt(vertices, 2 * i);
        const TrailVertex lower = TrailVertexAt(vertices, 2 * i + 1);
        // The pass's region-to-scene transform is applied.
        EXPECT_EQ(upper.position, Vec3(1 + 0.0625f * static_cast<float>(i), 1, 0));
        EXPECT_EQ(lower.position, Vec3(1 + 0.0625f * static_cast<float>(i), 0, 0));
        // The texture starts at the head, the newest sample.
        EXPECT_FLOAT_EQ(upper.u, 0.0625f * static_cast<float>(2 - i));
        EXPECT_EQ(upper.v, 0.0f);
        EXPECT_EQ(lower.v, 1.0f);
        EXPECT_EQ(upper.red, 255);
        EXPECT_EQ(upper.green, 0);
        // 51 / 255 is not exact in binary, so the way back to a byte may land one off.
        EXPECT_NEAR(upper.blue, 51, 1);
        EXPECT_EQ(lower.alpha, 255);
    }
    EXPECT_EQ(TrailVertexAt(vertices, 6).alpha, 0xEE) << "nothing past the points";
    // The order is the trail's own 1050, not the 1234 that the shader's style carries.
    EXPECT_EQ(trail->GetRenderPassSortOrder(0, Name(), RenderGenerationUnknown), 1050);
    EXPECT_EQ(trail->GetNumRenderPasses(Name::Create("anything"), RenderGenerationUnknown), 1);

    // Colours beyond the byte's range are held to it, not wrapped.
    TrailEffect* glaring = Place("records/glaring.dbr");
    ASSERT_NE(glaring, nullptr);
    glaring->Start();
    Sample(*glaring, Vec3(1, 1, 0));
    Sample(*glaring, Vec3(1.0625f, 1, 0));
    ASSERT_NO_FATAL_FAILURE(Draw(*glaring));
    // Taken modulo 256 instead, 400, −20 and 300 would have come out as 144, 236 and 44.
    const TrailVertex held = TrailVertexAt(vertices, 0);
    EXPECT_EQ(held.red, 255);
    EXPECT_EQ(held.green, 0);
    EXPECT_EQ(held.blue, 255);
    EXPECT_EQ(held.alpha, 255);

    // With a single sample there is no ribbon.
    TrailEffect* lone = Place("records/bright.dbr");
    ASSERT_NE(lone, nullptr);
    Sample(*lone, Vec3(1, 1, 0));
    ASSERT_NO_FATAL_FAILURE(Draw(*lone));
    EXPECT_TRUE(Draws().empty());
}

TEST_F(TrailEffectTest, TextureCoordinatesFollowTheRecordsTextureModes)
{
    struct Case
    {
        const char* record;
        float u[3];
        uint8_t alpha[3];
    };
    // Samples 1/16 apart: each a sixteenth of a repeat.
    const Case cases[] = {
        {"records/bright.dbr", {0.125f, 0.0625f, 0.0f}, {255, 255, 255}},   // dragged from the head
        {"records/carried.dbr", {0.0f, 0.0625f, 0.125f}, {255, 255, 255}},        // kept with the samples
        {"records/once.dbr", {0.125f, 0.0625f, 0.0f}, {255, 255, 255}},     // laid once, all within it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        TrailEffect* trail = Place(c.record);
        ASSERT_NE(trail, nullptr);
        trail->Start();
        for (int i = 0; i < 3; ++i)
            Sample(*trail, Vec3(1 + 0.0625f * static_cast<float>(i), 1, 0));
        ASSERT_NO_FATAL_FAILURE(Draw(*trail));
        // u is read from the upper vertex and alpha from the lower one of the same point, the
        // oldest point first.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(TrailVertexAt(vertices, 2 * i).u, c.u[i]) << i;
            EXPECT_EQ(TrailVertexAt(vertices, 2 * i + 1).alpha, c.alpha[i]) << i;
        }
    }

    // Laid once from the head, the ribbon beyond one repeat is clear.
    TrailEffect* once = Place("records/once.dbr");
    ASSERT_NE(once, nullptr);
    once->Start();
    for (int i = 0; i < 3; ++i)
        Sample(*once, Vec3(1 + 0.75f * static_cast<float>(i), 1, 0));
    ASSERT_NO_FATAL_FAILURE(Draw(*once));
    // Each gap of 0.75 gets 7 joining points, as 7.5 truncates, so there are 1 + 8 + 8 = 17. The
    // ribbon is 1.5 long, half a repeat more than the texture covers.
    const int count = static_cast<int>(once->GetPoints().size());
    ASSERT_EQ(count, 17);
    int clear = 0;
    for (int i = count - 1; i >= 0; --i) {
        // The point's offset from the head plus the step that reached it.
        const float offset = TrailVertexAt(vertices, 2 * i).u;
        const float step = i + 1 < count ? offset - TrailVertexAt(vertices, 2 * i + 2).u : 0.0f;
        // The step counts on top of the offset, so clearing begins slightly before the end of the
        // repeat. With steps of 0.75 / 7, about 0.107, a point at 0.96 is already clear.
        const bool beyond = offset + step > 0.99f;
        clear += beyond ? 1 : 0;
        EXPECT_EQ(TrailVertexAt(vertices, 2 * i).alpha, beyond ? 0 : 255) << i;
    }
    // Both kinds must occur, or the loop would also pass on a ribbon that is entirely clear or
    // entirely opaque.
    EXPECT_GT(clear, 0);
    EXPECT_LT(clear, count);
}

TEST_F(TrailEffectTest, OnlyTheOldestFiveHundredPointsAreDrawn)
{
    TrailEffect* trail = Place("records/steady.dbr");
    ASSERT_NE(trail, nullptr);
    // Needed to keep all 30 samples. The usual bound of 16 would give 15 × 21 + 1 = 316 points,
    // too few to reach the limit on drawing.
    trail->SetLowEfficiencyMode();
    // 2 units apart: 21 points a pair.
    for (int i = 0; i < 30; ++i)
        Sample(*trail, Vec3(1 + 2.0f * static_cast<float>(i), 1, 0));
    // 29 pairs of 21 points and the first sample make 610.
    ASSERT_GT(trail->GetPoints().size(), 500u);
    ASSERT_NO_FATAL_FAILURE(Draw(*trail));
    ASSERT_EQ(Draws().size(), 1u);
    // 500 points give 1000 vertices and 499 quads, so 998 triangles. Points run from the oldest
    // on, so vertex 999 is the lower edge of point 499 and the newest points are the ones left
    // out.
    EXPECT_EQ(Draws()[0].values, (std::vector<double>{0, 0, 1000, 998, 0, 0}));
    EXPECT_EQ(TrailVertexAt(vertices, 999).position, trail->GetPoints()[499].lower);
    EXPECT_EQ(TrailVertexAt(vertices, 1000).alpha, 0xEE);
}

TEST_F(TrailEffectTest, ItJoinsTheSceneOnlyOnceItsTextureAndShaderAreReady)
{
    TrailEffect* trail = Place("records/plain.dbr");
    ASSERT_NE(trail, nullptr);
    TestSceneRenderer scene;
    scene.Admit(region);
    // Shader and texture are both made available first, because the trail stays out of the scene
    // until they are ready.
    trail->GetShader2(0, Name())->EnsureAvailable();
    trail->GetTexture(0, Name())->EnsureAvailable();
    trail->AddToScene(scene, nullptr);
    ASSERT_EQ(scene.GetNumRenderables(), 1);
    EXPECT_EQ(scene.GetElements()[0].region, region);

    // Made without a record it has neither.
    auto* bare = DynamicCast<TrailEffect>(ObjectManager::Get()->CreateObjectFromClassName("TrailEffect"));
    ASSERT_NE(bare, nullptr);
    TestSceneRenderer empty;
    empty.Admit(region);
    // The region is admitted just as before, so the missing texture and shader are what keeps this
    // one out.
    bare->AddToScene(empty, nullptr);
    EXPECT_EQ(empty.GetNumRenderables(), 0);

    // The box: a unit cube about the entity, until the next update replaces a set one.
    trail->SetBBox(ABBox(Vec3(), Vec3(9, 9, 9)));
    EXPECT_EQ(trail->GetRenderPassBoundingBox().halfExtents.x, 9.0f);
    // Even an update of 0 ms recomputes the box, so one given through SetBBox lasts only until
    // then. The extents of 1 are half sizes, measured from the entity's position.
    trail->Update(0);
    EXPECT_EQ(trail->GetRenderPassBoundingBox().centre, Vec3(5, 0, 5));
    EXPECT_EQ(trail->GetRenderPassBoundingBox().halfExtents, Vec3(1, 1, 1));
}

} // namespace
} // namespace GAME
