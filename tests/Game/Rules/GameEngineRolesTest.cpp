/*
 * Puts one GameEngine through the offline, client and server roles and checks what each role sends
 * and which player managers it has. The sending tests call BeServer, make their calls and then
 * read the packets back from a recording connection manager, mostly as type numbers. Reading also
 * empties the queue, so each check covers only the calls made since the one before. The later
 * tests feed player entries straight into the client and server managers, then check name lookups,
 * teleport forwarding, departures and the balance level.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

// One packet taken from the recording connection. The bytes are a full copy with the header, so a
// test can still read the fields after the queue has been emptied.
struct Sent
{
    int type;
    int destination;
    std::vector<uint8_t> bytes;
};

} // namespace

// Recording connection managers stand in the engine's place and keep what each role sends.
class GameEngineRolesTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        RecordingConnectionManager::Install(*engine);
        rules = std::make_unique<GameEngine>();
    }
    void TearDown() override
    {
        rules.reset();
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    // The engine's switch gives TakeSent an active connection to read, and the rules' switch
    // selects the interface that sends. A sending test needs both.
    void BeServer()
    {
        engine->SetAsNetworkServer();
        rules->SetAsNetworkServer();
    }

    // Takes the queued packets together with where each was sent; the two lists run in parallel,
    // so index i means the same packet in both. Everything is copied before the send step, because
    // packets and destinations are references into the connection that empties them.
    std::vector<Sent> TakeSent()
    {
        RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine);
        std::vector<Sent> sent;
        if (connection == nullptr)
            return sent; // the offline role sends nothing
        const auto& packets = connection->GetOutgoingPackets();
        const auto& destinations = connection->GetOutgoingDestinations();
        for (size_t i = 0; i < packets.size(); ++i) {
            NetPacketHeader header;
            header.Deserialize(packets[i].data());
            sent.push_back({static_cast<int>(header.type), destinations[i], packets[i]});
        }
        connection->Update(0); // the send step empties the queue
        return sent;
    }

    // Empties the queue just as TakeSent does, so a test that also needs destinations or bytes has
    // to call TakeSent instead.
    std::vector<int> TakeTypes()
    {
        std::vector<int> types;
        for (const Sent& sent : TakeSent())
            types.push_back(sent.type);
        return types;
    }

    std::unique_ptr<GameEngine> rules;
};

TEST_F(GameEngineRolesTest, TheRoleTableSelectsInterfaceAndServices)
{
    // A new engine plays alone: the inbound interface applies every call here.
    EXPECT_TRUE(rules->IsServerOrSingle());
    EXPECT_EQ(rules->GetNetworkInterface(), rules->GetInboundNetworkInterface());
    EXPECT_NE(rules->GetPlayerManagerServer(), nullptr);
    ASSERT_NE(rules->GetPlayerManagerClient(), nullptr);

    // The pointer is kept to show that a role change leaves the client services object in place,
    // while the server's player manager is gone as a client and back again as a server.
    GameEngineClientServicesModule* clientServices = rules->GetClientServices();
    rules->SetAsNetworkClient();
    EXPECT_FALSE(rules->IsServerOrSingle());
    EXPECT_EQ(rules->GetPlayerManagerServer(), nullptr);
    EXPECT_NE(rules->GetNetworkInterface(), rules->GetInboundNetworkInterface());
    EXPECT_EQ(rules->GetClientServices(), clientServices);

    rules->SetAsNetworkServer();
    EXPECT_TRUE(rules->IsServerOrSingle());
    EXPECT_NE(rules->GetPlayerManagerServer(), nullptr);
    EXPECT_NE(rules->GetNetworkInterface(), rules->GetInboundNetworkInterface());

    // Returning to the offline role must bring back the inbound interface, so that calls are
    // applied here again instead of being sent.
    rules->SetAsNetworkStub();
    EXPECT_EQ(rules->GetNetworkInterface(), rules->GetInboundNetworkInterface());
}

TEST_F(GameEngineRolesTest, ServerCallsLeaveAsPacketsAndAloneNothingIsSent)
{
    rules->GameWonMsg(5);
    EXPECT_TRUE(TakeTypes().empty()) << "a single player applies, never sends";

    // Repeats the call that sent nothing when alone, now as a server. The queue is not read
    // between the calls below, so the expected list also fixes their order: 22 calls give 23
    // packets, since the invitation sends two.
    BeServer();
    rules->GameWonMsg(5);
    rules->CreateGravestone(WorldCoords(), 1, 2);
    rules->DestroyGravestone(2);
    rules->CreateFixedItemTeleport(WorldCoords(), 1, 3, "tag", 0);
    rules->DestroyFixedItemTeleport(3);
    rules->HandleBonusToServerOutbound(Bonus(), WorldVec3(), 4);
    rules->AddPlayerToParty(1, 2);
    rules->InvitePlayerToParty(1, 2);
    rules->DisplayMessageRemote(1, 0, true, "tag");
    rules->DisplayWMessageRemote(1, false, u"text");
    rules->SendChatMessage(u"me", u"hello", 1, {2, 3});
    rules->UnJoinLeader_Net(1, true);
    rules->QuestCommandMove("tag", 1, 2, WorldVec3(), true);
    rules->QuestCommandWalk(1, 2, WorldVec3(), false);
    rules->QuestCommandPlayAnimation("tag", 1, 3, true, false);
    std::string skill = "skill";
    rules->QuestCommandUseSkill(1, skill, 2, 3, true);
    rules->QuestCommandLockFixedItem(1, true);
    rules->QuestCommandOpenDynGridEntrance(1, true);
    rules->QuestCommandEnableMonsterSkills(1, false);
    rules->MonsterUseController(1, 2);
    rules->SendQuestPacket({1, 2}, 3, true);
    ItemReplicaInfo item;
    // A non-zero id is set so that the reset can be seen: CreateItem changes the caller's own
    // structure from 99 to 0.
    item.objectId = 99;
    rules->CreateItem(WorldCoords(), item);
    EXPECT_EQ(item.objectId, 0u) << "a created item gets a new id";
    // An invitation first tells the inviter (26), then goes out (130).
    EXPECT_EQ(TakeTypes(), (std::vector<int>{61, 49, 50, 47, 48, 136, 129, 26, 130, 26, 27, 18, 62, 63, 64, 65, 66,
                                             67, 68, 69, 70, 17, 32}));
}

TEST_F(GameEngineRolesTest, AnItemIsCopiedFromItsOwnReplicaUnderANewId)
{
    BeServer();
    rules->CreateItemCopy(WorldCoords(), 12345);
    EXPECT_TRUE(TakeTypes().empty()) << "no such item";

    auto* item = static_cast<Item*>(ObjectManager::Get()->CreateObjectFromClassName("Item"));
    ASSERT_NE(item, nullptr);
    ItemReplicaInfo info;
    info.seed = 4321;
    item->SetItemReplicaInfo(info);
    // The copy leaves as type 32, the same packet as a newly created item. The original has to
    // keep its id, so the id may be cleared only in the replica data taken from it, not in the
    // item itself.
    rules->CreateItemCopy(WorldCoords(), item->GetObjectId());
    EXPECT_EQ(TakeTypes(), std::vector<int>{32});
    ItemReplicaInfo kept;
    item->GetItemReplicaInfo(kept);
    EXPECT_EQ(kept.objectId, item->GetObjectId()) << "the original keeps its id";
}

TEST_F(GameEngineRolesTest, TheOutboundInterfaceSendsEachCallAsItsPacket)
{
    BeServer();
    GameEngineNetworkInterface& out = *rules->GetNetworkInterface();
    const ItemReplicaInfo item;
    const WorldCoords coords;
    std::string skill = "s";
    // Pairs each interface call with the packet type it must produce. The calls go straight to the
    // interface, without what the rules add around them: InvitePlayerToParty gives only 130 here,
    // while the same call on the rules sends a 26 first.
    const std::vector<std::pair<int, std::function<void()>>> calls = {
        {41, [&] { out.TradeInitiate(1, 2); }},
        {42, [&] { out.TradeCancel(1, 2); }},
        {46, [&] { out.TradeFinalize(1, 2, 3); }},
        {44, [&] { out.TradeAddItem(1, 2, Vec2(1, 2), item); }},
        {45, [&] { out.TradeRemoveItem(1, 2, 3); }},
        {43, [&] { out.TradeSetGoldAmount(1, 2, 3); }},
        {134, [&] { out.GiveGoldToPlayer(1, -5); }},
        {32, [&] { out.CreateItem(1, coords, item, nullptr); }},
        {33, [&] { out.CreateEntity(coords, "r", 0); }},
        {47, [&] { out.CreateFixedItemTeleport(coords, 1, 2, "t", 3); }},
        {49, [&] { out.CreateGravestone(coords, 1, 2); }},
        {50, [&] { out.DestroyGravestone(1); }},
        {48, [&] { out.DestroyFixedItemTeleport(1); }},
        {21, [&] { out.StoC_AllPlayersHeartbeat({PlayerNetHeartbeatInfo()}); }},
        {22, [&] { out.CtoS_SinglePlayerHeartbeat(PlayerNetHeartbeatInfo()); }},
        {23, [&] { out.StoC_AllPlayersUpdate({PlayerNetBasicInfo()}); }},
        {24, [&] { out.CtoS_AddNewPlayer(PlayerNetBasicInfo()); }},
        {135, [&] { out.HandleBonusToClient(Bonus(), 1); }},
        {136, [&] { out.HandleBonusToServer(Bonus(), WorldVec3(), 1); }},
        {38, [&] { out.HandleExperienceNotification(1, ExperienceNotificationHero, 3); }},
        {17, [&] { out.HandleQuestMessagePacket(1, true, {1}, 2); }},
        {129, [&] { out.AddPlayerToParty(1, 2); }},
        {130, [&] { out.InvitePlayerToParty(1, 2); }},
        {71, [&] { out.GameBalanceUpdate(7); }},
        {60, [&] { out.S2C_MarketUpdate(1, "m", 2, 3, {4}); }},
        {59, [&] { out.S2C_MarketPurchaseConfirmation(1, 2, 3); }},
        {58, [&] { out.S2C_MarketPurchaseDenied(1, 2, 3, MarketItemStatusAvailable); }},
        {57, [&] { out.S2C_MarketItemStatusUpdate(1, 2, MarketItemStatusAvailable); }},
        {56, [&] { out.C2S_MarketPurchaseRequest(1, 2, 3, 4, 5); }},
        {55, [&] { out.C2S_MarketSellBack(1, 2, 3, 4, 5); }},
        {54, [&] { out.C2S_MarketUpdateRequest(1); }},
        {32, [&] { out.MarketCreateItem(1, item); }},
        {26, [&] { out.DisplayMessageRemote(1, 2, true, "t"); }},
        {27, [&] { out.DisplayWMessageRemote(1, true, u"t"); }},
        {18, [&] { out.HandleChatMessage(u"a", u"b", 1, {}); }},
        {61, [&] { out.GameWonMsg(1); }},
        {62, [&] { out.UnJoinLeader_Net(1, true); }},
        {63, [&] { out.QuestCommandMove("t", 1, 2, WorldVec3(), true); }},
        {64, [&] { out.QuestCommandWalk(1, 2, WorldVec3(), true); }},
        {65, [&] { out.QuestCommandPlayAnimation("t", 1, 2, true, true); }},
        {66, [&] { out.QuestCommandUseSkill(1, skill, 2, 3, true); }},
        {67, [&] { out.QuestCommandLockFixedItem(1, true); }},
        {68, [&] { out.QuestCommandOpenDynGridEntrance(1, true); }},
        {69, [&] { out.QuestCommandEnableMonsterSkills(1, true); }},
        {70, [&] { out.MonsterUseController(1, 2); }},
        {72, [&] { out.SetPetBonus(1, "r", 2); }},
        {73, [&] { out.RemovePetBonus(1, "r", 2); }},
    };
    // Guards the table itself, so an entry that is dropped by accident fails the test instead of
    // quietly narrowing it.
    ASSERT_EQ(calls.size(), 47u);
    // The queue is emptied after each call, so a call that sends nothing, or more than one packet,
    // fails at its own entry and cannot shift the results of the next.
    for (const auto& [type, call] : calls) {
        call();
        EXPECT_EQ(TakeTypes(), std::vector<int>{type});
    }
}

TEST_F(GameEngineRolesTest, DirectSendsCarryTheirFields)
{
    BeServer();
    rules->SendPartyRequestResponse(1, 2, true);
    rules->CtoS_StartTeleportOutbound(7, 10, -20, 30);
    rules->CtoS_HandleNRLoaderStateChangeOutbound(3, 2);
    rules->CtoS_InitiateServerRespawnLoaderOutbound(WorldVec3());
    rules->SendInspectRequest(4);
    rules->HandleInspectRequest(5);
    // The whole packets are kept, not just their types, because the fields of the second one are
    // read back below.
    const std::vector<Sent> sent = TakeSent();
    std::vector<int> types;
    for (const Sent& packet : sent)
        types.push_back(packet.type);
    EXPECT_EQ(types, (std::vector<int>{29, 51, 52, 53, 40, 39}));

    // The teleport target's ints travel as floats.
    NetPacketHeader header;
    NetPacketInBuffer in(&header, sent[1].bytes.data(), static_cast<int>(sent[1].bytes.size()));
    unsigned player = 0;
    float x = 0, y = 0, z = 0;
    // The fields have to be removed in the order they were written: the player id first, then x, y
    // and z. IsValid is checked after the last read, so it covers all four.
    in.Remove(&player);
    in.Remove(&x);
    in.Remove(&y);
    in.Remove(&z);
    EXPECT_TRUE(in.IsValid());
    EXPECT_EQ(player, 7u);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, -20.0f);
    EXPECT_EQ(z, 30.0f);

    // To every client.
    rules->StoC_StartTeleportOutbound(7, 1, 2, 3);
    // The calls towards the clients use the same types, 51 and 52, as their counterparts towards
    // the server above.
    rules->StoC_HandleNRLoaderStateChangeOutbound(3, 1);
    EXPECT_EQ(TakeTypes(), (std::vector<int>{51, 52}));
}

TEST_F(GameEngineRolesTest, PlayerLookupsGoThroughThePlayerList)
{
    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(rules->GetMainPlayer(), nullptr) << "the id is 0 although a player exists";
    // A name comes from the player list, not from the object, so a player without a list entry
    // gets the fallback name, just like the unknown id 12345 below.
    EXPECT_EQ(rules->GetPlayerName(player->GetObjectId()), u"ErrorName");

    player->SetCharLevel(4);
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = player->GetObjectId();
    info.heartbeat.level = 4;
    info.name = u"Ava";
    rules->GetPlayerManagerClient()->HandlePlayerUpdate({info});
    EXPECT_EQ(rules->GetPlayerName(player->GetObjectId()), u"Ava");
    EXPECT_EQ(rules->GetPlayerName(12345), u"ErrorName");
    // The top four bits of a player id give the number of its host, so shifting right by 28 turns
    // the id into the argument needed here. For example, 0x30000007 gives host 3.
    EXPECT_EQ(rules->GetHostPlayer(static_cast<int>(player->GetObjectId() >> 28)), player);

    rules->SetGameDifficulty(GameDifficultyEpic);
    PlayerInfo summary;
    rules->GetPlayerInfo(summary);
    // With a single player the average is simply that player's level, 4, which was set both on the
    // object and in the list entry. The difficulty is reported as a number, 1 for Epic.
    EXPECT_EQ(summary.averagePlayerLevel, 4u);
    EXPECT_EQ(summary.numberOfPlayers, 1u);
    EXPECT_EQ(summary.difficulty, 1u);
    // The implanted values take over from the real ones: 2 replaces the Epic difficulty, and 30
    // becomes both the lowest and the highest level. The number of players still comes out as 1.
    rules->ImplantStatisticRunGameInfo(2, 30);
    rules->GetPlayerInfo(summary);
    EXPECT_EQ(summary.minPlayerLevel, 30u);
    EXPECT_EQ(summary.maxPlayerLevel, 30u);
    EXPECT_EQ(summary.numberOfPlayers, 1u);
    EXPECT_EQ(summary.difficulty, 2u);
}

TEST_F(GameEngineRolesTest, TeleportsPropagateToTheOtherPlayersHosts)
{
    BeServer();
    const uint32_t serverPlayer = 0x00000005u;
    PlayerNetBasicInfo own;
    own.heartbeat.playerId = serverPlayer;
    rules->GetPlayerManagerClient()->HandlePlayerUpdate({own});
    rules->GetPlayerManagerClient()->SetMainPlayer(serverPlayer);
    // The one listed player is both the main player and the one teleporting, so there is nobody
    // left to tell.
    rules->ServerPropegateTeleport(serverPlayer, 1, 2, 3);
    EXPECT_TRUE(TakeSent().empty()) << "only the server's own player";

    PlayerNetBasicInfo second, third;
    // The ids put the second player on host 3 and the third on host 5, while the server's own
    // player, 0x00000005, is on host 0.
    second.heartbeat.playerId = 0x30000007u;
    third.heartbeat.playerId = 0x50000009u;
    rules->GetPlayerManagerClient()->HandlePlayerUpdate({own, second, third});
    rules->ServerPropegateTeleport(third.heartbeat.playerId, 1, 2, 3);
    const std::vector<Sent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u) << "neither the main player nor the one teleporting";
    EXPECT_EQ(sent[0].type, 51);
    // The third player teleports and the first is the server's own, which leaves the second. The
    // packet is addressed by host number, 0x30000007 >> 28 = 3, and not by player id.
    EXPECT_EQ(sent[0].destination, 3);
}

TEST_F(GameEngineRolesTest, ALeavingHostLeavesBothPlayerLists)
{
    PlayerNetBasicInfo a, b;
    // The two players sit on hosts 2 and 3, so a removal by host number can tell them apart.
    a.heartbeat.playerId = 0x20000001u;
    b.heartbeat.playerId = 0x30000001u;
    rules->GetPlayerManagerServer()->HandleNewPlayer(a);
    rules->GetPlayerManagerServer()->HandleNewPlayer(b);
    rules->GetPlayerManagerServer()->HandleNewPlayer(b);
    EXPECT_EQ(rules->GetPlayerManagerServer()->GetNumPlayers(), 2u) << "duplicates ignored";
    rules->GetPlayerManagerClient()->HandlePlayerUpdate({a, b});
    // Takes a host number, not a player id: 2 matches 0x20000001 and leaves 0x30000001 alone. The
    // player has to go from the server's list and the client's list alike.
    rules->RemovePlayerFromGame(2);
    EXPECT_EQ(rules->GetPlayerManagerServer()->GetNumPlayers(), 1u);
    EXPECT_FALSE(rules->GetPlayerManagerClient()->IsPlayerInGame(a.heartbeat.playerId));
    EXPECT_TRUE(rules->GetPlayerManagerClient()->IsPlayerInGame(b.heartbeat.playerId));
}

TEST_F(GameEngineRolesTest, TheServerServicesAnnounceTheBalanceLevelWhenItChanges)
{
    BeServer();
    rules->Update(16);
    EXPECT_TRUE(TakeTypes().empty()) << "0 players on Normal: level 0, as at the start";
    PlayerNetBasicInfo a;
    a.heartbeat.playerId = 1;
    // The join and the new difficulty are both in place before the next update, so one update has
    // to send the player list (23) and then the changed level (71). A further update with nothing
    // changed stays silent.
    rules->GetPlayerManagerServer()->HandleNewPlayer(a);
    rules->SetGameDifficulty(GameDifficultyEpic);
    rules->Update(16);
    EXPECT_EQ(TakeTypes(), (std::vector<int>{23, 71})) << "the join's full update, then the level";
    rules->Update(16);
    EXPECT_TRUE(TakeTypes().empty());

    // Alone, the inbound interface applies it at once to the game engine.
    gGameEngine = rules.get();
    rules->SetAsNetworkStub();
    rules->GetPlayerManagerServer()->HandleNewPlayer(PlayerNetBasicInfo());
    rules->Update(16);
    // The level is read back from the rules, so it shows that the inbound interface reached them
    // through the global set above.
    EXPECT_EQ(rules->GetBalanceDifficulty(), 8u);
    // TearDown destroys the rules but does not touch the global, so it is cleared here. The check
    // before it is an EXPECT, which lets the test carry on to this line even when it fails.
    gGameEngine = nullptr;
}

} // namespace GAME
