/*
 * Pins down how WorldVec3 behaves as a region pointer plus a float position local to that region:
 * arithmetic, comparison, moves between regions and the serialised form. The fixture makes its own
 * world the current one, because Translate and Read find regions through that global pointer, and
 * some tests clear it to check the fallback. The serialisation tests compare against bytes
 * assembled by hand here, so writing and reading are each checked against a fixed layout rather
 * than against each other.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {
namespace {

// Centre and half extents, not two corners: placed at offset 0 it spans -50..50 on each axis.
const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));

bool IsPlusInfinity(const Vec3& v)
{
    // The sign tests are needed because std::isinf also accepts minus infinity.
    return std::isinf(v.x) && v.x > 0 && std::isinf(v.y) && v.y > 0 && std::isinf(v.z) && v.z > 0;
}

// The current world holds two 100-unit cubes side by side: "near" spans world
// x -50..50, "far" x 50..150 and z -100..0.
class WorldVec3Test : public ::testing::Test {
protected:
    // Runs before each test, so a test that clears or swaps the current world does not affect the
    // next one.
    void SetUp() override { World::SetCurrent(&world); }

    // Must be declared before the region pointers, since their initialisers call into it and
    // members are initialised in declaration order.
    World world;
    Region* nearRegion = world.GetRegion(world.AddRegion("near", IntVec3(0, 0, 0), kCube, RegionId(1, 0, 0, 0)));
    Region* farRegion = world.GetRegion(world.AddRegion("far", IntVec3(100, 0, -50), kCube, RegionId(2, 0, 0, 0)));
};

TEST_F(WorldVec3Test, DifferenceAddsTheIntegerOffsetsAfterTheLocalDifference)
{
    const WorldVec3 a(nearRegion, Vec3(1.5f, 2, 3));
    const WorldVec3 b(farRegion, Vec3(0.25f, 2, 3));
    EXPECT_EQ(Vec3(1.25f, -1, 0), WorldVec3(nearRegion, Vec3(1.5f, 2, 3)) - WorldVec3(nearRegion, Vec3(0.25f, 3, 3)));
    // In x the local difference is 0.25 - 1.5 = -1.25, and adding the offset difference of 100
    // gives 98.75.
    EXPECT_EQ(Vec3(98.75f, 0, -50), b - a); // far's origin lies (100, 0, -50) from near's
    EXPECT_EQ(Vec3(-98.75f, 0, 50), a - b);
    EXPECT_TRUE(IsPlusInfinity(a - WorldVec3()));
    EXPECT_TRUE(IsPlusInfinity(WorldVec3() - a));
    EXPECT_TRUE(IsPlusInfinity(WorldVec3() - WorldVec3()));

    // Far from the origin the float parts are subtracted before the offsets join
    // in, so nothing is lost to rounding.
    Region* remote = world.GetRegion(world.AddRegion("remote", IntVec3(100000000, 0, 0), kCube, RegionId()));
    Region* beyond = world.GetRegion(world.AddRegion("beyond", IntVec3(100000001, 0, 0), kCube, RegionId()));
    // -0.5 locally plus an offset difference of 1 gives 0.5. Floats near 100000000 are 8 apart, so
    // forming world coordinates first would round both points to the same value and give 0. The
    // offsets must be subtracted as integers for the same reason.
    EXPECT_EQ(0.5f, (WorldVec3(beyond, Vec3(0.25f, 0, 0)) - WorldVec3(remote, Vec3(0.75f, 0, 0))).x);
}

TEST_F(WorldVec3Test, LengthIsMeasuredFromTheRegionOrigin)
{
    Region* distant = world.GetRegion(world.AddRegion("distant", IntVec3(1000, 0, 0), kCube, RegionId()));
    // A length that counted the region's offset would be about 1003 instead of 5.
    EXPECT_EQ(5.0f, WorldVec3(distant, Vec3(3, 4, 0)).Length());
}

TEST_F(WorldVec3Test, EqualityNeedsTheSameRegionAndPositionUnlessThereIsNoRegion)
{
    struct Case
    {
        const char* name;
        WorldVec3 a;
        WorldVec3 b;
        bool equal;
    };
    // Equality compares the stored representation, not the place in the world: near's (100, 0,
    // -50) is exactly far's origin, yet the two differ. Without a region the position has no
    // meaning and is ignored.
    const Case cases[] = {
        {"same region and position", WorldVec3(nearRegion, Vec3(1, 2, 3)), WorldVec3(nearRegion, Vec3(1, 2, 3)), true},
        {"same region, other position", WorldVec3(nearRegion, Vec3(1, 2, 3)), WorldVec3(nearRegion, Vec3(1, 2, 4)), false},
        {"same world point, other region", WorldVec3(nearRegion, Vec3(100, 0, -50)), WorldVec3(farRegion, Vec3()), false},
        {"one without region", WorldVec3(nearRegion, Vec3()), WorldVec3(nullptr, Vec3()), false},
        {"both without region", WorldVec3(nullptr, Vec3(1, 2, 3)), WorldVec3(nullptr, Vec3(7, 8, 9)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << c.name;
        EXPECT_EQ(!c.equal, c.a != c.b) << c.name;
    }
}

TEST_F(WorldVec3Test, MakeRelativeKeepsTheWorldPointAndIgnoresANullRegion)
{
    WorldVec3 p(farRegion, Vec3(1, 2, 3));
    p.MakeRelative(nearRegion);
    EXPECT_EQ(nearRegion, p.GetRegion());
    // far's offset (100, 0, -50) plus (1, 2, 3); near sits at offset 0, so its local coordinates
    // equal world coordinates.
    EXPECT_EQ(Vec3(101, 2, -47), p.GetRegionPosition());
    p.MakeRelative(nullptr);
    EXPECT_EQ(nearRegion, p.GetRegion());
    EXPECT_EQ(Vec3(101, 2, -47), p.GetRegionPosition());
}

TEST_F(WorldVec3Test, TranslateInRegionNeverChangesRegion)
{
    WorldVec3 p(nearRegion, Vec3(40, 0, 0));
    p.TranslateInRegion(Vec3(500, 0, 0));
    EXPECT_EQ(nearRegion, p.GetRegion());
    // The position is not clamped to the region's box, which ends at x 50.
    EXPECT_EQ(Vec3(540, 0, 0), p.GetRegionPosition());
}

TEST_F(WorldVec3Test, TranslateMovesIntoTheRegionThatContainsTheResult)
{
    struct Case
    {
        const char* name;
        WorldVec3 start;
        Vec3 move;
        Region* region;
        Vec3 position;
    };
    // The first case ends at x 50, on the face shared with far, and the current region wins the
    // tie. Crossing into far turns near's (60, 0, -10) into (60 - 100, 0, -10 + 50) = (-40, 0,
    // 40). When no region contains the result, the old region stays with an out-of-box position;
    // with no region at all the move is dropped.
    const Case cases[] = {
        {"stays inside", WorldVec3(nearRegion, Vec3(40, 0, -10)), Vec3(10, 0, 0), nearRegion, Vec3(50, 0, -10)},
        {"crosses into far", WorldVec3(nearRegion, Vec3(40, 0, -10)), Vec3(20, 0, 0), farRegion, Vec3(-40, 0, 40)},
        {"crosses back", WorldVec3(farRegion, Vec3(-40, 0, 40)), Vec3(-20, 0, 0), nearRegion, Vec3(40, 0, -10)},
        {"leaves every region", WorldVec3(nearRegion, Vec3(0, 0, 0)), Vec3(0, 200, 0), nearRegion, Vec3(0, 200, 0)},
        {"no region", WorldVec3(nullptr, Vec3(1, 2, 3)), Vec3(5, 5, 5), nullptr, Vec3(1, 2, 3)},
    };
    for (const Case& c : cases) {
        // The fixture sets up no portals, so the flag must make no difference.
        for (bool ignorePortals : {false, true}) {
            WorldVec3 p = c.start;
            p.Translate(c.move, ignorePortals);
            EXPECT_EQ(c.region, p.GetRegion()) << c.name;
            EXPECT_EQ(c.position, p.GetRegionPosition()) << c.name;
        }
    }
}

TEST_F(WorldVec3Test, TranslateWithoutACurrentWorldStaysInTheRegion)
{
    World::SetCurrent(nullptr);
    WorldVec3 p(nearRegion, Vec3(40, 0, -10));
    p.Translate(Vec3(20, 0, 0), false);
    EXPECT_EQ(nearRegion, p.GetRegion());
    // With a current world this point would have moved into far, as (-40, 0, 40).
    EXPECT_EQ(Vec3(60, 0, -10), p.GetRegionPosition());
}

TEST_F(WorldVec3Test, LerpFollowsTheResultIntoItsRegion)
{
    const WorldVec3 a(nearRegion, Vec3(0, 0, -10));
    const WorldVec3 b(farRegion, Vec3(0, 0, 0)); // (100, 0, -40) from a
    const WorldVec3 quarter = Lerp(a, b, 0.25f);
    EXPECT_EQ(nearRegion, quarter.GetRegion());
    EXPECT_EQ(Vec3(25, 0, -20), quarter.GetRegionPosition());
    // Three quarters of (100, 0, -40) added to a gives (75, 0, -40) in near's coordinates, which
    // is (-25, 0, 10) in far.
    const WorldVec3 threeQuarters = Lerp(a, b, 0.75f);
    EXPECT_EQ(farRegion, threeQuarters.GetRegion());
    EXPECT_EQ(Vec3(-25, 0, 10), threeQuarters.GetRegionPosition());
    // A start without a region gives a result without one, even though b has a region.
    EXPECT_EQ(nullptr, Lerp(WorldVec3(), b, 0.5f).GetRegion());
}

std::vector<uint8_t> Float32Bytes(float value)
{
    // Copying the bit pattern and shifting it out puts the low byte first whatever the host's byte
    // order: 1.5f is 0x3FC00000 and becomes 00 00 C0 3F.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 24)};
}

// Builds the 28-byte record: three floats, then the four id words, each low byte first.
std::vector<uint8_t> ExpectedBytes(const Vec3& position, const RegionId& id)
{
    std::vector<uint8_t> bytes;
    for (float f : {position.x, position.y, position.z}) {
        const auto b = Float32Bytes(f);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = id.GetData(i);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(w >> shift));
    }
    return bytes;
}

TEST_F(WorldVec3Test, WritesThePositionThenTheRegionIdWithEitherWriter)
{
    struct Case
    {
        const char* name;
        WorldVec3 value;
        RegionId id;
    };
    // A value without a region still writes its position, followed by a default id.
    const Case cases[] = {
        {"in a region", WorldVec3(farRegion, Vec3(1.5f, -2, 3)), RegionId(2, 0, 0, 0)},
        {"no region", WorldVec3(nullptr, Vec3(4, 5, 6)), RegionId()},
    };
    for (const Case& c : cases) {
        BinaryWriter writer(8u);
        c.value.Write(writer);
        ChunkedBinaryWriter chunked(7u);
        c.value.Write(chunked);
        const auto expected = ExpectedBytes(c.value.GetRegionPosition(), c.id);
        EXPECT_EQ(expected, writer.GetBytes()) << c.name;
        EXPECT_EQ(expected, chunked.GetBytes()) << c.name;
    }
}

TEST_F(WorldVec3Test, ReadResolvesTheIdInTheCurrentWorld)
{
    const Vec3 position(1.5f, -2, 3);
    struct Case
    {
        const char* name;
        RegionId id;
        bool currentWorld;
        Region* region;
    };
    const Case cases[] = {
        {"known id", RegionId(2, 0, 0, 0), true, farRegion},
        {"unknown id", RegionId(9, 9, 9, 9), true, nullptr},
        {"no id", RegionId(), true, nullptr},
        {"no current world", RegionId(2, 0, 0, 0), false, nullptr},
    };
    for (const Case& c : cases) {
        // Set on each pass and before Read, because the id is resolved during the read.
        World::SetCurrent(c.currentWorld ? &world : nullptr);
        BinaryReader reader(ExpectedBytes(position, c.id));
        // Starts with a different region and position, so values left over from before the read
        // would show up.
        WorldVec3 read(nearRegion, Vec3(9, 9, 9));
        read.Read(reader);
        // An id that cannot be resolved is not a read error: the whole record is consumed and the
        // position kept, only the region becomes null.
        EXPECT_TRUE(reader.IsValid() && reader.IsAtEnd()) << c.name;
        EXPECT_EQ(c.region, read.GetRegion()) << c.name;
        EXPECT_EQ(position, read.GetRegionPosition()) << c.name;
    }
}

TEST_F(WorldVec3Test, TruncatedDataReadsAsNoPosition)
{
    auto bytes = ExpectedBytes(Vec3(1, 2, 3), RegionId(2, 0, 0, 0));
    // Cuts only the last byte of the id, leaving the position intact. That byte is zero, so a
    // reader that filled the gap with zero would still find far; the result must have no region
    // instead.
    bytes.pop_back();
    BinaryReader reader(bytes);
    WorldVec3 read(nearRegion, Vec3());
    read.Read(reader);
    EXPECT_FALSE(reader.IsValid());
    EXPECT_EQ(nullptr, read.GetRegion());
}

} // namespace
} // namespace GAME
