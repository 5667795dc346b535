#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/InterpenetrationManager.h"
#include "Support/Game/MovementWorld.h"

namespace GAME {
namespace {

constexpr const char* kCrowdNpc = "Records/Creatures/Townsman.dbr";
constexpr float kFloorSnap = 0.05f;

// Characters standing inside one another on an open floor, pushed apart.
class InterpenetrationManagerTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        MovementWorldTest::SetUp();
        records.Record(kCrowdNpc, {{"Class", std::string("Npc")}, {"characterLife", 50.0f},
                                   {"unloadedBoundingBoxExtents", 0.5f}});
        Mount();
        MakeGameEngine();
        World::SetCurrent(&world);
        BuildFloor([](int, int) { return false; });
    }
    // Two characters whose footprints overlap by `overlap` along x.
    std::pair<Character*, Character*> Pair(const std::string& a, const std::string& b, float overlap, float x = 5.0f)
    {
        Character* first = Spawn(a, Vec3(x, 0, 10));
        Character* second = Spawn(b, Vec3(x, 0, 12));
        if (first == nullptr || second == nullptr)
            return {nullptr, nullptr};
        const float reach = first->GetExtents() + second->GetExtents();
        world.SetCoords(second, WorldCoords::Translation(At(x + reach - overlap, 10)));
        return {first, second};
    }
    static float X(const Character* c) { return c->GetCoords().GetOrigin().GetRegionPosition().x; }
    static float Z(const Character* c) { return c->GetCoords().GetOrigin().GetRegionPosition().z; }

    InterpenetrationManager fixup;
};

// The push is shared by path mass: mass(other) / (sum) of the overlap each,
// the heavier moving less; mass 0 never moves and leaves the whole push.
TEST_F(InterpenetrationManagerTest, AnOverlapIsSharedByPathMassAlongTheLineBetweenThem)
{
    struct Case
    {
        const char* name;
        float massA;
        float massB;
        float shareA;
    };
    const Case cases[] = {
            {"equal masses", 1.0f, 1.0f, 0.5f},
            {"the lighter takes two thirds", 1.0f, 2.0f, 2.0f / 3.0f},
            {"a fixed one leaves all to the other", 1.0f, 0.0f, 1.0f},
            {"a fixed one never moves", 0.0f, 1.0f, 0.0f},
    };
    float x = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [a, b] = Pair(kWolf, kWolf, 0.5f, x);
        x += 4.0f;
        ASSERT_TRUE(a && b);
        a->SetPathMass(c.massA);
        b->SetPathMass(c.massB);
        const float xa = X(a);
        const float xb = X(b);
        fixup.FixupCharacters({a, b});
        // Within the floor's placement of a point on its path mesh.
        EXPECT_NEAR(X(a), xa - 0.5f * c.shareA, kFloorSnap);
        EXPECT_NEAR(X(b), xb + 0.5f * (1.0f - c.shareA), kFloorSnap);
        EXPECT_NEAR(Z(a), 10.0f, kFloorSnap) << "only along the line between them";
        EXPECT_NEAR(Z(b), 10.0f, kFloorSnap);
        EXPECT_NEAR(a->GetCoords().GetOrigin().GetRegionPosition().y, 0.0f, kFloorSnap) << "on the floor";
    }
}

TEST_F(InterpenetrationManagerTest, PairsThatMayOverlapOrCannotBeSeparatedStayWhereTheyAre)
{
    struct Case
    {
        const char* name;
        const char* recordA;
        const char* recordB;
        float overlapAt;
        void (*prepare)(Character&);
    };
    const Case cases[] = {
            {"two NPCs", kCrowdNpc, kCrowdNpc, 0.5f, [](Character&) {}},
            {"a dead one", kWolf, kWolf, 0.5f, [](Character& c) { c.SetLifeState(Character_LifeStateDead); }},
            {"an invisible one", kWolf, kWolf, 0.5f, [](Character& c) { c.SetVisibility(false); }},
            {"one ignored when pathing", kWolf, kWolf, 0.5f, [](Character& c) { c.SetIgnoreWhenPathing(true); }},
            {"not overlapping", kWolf, kWolf, -0.1f, [](Character&) {}},
    };
    float x = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [a, b] = Pair(c.recordA, c.recordB, c.overlapAt, x);
        x += 4.0f;
        ASSERT_TRUE(a && b);
        c.prepare(*b);
        const float xa = X(a);
        const float xb = X(b);
        fixup.FixupCharacters({a, b});
        EXPECT_FLOAT_EQ(X(a), xa);
        EXPECT_FLOAT_EQ(X(b), xb);
    }

    // The same spot, or horizontally no more than 0.0001 apart: no direction.
    Character* a = Spawn(kWolf, Vec3(5, 0, 16));
    Character* b = Spawn(kWolf, Vec3(5, 0, 16));
    Character* c = Spawn(kWolf, Vec3(5.00005f, 0, 16));
    ASSERT_TRUE(a && b && c);
    fixup.FixupCharacters({a, b});
    fixup.FixupCharacters({a, c});
    for (const Character* one : {a, b})
        EXPECT_FLOAT_EQ(X(one), 5.0f);
    EXPECT_FLOAT_EQ(X(c), 5.00005f);
}

// Each sweep may push a middle character back into its other neighbour; at
// most three sweeps run, so a tight row still overlaps afterwards, and a
// push off the floor leaves the character where it stood.
TEST_F(InterpenetrationManagerTest, ARowGetsThreeSweepsAndAPushOffTheFloorIsRefused)
{
    std::vector<Character*> row;
    for (int i = 0; i < 5; ++i)
        row.push_back(Spawn(kWolf, Vec3(8.0f + 0.1f * static_cast<float>(i), 0, 5)));
    for (const Character* c : row)
        ASSERT_NE(c, nullptr);
    const float reach = row[0]->GetExtents() * 2.0f;
    fixup.FixupCharacters(row);
    int overlapping = 0;
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        if (X(row[i + 1]) - X(row[i]) < reach - 1e-3f)
            ++overlapping;
    EXPECT_GT(overlapping, 0) << "three sweeps do not settle a tight row";

    // Without a floor a push has nowhere to put the character.
    Character* edge = Spawn(kWolf, Vec3(0.05f, 0, 10));
    Character* inner = Spawn(kWolf, Vec3(0.3f, 0, 10));
    ASSERT_TRUE(edge && inner);
    const float edgeX = X(edge);
    ClearFloor();
    fixup.FixupCharacters({edge, inner});
    EXPECT_FLOAT_EQ(X(edge), edgeX);
}

} // namespace
} // namespace GAME
