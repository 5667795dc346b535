/*
 * Feeds packets to the client's network controller as if they came from a given host, and checks
 * what it does with them. Many end as calls on the game rules, which the fixture records as text
 * and TakeCalls hands over; others show in the rules' own state, the user interface, the world or
 * the clock. What the controller sends is read with Sent as pairs of packet type and target, where
 * -1 is the server, and Forget clears that list between steps. Position reports and
 * acknowledgements wait for Update, and time is moved on with Advance.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Main/App/NetworkControllerClient.h"
#include "NetworkSessionFixture.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

constexpr int kLocalHost = 2;
// The local player's id is built from this machine's host number and the other player's from host
// 3, so messages can be addressed to either.
const uint32_t kMe = HostId(kLocalHost, 5);
const uint32_t kOther = HostId(3, 6);

class NetworkControllerClientTest : public NetworkSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkSessionFixture::SetUp());
        BecomeClient(client, kLocalHost);
        me = MakePlayer(kMe, Vec3(1, 0, 1));
        ASSERT_NE(me, nullptr);
        // The rules must know the local player before a packet arrives, since several messages are
        // applied or dropped by comparing their addressee with this id.
        rules.SetPlayer(me);
        ASSERT_EQ(rules.GetPlayerId(), kMe);
    }

    NetworkControllerClient client;
    Player* me = nullptr;
};

TEST_F(NetworkControllerClientTest, TheJoinCompletesWithBothHalvesInEitherOrder)
{
    // A spawn-complete counts only after SendJoinInfo. The first one comes too early and is
    // cleared when the join information goes out, so the same packet has to be delivered again
    // before the join is complete.
    ServerSpawnCompletePacket complete;
    EXPECT_FALSE(client.IsJoinComplete());
    Deliver(complete, 0);
    EXPECT_FALSE(client.IsJoinComplete()) << "the join information is not out yet";
    client.SendJoinInfo(15);
    EXPECT_FALSE(client.IsJoinComplete()) << "sending it clears an earlier spawn-complete";
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{24, -1}, {30, -1}})) << "the record before the spawn";
    auto info = SentPacket<SinglePlayerBasicInfoPacket>(0);
    EXPECT_EQ(info->player.heartbeat.playerId, kMe);
    Deliver(complete, 0);
    EXPECT_TRUE(client.IsJoinComplete());

    // After a reset the same controller must be able to go through a whole second join.
    client.ResetJoinState();
    EXPECT_FALSE(client.IsJoinComplete());
    client.SendJoinInfo(15);
    Deliver(complete, 0);
    EXPECT_TRUE(client.IsJoinComplete());
}

TEST_F(NetworkControllerClientTest, PositionReportsFlowEveryHalfSecondWhileReadyAndConnected)
{
    engine->GetNetworkConnectionManager()->SetConnectedToServer(true);
    client.Update();
    // 1000 ms is twice the reporting period and the connection is up, so only the missing ready
    // state can hold the report back.
    Advance(1000);
    client.Update();
    EXPECT_TRUE(Sent().empty()) << "not ready yet";

    client.SendClientReady();
    // Becoming ready sends packet 6 and at once a first position report, packet 20, without
    // waiting for the timer.
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{6, -1}, {20, -1}}));
    auto report = SentPacket<FrustumUpdatePacket>(1);
    EXPECT_EQ(report->originatorHostId, kLocalHost);
    EXPECT_EQ(report->position.GetRegionPosition().x, 1.0f);
    EXPECT_EQ(client.GetFrustumUpdateCount(), 1u);
    Forget();

    struct Step
    {
        const char* what;
        int advance;
        std::function<void()> arrange;
        bool reports;
    };
    // The steps run in order on one controller and build on each other: 499 ms gives nothing and 1
    // ms more makes the 500. In the last two, 600 ms pass without a connection; the report stays
    // due, so it goes out with no further wait once the connection is back.
    const Step steps[] = {
        {"499 ms", 499, [] {}, false},
        {"500 ms", 1, [] {}, true},
        {"500 ms again", 500, [] {}, true},
        {"teleporting", 500, [&] { me->SetTeleporting(true); }, false},
        {"done teleporting", 500, [&] { me->SetTeleporting(false); }, true},
        {"not connected", 600, [&] { engine->GetNetworkConnectionManager()->SetConnectedToServer(false); }, false},
        {"connected again", 0, [&] { engine->GetNetworkConnectionManager()->SetConnectedToServer(true); }, true},
    };
    // Starts at 1 for the report that SendClientReady has already sent.
    unsigned reports = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.arrange();
        Advance(step.advance);
        client.Update();
        EXPECT_EQ(Sent().size(), step.reports ? 1u : 0u);
        reports += step.reports ? 1 : 0;
        EXPECT_EQ(client.GetFrustumUpdateCount(), reports);
        // Sent is compared per step, so each step must leave the list empty for the next.
        Forget();
    }
    // Not ready again: the timer waits.
    client.ResetJoinState();
    Advance(2000);
    client.Update();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(NetworkControllerClientTest, AcknowledgementsGoOutOnceAFrame)
{
    client.Update();
    EXPECT_TRUE(Sent().empty()) << "nothing made or failed";

    Entity* wolf = MakeEntity(HostId(0, 7), Vec3(3, 0, 3));
    Entity* bear = MakeEntity(HostId(0, 8), Vec3(4, 0, 3));
    client.OnEntityAdded(wolf, true);
    client.OnEntityAdded(bear, true);
    // The flag sorts an entity into one of two lists: true acknowledges it, false reports it as
    // failed, as OnReplicationFailed does for an id without an entity. The wolf is added once each
    // way and so stands in both: 7 and 8 in packet 35, 7 and 9 in packet 36.
    client.OnEntityAdded(wolf, false);
    client.OnReplicationFailed(HostId(0, 9));
    client.Update();
    ASSERT_EQ(Sent(), (std::vector<std::pair<int, int>>{{35, -1}, {36, -1}}));
    EXPECT_EQ(SentPacket<AckEntityPacket>(0)->entityIds, (std::vector<uint32_t>{HostId(0, 7), HostId(0, 8)}));
    EXPECT_EQ(SentPacket<NackEntityPacket>(1)->entityIds, (std::vector<uint32_t>{HostId(0, 7), HostId(0, 9)}));
    Forget();
    // Sending must empty both lists, or the same ids would go out again every frame.
    client.Update();
    EXPECT_TRUE(Sent().empty());
}

// Each received message and what the client makes of it.
TEST_F(NetworkControllerClientTest, EveryRowAppliesWhatItCarries)
{
    // A row holds a function that makes its packet, since the packets are of different types, and
    // the exact calls expected. An empty list means that the message is dropped.
    struct Row
    {
        const char* what;
        std::function<NetPacket*()> make;
        std::vector<std::string> calls;
    };
    // Each expected text is the call's name and its arguments, with texts and lists often shown by
    // size: "HandleChatMessage 2 3 2" is a text of two characters, kind 3 and two recipients.
    // Remote messages for another player are dropped here, but the market answers go on to the
    // rules though their buyer, 3, is not the local player. Items and entities are made only from
    // a record of a fitting class, so an item of a monster's record gives no call.
    const std::vector<Row> rows = {
        {"quest message", [] { auto* p = new QuestMessagePacket(); p->senderId = 4; p->receiverId = kOther; p->data = {1, 2}; p->conditionSet = true; return p; },
         {"HandleQuestMessagePacket 4 1 2 0"}},
        {"chat", [] { auto* p = new ChatPacket(); p->message = u"hi"; p->kind = 3; p->recipients = {kMe, kOther}; return p; },
         {"HandleChatMessage 2 3 2"}},
        {"message to me", [] { auto* p = new RemoteMessagePacket(); p->receiverId = kMe; p->optionalInsert = 7; p->textTag = "tagHi"; return p; },
         {"DisplayMessageRemote " + std::to_string(kMe) + " 7 0 tagHi"}},
        {"message to another", [] { auto* p = new RemoteMessagePacket(); p->receiverId = kOther; return p; }, {}},
        {"wide message to me", [] { auto* p = new RemoteWMessagePacket(); p->receiverId = kMe; p->asBubble = true; p->text = u"abc"; return p; },
         {"DisplayWMessageRemote " + std::to_string(kMe) + " 1 3"}},
        {"wide message to another", [] { auto* p = new RemoteWMessagePacket(); p->receiverId = kOther; return p; }, {}},
        {"item", [] { auto* p = new CreateItemPacket(); p->characterId = kMe; p->item.objectId = 44; p->item.baseName = kItemRecord; return p; },
         {"CreateItem " + std::to_string(kMe) + " 44 " + kItemRecord + " no-name"}},
        {"item of a monster's record", [] { auto* p = new CreateItemPacket(); p->item.objectId = 44; p->item.baseName = kMonsterRecord; return p; }, {}},
        {"entity", [] { auto* p = new CreateEntityPacket(); p->recordName = kMonsterRecord; p->objectId = 45; return p; },
         {std::string("CreateEntity ") + kMonsterRecord + " 45"}},
        {"entity of a plain record", [] { auto* p = new CreateEntityPacket(); p->recordName = kPlainRecord; return p; }, {}},
        {"entity of no record", [] { return new CreateEntityPacket(); }, {}},
        {"experience", [] { auto* p = new ExperienceNotificationPacket(); p->type = 1; p->experience = 90; return p; },
         {"HandleExperienceNotification 0 1 90"}},
        {"portal", [] { auto* p = new CreateItemTeleportPacket(); p->ownerId = 1; p->objectId = 2; p->sectorTag = "north"; return p; },
         {"CreateFixedItemTeleport 1 2 north 0"}},
        {"portal gone", [] { auto* p = new DestroyItemTeleportPacket(); p->objectId = 2; return p; }, {"DestroyFixedItemTeleport 2"}},
        {"gravestone", [] { auto* p = new CreateGravestonePacket(); p->ownerId = 1; p->objectId = 3; return p; }, {"CreateGravestone 1 3"}},
        {"gravestone gone", [] { auto* p = new DestroyGravestonePacket(); p->objectId = 3; return p; }, {"DestroyGravestone 3"}},
        {"market status", [] { auto* p = new MarketS2CStatusUpdatePacket(); p->marketId = 1; p->itemIndex = 2; p->status = 3; return p; },
         {"S2C_MarketItemStatusUpdate 1 2 3"}},
        {"market denial", [] { auto* p = new MarketS2CPurchaseDeniedPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; return p; },
         {"S2C_MarketPurchaseDenied 1 2 3 0"}},
        {"market sale", [] { auto* p = new MarketS2CPurchaseConfirmationPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; return p; },
         {"S2C_MarketPurchaseConfirmation 1 2 3"}},
        {"market stock", [] { auto* p = new MarketS2CUpdatePacket(); p->marketId = 1; p->marketName = kPlainRecord; p->soldItemIndexes = {4}; return p; },
         {std::string("S2C_MarketUpdate 1 ") + kPlainRecord + " 0 0 1"}},
        {"lock", [] { auto* p = new QuestCommandLockFixedItemPacket(); p->objectId = 5; p->flag = true; return p; }, {"QuestCommandLockFixedItem 5 1"}},
        {"grid entrance", [] { auto* p = new QuestCommandOpenDynGridEntrancePacket(); p->objectId = 5; p->flag = true; return p; },
         {"QuestCommandOpenDynGridEntrance 5 1"}},
        {"balance", [] { auto* p = new GameBalanceUpdatePacket(); p->level = 3; return p; }, {"GameBalanceUpdate 3"}},
        {"pet bonus", [] { auto* p = new SetPetBonusPacket(); p->ownerId = 1; p->bonusName = kBonusRecord; p->level = 2; return p; },
         {std::string("SetPetBonus 1 ") + kBonusRecord + " 2"}},
        {"pet bonus gone", [] { auto* p = new RemovePetBonusPacket(); p->ownerId = 1; p->bonusName = kBonusRecord; p->level = 2; return p; },
         {std::string("RemovePetBonus 1 ") + kBonusRecord + " 2"}},
        {"party join", [] { auto* p = new JoinPartyConfigCmdPacket(); p->playerId = kOther; p->party = 4; return p; },
         {"AddPlayerToParty " + std::to_string(kOther) + " 4"}},
        {"party invitation", [] { auto* p = new InvitePartyConfigCmdPacket(); p->playerId = kMe; p->party = 4; return p; },
         {"InvitePlayerToParty " + std::to_string(kMe) + " 4"}},
        {"gold", [] { auto* p = new GiveGoldPacket(); p->playerId = kMe; p->goldAmount = 30; return p; },
         {"GiveGoldToPlayer " + std::to_string(kMe) + " 30"}},
        {"bonus", [] { auto* p = new BonusToClientPacket(); p->bonus.goldPoints = 8; p->bonus.recipient = 9; return p; },
         {"HandleBonusToClient 8 0"}},
        // The server's own traffic and what a client never applies.
        {"view report", [] { return new FrustumUpdatePacket(); }, {}},
        {"single heartbeat", [] { return new SinglePlayerHeartbeatPacket(); }, {}},
        {"bonus to the server", [] { return new BonusToServerPacket(); }, {}},
        {"market request", [] { return new MarketC2SUpdateRequestPacket(); }, {}},
        {"quest move", [] { return new QuestCommandMovePacket(); }, {}},
        {"monster skills", [] { return new QuestCommandEnableMonsterSkillsPacket(); }, {}},
        {"acknowledgement", [] { auto* p = new AckEntityPacket(); p->entityIds = {1}; return p; }, {}},
        {"warp entity", [] { return new WarpEntityPacket(); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The function hands over a new packet, which this pointer owns and frees at the end of
        // the row.
        std::unique_ptr<NetPacket> packet(row.make());
        Deliver(*packet, 0);
        // Taking the calls also empties the record, so a row sees only its own. No message in the
        // table may make the client send something back.
        EXPECT_EQ(TakeCalls(), row.calls);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(NetworkControllerClientTest, ACutMessageAppliesNothing)
{
    GiveGoldPacket gold;
    gold.playerId = kMe;
    gold.goldAmount = 30;
    gold.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(gold.GetOutBuffer());
    // Only the last byte is left off. The whole message must then be dropped, not applied with
    // whatever fields could still be read.
    std::vector<uint8_t> cut(bytes, bytes + gold.GetOutBufferSize() - 1);
    DeliverBytes(cut, 0);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(NetworkControllerClientTest, TheRulesApplyTheirOwnMessages)
{
    // Addressed answers and requests.
    PartyRequestResponsePacket answer;
    answer.recipientId = kOther;
    answer.senderId = 9;
    answer.accepted = true;
    Deliver(answer, 0);
    EXPECT_EQ(rules.GetNumPartyRequestResponses(), 0) << "for another player";
    // The same packet goes out again with only the recipient changed, so the address alone decides
    // whether the answer is stored.
    answer.recipientId = kMe;
    Deliver(answer, 0);
    ASSERT_EQ(rules.GetNumPartyRequestResponses(), 1);
    const GameEngine::PartyRequestResponse taken = rules.GetTopPartyRequestResponse();
    EXPECT_EQ(taken.player, 9u);
    EXPECT_TRUE(taken.answer);

    InspectHelperPacket inspection;
    inspection.requesterId = kOther;
    Deliver(inspection, 0);
    inspection.requesterId = kMe;
    Deliver(inspection, 0);
    // Two packets were delivered but one call is expected: the first was meant for another
    // requester.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"HandleInboundInspectHelper"}));

    InspectRequestPacket request;
    // requestId is the player to be inspected and requesterId the one who asks. Only the machine
    // of the inspected player answers, so the first delivery brings nothing and the second, with
    // requestId changed to the local player, sends packet 39.
    request.requestId = kOther;
    request.requesterId = kOther;
    Deliver(request, 0);
    EXPECT_TRUE(Sent().empty());
    request.requestId = kMe;
    Deliver(request, 0);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{39, -1}})) << "the answer goes to the server";
    Forget();

    // The player lists go to the client's player manager.
    AllPlayersBasicInfoPacket players;
    players.players.resize(2);
    players.players[0].heartbeat.playerId = kMe;
    players.players[1].heartbeat.playerId = kOther;
    Deliver(players, 0);
    EXPECT_EQ(rules.GetPlayerManagerClient()->GetAllPlayersInGame(), (std::vector<uint32_t>{kMe, kOther}));

    GameWonPacket won;
    won.playerId = kMe;
    // The inspection above is still in this list and would otherwise stand first. Checking only
    // the front leaves room for further calls after GameWon.
    ui.calls.clear();
    Deliver(won, 0);
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.front(), "GameWon");
}

TEST_F(NetworkControllerClientTest, TheWorldInitialisationSetsTheTimeThenThePetBonuses)
{
    AmbianceManager* ambiance = engine->GetAmbianceManager();
    ASSERT_NE(ambiance, nullptr);
    // The clock is switched off first, so finding it enabled afterwards shows that the packet did
    // it.
    ambiance->SetTimeEnabled(false);
    WorldInitPacket init;
    init.timeOfDay = 17.5f;
    // Each entry is the record, the level and the owner. Both name the same record, yet they must
    // stay two bonuses, since their owners differ.
    init.petBonuses = {{kBonusRecord, 3, HostId(0, 1)}, {kBonusRecord, 1, HostId(3, 2)}};
    Deliver(init, 0);
    EXPECT_FLOAT_EQ(ambiance->GetTime(), 17.5f);
    EXPECT_TRUE(ambiance->IsTimeEnabled());
    const auto& bonuses = rules.GetPetBonusList();
    ASSERT_EQ(bonuses.size(), 2u);
    EXPECT_EQ(bonuses.front().owner, HostId(0, 1));
    EXPECT_EQ(bonuses.front().level, 3u);
    EXPECT_EQ(bonuses.front().record, kBonusRecord);
    EXPECT_EQ(bonuses.back().owner, HostId(3, 2));
}

TEST_F(NetworkControllerClientTest, RemovalsSpareTheLocalPlayer)
{
    Entity* wolf = MakeEntity(HostId(0, 7), Vec3(3, 0, 3));
    RemoveEntityPacket removal;
    // The unknown id stands before the wolf on purpose: neither it nor the spared player may stop
    // the ids after them from being handled.
    removal.entityIds = {kMe, HostId(0, 99), HostId(0, 7)};
    Deliver(removal, 0);
    EXPECT_TRUE(me->IsInWorld());
    EXPECT_FALSE(ObjectManager::Get()->IsObjectOnDeletedList(me));
    EXPECT_FALSE(wolf->IsInWorld());
    // A removed entity leaves the world at once but is only put on the deleted list;
    // DestroyPendingObjects frees it later.
    EXPECT_TRUE(ObjectManager::Get()->IsObjectOnDeletedList(wolf));
}

TEST_F(NetworkControllerClientTest, AWarpMovesThePlayersItHasPositionsFor)
{
    Player* second = MakePlayer(kOther, Vec3(10, 0, 10));
    Player* third = MakePlayer(HostId(4, 1), Vec3(20, 0, 20));
    PlayerPositionUpdatePacket warp;
    // Ids and positions are paired by index. The second id belongs to no player here, but it still
    // uses up the position at 60, so the third gets 70 and not 60. The fourth id has no position
    // and its player stays at 10.
    warp.playerIds = {kMe, HostId(7, 7), HostId(4, 1), kOther};
    warp.positions = {WorldVec3(region, Vec3(50, 0, 50)), WorldVec3(region, Vec3(60, 0, 60)),
                      WorldVec3(region, Vec3(70, 0, 70))};
    Deliver(warp, 0);
    EXPECT_EQ(me->GetPathPosition().GetRegionPosition().x, 50.0f);
    EXPECT_EQ(third->GetPathPosition().GetRegionPosition().x, 70.0f);
    EXPECT_EQ(second->GetPathPosition().GetRegionPosition().x, 10.0f) << "no position for the fourth id";
}

TEST_F(NetworkControllerClientTest, APositionUpdateFromThisHostIsIgnored)
{
    // A correction reaches a moving character only; with no path mesh here its new move fails
    // and it stops, which shows that the correction was applied.
    Player* other = MakePlayer(kOther, Vec3(10, 0, 10));
    // The state is set by hand so that there is a move for a correction to stop.
    other->SetActionState(Character_ActionStateMove);
    UpdatePositionPacket update;
    update.entityId = kOther;
    update.coords = WorldCoords(region, Coords::FromOrigin(Vec3(30, 0, 30)));
    // A position that names this host as its origin is dropped even on the server's link.
    update.originatorHostId = kLocalHost;
    Deliver(update, 0);
    EXPECT_TRUE(other->IsMoving());
    // Only the server's link moves characters here, whatever host the body names.
    update.originatorHostId = 3;
    Deliver(update, 3);
    EXPECT_TRUE(other->IsMoving());
    // The packet is the same one that was just refused on host 3's link. To be applied it needs
    // both the server's link and an origin other than this host.
    Deliver(update, 0);
    EXPECT_FALSE(other->IsMoving());
}

// Adds a gold pile to the records the fixture writes, in a class of its own so that the other
// tests keep their set unchanged.
class NetworkControllerClientPickUpTest : public NetworkControllerClientTest
{
protected:
    void AddRecords(ArzWriter& writer) override
    {
        writer.AddRecord(kGoldRecord, ArzRecord(writer).Strings("Class", {"OneShot_Gold"}));
    }
    static constexpr const char* kGoldRecord = "records\\items\\goldpile.dbr";
};

// The server grants a pick-up once it has taken the pile out of its own world; a host whose
// list no longer holds the pile is sent its data along (as the server's send marks it). A
// client that was told the pile left its view before the grant came (a click crossing that
// word on a slow link) must still give the pile to the picker: otherwise only the server's
// copy of the hero holds it, and its gold is never claimed.
TEST_F(NetworkControllerClientPickUpTest, AGrantedPickUpGivesThePileWhetherOrNotItStillLiesHere)
{
    // The picker gets the pile if it still lies here or if the grant brings its data; the last
    // case has neither.
    struct Case
    {
        const char* what;
        bool toldGone;
        // Matters only together with toldGone: it decides whether the removed pile still waits on
        // the deleted list or is already destroyed when the grant arrives.
        bool goneBeforeThisFrame;
        bool withData;
        bool taken;
    };
    const Case cases[] = {
        {"the pile still lies here", false, false, true, true},
        {"told gone in the same burst", true, false, true, true},
        {"told gone frames before", true, true, true, true},
        {"told gone, and the grant brings no data", true, false, false, false},
    };
    // Raised before use, so the cases get ids from 0x1e1 to 0x1e4 and a pile left from one case
    // cannot pass for the next one's.
    uint32_t serial = 0x1e0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemReplicaInfo info;
        info.baseName = kGoldRecord;
        // This is the amount of gold in the pile; it comes back below as 20 gold points in the
        // claim.
        info.var1 = 20;
        info.objectId = HostId(0, ++serial);
        Item* pile = Item::CreateItem(info);
        ASSERT_NE(pile, nullptr);
        const WorldCoords lying(region, Coords::FromOrigin(Vec3(2, 0, 1)));
        ASSERT_TRUE(engine->GetWorld()->AddEntity(pile, lying, true));
        const uint32_t pileId = pile->GetObjectId();

        // The grant as the server sends it: the pile already out of the server's world.
        CharPickUpConfigCmd pickUp(kMe, pileId);
        std::unique_ptr<NetPacket> granted(pickUp.GetNetPacket());
        // One machine plays both sides here, so the order matters. The pile is taken out of the
        // world while the packet is written, as it would be on the server, and the bytes are
        // copied. Then it is put back, so that the client side starts with the pile lying on the
        // ground.
        static_cast<PickupItemConfigCmdPacket&>(*granted).item.MarkForReplication(c.withData);
        engine->GetWorld()->RemoveEntity(pile);
        granted->PrepareOutBuffer();
        const auto* raw = reinterpret_cast<const uint8_t*>(granted->GetOutBuffer());
        const std::vector<uint8_t> bytes(raw, raw + granted->GetOutBufferSize());
        ASSERT_TRUE(engine->GetWorld()->AddEntity(pile, lying, true));

        if (c.toldGone) {
            RemoveEntityPacket removal;
            removal.entityIds = {pileId};
            Deliver(removal, 0);
            // The lookup by id fails as soon as the removal is handled, although the object itself
            // may not be destroyed yet.
            ASSERT_EQ(ObjectManager::Get()->GetObject(pileId), nullptr);
        }
        if (c.goneBeforeThisFrame)
            ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        // The saved bytes are delivered, so the grant is the one written while the pile was out of
        // the world, whatever has happened to it since.
        DeliverBytes(bytes, 0);
        EXPECT_EQ(me->HasItem(pileId), c.taken);
        Item* held = ObjectManager::Get()->GetObject<Item>(pileId);
        if (c.taken) {
            ASSERT_NE(held, nullptr);
            // A pile that is held must not lie on the ground as well, or it could be picked up
            // twice.
            EXPECT_FALSE(held->IsInWorld());
            // The server's word on using it, which every machine runs: the picker's claims the gold.
            Forget();
            UseItemConfigCmd use(kMe, pileId, true);
            std::unique_ptr<NetPacket> used(use.GetNetPacket());
            Deliver(*used, 0);
            const std::vector<std::pair<int, int>> sent = Sent();
            // Using the item may send other packets too, so the claim, packet 136 to the server,
            // is searched for. Its place in the list is then the index from which the packet is
            // read back.
            const auto claim = std::find(sent.begin(), sent.end(), std::make_pair(136, -1));
            ASSERT_NE(claim, sent.end()) << "the gold is claimed";
            EXPECT_EQ(SentPacket<BonusToServerPacket>(static_cast<size_t>(claim - sent.begin()))->bonus.goldPoints, 20);
        }
        // Takes the pile back from the picker and destroys what is pending, so the next case
        // starts with empty bags and nothing on the deleted list. The pile may be gone already,
        // which is why it is checked first.
        if (held != nullptr && me->HasItem(pileId))
            me->TakeItemFromCharacter(pileId);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        Forget();
    }
}

} // namespace
} // namespace GAME
