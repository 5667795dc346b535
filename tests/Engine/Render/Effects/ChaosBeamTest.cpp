/*
 * Checks ChaosBeam and FlyingBolt, two line effects, by the polylines they build and not by drawn
 * output. A beam is added to the world at a fixed position, given end points and updated, and its
 * lines are read after that update. Other tests cover the look taken from defaults and records,
 * the bounding boxes, and how an attached effect entity and its beam outlive one another.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EffectDrawFixture.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/Effects/FlyingBolt.h"

namespace GAME {

// A beam as the game's skills make one: with an effect entity emitting
// along its lines.
class EmittingBeam : public ChaosBeam
{
    // The using-declaration below makes SetEffectEntity public so a test can attach an effect. The
    // class macros are needed because the tests create objects by class name and cast them with
    // DynamicCast.
    GAME_DECLARE_CLASS(EmittingBeam)

public:
    using ChaosBeam::SetEffectEntity;
};

// Registration is what lets CreateObjectFromClassName find the type by its name.
GAME_REGISTER_CLASS(EmittingBeam, ChaosBeam)

namespace {

class ChaosBeamTest : public EffectDrawFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectDrawFixture::SetUp());
        ArzWriter writer;
        writer.AddRecord("records\\plain.dbr", ArzRecord(writer).Strings("Class", {"ChaosBeam"}));
        writer.AddRecord("records\\styled.dbr", ArzRecord(writer)
                                                    .Strings("Class", {"ChaosBeam"})
                                                    .Reals("TextureStretch", {3.0f})
                                                    .Strings("Texture", {"Effects/Other.tex"})
                                                    .Strings("Shader", {"Shaders/Other.ssh"}));
        writer.AddRecord("records\\bolt.dbr", ArzRecord(writer).Strings("Class", {"FlyingBolt"}));
        ASSERT_NO_FATAL_FAILURE(UseRecords(writer));
    }

    // T must match the class name passed in, or the cast yields null. The beam is placed at (1, 2,
    // 3), and null also comes back when the world refuses it, so callers check the result.
    template <typename T = ChaosBeam>
    T* Beam(const char* className = "ChaosBeam")
    {
        auto* beam = DynamicCast<T>(ObjectManager::Get()->CreateObjectFromClassName(className));
        if (beam != nullptr && !world.AddEntity(beam, WorldCoords(region, Coords::FromOrigin(Vec3(1, 2, 3))), true))
            return nullptr;
        return beam;
    }
};

TEST_F(ChaosBeamTest, EachBeamHasFivePointsAUnitAlongTheBeamUpToFiveHundred)
{
    struct Case
    {
        const char* what;
        Vec3 along;
        std::size_t points;
    };
    // The count is length times 5, rounded down: (3, 4, 0) is 5 long and gives 25, while 0.19
    // gives 0.95 and so no points. The cap of 500 points covers 500 * 0.2 = 100 units.
    const Case cases[] = {
        {"length 10", Vec3(6, 0, 8), 50},
        {"a tilted one", Vec3(3, 4, 0), 25},
        {"straight up", Vec3(0, 10, 0), 50},
        {"straight down", Vec3(0, -10, 0), 50},
        {"under 0.2", Vec3(0, 0, 0.19f), 0},
        {"150 units: only the first 100 drawn", Vec3(0, 0, 150), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChaosBeam* beam = Beam();
        ASSERT_NE(beam, nullptr);
        const Vec3 start(1, 2, 3);
        beam->SetEndPoints(WorldVec3(region, start), WorldVec3(region, start + c.along));
        beam->SetAmpScale(3.0f);
        beam->SetTimeScale(2.0f);
        // Several updates show that the lines are rebuilt each time and do not grow: the point
        // count must still match the case afterwards.
        for (int frame = 0; frame < 3; ++frame)
            beam->Update(40);
        const std::vector<LineEffect::Polyline>& lines = beam->GetLines();
        // Three beams by default, plus one extra line at the end.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_TRUE(lines[3].empty()) << "the extra line stays empty";
        const Vec3 direction = c.along.Unit();
        for (int b = 0; b < 3; ++b) {
            const LineEffect::Polyline& line = lines[static_cast<std::size_t>(b)];
            ASSERT_EQ(line.size(), c.points) << b;
            // A beam too short for any points has no first point to look at and cannot sway.
            if (line.empty())
                continue;
            // Points are stored relative to the start point, not in region coordinates.
            EXPECT_EQ(line[0], Vec3(0, 0, 0)) << "the first point lies on the start point";
            bool swayed = false;
            for (std::size_t j = 0; j < line.size(); ++j) {
                ASSERT_TRUE(line[j].IsFinite()) << j;
                // Every offset is across the beam: along it the points keep
                // their 0.2 steps, so the last is 0.2 short of the end.
                EXPECT_NEAR(line[j].Dot(direction), 0.2f * static_cast<float>(j), 1e-3f) << j;
                // Subtracting the part along the beam leaves the sideways offset. At least one
                // point must have a visible one, or a plain straight line would pass the checks
                // above.
                swayed = swayed || (line[j] - direction * line[j].Dot(direction)).Length() > 0.01f;
            }
            EXPECT_TRUE(swayed);
        }
    }
}

TEST_F(ChaosBeamTest, BeamCountsPeriodsAndRecordsSetTheLook)
{
    ChaosBeam* beam = Beam();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetNumBeams(), 3);
    EXPECT_EQ(beam->GetWidth(), 0.5f);
    // This is the default of a beam made by class name; a record without TextureStretch sets 0
    // instead, as the cases further down show.
    EXPECT_EQ(beam->GetTextureLength(), 6.0f);
    EXPECT_EQ(beam->GetFadeCount(), 5);
    EXPECT_EQ(beam->GetTopPercent(), 1.0f);
    EXPECT_EQ(beam->GetTexture(0, Name())->GetFileName(), ChaosBeam::kDefaultTexture);
    EXPECT_EQ(beam->GetShader2(0, Name())->GetFileName(), ChaosBeam::kDefaultShader);

    // A fixed seed makes the periods repeatable. The checks below want values close to both ends
    // of the 500 to 1500 range, which would otherwise depend on luck.
    SeedRand15(7);
    beam->SetNumBeams(200);
    ASSERT_EQ(beam->GetPeriods().size(), 200u);
    // Both starting values lie outside the range, so the first period replaces them.
    int shortest = 2000, longest = 0;
    for (int period : beam->GetPeriods()) {
        shortest = std::min(shortest, period);
        longest = std::max(longest, period);
    }
    EXPECT_GE(shortest, 500);
    EXPECT_LE(longest, 1500);
    EXPECT_LT(shortest, 600);
    EXPECT_GT(longest, 1400);

    // No beams: one line, always empty.
    beam->SetNumBeams(0);
    // The end points are 10 units apart, which would give 50 points per beam, so the empty line
    // comes from the beam count and not from the length.
    beam->SetEndPoints(WorldVec3(region, Vec3(1, 2, 3)), WorldVec3(region, Vec3(1, 2, 13)));
    beam->Update(16);
    ASSERT_EQ(beam->GetLines().size(), 1u);
    EXPECT_TRUE(beam->GetLines()[0].empty());

    struct Case
    {
        const char* record;
        float stretch;
        const char* texture;
        const char* shader;
    };
    const Case cases[] = {
        {"records/plain.dbr", 0.0f, ChaosBeam::kDefaultTexture, ChaosBeam::kDefaultShader},
        {"records/styled.dbr", 3.0f, "Effects/Other.tex", "Shaders/Other.ssh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Loaded from a record but not added to the world, which is enough for reading its look.
        auto* loaded = ObjectManager::Get()->CreateObjectFromFile<ChaosBeam>(c.record);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetTextureLength(), c.stretch);
        EXPECT_EQ(loaded->GetTexture(0, Name())->GetFileName(), c.texture);
        EXPECT_EQ(loaded->GetShader2(0, Name())->GetFileName(), c.shader);
        EXPECT_EQ(loaded->GetColor().red, 1.0f);
    }
}

TEST_F(ChaosBeamTest, TheBoxIsAFortyUnitCubeAroundTheEntity)
{
    ChaosBeam* beam = Beam();
    ASSERT_NE(beam, nullptr);
    // Both end points lie far from the entity at (1, 2, 3), yet the box stays centred on the
    // entity and keeps its size. A beam reaching outside this box is therefore not enclosed by it.
    beam->SetEndPoints(WorldVec3(region, Vec3(50, 2, 3)), WorldVec3(region, Vec3(90, 2, 3)));
    const ABBox box = beam->GetRenderPassBoundingBox();
    EXPECT_EQ(box.centre, Vec3(1, 2, 3));
    EXPECT_EQ(box.halfExtents, Vec3(20, 20, 20));

    // Without a start region the lines are left as they were.
    beam->SetEndPoints(WorldVec3(), WorldVec3(region, Vec3(9, 9, 9)));
    beam->Update(16);
    EXPECT_TRUE(beam->GetLines()[0].empty());
    EXPECT_EQ(beam->GetBeamTimer(), 0);
}

TEST_F(ChaosBeamTest, ALiberatedBeamLeavesTheWorldAndItsEffectEndsWithIt)
{
    auto* beam = Beam<EmittingBeam>("EmittingBeam");
    ASSERT_NE(beam, nullptr);
    auto* effect = DynamicCast<EffectEntity>(ObjectManager::Get()->CreateObjectFromClassName("EffectEntity"));
    ASSERT_NE(effect, nullptr);
    beam->SetEffectEntity(effect);
    beam->SetNumBeams(2);
    // Two units at 5 points each give 10 points per beam.
    beam->SetEndPoints(WorldVec3(region, Vec3(1, 2, 3)), WorldVec3(region, Vec3(1, 2, 5)));
    beam->Update(16);
    // Each beam of 10 points gives 9 segments to emit along.
    ASSERT_EQ(effect->GetBoneList().size(), 18u);
    // Segments are listed beam by beam, so entry 9 is the first of the second beam and joins its
    // points 0 and 1. The empty extra line adds none.
    EXPECT_EQ(effect->GetBoneList()[9].firstPoint, beam->GetLines()[1][0]);
    EXPECT_EQ(effect->GetBoneList()[9].secondPoint, beam->GetLines()[1][1]);

    // Taken beforehand so the object manager can be asked about the beam by id once it has been
    // released.
    const uint32_t id = beam->GetObjectId();
    // Release happens in two stages. The beam leaves the world and the id lookup at once, but the
    // object lives until the pending objects are destroyed, so the pointer may be used just up to
    // that call. The effect keeps emitting until then too.
    beam->Liberate();
    EXPECT_TRUE(beam->IsFinished());
    EXPECT_FALSE(beam->IsInWorld());
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
    EXPECT_TRUE(effect->IsEmitting());
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_FALSE(effect->IsEmitting());
    // The effect is told to stop and remove itself rather than being destroyed with the beam, so
    // its pointer is still usable here.
    EXPECT_TRUE(effect->GetSelfRemove());

    // An effect entity that went first is left alone.
    auto* other = Beam<EmittingBeam>("EmittingBeam");
    ASSERT_NE(other, nullptr);
    auto* gone = DynamicCast<EffectEntity>(ObjectManager::Get()->CreateObjectFromClassName("EffectEntity"));
    other->SetEffectEntity(gone);
    // Destroys the effect while the beam is still attached to it. The update, the release and the
    // final destruction must all cope with that, and getting through them without a crash is the
    // whole check.
    ObjectManager::Get()->DestroyObjectEx(gone, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    other->Update(16);
    other->Liberate();
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

TEST_F(ChaosBeamTest, AFlyingBoltIsTenPointsAlongItsCarriersThirdAxis)
{
    auto* bolt = ObjectManager::Get()->CreateObjectFromFile<FlyingBolt>("records/bolt.dbr");
    ASSERT_NE(bolt, nullptr);
    // The record names just the class, so the values checked here are the bolt's own defaults.
    EXPECT_TRUE(bolt->IsCameraAligned());
    EXPECT_EQ(bolt->GetTexture(0, Name())->GetFileName(), FlyingBolt::kBoltTexture);
    EXPECT_EQ(bolt->GetWidth(), 0.7f);
    EXPECT_EQ(bolt->GetFadeCount(), 2);
    ASSERT_TRUE(world.AddEntity(bolt, WorldCoords(region, Coords::FromOrigin(Vec3(4, 5, 6))), true));
    for (const float turn : {0.0f, 1.0f, 2.5f}) {
        SCOPED_TRACE(turn);
        Coords placement = Coords::FromAxisAngle(Vec3(0, 1, 0), turn);
        placement.origin = Vec3(4, 5, 6);
        // The bolt is turned after it was added, and the next update must follow the new axis. The
        // line is replaced each time, so it stays at 10 points over all three turns.
        world.SetCoords(bolt, WorldCoords(region, placement));
        bolt->Update(16);
        const Vec3 axis = placement.zAxis;
        ASSERT_EQ(bolt->GetLines().size(), 1u);
        const LineEffect::Polyline& line = bolt->GetLines()[0];
        ASSERT_EQ(line.size(), 10u);
        // Point k lies 0.14 * k along the axis, relative to the bolt's position. The last, k = 9,
        // is at 1.26, one step short of the end position at 1.4.
        for (std::size_t k = 0; k < line.size(); ++k)
            EXPECT_NEAR((line[k] - axis * (0.14f * static_cast<float>(k))).Length(), 0.0f, 1e-5f) << k;
        EXPECT_EQ(bolt->GetStartPosition().GetRegionPosition(), Vec3(4, 5, 6));
        EXPECT_NEAR((bolt->GetEndPosition().GetRegionPosition() - (Vec3(4, 5, 6) + axis * 1.4f)).Length(), 0.0f,
                    1e-5f);
        // The texture length equals the bolt's length, ten steps of 0.14.
        EXPECT_EQ(bolt->GetTextureLength(), 1.4f);
        EXPECT_EQ(bolt->GetRenderPassBoundingBox().halfExtents, Vec3(1, 1, 1));
    }
}

} // namespace
} // namespace GAME
