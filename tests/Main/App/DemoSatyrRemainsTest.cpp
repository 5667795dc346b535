// The demo's satyr in the running program leaves a heap of bones where it
// falls, once.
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

} // namespace
} // namespace GAME
