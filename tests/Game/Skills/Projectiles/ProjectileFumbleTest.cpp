/*
 * Measures how far a fumbling caster's shot leaves its line at launch. Shoot fires one bolt with a
 * given seed and returns two angles, facing against +x and velocity against facing, before any
 * frame moves the bolt. The test gives casters fumble amounts through their duration damage and
 * compares the angles with the allowed range over several seeds.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Skills/Projectiles/ProjectileArrowLike.h"
#include "Support/Game/FightWorld.h"

namespace GAME {
namespace {

constexpr const char* kBolt = "Records/Projectiles/Bolt.dbr";

// A caster's fumble chances throw its straight shots off their line: a yaw
// error of 10 to 20 degrees and a pitch error of 5 to 10, the flight
// following the disturbed facing.
class ProjectileFumbleTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kBolt, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", 20.0f},
                               {"projectileDistance", 30.0f}});
        Mount();
    }

    // Degrees between the shot's facing and +x, and its velocity and facing.
    void Shoot(Character& caster, unsigned seed, float& offLine, float& offFacing)
    {
        auto* bolt = ObjectManager::Get()->CreateObjectFromFile<ProjectileArrowLike>(kBolt);
        ASSERT_NE(bolt, nullptr);
        ProjectileInfo info;
        info.casterId = caster.GetObjectId();
        info.launchCoords = WorldCoords::LookIn(WorldVec3(region, Vec3(4, 1, 10)), Vec3(1, 0, 0), Vec3(0, 1, 0));
        // The target lies 20 units ahead along +x, so an undisturbed shot should show an angle of
        // 0.
        info.targetPosition = WorldVec3(region, Vec3(24, 0, 10));
        info.team = Team(1, 0);
        bolt->LoadInfo(info, seed);
        bolt->ProjectileGo();
        const Vec3 facing = bolt->GetCoords().GetZAxis();
        const Vec3 velocity = bolt->GetVelocity();
        // Rounding can push the quotient just past 1, where acos gives NaN; the clamp prevents
        // that. The factor 57.29578 turns radians into degrees.
        offLine = std::acos(std::clamp(facing.Dot(Vec3(1, 0, 0)) / facing.Length(), -1.0f, 1.0f)) * 57.29578f;
        offFacing = std::acos(std::clamp(facing.Dot(velocity) / (facing.Length() * velocity.Length()), -1.0f, 1.0f)) *
                    57.29578f;
        // Facing and velocity are copies, so the bolt can go now and does not pile up over the
        // seeds.
        ObjectManager::Get()->DestroyObjectEx(bolt, __FILE__, __LINE__);
    }
};

TEST_F(ProjectileFumbleTest, AFumblingCasterThrowsItsShotOffItsLine)
{
    // Either amount at 100 is enough by itself to throw the shot off.
    const struct
    {
        float fumble;
        float projectileFumble;
        bool thrownOff;
    } cases[] = {{0.0f, 0.0f, false}, {100.0f, 0.0f, true}, {0.0f, 100.0f, true}};
    int n = 0;
    for (const auto& c : cases) {
        // A new caster for each case, at z 2, 4 and 6, so that no fumble carries over from the
        // case before.
        Character* caster = Spawn(kHero, Vec3(2, 0, 2 + 2 * n++));
        ASSERT_NE(caster, nullptr);
        DurationDamageManager& fixed = caster->GetDurationDamageManager();
        if (c.fumble > 0.0f)
            fixed.AddFixedDamage(CombatAttributeType_Fumble, c.fumble, 60.0f);
        if (c.projectileFumble > 0.0f)
            fixed.AddFixedDamage(CombatAttributeType_ProjectileFumble, c.projectileFumble, 60.0f);
        // The attack is closed after the amounts are added and before they are read back below.
        fixed.EndAttack();
        ASSERT_FLOAT_EQ(caster->GetFumbleDamage(), c.fumble);
        ASSERT_FLOAT_EQ(caster->GetProjectileFumbleDamage(), c.projectileFumble);
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            float offLine = 0.0f;
            float offFacing = 0.0f;
            ASSERT_NO_FATAL_FAILURE(Shoot(*caster, seed, offLine, offFacing));
            EXPECT_NEAR(offFacing, 0.0f, 0.1f) << "the flight follows the facing";
            if (c.thrownOff) {
                // Yaw and pitch errors together: at least the smaller yaw,
                // at most both largest.
                EXPECT_GE(offLine, 9.9f) << "seed " << seed;
                // With the largest errors, cos 20 times cos 10 is about 0.925, an angle of about
                // 22.3 degrees, just inside the limit.
                EXPECT_LE(offLine, 22.5f) << "seed " << seed;
            } else {
                EXPECT_NEAR(offLine, 0.0f, 0.01f) << "seed " << seed;
            }
        }
    }
}

} // namespace
} // namespace GAME
