// The demo's satyr in the running program leaves a heap of bones where it
// falls, once, and its body dissolves.
#include <gtest/gtest.h>
#include <vector>
#include "DemoSatyrFixture.h"
#include "Game/Items/PlayStats.h"

namespace GAME {
namespace {

using DemoSatyrRemainsTest = DemoSatyrFixture;

TEST_F(DemoSatyrRemainsTest, TheSlainSatyrLeavesOneHeapOfBonesWhereItFell)
{
    StartOnTestClock();
    Frames(6);
    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    EXPECT_TRUE(EntitiesOf("Records/Demo/SatyrBones.dbr").empty()) << "nothing before it dies";

    satyr->SubtractLife(satyr->GetCurrentLife() + 1.0f, PlayStatsDamageType(), true);
    Frames(40);
    ASSERT_FALSE(satyr->IsAlive());
    const std::vector<Entity*> bones = EntitiesOf("Records/Demo/SatyrBones.dbr");
    ASSERT_EQ(bones.size(), 1u);
    const Vec3 off = bones[0]->GetCoords().GetOrigin() - satyr->GetCoords().GetOrigin();
    EXPECT_LT(off.x * off.x + off.z * off.z, 1.0f) << "where it fell";
}

// A slain satyr's body dissolves over two seconds from its death and is then
// no longer drawn; it counts as dead once its fall of a second is over.
TEST_F(DemoSatyrRemainsTest, TheSlainSatyrsBodyDissolvesAway)
{
    StartOnTestClock();
    Frames(6);
    Monster* satyr = FindSatyr();
    ASSERT_NE(satyr, nullptr);
    satyr->SubtractLife(satyr->GetCurrentLife() + 1.0f, PlayStatsDamageType(), true);
    Frames(5);
    EXPECT_FALSE(satyr->GetIsDissolved()) << "half a second in";
    EXPECT_NE(satyr->GetVisibility(), VisibilityAttachmentsOnly) << "still drawn while it dissolves";
    Frames(25);
    EXPECT_EQ(satyr->GetLifeState(), Character_LifeStateDead);
    EXPECT_TRUE(satyr->GetIsDissolved()) << "three seconds in";
    EXPECT_EQ(satyr->GetVisibility(), VisibilityAttachmentsOnly) << "the body is no longer drawn";
}

} // namespace
} // namespace GAME
