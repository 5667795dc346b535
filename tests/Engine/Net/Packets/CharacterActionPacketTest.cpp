/*
 * Round-trips character action packets through their byte form and checks sizes, single bytes and
 * the fields read back. The base class writes a flag behind the header and, if it is set, a block
 * of pre-move data; a derived packet's own fields follow. A current world with regions is set up
 * because the pre-move target is a position within a region. The last test cuts a packet at each
 * possible length and expects the receiver to stay empty.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/CharacterActionPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {
namespace {

// An action packet as the game derives them: the actor, then fields of its own.
class StrikePacket : public CharacterActionPacket
{
public:
    StrikePacket() : CharacterActionPacket(static_cast<PACKET_TYPE>(81)) {}

    SmartObjectId actor{this};
    unsigned defender = 0;
    unsigned skill = 0;

protected:
    // The fields carry no tags, so Deserialize must read them in this same order and with the same
    // widths.
    void Serialize(NetPacketOutBuffer& buffer) override
    {
        buffer.Add(&actor);
        buffer.Add(&defender);
        buffer.Add16Bit(&skill);
    }
    void Deserialize(NetPacketInBuffer& buffer) override
    {
        buffer.Remove(&actor);
        buffer.Remove(&defender);
        buffer.Remove16Bit(&skill);
        // Checked once after the last read. If only skill were cut off, defender would already
        // hold a received value, so both are cleared together.
        if (!buffer.IsValid())
            defender = skill = 0;
    }
};

// The buffer has to be prepared before it is fetched. Copying the bytes lets a test use them apart
// from the packet.
std::vector<uint8_t> Serialized(NetPacket& packet)
{
    const unsigned size = packet.PrepareOutBuffer();
    return std::vector<uint8_t>(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
}

class CharacterActionPacketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            world.AddRegion("region" + std::to_string(i), IntVec3(i * 1000, 0, 0),
                            ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
        World::SetCurrent(&world);
    }
    void TearDown() override
    {
        // The world is a member of the fixture and is destroyed with it, so the global pointer is
        // cleared first.
        World::SetCurrent(nullptr);
        Singleton<ObjectManager>::Destroy();
    }

    World world;
};

TEST_F(CharacterActionPacketTest, PreMoveBlockTravelsOnlyBehindItsFlag)
{
    struct Case
    {
        const char* name;
        bool preMove;
        size_t size; // header, flag, block, actor (id + spawn byte), defender, 16-bit skill
    };
    // The sums are 28 and 48 bytes; the difference of 20 is the target position of 8 and three
    // fields of 4.
    const Case cases[] = {
        {"without pre-move data", false, 16 + 1 + 5 + 4 + 2},
        {"with pre-move data", true, 16 + 1 + (2 + 6) + 4 + 4 + 4 + 5 + 4 + 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StrikePacket sent;
        // The pre-move fields below are filled in either case, so the smaller size shows that the
        // flag alone decides whether they are written.
        sent.hasPreMoveData = c.preMove;
        sent.preMoveTarget = WorldVec3(world.GetRegion(2), Vec3(3.5f, -1.0f, 20.0f));
        sent.preMoveTargetId = 0x20000007;
        sent.preMoveSkillId = 12;
        sent.preMoveSpeed = 1.75f;
        sent.actor = 0x10000003;
        sent.defender = 0x20000007;
        sent.skill = 0xFFFF;
        const std::vector<uint8_t> bytes = Serialized(sent);
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes[2], 81);
        // The flag is the first byte after the 16-byte header.
        EXPECT_EQ(bytes[16], c.preMove ? 1 : 0);

        StrikePacket received;
        // A value unlike the sent 12, so that finding 12 later means it was really read.
        received.preMoveSkillId = 99;
        received.CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(received.hasPreMoveData, c.preMove);
        if (c.preMove)
        {
            EXPECT_EQ(received.preMoveTarget, sent.preMoveTarget);
            EXPECT_EQ(received.preMoveTargetId, 0x20000007u);
            EXPECT_EQ(received.preMoveSkillId, 12u);
            EXPECT_EQ(received.preMoveSpeed, 1.75f);
        }
        EXPECT_EQ(received.actor.GetId(), 0x10000003u);
        EXPECT_EQ(received.defender, 0x20000007u);
        EXPECT_EQ(received.skill, 0xFFFFFFFFu) << "the 16-bit 'none' widens back";
    }

    CharacterActionPacket base;
    EXPECT_EQ(base.GetPacketType(), 74);
    EXPECT_EQ(base.GetPacketClass(), PACKET_CLASS_DATA);
    EXPECT_FALSE(base.hasPreMoveData);
    // Header and a cleared flag make 17 bytes; the size comes first, low byte before high, and the
    // type is at index 2.
    EXPECT_EQ(Serialized(base), (std::vector<uint8_t>{17, 0, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(base.GetPacketDescription(false), "Description Not Available");
}

TEST_F(CharacterActionPacketTest, PacketCutShortKeepsNothing)
{
    StrikePacket sent;
    sent.hasPreMoveData = true;
    sent.preMoveTarget = WorldVec3(world.GetRegion(1), Vec3(1.0f, 2.0f, 3.0f));
    sent.preMoveTargetId = 5;
    sent.preMoveSpeed = 2.0f;
    sent.actor = 0x10000003;
    sent.defender = 9;
    sent.skill = 4;
    const std::vector<uint8_t> bytes = Serialized(sent);
    // Runs from 0 to 47 of 48 bytes. From 37 on the pre-move block is complete and only later
    // fields are cut, yet the block must be dropped as well.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        StrikePacket received;
        received.CopyInbound(bytes.data(), static_cast<int>(length));
        EXPECT_FALSE(received.hasPreMoveData) << length;
        EXPECT_EQ(received.preMoveTarget.GetRegion(), nullptr) << length;
        EXPECT_EQ(received.actor.GetId(), 0u) << length;
        EXPECT_EQ(received.defender, 0u) << length;
    }
}

} // namespace
} // namespace GAME
