/*
 * Checks the outgoing side of the game network interface: alone, a call is applied on the spot,
 * and as server or client it turns into one packet. EveryCall() pairs a lambda for each call with
 * the packet type expected of it, and CapturingConnection keeps the packet object and its
 * destination instead of sending. The rules reuse their packets from call to call, so a captured
 * pointer shows what the latest call wrote, and the tests depend on that. Engine and rules must
 * both be switched to a role before the calls are made.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/PacketBytes.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace OutboundInterfaceTestLocal {

// Keeps every packet handed to it as the object it is, with where it goes
// (-1 for the server); sends nothing.
class CapturingConnection : public RecordingConnectionManager
{
public:
    using RecordingConnectionManager::RecordingConnectionManager;
    bool SendPacketToServer(NetPacket& packet) override
    {
        sent.push_back({&packet, -1});
        return true;
    }
    bool SendPacketToHost(NetPacket& packet, int hostId) override
    {
        sent.push_back({&packet, hostId});
        return true;
    }
    // The mark -2 matches neither expected destination, so a packet that goes out this way fails
    // the check of where it went.
    bool SendPacket(NetPacket& packet) override
    {
        sent.push_back({&packet, -2});
        return true;
    }
    // Borrowed pointers: the packets stay with whoever sent them, and their contents are whatever
    // the last call left there, not a snapshot from the time of sending.
    std::vector<std::pair<NetPacket*, int>> sent;
};

// Each of the 47 calls, in the interface's order, with the packet type it sends.
std::vector<std::pair<int, std::function<void(GameEngineNetworkInterface&)>>> EveryCall()
{
    // Static, so the lambda for type 66 can name it without a capture and it still exists when the
    // lambda runs after this function has returned.
    static std::string skill = "s";
    // The item and coordinates are captured by copy below, since the lambdas outlive these locals.
    const ItemReplicaInfo item;
    const WorldCoords coords;
    using I = GameEngineNetworkInterface;
    // Type 32 stands here twice, for CreateItem and for MarketCreateItem, so 47 calls make 46
    // different packets. Type 38 passes host 3, which the role test expects back as its
    // destination.
    return {
        {41, [](I& i) { i.TradeInitiate(1, 2); }},
        {42, [](I& i) { i.TradeCancel(1, 2); }},
        {46, [](I& i) { i.TradeFinalize(1, 2, 3); }},
        {44, [item](I& i) { i.TradeAddItem(1, 2, Vec2(1, 2), item); }},
        {45, [](I& i) { i.TradeRemoveItem(1, 2, 3); }},
        {43, [](I& i) { i.TradeSetGoldAmount(1, 2, 3); }},
        {134, [](I& i) { i.GiveGoldToPlayer(1, -5); }},
        {32, [coords, item](I& i) { i.CreateItem(1, coords, item, nullptr); }},
        {33, [coords](I& i) { i.CreateEntity(coords, "r", 0); }},
        {47, [coords](I& i) { i.CreateFixedItemTeleport(coords, 1, 2, "t", 3); }},
        {49, [coords](I& i) { i.CreateGravestone(coords, 1, 2); }},
        {50, [](I& i) { i.DestroyGravestone(1); }},
        {48, [](I& i) { i.DestroyFixedItemTeleport(1); }},
        {21, [](I& i) { i.StoC_AllPlayersHeartbeat({PlayerNetHeartbeatInfo()}); }},
        {22, [](I& i) { i.CtoS_SinglePlayerHeartbeat(PlayerNetHeartbeatInfo()); }},
        {23, [](I& i) { i.StoC_AllPlayersUpdate({PlayerNetBasicInfo()}); }},
        {24, [](I& i) { i.CtoS_AddNewPlayer(PlayerNetBasicInfo()); }},
        {135, [](I& i) { i.HandleBonusToClient(Bonus(), 1); }},
        {136, [](I& i) { i.HandleBonusToServer(Bonus(), WorldVec3(), 1); }},
        {38, [](I& i) { i.HandleExperienceNotification(0x30000001u, ExperienceNotificationHero, 3); }},
        {17, [](I& i) { i.HandleQuestMessagePacket(1, true, {1}, 2); }},
        {129, [](I& i) { i.AddPlayerToParty(1, 2); }},
        {130, [](I& i) { i.InvitePlayerToParty(1, 2); }},
        {71, [](I& i) { i.GameBalanceUpdate(7); }},
        {60, [](I& i) { i.S2C_MarketUpdate(1, "m", 2, 3, {4}); }},
        {59, [](I& i) { i.S2C_MarketPurchaseConfirmation(1, 2, 3); }},
        {58, [](I& i) { i.S2C_MarketPurchaseDenied(1, 2, 3, MarketItemStatusSold); }},
        {57, [](I& i) { i.S2C_MarketItemStatusUpdate(1, 2, MarketItemStatusAvailable); }},
        {56, [](I& i) { i.C2S_MarketPurchaseRequest(1, 2, 3, 4, 5); }},
        {55, [](I& i) { i.C2S_MarketSellBack(1, 2, 3, 4, 5); }},
        {54, [](I& i) { i.C2S_MarketUpdateRequest(1); }},
        {32, [item](I& i) { i.MarketCreateItem(1, item); }},
        {26, [](I& i) { i.DisplayMessageRemote(1, 2, true, "t"); }},
        {27, [](I& i) { i.DisplayWMessageRemote(1, true, u"t"); }},
        {18, [](I& i) { i.HandleChatMessage(u"a", u"b", 1, {}); }},
        {61, [](I& i) { i.GameWonMsg(1); }},
        {62, [](I& i) { i.UnJoinLeader_Net(1, true); }},
        {63, [](I& i) { i.QuestCommandMove("t", 1, 2, WorldVec3(), true); }},
        {64, [](I& i) { i.QuestCommandWalk(1, 2, WorldVec3(), true); }},
        {65, [](I& i) { i.QuestCommandPlayAnimation("t", 1, 2, true, true); }},
        {66, [](I& i) { i.QuestCommandUseSkill(1, skill, 2, 3, true); }},
        {67, [](I& i) { i.QuestCommandLockFixedItem(1, true); }},
        {68, [](I& i) { i.QuestCommandOpenDynGridEntrance(1, true); }},
        {69, [](I& i) { i.QuestCommandEnableMonsterSkills(1, true); }},
        {70, [](I& i) { i.MonsterUseController(1, 2); }},
        {72, [](I& i) { i.SetPetBonus(1, "r", 2); }},
        {73, [](I& i) { i.RemovePetBonus(1, "r", 2); }},
    };
}

class GameEngineOutboundInterfaceTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        // The fixture keeps these pointers only to look at what was captured and never deletes
        // them; they are handed to the engine below.
        client = new CapturingConnection(RecordingConnectionManager::Role::Client);
        server = new CapturingConnection(RecordingConnectionManager::Role::Server);
        engine->ReplaceConnectionManagers(client, server);
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
    }
    void TearDown() override
    {
        // Cleared before the rules are deleted, so nothing reached from their destructor or from
        // the objects' destruction finds a pointer to dead rules.
        gGameEngine = nullptr;
        rules.reset();
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    CapturingConnection* client = nullptr;
    CapturingConnection* server = nullptr;
    std::unique_ptr<GameEngine> rules;
};

TEST_F(GameEngineOutboundInterfaceTest, AloneEveryCallIsAppliedDuringTheCallAndNothingIsSent)
{
    auto recording = std::make_unique<RecordingInboundInterface>();
    RecordingInboundInterface* applied = recording.get();
    auto original = GameEngineTestPeer::SwapInboundInterface(*rules, std::move(recording));
    // The stub mode is chosen after the swap, and again after the first interface is put back
    // below, so that it is set up with the inbound interface in place at that moment.
    rules->SetAsNetworkStub();
    const auto calls = EveryCall();
    // Guards the table itself: a row dropped by mistake would otherwise only shrink the loop and
    // pass unnoticed.
    ASSERT_EQ(calls.size(), 47u);
    for (const auto& [type, call] : calls) {
        // Counting around each single call catches a call that is lost as well as one applied
        // twice, and the message then names its type.
        const size_t before = applied->calls.size();
        call(*rules->GetNetworkInterface());
        EXPECT_EQ(applied->calls.size(), before + 1) << "type " << type << " applied at once";
    }
    EXPECT_TRUE(client->sent.empty());
    EXPECT_TRUE(server->sent.empty());
    // The recorder comes back from this swap and is dropped with the unused result, so `applied`
    // must not be used past this line.
    GameEngineTestPeer::SwapInboundInterface(*rules, std::move(original));
    rules->SetAsNetworkStub();
}

TEST_F(GameEngineOutboundInterfaceTest, EachRoleSendsEveryCallOnceThroughItsPrebuiltPacket)
{
    // One entry for each networked role: the connection its packets should reach, and a function
    // that switches engine and rules together, since switching only one would leave them in
    // different roles.
    struct Role
    {
        const char* name;
        CapturingConnection* connection;
        std::function<void()> select;
    };
    const Role roles[] = {
        {"server", server, [&] { engine->SetAsNetworkServer(); rules->SetAsNetworkServer(); }},
        {"client", client, [&] { engine->SetAsNetworkClient(); rules->SetAsNetworkClient(); }},
    };
    for (const Role& role : roles) {
        role.select();
        std::vector<NetPacket*> packets;
        for (const auto& [type, call] : EveryCall()) {
            // Emptied before each call, so a size of exactly 1 shows that this call sent one
            // packet and no more.
            role.connection->sent.clear();
            call(*rules->GetNetworkInterface());
            ASSERT_EQ(role.connection->sent.size(), 1u) << role.name << ", type " << type;
            // This copies the pair. A reference into `sent` would dangle after the clear below,
            // yet the packet pointer is still needed for the comparison.
            const auto [packet, destination] = role.connection->sent[0];
            EXPECT_EQ(static_cast<int>(packet->GetPacketType()), type) << role.name;
            // The experience message goes to the player's own host alone.
            EXPECT_EQ(destination, type == 38 ? 3 : -1) << role.name << ", type " << type;
            packets.push_back(packet);
            role.connection->sent.clear();
            // The second call must hand over the same address as the first. A packet built afresh
            // for each call would normally show up here as another pointer.
            call(*rules->GetNetworkInterface());
            EXPECT_EQ(role.connection->sent[0].first, packet) << role.name << ", type " << type << " is prebuilt";
        }
        // 46 packets: the market's item rides in the one that creates items.
        std::sort(packets.begin(), packets.end());
        // std::unique drops only equal neighbours, hence the sort before it. The 47 collected
        // pointers hold the type 32 packet twice, which leaves 46.
        EXPECT_EQ(std::unique(packets.begin(), packets.end()) - packets.begin(), 46) << role.name;
    }
}

TEST_F(GameEngineOutboundInterfaceTest, ItemsListsAndBonusesTravelAsTheRulesSay)
{
    // The client role serves for the whole test, even for calls named after the server, because
    // the sending side does not refuse a call by role, as the test above shows.
    engine->SetAsNetworkClient();
    rules->SetAsNetworkClient();
    GameEngineNetworkInterface& out = *rules->GetNetworkInterface();

    ItemReplicaInfo item;
    item.objectId = 0x10000055u;
    item.seed = 77;
    out.CreateItem(9, WorldCoords(), item, nullptr);
    // This pointer stays useful after later calls, since MarketCreateItem fills the same packet;
    // its effect is read through `created` below.
    auto* created = dynamic_cast<CreateItemPacket*>(client->sent.back().first);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->item.objectId, 0u) << "the server gives a dropped item its id";
    EXPECT_EQ(created->item.seed, 77u);
    EXPECT_EQ(item.objectId, 0x10000055u) << "the caller's item is left alone";

    // Plants a place in the shared packet on purpose. If the packet already held the zero
    // position, the check after the market call would pass even if that call left the coordinates
    // alone.
    WorldVec3 somewhere(nullptr, Vec3(1.0f, 2.0f, 3.0f));
    created->coords = WorldCoords::Translation(somewhere);
    out.MarketCreateItem(9, item);
    EXPECT_EQ(created->item.objectId, 0x10000055u) << "a bought item keeps its id";
    EXPECT_EQ(created->coords.GetOrigin().GetRegionPosition(), Vec3()) << "and has no place";
    EXPECT_EQ(created->characterId, 9u);

    // First a list of two, then a list of one. Appending instead of replacing would leave three
    // heartbeats in the packet.
    out.StoC_AllPlayersHeartbeat({PlayerNetHeartbeatInfo(), PlayerNetHeartbeatInfo()});
    PlayerNetHeartbeatInfo one;
    one.playerId = 4;
    out.StoC_AllPlayersHeartbeat({one});
    auto* beats = dynamic_cast<AllPlayersHeartbeatPacket*>(client->sent.back().first);
    ASSERT_NE(beats, nullptr);
    ASSERT_EQ(beats->heartbeats.size(), 1u) << "each call's list replaces the last";
    EXPECT_EQ(beats->heartbeats[0].playerId, 4u);

    Bonus bonus;
    bonus.goldPoints = 12;
    bonus.experiencePoints = 34;
    // Set so that the empty name on the receiving side proves something: the sender did have an
    // effect name and it was left out on the way.
    bonus.effectName = "Records/Effects/Glow.dbr";
    bonus.recipient = 5;
    out.HandleBonusToClient(bonus, 5);
    auto* share = dynamic_cast<BonusToClientPacket*>(client->sent.back().first);
    ASSERT_NE(share, nullptr);
    // Goes through real bytes into a second packet, because looking at the sent object would show
    // members that are never written.
    const std::vector<uint8_t> bytes = BytesOf(*share);
    BonusToClientPacket received;
    received.CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(received.bonus.goldPoints, 12);
    EXPECT_EQ(received.bonus.experiencePoints, 34);
    EXPECT_EQ(received.bonus.recipient, 5u);
    EXPECT_TRUE(received.bonus.effectName.empty()) << "the effect does not travel";
}

} // namespace OutboundInterfaceTestLocal
} // namespace GAME
