/*
 * Sends chat and removal packets through their byte form and checks what a receiver keeps when the
 * bytes are short or a count is too high. Serialized lets a packet write itself and copies the
 * bytes out; Receive hands them, or a prefix of them, to a second packet. The count test goes
 * round the packets' own writing and builds the bytes by hand with NetPacketOutBuffer.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"

namespace GAME {
namespace {

std::vector<uint8_t> Serialized(NetPacket& packet)
{
    // PrepareOutBuffer fills the buffer that GetOutBuffer then points to, so it comes first.
    const unsigned size = packet.PrepareOutBuffer();
    const char* bytes = packet.GetOutBuffer();
    return std::vector<uint8_t>(bytes, bytes + size);
}

// `length` is separate from the vector's size so that a truncated packet can be delivered.
void Receive(NetPacket& packet, const std::vector<uint8_t>& bytes, size_t length)
{
    packet.CopyInbound(bytes.data(), static_cast<int>(length));
}

void FillChat(ChatPacket& chat)
{
    chat.playerName = u"Ava \u00e9";
    // The last character takes two UTF-16 units.
    chat.message = u"gold at the gate \U0001F525";
    chat.kind = 200; // above 127: the byte is not sign-extended
    chat.recipients = {1u, 0x30000005u, 0xFFFFFFFFu};
}

TEST(SessionPacketTest, FieldsTravelWhole)
{
    ChatPacket sent;
    FillChat(sent);
    const std::vector<uint8_t> bytes = Serialized(sent);
    ChatPacket chat;
    Receive(chat, bytes, bytes.size());
    EXPECT_EQ(chat.GetHeader().type, 18);
    EXPECT_EQ(chat.playerName, sent.playerName);
    EXPECT_EQ(chat.message, sent.message);
    EXPECT_EQ(chat.kind, 200);
    EXPECT_EQ(chat.recipients, sent.recipients);

    RemoveEntityPacket removal;
    removal.entityIds = {7u, 0x10000002u};
    RemoveEntityPacket removed;
    removed.entityIds = {99u};
    const std::vector<uint8_t> removalBytes = Serialized(removal);
    Receive(removed, removalBytes, removalBytes.size());
    EXPECT_EQ(removed.entityIds, (std::vector<uint32_t>{99u, 7u, 0x10000002u})) << "appended";

    RemoveClientPacket left;
    left.clientHostId = 7;
    RemoveClientPacket received;
    const std::vector<uint8_t> leftBytes = Serialized(left);
    Receive(received, leftBytes, leftBytes.size());
    EXPECT_EQ(received.clientHostId, 7u);
}

// Ids read from a packet are appended: a removal cut short adds none and keeps what was there.
TEST(SessionPacketTest, ShortRemovalKeepsTheIdsItHad)
{
    RemoveEntityPacket sentRemoval;
    sentRemoval.entityIds = {1u, 2u, 3u};
    const std::vector<uint8_t> removalBytes = Serialized(sentRemoval);
    // Each strict prefix, from no bytes up to one byte short, must leave the list at 42.
    for (size_t length = 0; length < removalBytes.size(); ++length) {
        RemoveEntityPacket removal;
        removal.entityIds = {42u};
        Receive(removal, removalBytes, length);
        EXPECT_EQ(removal.entityIds, std::vector<uint32_t>{42u}) << length;
    }
}

// A count that claims more values than the bytes hold is refused before anything is reserved.
TEST(SessionPacketTest, CountsBeyondThePacketAreRefused)
{
    // Two values follow the count. 3 is one too many; 0x40000000 * 4 is 2^32, which is 0 in 32
    // bits, so a size check that multiplies in 32 bits would let it pass.
    for (const unsigned claimed : {3u, 0x40000000u, 0xFFFFFFFFu}) {
        // The carrier only lends its buffer; its own list stays empty.
        RemoveEntityPacket carrier;
        NetPacketOutBuffer out(&carrier);
        out.Add(&claimed);
        const unsigned one = 1, two = 2;
        out.Add(&one);
        out.Add(&two);
        const unsigned size = out.Done();
        const std::vector<uint8_t> bytes(carrier.GetOutBuffer(), carrier.GetOutBuffer() + size);

        RemoveEntityPacket removal;
        Receive(removal, bytes, bytes.size());
        EXPECT_TRUE(removal.entityIds.empty()) << claimed;
    }

    ChatPacket carrier;
    NetPacketOutBuffer out(&carrier);
    out.Add(std::u16string(u"name"));
    out.Add(std::u16string(u"text"));
    const char kind = 1;
    out.Add(&kind);
    const unsigned claimed = 0xFFFFFFFFu;
    out.Add(&claimed);
    const unsigned size = out.Done();
    const std::vector<uint8_t> bytes(carrier.GetOutBuffer(), carrier.GetOutBuffer() + size);
    ChatPacket chat;
    Receive(chat, bytes, bytes.size());
    // The message came in whole, yet it is not kept once the recipient count after it is refused.
    EXPECT_TRUE(chat.message.empty());
    EXPECT_TRUE(chat.recipients.empty());
}

} // namespace
} // namespace GAME
