/*
 * Sends a wave out from the hero and checks whom its moving band strikes, when it ends and what it
 * does with its effects. A test writes the wave's record, calls Begin, places its foes, learns the
 * skill and casts it; stepped frames then move the band along. The list from GetWaves is the main
 * witness: an entry stands for a wave under way, and an empty list means that it has ended or was
 * stopped. Most expectations follow from the travel divided by the time, with the front one depth
 * ahead of the distance travelled, so a change to a record's numbers also moves the frame counts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/Level.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Render/Effects/TrailEffect.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/Region.h"
#include "Game/Skills/Launchers/Skill_AttackWave.h"
#include "LauncherWorld.h"

namespace GAME {
namespace {

class WaveTest : public LauncherWorldTest
{
protected:
    // The depth is fixed at 1, while time, travel and both widths are up to the test. The values
    // after the first two are one-entry lists, with the entry for skill level 1.
    void WriteWave(const std::string& path, float seconds, float distance, float startWidth, float endWidth)
    {
        WriteSkill(path, "Skill_AttackWave",
                   {{"waveTime", seconds}, {"waveDepth", 1.0f},
                    {"waveDistance", std::vector<float>{distance}},
                    {"waveStartWidth", std::vector<float>{startWidth}},
                    {"waveEndWidth", std::vector<float>{endWidth}}});
    }
};

TEST_F(WaveTest, AimedAtItsCastersFeetItSweepsAlongTheCastersFacingStrikingWhatLiesAhead)
{
    WriteWave("Records/Skills/Wave.dbr", 1.0f, 10.0f, 2.0f, 4.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* ahead = Foe(Vec3(5, 0, 10));
    Character* behind = Foe(Vec3(5, 0, 1));
    // 7 to the side of the wave's path, while the band is at most 4 wide and so reaches no more
    // than 2 to either side.
    Character* aside = Foe(Vec3(12, 0, 10));
    auto* wave = LearnAs<Skill_AttackWave>("Records/Skills/Wave.dbr");
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(behind, nullptr);
    ASSERT_NE(aside, nullptr);
    ASSERT_NE(wave, nullptr);

    // The aim point is the hero's own position, which gives no direction. The wave has to take the
    // hero's facing, here along +z, as the foes at z 10 and z 1 tell apart.
    Cast(*wave, 0, hero->GetCoords().GetOrigin());
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 90.0f) << "paid as the wave starts";
    // 2 s of frames for a wave of 1 s, so it is over by the time its strikes are read.
    StepFrames(20, 100);
    EXPECT_FLOAT_EQ(Taken(*ahead), 10.0f);
    EXPECT_FLOAT_EQ(Taken(*behind), 0.0f);
    EXPECT_FLOAT_EQ(Taken(*aside), 0.0f) << "outside the band";
    EXPECT_TRUE(wave->GetWaves().empty()) << "it died out at the end of its travel";
}

TEST_F(WaveTest, ANoTimeWaveMakesOneTargetingPassAndIsGone)
{
    WriteWave("Records/Skills/Flash.dbr", 0.0f, 10.0f, 4.0f, 4.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* ahead = Foe(Vec3(5, 0, 12));
    auto* wave = LearnAs<Skill_AttackWave>("Records/Skills/Flash.dbr");
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(wave, nullptr);
    // A time of zero is held as 1, the least the skill works with.
    EXPECT_EQ(wave->GetWaveTime(), 1);

    Cast(*wave, 0, At(5, 20));
    // The first frame is already longer than the wave's time, so the band cannot creep forward in
    // steps. The foe, 7 along a travel of 10, is struck only if the pass covers the whole stretch
    // at once.
    StepFrames(2, 16);
    EXPECT_TRUE(wave->GetWaves().empty());
    EXPECT_FLOAT_EQ(Taken(*ahead), 10.0f) << "its one pass swept the whole travel";
}

TEST_F(WaveTest, EachFoeIsStruckOnceAndOneSteppingInLaterByALaterSlab)
{
    // 20 units in 2 s make 1 unit for each 100 ms frame, which lets the frame counts below be read
    // as distances.
    WriteWave("Records/Skills/Wave.dbr", 2.0f, 20.0f, 4.0f, 4.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* standing = Foe(Vec3(5, 0, 10));
    auto* wave = LearnAs<Skill_AttackWave>("Records/Skills/Wave.dbr");
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(wave, nullptr);

    Cast(*wave, 0, At(5, 25));
    // About 10 travelled, with the front near 11: well past the foe that stands 5 along.
    StepFrames(10, 100);
    EXPECT_FLOAT_EQ(Taken(*standing), 10.0f) << "the front has passed it";
    // Placed 15 along after the wave has set out, so it can be struck only if the targets are
    // looked up again as the band moves, not once at the cast.
    Character* late = Foe(Vec3(5, 0, 20));
    ASSERT_NE(late, nullptr);
    // 13 travelled puts the front near 14, just short of the new foe.
    StepFrames(3, 100);
    EXPECT_FLOAT_EQ(Taken(*late), 0.0f) << "the front is not there yet";
    // Enough to finish the travel of 20, with the band passing right over the second foe and
    // having left the first one far behind.
    StepFrames(20, 100);
    EXPECT_FLOAT_EQ(Taken(*late), 10.0f);
    EXPECT_FLOAT_EQ(Taken(*standing), 10.0f) << "once, however long the band overlapped it";
}

TEST_F(WaveTest, ItsTravelAndWidthsAreKeptWithinTheirBounds)
{
    // Three values lie outside their bounds: a travel of 40 comes down to 25, a start width of 0
    // goes up to 0.1 and an end width of 30 comes down to 25.
    WriteWave("Records/Skills/Wide.dbr", 2.0f, 40.0f, 0.0f, 30.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* wave = LearnAs<Skill_AttackWave>("Records/Skills/Wide.dbr");
    ASSERT_NE(wave, nullptr);
    Cast(*wave, 0, At(5, 25));
    ASSERT_EQ(wave->GetWaves().size(), 1u);
    // The aim point is only 20 away, so this also shows that the travel is not cut off at the
    // point aimed at.
    EXPECT_FLOAT_EQ(wave->GetWaves()[0].travelDistance, 25.0f);
    EXPECT_FLOAT_EQ(wave->GetWaves()[0].startWidth, 0.1f);
    EXPECT_FLOAT_EQ(wave->GetWaves()[0].endWidth, 25.0f);
    // Stopping empties the list within the call; no frame has to pass.
    wave->StopSkill(*hero);
    EXPECT_TRUE(wave->GetWaves().empty());
}

TEST_F(WaveTest, UndergroundADoorOnItsWayEndsIt)
{
    records.Record("Records/Items/Door.dbr", {Text("Class", "FixedItemDoor"), {"unloadedBoundingBoxExtents", 0.5f}});
    WriteWave("Records/Skills/Wave.dbr", 1.0f, 10.0f, 4.0f, 4.0f);
    // Underground before anyone is placed: a new grid makes the level anew.
    region->GetLevel(false)->NewGrid(1, 1, 1);
    ASSERT_NO_FATAL_FAILURE(Begin());
    // Guards the test's own premise: the door is expected to end the wave underground, so the new
    // grid must have had that effect.
    ASSERT_TRUE(region->IsUnderground());
    Character* near = Foe(Vec3(5, 0, 6.5f));
    Character* beyond = Foe(Vec3(5, 0, 11));
    auto* door = ObjectManager::Get()->CreateObjectFromFile<Entity>("Records/Items/Door.dbr");
    auto* wave = LearnAs<Skill_AttackWave>("Records/Skills/Wave.dbr");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(beyond, nullptr);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(wave, nullptr);
    // The door's near face is at z 7.5, its centre at 8 less the extent of 0.5, which is 2.5 from
    // the hero. It is raised by 1 because the band travels at that height.
    ASSERT_TRUE(world.AddEntity(door, WorldCoords::Translation(WorldVec3(region, Vec3(5, 1, 8))), true));

    Cast(*wave, 0, At(5, 20));
    // One unit travelled and the front at 2, still short of the door.
    StepFrames(1, 100);
    EXPECT_EQ(wave->GetWaves().size(), 1u) << "under way";
    // Five frames in all. Without the door the wave would need ten for its travel, so an empty
    // list at this point can only come from the door.
    StepFrames(4, 100);
    EXPECT_TRUE(wave->GetWaves().empty()) << "ended at the door, 2.5 along";
    // Runs past the wave's full second, so the foe behind the door would have been struck by now
    // if the wave had gone on.
    StepFrames(10, 100);
    EXPECT_FLOAT_EQ(Taken(*near), 10.0f);
    EXPECT_FLOAT_EQ(Taken(*beyond), 0.0f) << "behind the door";
}

// Each wave brings its own trail and line effect: both start at the band's first front and
// follow its front as it travels, the trail's two anchors at the front's ends as wide as the
// band is there. At the end of the travel the trail is let go to fade and the line effect stops
// emitting and goes of itself; a stopped skill takes the trail out at once.
TEST_F(WaveTest, ItsTrailAndLineEffectRideTheBandsFrontAndAreLetGoAtItsEnd)
{
    records.Record("Records/Effects/WaveTrail.dbr", {Text("Class", "TrailEffect")});
    records.Record("Records/Effects/WaveLine.dbr", {Text("Class", "EffectEntity")});
    WriteSkill("Records/Skills/Wave.dbr", "Skill_AttackWave",
               {{"waveTime", 1.0f}, {"waveDepth", 1.0f},
                {"waveDistance", std::vector<float>{10.0f}},
                {"waveStartWidth", std::vector<float>{2.0f}},
                {"waveEndWidth", std::vector<float>{4.0f}},
                Text("waveEffectName", "Records/Effects/WaveTrail.dbr"),
                Text("lineEffectName", "Records/Effects/WaveLine.dbr")});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* wave = LearnAs<Skill_AttackWave>("Records/Skills/Wave.dbr");
    ASSERT_NE(wave, nullptr);

    Cast(*wave, 0, At(5, 25));
    ASSERT_EQ(wave->GetWaves().size(), 1u);
    // The ids are kept because both effects may be destroyed during the frames below; a lookup by
    // id then gives null where a kept pointer would dangle.
    const uint32_t trailId = wave->GetWaves()[0].trail;
    const uint32_t lineId = wave->GetWaves()[0].line;
    auto* trail = FindObject<TrailEffect>(trailId);
    auto* line = FindObject<EffectEntity>(lineId);
    ASSERT_NE(trail, nullptr) << "the wave made no trail";
    ASSERT_NE(line, nullptr) << "the wave made no line effect";
    EXPECT_TRUE(trail->IsInWorld());
    EXPECT_TRUE(trail->IsStarted());
    EXPECT_EQ(trail->GetPointBudget(), TrailEffect::kLowEfficiencyPointBudget);
    EXPECT_TRUE(line->IsInWorld());
    EXPECT_TRUE(line->IsEmitting());

    // The band starts 1 up at the hero's feet (5, 0, 5) and runs along +z, widening from 2 to 4
    // over its travel of 10: its front lies one depth beyond the distance travelled.
    float lastFront = 0.0f;
    for (int step = 0; step < 3; ++step) {
        // Two units further in each round. After the first the distance is 2 and the front 3,
        // which puts the centre at z 8 and makes the width 2 + 2 * 3 / 10 = 2.6.
        StepFrames(2, 100);
        ASSERT_EQ(wave->GetWaves().size(), 1u) << "still under way";
        SCOPED_TRACE(step);
        const float front = wave->GetWaves()[0].currentDistance + 1.0f;
        EXPECT_GT(front, lastFront) << "the front moves on";
        lastFront = front;
        const Vec3 centre(5.0f, 1.0f, 5.0f + front);
        const float width = 2.0f + 2.0f * front / 10.0f;
        EXPECT_LT((trail->GetCoords().GetOrigin().GetRegionPosition() - centre).Length(), 1e-3f);
        EXPECT_LT((line->GetCoords().GetOrigin().GetRegionPosition() - centre).Length(), 1e-3f);
        const Vec3 middle = (trail->GetAnchor1() + trail->GetAnchor2()) * 0.5f;
        EXPECT_LT((middle - centre).Length(), 1e-3f);
        EXPECT_NEAR((trail->GetAnchor1() - trail->GetAnchor2()).Length(), width, 1e-3f);
        // With the middle already on the centre, one anchor at the front's z means that the other
        // is there too, so the trail lies square across the path.
        EXPECT_NEAR(trail->GetAnchor1().z, centre.z, 1e-3f) << "across the band";
    }

    // Brings the total to 1.1 s, just past the wave's time of 1 s.
    StepFrames(5, 100);
    EXPECT_TRUE(wave->GetWaves().empty()) << "it reached the end of its travel";
    // Both outcomes are accepted: the trail may have faded away already, but if it is still there
    // it must have been let go. The line effect below is treated the same way.
    if (TrailEffect* fading = FindObject<TrailEffect>(trailId); fading != nullptr) {
        EXPECT_TRUE(fading->IsLiberated()) << "a trail left behind fades out on its own";
    }
    if (EffectEntity* ending = FindObject<EffectEntity>(lineId); ending != nullptr) {
        EXPECT_FALSE(ending->IsEmitting());
        EXPECT_TRUE(ending->GetSelfRemove());
    }

    // Stopped under way, the trail leaves the world with the wave.
    wave->EndCooldown(0);
    // The first cast has used up mana and may have left a cooldown; both are reset so that neither
    // stands in the way of the second cast.
    hero->SetCurrentMana(100.0f);
    Cast(*wave, 0, At(5, 25));
    ASSERT_EQ(wave->GetWaves().size(), 1u);
    const uint32_t stoppedTrail = wave->GetWaves()[0].trail;
    ASSERT_NE(FindObject<TrailEffect>(stoppedTrail), nullptr);
    wave->StopSkill(*hero);
    // Looked up without a frame in between, so the trail must go in the stop itself and not fade
    // out as it does at the end of a full travel.
    EXPECT_EQ(FindObject<TrailEffect>(stoppedTrail), nullptr);
}

} // namespace
} // namespace GAME
