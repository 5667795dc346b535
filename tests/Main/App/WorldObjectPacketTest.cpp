/*
 * Sends world object packets through the client and server controllers and checks the resulting
 * state of the rules and the object manager. One set of rules plays every machine in turn:
 * BecomeClient and BecomeServer switch its role, so objects left from one role are still there in
 * the next unless a test removes them. Sent packets are checked as pairs of type and destination,
 * and Forget clears them between steps.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "NetworkSessionFixture.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

const uint32_t kWorldThree = HostId(3, 1);
const uint32_t kWorldFour = HostId(4, 1);

// World objects as the program's controllers pass them between machines, applied by the
// rules' own inbound interface: items dropped into the world, entities, experience messages,
// gravestones and portals.
class WorldObjectPacketTest : public NetworkSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkSessionFixture::SetUp());
        // The swap hands back the fixture's own interface, which is kept so that TearDown can
        // restore it. With the real one in place, delivered packets change the rules.
        recorder = GameEngineTestPeer::SwapInboundInterface(rules, std::make_unique<GameEngineInboundInterface>());
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so the fixture ends with the interface it set up.
        GameEngineTestPeer::SwapInboundInterface(rules, std::move(recorder));
        NetworkSessionFixture::TearDown();
    }

    WorldCoords Spot(float x, float z) const { return WorldCoords(region, Coords::FromOrigin(Vec3(x, 0.0f, z))); }

    NetworkControllerServer server;
    NetworkControllerClient client;
    std::unique_ptr<GameEngineInboundInterface> recorder;
};

TEST_F(WorldObjectPacketTest, AClientsDropLiesUnderTheServersIdAtTheSamePlaceOnEveryMachine)
{
    // The client asks: the item travels without an id.
    BecomeClient(client, 3);
    ItemReplicaInfo item;
    item.baseName = kItemRecord;
    item.seed = 4321;
    // A non-zero id is given on purpose, so the 0 found in the packet shows that the client strips
    // it before asking.
    item.objectId = HostId(3, 77);
    rules.CreateItem(Spot(20.0f, 30.0f), item);
    ASSERT_EQ(Sent(), (std::vector<std::pair<int, int>>{{32, -1}}));
    // The bytes are copied out because Forget drops the sent packets, and the server needs them
    // afterwards.
    const std::vector<uint8_t> asked = SentBytes(0);
    EXPECT_EQ(SentPacket<CreateItemPacket>(0)->item.objectId, 0u);
    Forget();

    // The server names it, drops it and tells everybody.
    BecomeServer(server);
    DeliverBytes(asked, 3);
    ASSERT_EQ(Sent(), (std::vector<std::pair<int, int>>{{32, -1}}));
    const std::vector<uint8_t> relayed = SentBytes(0);
    const uint32_t given = SentPacket<CreateItemPacket>(0)->item.objectId;
    ASSERT_NE(given, 0u);
    Item* onServer = ObjectManager::Get()->GetObject<Item>(given);
    ASSERT_NE(onServer, nullptr);
    ASSERT_TRUE(onServer->IsInWorld());
    // Taken by value, since the item itself is destroyed before the client's place is compared
    // with this one.
    const WorldCoords serverPlace = onServer->GetCoords();
    // Dropped near the spot, not on it.
    const float offset = (serverPlace.GetOrigin() - Spot(20.0f, 30.0f).GetOrigin()).Length();
    // The server moves the item a little off the asked spot. The client therefore has to use the
    // place in the relayed packet and must not shift it again.
    EXPECT_GT(offset, 0.0f);
    EXPECT_LT(offset, 2.0f);
    Forget();
    // Another machine: the server's item is not here.
    engine->GetWorld()->RemoveEntity(onServer);
    // Both roles share one object manager. Left alive, the server's item would be found under the
    // same id below, and the client's creation would go untested.
    ObjectManager::Get()->DestroyObjectEx(onServer, __FILE__, __LINE__);

    BecomeClient(client, 4);
    DeliverBytes(relayed, 0);
    Item* onClient = ObjectManager::Get()->GetObject<Item>(given);
    ASSERT_NE(onClient, nullptr);
    ASSERT_TRUE(onClient->IsInWorld());
    const WorldCoords clientPlace = onClient->GetCoords();
    // The distance must be exactly 0, with no tolerance, as the client takes over the server's
    // coordinates.
    EXPECT_EQ((clientPlace.GetOrigin() - serverPlace.GetOrigin()).Length(), 0.0f);
    EXPECT_EQ(clientPlace.GetXAxis(), serverPlace.GetXAxis()) << "the same turn";
    EXPECT_EQ(clientPlace.GetZAxis(), serverPlace.GetZAxis());
    // Applying the packet must not make the client ask for the item again.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(WorldObjectPacketTest, AnExperienceMessageOfNoExperienceShowsNothing)
{
    BecomeClient(client, 3);
    struct Case
    {
        uint32_t type;
        uint32_t experience;
        bool shown;
    };
    // Both types are tried with and without experience, so the amount and not the type decides
    // whether a message is shown.
    for (const Case& c : {Case{1, 0, false}, Case{0, 0, false}, Case{1, 250, true}, Case{0, 900, true}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.experience));
        // Empties the queue so that the count below belongs to this packet alone.
        while (rules.GetNumNotifications() > 0)
            rules.TakeTopNotification();
        ExperienceNotificationPacket note;
        note.type = c.type;
        note.experience = c.experience;
        Deliver(note, 0);
        EXPECT_EQ(rules.GetNumNotifications(), c.shown ? 1 : 0);
    }
}

TEST_F(WorldObjectPacketTest, ASecondGravestoneOfAKnownIdChangesNothing)
{
    BecomeClient(client, 4);
    CreateGravestonePacket first;
    first.coords = Spot(10.0f, 10.0f);
    first.ownerId = kWorldThree;
    first.objectId = HostId(3, 40);
    Deliver(first, 0);
    ASSERT_EQ(rules.GetGravestoneList().size(), 1u);

    CreateGravestonePacket again;
    again.objectId = first.objectId;
    // Place and owner both differ from the first packet, so a partial overwrite would show in one
    // of the checks below.
    again.coords = Spot(60.0f, 60.0f);
    again.ownerId = kWorldFour;
    Deliver(again, 0);
    ASSERT_EQ(rules.GetGravestoneList().size(), 1u);
    EXPECT_EQ(rules.GetGraveOwner(HostId(3, 40)), kWorldThree);
    EXPECT_EQ(rules.GetGravestoneList()[0].coords.GetOrigin(), Spot(10.0f, 10.0f).GetOrigin());
}

TEST_F(WorldObjectPacketTest, APortalRemovalNamingAnOwnerRemovesAllItsPortals)
{
    BecomeClient(client, 4);
    const std::pair<uint32_t, uint32_t> portals[] = {
            {HostId(3, 50), kWorldThree}, {HostId(3, 51), kWorldThree}, {HostId(4, 52), kWorldFour}};
    for (const auto& [id, owner] : portals) {
        CreateItemTeleportPacket portal;
        portal.coords = Spot(static_cast<float>(id & 0xff), 5.0f);
        portal.ownerId = owner;
        portal.objectId = id;
        Deliver(portal, 0);
    }
    // A player keeps one portal: its newer one took the older one's place.
    ASSERT_EQ(rules.GetTeleportInfoList().size(), 2u);
    EXPECT_EQ(rules.GetTeleportInfo(HostId(3, 50)), nullptr);

    DestroyItemTeleportPacket removal;
    // The field carries a player's id here, not a portal's, and the removal is matched against the
    // owners. Portal 51 goes and 52, owned by the other player, stays.
    removal.objectId = kWorldThree;
    Deliver(removal, 0);
    ASSERT_EQ(rules.GetTeleportInfoList().size(), 1u);
    EXPECT_EQ(rules.GetTeleportInfoList()[0].owner, kWorldFour);

    // By its own id, one portal goes.
    removal.objectId = HostId(4, 52);
    Deliver(removal, 0);
    EXPECT_TRUE(rules.GetTeleportInfoList().empty());
}

} // namespace
} // namespace GAME
