/*
 * Checks what leaves a machine when a character teleports or a player respawns: which hosts a
 * packet is sent to, what it carries, and whether it leaves before the character moves. The
 * fixture gives the engine one recording connection for the client role and one for the server
 * role; a test then picks the role, and that decides which connection Active returns. The test
 * calls the game code, reads the recorded bytes back into a packet object and compares its fields.
 * Loops over several roles or rows must empty the record with Update before the next round.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/FightWorld.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

// A recording manager that also notes where one character's path position
// stood when each packet left.
class TravelNotingConnection : public RecordingConnectionManager
{
public:
    using RecordingConnectionManager::RecordingConnectionManager;
    bool SendPacket(NetPacket& packet) override
    {
        // The position is taken before the packet is passed on, here and in the other two
        // overrides, so the order of sending and moving shows whichever of the three routes the
        // sender uses.
        Note();
        return RecordingConnectionManager::SendPacket(packet);
    }
    bool SendPacketToServer(NetPacket& packet) override
    {
        Note();
        return RecordingConnectionManager::SendPacketToServer(packet);
    }
    bool SendPacketToHost(NetPacket& packet, int hostId) override
    {
        Note();
        return RecordingConnectionManager::SendPacketToHost(packet, hostId);
    }

    // The test sets this id before the send it wants to observe. While the id finds no Character,
    // a send is still recorded but adds no position.
    uint32_t watched = 0;
    std::vector<WorldVec3> positionsAtSend;

private:
    void Note()
    {
        if (const Character* character = ObjectManager::Get()->GetObject<Character>(watched); character != nullptr)
            positionsAtSend.push_back(character->GetPathPosition());
    }
};

// Feeds the whole recorded message, header included, to a fresh packet, so tests compare fields
// instead of byte offsets. The caller must name the class that was sent.
template <class T>
std::unique_ptr<T> TravelPacketRead(const std::vector<uint8_t>& bytes)
{
    auto packet = std::make_unique<T>();
    packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    return packet;
}

class TravelSendersTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in, so without this wrapper a
        // failed base set-up would carry on into the lines below.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        client = new TravelNotingConnection(RecordingConnectionManager::Role::Client);
        server = new TravelNotingConnection(RecordingConnectionManager::Role::Server);
        gEngine->ReplaceConnectionManagers(client, server);
    }
    void TearDown() override
    {
        // Tests switch gEngine and sometimes gGameEngine to a network role. Both go back to the
        // stub before the base class takes the world down, and gGameEngine may be null here.
        gEngine->SetAsNetworkStub();
        if (gGameEngine != nullptr)
            gGameEngine->SetAsNetworkStub();
        FightWorldTest::TearDown();
    }
    TravelNotingConnection* Active() const
    {
        // The cast holds only while the engine's current manager is one of the two installed in
        // SetUp, so call this after choosing the client or server role.
        return static_cast<TravelNotingConnection*>(gEngine->GetNetworkConnectionManager());
    }

    TravelNotingConnection* client = nullptr;
    TravelNotingConnection* server = nullptr;
};

// The teleport tells every machine where the character goes before it goes
// there here; alone, nothing is sent and it simply goes.
TEST_F(TravelSendersTest, ATeleportIsSentBeforeTheCharacterMoves)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    auto* controller = AttachAs<ControllerAI>(*wolf, "ControllerAI");
    ASSERT_NE(controller, nullptr);
    // From (5, 0, 5) to (12, 0, 9) the squared distance is 49 + 16 = 65, far above the 0.01
    // allowed below, so a character that never moved cannot pass.
    const WorldCoords target(region, Coords::FromOrigin(Vec3(12, 0, 9)));
    const WorldVec3 start = wolf->GetPathPosition();

    const struct
    {
        bool asClient;
        int localHost;
    } roles[] = {{true, 3}, {false, 0}};
    for (const auto& role : roles) {
        if (role.asClient)
            gEngine->SetAsNetworkClient();
        else
            gEngine->SetAsNetworkServer();
        TravelNotingConnection* connection = Active();
        connection->SetLocalHostID(role.localHost);
        connection->watched = wolf->GetObjectId();
        // The first round leaves the character at the target. Without this reset, the second could
        // not tell a position noted before the move from one noted after it.
        wolf->SetPathPosition(start);

        controller->Teleport(target);

        ASSERT_EQ(connection->GetOutgoingPackets().size(), 1u);
        EXPECT_EQ(connection->GetOutgoingDestinations()[0], RecordingConnectionManager::kEveryHost) << "to all";
        const auto sent = TravelPacketRead<UpdatePositionPacket>(connection->GetOutgoingPackets()[0]);
        EXPECT_EQ(sent->GetPacketType(), UpdatePositionPacket::kType);
        EXPECT_EQ(sent->originatorHostId, role.localHost);
        EXPECT_EQ(sent->entityId, wolf->GetObjectId());
        EXPECT_EQ(sent->coords.GetOrigin(), target.GetOrigin());
        ASSERT_EQ(connection->positionsAtSend.size(), 1u);
        EXPECT_EQ(connection->positionsAtSend[0], start) << "sent while the character still stood at its start";
        EXPECT_LT(DistanceSquared(wolf->GetPathPosition(), target.GetOrigin()), 0.01f) << "then moved";
        // The stub part below expects both records to be empty, so the sent packet is dropped
        // here. The noted positions are this test's own list and are cleared by hand.
        connection->Update(0);
        connection->positionsAtSend.clear();
    }

    gEngine->SetAsNetworkStub();
    wolf->SetPathPosition(start);
    controller->Teleport(target);
    EXPECT_TRUE(client->GetOutgoingPackets().empty());
    EXPECT_TRUE(server->GetOutgoingPackets().empty());
    EXPECT_LT(DistanceSquared(wolf->GetPathPosition(), target.GetOrigin()), 0.01f);
}

// A server passes a player's teleport to the host of every other player in
// its list, but not to itself nor to the player's own host.
TEST_F(TravelSendersTest, ATeleportReachesTheHostsOfTheOtherPlayersOnly)
{
    ASSERT_NE(gGameEngine, nullptr);
    gEngine->SetAsNetworkServer();
    gGameEngine->SetAsNetworkServer();
    Active()->SetLocalHostID(0);
    // The leading hex digit of each id matches its host in the rows below: 0x20000007 belongs to
    // host 2, 0x5000000b to host 5, and the server's own player to host 0.
    const uint32_t own = 0x00000005u;
    const uint32_t players[] = {own, 0x20000007u, 0x30000009u, 0x5000000bu, 0x6000000cu};
    std::vector<PlayerNetBasicInfo> list;
    for (const uint32_t id : players) {
        PlayerNetBasicInfo info;
        info.heartbeat.playerId = id;
        list.push_back(info);
    }
    gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(own);

    const struct
    {
        uint32_t teleporting;
        // Compared as a whole vector, so the number of packets and their order, which follows the
        // player list, count as well as the hosts.
        std::vector<int> hosts;
    } rows[] = {
        {0x30000009u, {2, 5, 6}},
        {own, {2, 3, 5, 6}},
        {0x70000001u, {2, 3, 5, 6}}, // not in the list: every listed host but the server's own
    };
    for (const auto& row : rows) {
        // Three different values, one of them negative, so swapped axes or a lost sign would show
        // in the packet.
        gGameEngine->ServerPropegateTeleport(row.teleporting, 1, -2, 3);
        const auto& packets = Active()->GetOutgoingPackets();
        EXPECT_EQ(Active()->GetOutgoingDestinations(), row.hosts) << std::hex << row.teleporting;
        for (const std::vector<uint8_t>& bytes : packets) {
            const auto sent = TravelPacketRead<StartTeleportPacket>(bytes);
            EXPECT_EQ(sent->playerId, row.teleporting);
            EXPECT_EQ(sent->x, 1.0f);
            EXPECT_EQ(sent->y, -2.0f);
            EXPECT_EQ(sent->z, 3.0f);
        }
        // Without this the second row would find the three destinations of the first in front of
        // its own four.
        Active()->Update(0);
    }
}

// A client asks the server to begin loading around its respawning player.
TEST_F(TravelSendersTest, ARespawnLoadIsAskedOfTheServerForTheLocalPlayer)
{
    ASSERT_NE(gGameEngine, nullptr);
    Character* hero = Spawn(kHero, Vec3(5, 0, 5));
    ASSERT_NE(hero, nullptr);
    gEngine->SetAsNetworkClient();
    gGameEngine->SetAsNetworkClient();
    Active()->SetLocalHostID(3);
    // The call below passes only a location, so the player id expected in the packet has to be
    // that of the main player set here.
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    const WorldVec3 location(region, Vec3(14, 0, 6));
    gGameEngine->CtoS_InitiateServerRespawnLoaderOutbound(location);
    ASSERT_EQ(Active()->GetOutgoingPackets().size(), 1u);
    EXPECT_EQ(Active()->GetOutgoingDestinations()[0], RecordingConnectionManager::kEveryHost) << "to the server";
    const auto sent = TravelPacketRead<StartServerRespawnPacket>(Active()->GetOutgoingPackets()[0]);
    EXPECT_EQ(sent->GetPacketType(), StartServerRespawnPacket::kType);
    EXPECT_EQ(sent->playerId, hero->GetObjectId());
    EXPECT_EQ(sent->location, location);
}

} // namespace
} // namespace GAME
