/*
 * Checks the packet factory by asking it for packets by number and looking at what comes back. One
 * test sweeps the whole byte range and compares the header type, the other checks the concrete
 * class for a few ids.
 */
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Main/App/NetworkPacketCreator.h"

namespace GAME {
namespace {

// Every id a packet can arrive with, and more: the ones with a class give a packet of that
// type, the others nothing.
TEST(NetworkPacketCreatorTest, EachKnownIdGivesAPacketOfThatType)
{
    // These gaps lie below 150, so 150 ids less 7 gaps leaves the 143 packets counted at the end.
    const std::set<int> withoutClass = {1, 16, 74, 93, 131, 132, 133};
    NetworkPacketCreator creator;
    int made = 0;
    for (int id = 0; id <= 255; ++id) {
        std::unique_ptr<NetPacket> packet(creator.Create(static_cast<PACKET_TYPE>(id)));
        if (id >= 150 || withoutClass.count(id) != 0) {
            EXPECT_EQ(packet, nullptr) << id;
            continue;
        }
        ASSERT_NE(packet, nullptr) << id;
        EXPECT_EQ(packet->GetHeader().type, id);
        ++made;
    }
    EXPECT_EQ(made, 143);
    EXPECT_EQ(creator.Create(static_cast<PACKET_TYPE>(-1)), nullptr);
}

TEST(NetworkPacketCreatorTest, PacketsWithContentsAreTheirOwnClasses)
{
    NetworkPacketCreator creator;
    // The returned temporary owns the packet until the end of the full expression, so the raw
    // pointer passed to dynamic_cast is still valid there.
    const auto make = [&](int id) { return std::unique_ptr<NetPacket>(creator.Create(static_cast<PACKET_TYPE>(id))); };
    EXPECT_NE(dynamic_cast<RemoveClientPacket*>(make(11).get()), nullptr);
    EXPECT_NE(dynamic_cast<ChatPacket*>(make(18).get()), nullptr);
    EXPECT_NE(dynamic_cast<RemoveEntityPacket*>(make(19).get()), nullptr);
    EXPECT_NE(dynamic_cast<SpawnActorPacket*>(make(31).get()), nullptr);
    EXPECT_NE(dynamic_cast<ServerAnnouncePacket*>(make(149).get()), nullptr);
}

} // namespace
} // namespace GAME
