/*
 * Drives the server, client and single-player network controllers by direct calls against a
 * hosting engine whose connection manager records outgoing packets. Tests set up state through the
 * entity list, the object manager and the rules, call a controller, then read the same places back
 * along with the recorded packets. The global gGameEngine points at the fixture's own rules
 * between SetUp and TearDown, so player data written through either is shared with the
 * controllers. The departure test runs in the hosting role from SetUp, while the chat test
 * switches the engine to the client role first.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "Main/App/NetworkControllerStub.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingConnectionManager.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// Object ids carry their creating host in the top four bits.
constexpr uint32_t Id(uint32_t host, uint32_t serial)
{
    // The shift binds tighter than the or, so Id(3, 1) gives 0x30000001. A serial must stay below
    // 1 << 28, or its high bits would mix into the host.
    return host << 28 | serial;
}

PlayerNetBasicInfo ControllerTestPlayerOf(uint32_t id)
{
    // The name ends in the host digit taken from the id: Id(3, 4) >> 28 is 3, which gives
    // "player3". This reads as a digit for hosts 0 to 9.
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.name = u"player" + std::u16string(1, static_cast<char16_t>(u'0' + (id >> 28)));
    return info;
}

// A hosting engine with one loaded region and the game rules, where clients have joined.
class NetworkControllerTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it is in, so the wrapper is what stops this
        // SetUp when the base one fails.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        RecordingConnectionManager::Install(*engine);
        engine->SetAsNetworkServer();
        region = AddLoadedRegion(*engine->GetWorld(), "test.lvl", IntVec3(), ABBox(Vec3(), Vec3(50, 50, 50)));
        list = engine->GetNetworkEntityList();
        ASSERT_NE(list, nullptr);
        gGameEngine = &rules;
    }

    void TearDown() override
    {
        // The global is cleared first because the rules it points at are a member and die with the
        // fixture.
        gGameEngine = nullptr;
        // The objects are copied into a separate list, so destroying them does not disturb the
        // sequence being walked. The base teardown comes last, after the objects are gone.
        std::vector<Object*> remaining;
        ObjectManager::Get()->GetObjectList(remaining);
        for (Object* object : remaining)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        InitializedEngineFixture::TearDown();
    }

    // An entity with that id, known to `host`; placed in the world unless `placed` is false.
    Entity* Known(int host, uint32_t id, bool ownedByClient, bool placed = true)
    {
        auto* entity = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("Entity", id));
        entity->SetOwnedByClient(ownedByClient);
        if (placed) {
            EXPECT_TRUE(engine->GetWorld()->AddEntity(entity, WorldCoords(region, Coords::FromOrigin(Vec3(1, 0, 1))), true));
        }
        // This runs again for each further entity of the same host, and the departure test relies
        // on the earlier entries staying in the list.
        list->CreateNewClient(host);
        list->AddEntity(host, entity, -1);
        return entity;
    }

    static bool Destroyed(Entity* entity) { return ObjectManager::Get()->IsObjectOnDeletedList(entity); }

    Region* region = nullptr;
    NetworkEntityList* list = nullptr;
    GameEngine rules;
};

// A leaving client takes along the entities it created and owned, and only those.
TEST_F(NetworkControllerTest, ADepartedHostTakesItsOwnEntitiesAndPlayers)
{
    // Each entity below varies a condition for removal: the owned flag, the creating host in the
    // id, presence in the world, or the host that knows it. Only the first meets them all for host
    // 3.
    Entity* ownedByHost = Known(3, Id(3, 1), true);
    Entity* notOwned = Known(3, Id(3, 2), false);
    Entity* monster = Known(3, Id(0, 7), false);
    Entity* otherClients = Known(3, Id(5, 1), true);
    Entity* outOfWorld = Known(3, Id(3, 3), true, false);
    Entity* knownElsewhere = Known(5, Id(5, 2), true);
    rules.GetPlayerManagerClient()->HandlePlayerUpdate({ControllerTestPlayerOf(Id(0, 9)), ControllerTestPlayerOf(Id(3, 4)), ControllerTestPlayerOf(Id(5, 8))});
    ASSERT_EQ(engine->GetGameInfo().GetNumOfPlayers(), 3u);

    NetworkControllerServer server;
    server.RemoveHost(3);

    EXPECT_TRUE(Destroyed(ownedByHost));
    // The pointer is still usable here: a destroyed entity sits on the deleted list, already out
    // of the world.
    EXPECT_FALSE(ownedByHost->IsInWorld());
    for (Entity* survivor : {notOwned, monster, otherClients, knownElsewhere}) {
        EXPECT_FALSE(Destroyed(survivor)) << std::hex << survivor->GetObjectId();
        EXPECT_TRUE(survivor->IsInWorld()) << std::hex << survivor->GetObjectId();
    }
    // Created and owned by host 3, yet kept, because it was never placed in the world.
    EXPECT_FALSE(Destroyed(outOfWorld));
    EXPECT_EQ(list->GetClient(3), nullptr);
    EXPECT_NE(list->GetClient(5), nullptr);
    // The vectors are compared in order, so the remaining players must also keep their sequence
    // once Id(3, 4) is gone.
    EXPECT_EQ(rules.GetPlayerManagerClient()->GetAllPlayersInGame(), (std::vector<uint32_t>{Id(0, 9), Id(5, 8)}));
    EXPECT_EQ(engine->GetGameInfo().GetNumOfPlayers(), 2u);

    // A host the list does not know changes nothing.
    server.RemoveHost(9);
    EXPECT_EQ(rules.GetPlayerManagerClient()->GetAllPlayersInGame().size(), 2u);
    EXPECT_NE(list->GetClient(5), nullptr);
}

// Single-player play: whatever arrives or leaves, nothing changes and nothing is sent.
TEST_F(NetworkControllerTest, TheSinglePlayerControllerIsInert)
{
    // The same kind of entity that the server controller destroys when host 3 leaves, so its
    // survival shows that the stub's RemoveHost did nothing.
    Entity* ownedByHost = Known(3, Id(3, 1), true);
    NetworkControllerStub stub;
    ChatPacket chat;
    chat.message = u"hello";
    stub.ProcessPacket(&chat);
    stub.RemoveHost(3);
    stub.SendChat(u"hello");
    stub.SendJoinInfo(15);
    stub.Update();

    EXPECT_FALSE(Destroyed(ownedByHost));
    EXPECT_NE(list->GetClient(3), nullptr);
    EXPECT_TRUE(RecordingConnectionManager::SentBy(*engine).empty());
    EXPECT_FALSE(stub.IsJoinComplete());
    stub.SendClientReady();
    EXPECT_TRUE(RecordingConnectionManager::SentBy(*engine).empty());
    EXPECT_EQ(stub.GetFrustumUpdateCount(), 0u);

    // A fresh client has neither joined nor reported its view.
    NetworkControllerClient client;
    EXPECT_FALSE(client.IsJoinComplete());
    EXPECT_EQ(client.GetFrustumUpdateCount(), 0u);
}

// Chat goes to the server with the session player's name; the text is cut to 255 units and
// the name to 39, never inside a surrogate pair.
TEST_F(NetworkControllerTest, ChatIsCutAndSentWithThePlayersName)
{
    engine->SetAsNetworkClient();
    RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine);
    NetworkControllerClient client;
    // The rules have no player yet, so SendChat has no name to send and must drop the message.
    client.SendChat(u"nobody plays");
    EXPECT_TRUE(connection->GetOutgoingPackets().empty()) << "no session player, no chat";

    auto* player = DynamicCast<Player>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    rules.SetPlayer(player);

    // One character outside the basic plane, stored as two UTF-16 units, so it adds 2 to a length.
    const std::u16string pair = u"\U0001F525";
    struct Case
    {
        std::u16string name;
        std::u16string text;
        size_t nameSent;
        size_t textSent;
    };
    // The rows are exactly at the limits, one unit over, a pair across the cut, and empty. In the
    // third, 38 + 2 is 40 units, and a cut at 39 would keep half the pair, so 38 remain; likewise
    // 254 + 2 is cut to 254. Empty name and text still produce a packet.
    const Case cases[] = {
        {std::u16string(39, u'n'), std::u16string(255, u't'), 39, 255},
        {std::u16string(40, u'n'), std::u16string(256, u't'), 39, 255},
        {std::u16string(38, u'n') + pair, std::u16string(254, u't') + pair, 38, 254},
        {u"", u"", 0, 0},
    };
    for (const Case& c : cases) {
        player->SetPlayerName(c.name);
        // Packets pile up across the cases, so the count is taken before each send to show that
        // exactly one was added.
        const size_t before = connection->GetOutgoingPackets().size();
        client.SendChat(c.text);
        ASSERT_EQ(connection->GetOutgoingPackets().size(), before + 1);
        const std::vector<uint8_t>& bytes = connection->GetOutgoingPackets().back();
        ChatPacket chat;
        // The recorded bytes are parsed back into a packet, so the checks cover what was
        // serialized and not just what SendChat was given.
        chat.CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(chat.GetHeader().type, ChatPacket::kType);
        EXPECT_EQ(chat.playerName, c.name.substr(0, c.nameSent)) << c.name.size();
        EXPECT_EQ(chat.message, c.text.substr(0, c.textSent)) << c.text.size();
        EXPECT_EQ(chat.kind, 0);
        EXPECT_TRUE(chat.recipients.empty());
    }
    // The rules drop the player before TearDown destroys it with the other objects.
    rules.SetPlayer(nullptr);
}

} // namespace
} // namespace GAME
