/*
 * Delivers packets to a server network controller as if they came over a chosen host's link, then
 * checks what the server did with them. The fixture builds a small session: the server's own
 * player, two clients' players, a pet and a merchant. A test hands a packet and a host number to
 * Deliver, then reads the outcome from the recorded handler calls, the recorded sends and the game
 * objects themselves. Both records pile up until TakeCalls and Forget empty them, so a test that
 * delivers several packets clears them in between.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Main/App/NetworkControllerServer.h"
#include "NetworkSessionFixture.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

using Sends = std::vector<std::pair<int, int>>;
// The second number of a Sends pair is the host a packet went to, and this value stands for a
// packet sent to every host. The first number is the packet's type, so {25, 3} is a type 25 packet
// for host 3 alone.
constexpr int kEvery = -1;
// Ids are built from a host number and a number within that host. The server is host 0, so its own
// objects carry 0 as the first part.
const uint32_t kHostPlayer = HostId(0, 1);
const uint32_t kThree = HostId(3, 1);
const uint32_t kFour = HostId(4, 1);
// Shares host 3 with kThree but is a different object. SetUp makes kThree its leader, and the pet
// rows of the last test need that link.
const uint32_t kThreesPet = HostId(3, 2);
// An object of the server's own host. The market rows depend on a real merchant standing behind
// this id.
const uint32_t kMerchant = HostId(0, 3);

// Fills in the id only, which lives in the nested heartbeat. The name and level keep their
// defaults, so a test that depends on either has to set it on the result.
PlayerNetBasicInfo PlayerOf(uint32_t id)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    return info;
}

// The level stays at its default here, which lets a test set a different one and see whether the
// heartbeat was applied.
PlayerNetHeartbeatInfo BeatOf(uint32_t id)
{
    PlayerNetHeartbeatInfo beat;
    beat.playerId = id;
    return beat;
}

// Gives each test a fresh server with three players, of whom hosts 3 and 4 own one each. The
// clients are known to the entity list, but their players are not entered in the server's own
// player table; tests that need a listed name call HandleNewPlayer first.
class NetworkControllerServerTest : public NetworkSessionFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT only returns from the function it is in. Without this wrapper a failure
        // in the base setup would not stop this one, which would go on to use an engine that may
        // not be there.
        ASSERT_NO_FATAL_FAILURE(NetworkSessionFixture::SetUp());
        BecomeServer(server);
        list = engine->GetNetworkEntityList();
        ASSERT_NE(list, nullptr);
        // The starting places matter to the movement tests: the first two players stand at x = 1
        // and the third far off at x = 100, so a move that was wrongly applied shows up in x.
        me = MakePlayer(kHostPlayer, Vec3(1, 0, 1));
        three = MakePlayer(kThree, Vec3(1, 0, 1));
        four = MakePlayer(kFour, Vec3(100, 0, 100));
        ASSERT_TRUE(me && three && four);
        rules.SetPlayer(me);
        // This fills the client side's player manager. The server side's table is a separate one
        // and does not gain players 3 and 4 from it.
        rules.GetPlayerManagerClient()->HandlePlayerUpdate({PlayerOf(kHostPlayer), PlayerOf(kThree), PlayerOf(kFour)});
        ASSERT_EQ(rules.GetPlayerId(), kHostPlayer);
        // Registers the two remote hosts with the entity list. Being registered is not the same as
        // being active: the join test watches for that change, and the pile test brings it about
        // by hand.
        list->CreateNewClient(3);
        list->CreateNewClient(4);
        // The id is passed in rather than left to the object manager, because the pet rows must
        // name the pet by an id known beforehand.
        auto* pet = ObjectManager::Get()->CreateObjectFromFile<Monster>(kMonsterRecord, kThreesPet);
        ASSERT_NE(pet, nullptr);
        pet->SetLeader(kThree);
        // Made from a class name, without a record, since the market rows only need an object of
        // this class under the merchant's id.
        ASSERT_NE(ObjectManager::Get()->CreateObjectFromClassName("NpcMerchant", kMerchant), nullptr);
        // The server's own player joined its list: that full update is not what a test sends.
        Forget();
    }
    // Adds one record of class OneShot_Gold to the data of the base fixture, so that the gold
    // tests can make a pile with Item::CreateItem.
    void AddRecords(ArzWriter& writer) override
    {
        writer.AddRecord(kGoldRecord, ArzRecord(writer).Strings("Class", {"OneShot_Gold"}));
    }

    static constexpr const char* kGoldRecord = "records\\items\\goldpile.dbr";

    // A member, so each test starts with no pending joins. Within one test they do add up, which
    // is why the name test compares counts before and after.
    NetworkControllerServer server;
    // Borrowed from the engine, as the players below are borrowed from the fixture's world;
    // nothing here deletes them.
    NetworkEntityList* list = nullptr;
    Player* me = nullptr;
    Player* three = nullptr;
    Player* four = nullptr;
};

// A client that reports ready is answered with a single message, sent to it alone, that holds the
// state it could not know: the hour and the pet bonuses in force.
TEST_F(NetworkControllerServerTest, AReadyClientGetsTheWorldsTimeAndPetBonuses)
{
    engine->GetAmbianceManager()->SetTime(6.5f);
    // One bonus belongs to the server's player and one to an id of host 3. Both must reach host 3,
    // so the answer is not narrowed to what the asking client owns.
    rules.SetPetBonus(HostId(0, 1), kBonusRecord, 3);
    rules.SetPetBonus(HostId(3, 2), kBonusRecord, 1);
    ClientReadyPacket ready;
    Deliver(ready, 3);
    ASSERT_EQ(Sent(), (Sends{{25, 3}}));
    auto init = SentPacket<WorldInitPacket>(0);
    EXPECT_FLOAT_EQ(init->timeOfDay, 6.5f);
    // An ASSERT, because the lines below index both entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(init->petBonuses.size(), 2u);
    EXPECT_EQ(init->petBonuses[0].ownerId, HostId(0, 1));
    EXPECT_EQ(init->petBonuses[0].level, 3u);
    EXPECT_EQ(init->petBonuses[0].record, kBonusRecord);
    EXPECT_EQ(init->petBonuses[1].ownerId, HostId(3, 2));
}

// Adding an entity to a client does two things together, listing it for that client and sending
// the spawn; removal undoes the listing and sends the ids. The checks cover both halves, as a
// mismatch would leave the client and the list with different views of the world.
TEST_F(NetworkControllerServerTest, ReplicationBecomesSpawnAndRemovalMessages)
{
    Entity* wolf = MakeEntity(HostId(0, 7), Vec3(3, 0, 3));
    server.AddEntityToClient(3, wolf);
    EXPECT_TRUE(list->IsEntityExistOnClient(3, wolf));
    EXPECT_EQ(Sent(), (Sends{{31, 3}}));
    // Clears the spawn message so that index 0 below means the removal and not the spawn.
    Forget();

    server.RemoveEntitiesFromClient(3, {});
    ASSERT_EQ(Sent(), (Sends{{19, 3}})) << "an empty removal is still sent";
    EXPECT_TRUE(SentPacket<RemoveEntityPacket>(0)->entityIds.empty());
    Forget();
    server.RemoveEntitiesFromClient(3, {wolf});
    // The caller passes entity pointers, but the packet carries ids, which are what the client can
    // look up.
    EXPECT_EQ(SentPacket<RemoveEntityPacket>(0)->entityIds, (std::vector<uint32_t>{HostId(0, 7)}));
    EXPECT_FALSE(list->IsEntityExistOnClient(3, wolf));
}

// A spawn request only queues a join. The join completes in a later Update, once the regions
// around the player are loaded, and the test follows it from the queue to the final messages.
TEST_F(NetworkControllerServerTest, AJoinCompletesOncePerFrameAfterItsRegionsLoad)
{
    // Asks for host 4's player over host 3's link. The player exists, so only the mismatch between
    // id and link can be the reason it is not queued.
    SpawnPlayerPacket stranger;
    stranger.player = kFour;
    Deliver(stranger, 3);
    EXPECT_EQ(server.GetPendingJoinCount(), 0u) << "a host brings in its own player only";

    // Each host asks for its own player over its own link, which queues two joins at the same time
    // and so lets the loop below check that they complete one per frame.
    for (auto [host, id] : {std::pair{3, kThree}, std::pair{4, kFour}}) {
        SpawnPlayerPacket spawn;
        spawn.player = id;
        Deliver(spawn, host);
    }
    EXPECT_EQ(server.GetPendingJoinCount(), 2u);
    // While the join is pending, the player belongs to its client but is not yet in control of the
    // character.
    EXPECT_FALSE(three->IsControllingCharacter());
    EXPECT_TRUE(three->IsOwnedByClient());
    Forget();

    // Each frame: at most one join completes, and only one whose client was already active.
    // The regions count as loaded once the resource loader's thread has passed the loader's
    // marker, so the frames go on until it has, sleeping between them: on a loaded machine a
    // mere yield can leave that thread waiting longer than any count of frames.
    Sends completions;
    // A limit on real time instead of on frames. If the loader never finishes, the loop ends with
    // too few completions and the comparison after it fails, where an open loop would hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (completions.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Both flags are read before Update on purpose. Update may itself make a client active, so
        // a reading taken afterwards could not show that the client was active in an earlier
        // frame.
        const bool threeWasActive = list->IsClientActive(3);
        const bool fourWasActive = list->IsClientActive(4);
        server.Update();
        const Sends sent = Sent();
        // Two messages are the most one frame may send: the completion of one join and the player
        // list that follows it. A second join completed in the same frame would break this limit.
        ASSERT_LE(sent.size(), 2u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].first, 34);
            // The flag is picked by the host the completion went to. A host other than 3 is
            // checked as host 4 here, and the final comparison would catch any third number.
            EXPECT_TRUE(sent[0].second == 3 ? threeWasActive : fourWasActive);
            completions.push_back(sent[0]);
            // Then the player list again, now that the client's link takes it.
            EXPECT_EQ(sent, (Sends{sent[0], {23, kEvery}}));
        }
        Forget();
    }
    // Which region set the loader's thread passes first decides the order of the two.
    std::sort(completions.begin(), completions.end());
    // Pairs sort by type and then by host, so after sorting the result is the same whichever
    // client finished first.
    EXPECT_EQ(completions, (Sends{{34, 3}, {34, 4}}));
    EXPECT_EQ(server.GetPendingJoinCount(), 0u);
    EXPECT_EQ(list->GetClient(3)->frustum.GetRegion(), region) << "the loaded view is the client's";
}

// A joining player's name is taken as the new-character window would take it: control
// characters out, no spaces at the ends, at most 14 characters. One that leaves nothing names
// nobody: its record changes nothing, and its spawn is refused.
TEST_F(NetworkControllerServerTest, AJoiningPlayersNameIsCleanedAsALocalCreationWouldBe)
{
    // An empty listed name marks a case where the name is refused; the checks below branch on that
    // to expect no change.
    struct Case
    {
        const char* what;
        std::u16string sent;
        std::u16string listed;
    };
    // Three of the first ten characters are control ones. Cutting to 14 first and cleaning
    // afterwards would leave 11 letters; the expected 14 show that cleaning comes before the cut.
    std::u16string flood(10000, u'x');
    flood[0] = u'\0';
    flood[5] = u'\a';
    flood[9] = u'\x1b';
    // The control characters tested include 0x7f and 0x85, so a check for values below 0x20 alone
    // would not be enough. The tab before Mira goes for the same reason, and the spaces around it
    // are trimmed.
    const Case cases[] = {
        {"a plain name", u"Aldric", u"Aldric"},
        {"10,000 characters with control ones", flood, u"xxxxxxxxxxxxxx"},
        {"spaces and a tab around", u"  \tMira  ", u"Mira"},
        {"spaces inside kept", u"Old Tom", u"Old Tom"},
        {"only control characters", u"\x01\x02\x7f\x85", u""},
        {"empty", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the name from the server's table each time it is called. The bracketed text tells
        // a player who is missing from an entry whose name is empty.
        const auto listedName = [this]() {
            for (const PlayerNetBasicInfo& entry : rules.GetPlayerManagerServer()->GetPlayers())
                if (entry.heartbeat.playerId == kThree)
                    return entry.name;
            return std::u16string(u"(not listed)");
        };
        // The cases share one table, so a refused name must leave the last accepted one in place.
        // In the two refused cases that is "Old Tom", from the case before them.
        const std::u16string before = listedName();
        SinglePlayerBasicInfoPacket record;
        record.player = PlayerOf(kThree);
        record.player.name = c.sent;
        Deliver(record, 3);
        EXPECT_EQ(listedName(), c.listed.empty() ? before : c.listed);

        // The spawn packet carries no name in this test: the server takes it from the player
        // object. The raw name is therefore set here, and the spawn must clean it a second time,
        // apart from the record above.
        three->SetPlayerName(c.sent);
        SpawnPlayerPacket spawn;
        spawn.player = kThree;
        // Update is not called in this test, so accepted joins stay queued and the count grows
        // from case to case. Only the difference made by one delivery is meaningful.
        const size_t pending = server.GetPendingJoinCount();
        Deliver(spawn, 3);
        EXPECT_EQ(server.GetPendingJoinCount(), pending + (c.listed.empty() ? 0 : 1));
        // An accepted spawn writes the cleaned name back to the player. A refused one leaves the
        // object as it was, raw name included.
        EXPECT_EQ(three->GetPlayerName(), c.listed.empty() ? c.sent : c.listed);
        Forget();
    }
}

// A view report carries a position, which is used in two ways: as the client's view in both cases,
// and as a correction of the player's place only from a distance of 10 upwards.
TEST_F(NetworkControllerServerTest, AViewReportMovesAPlayerTenOrMoreAwayAndAlwaysSetsTheView)
{
    struct Case
    {
        float x;
        float expectedX;
    };
    // Both cases sit at the edge of the limit. From x = 1, a report of 10.99 is 9.99 away and
    // leaves the player there, while 11.0 is exactly 10 away and moves it.
    for (const Case& c : {Case{10.99f, 1.0f}, Case{11.0f, 11.0f}}) {
        SCOPED_TRACE(c.x);
        // Puts the player and the view back before each case. With the view left over from the
        // first case, the region check in the second would pass even if the report had been
        // ignored.
        three->SetPathPosition(WorldVec3(region, Vec3(1, 0, 1)));
        list->GetClient(3)->frustum = WorldFrustum();
        FrustumUpdatePacket report;
        report.originatorHostId = 3;
        report.position = WorldVec3(region, Vec3(c.x, 0, 1));
        Deliver(report, 3);
        EXPECT_FLOAT_EQ(three->GetCoords().GetOrigin().GetRegionPosition().x, c.expectedX);
        EXPECT_EQ(list->GetClient(3)->frustum.GetRegion(), region);
    }
    // A report that claims another host's view counts for nobody.
    FrustumUpdatePacket claim;
    // Host 3 names host 4 as the source. The report must then change neither client 4's view,
    // which has no region yet, nor its player.
    claim.originatorHostId = 4;
    claim.position = WorldVec3(region, Vec3(50, 0, 50));
    Deliver(claim, 3);
    EXPECT_EQ(list->GetClient(4)->frustum.GetRegion(), nullptr);
    EXPECT_FLOAT_EQ(four->GetCoords().GetOrigin().GetRegionPosition().x, 100.0f);
    EXPECT_TRUE(Sent().empty());
}

// A position report may list several players, and the entries are handled one by one: the sender's
// own player may be moved, while for another host's player the server answers with the place it
// holds.
TEST_F(NetworkControllerServerTest, PositionReportsMoveOnlyTheSendersOwnPlayer)
{
    PlayerPositionUpdatePacket exact;
    exact.playerIds = {kThree};
    // From x = 1 to x = 11 the squared distance is exactly 100, which is not enough here. A view
    // report over the same distance does move the player, so the two limits differ at their edge.
    exact.positions = {WorldVec3(region, Vec3(11, 0, 1))};
    Deliver(exact, 3);
    EXPECT_FLOAT_EQ(three->GetPathPosition().GetRegionPosition().x, 1.0f) << "a squared separation of 100 is kept";
    EXPECT_TRUE(Sent().empty());

    PlayerPositionUpdatePacket off;
    // One entry of each kind: the sender's own player, another host's player and an id nobody has.
    // The first is now 11 away, a squared distance of 121, so it is applied.
    off.playerIds = {kThree, kFour, HostId(9, 9)};
    off.positions = {WorldVec3(region, Vec3(12, 0, 1)), WorldVec3(region, Vec3(1, 0, 1)),
                     WorldVec3(region, Vec3(1, 0, 1))};
    Deliver(off, 3);
    EXPECT_FLOAT_EQ(three->GetPathPosition().GetRegionPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(four->GetPathPosition().GetRegionPosition().x, 100.0f);
    ASSERT_EQ(Sent(), (Sends{{28, 3}}));
    auto answer = SentPacket<PlayerPositionUpdatePacket>(0);
    // Only kFour is in the answer. The sender's own entry was accepted and needs no correction,
    // and the unknown id has no place to report.
    EXPECT_EQ(answer->playerIds, (std::vector<uint32_t>{kFour}));
    ASSERT_EQ(answer->positions.size(), 1u);
    EXPECT_FLOAT_EQ(answer->positions[0].GetRegionPosition().x, 100.0f);
}

// A client confirms or refuses entities by id alone, so the server has to judge the ids against
// the list it keeps for the host of that link. The same packet thus has a different result for
// hosts 3 and 4.
TEST_F(NetworkControllerServerTest, AcknowledgementsCountForTheLinksHost)
{
    Entity* wolf = MakeEntity(HostId(0, 7), Vec3(3, 0, 3));
    // Lists the wolf directly, without AddEntityToClient, so no spawn message is sent and the
    // check for no sends below needs no Forget first.
    list->AddEntity(3, wolf, 5000);
    AckEntityPacket ack;
    // The second id belongs to no entity. It must be passed over without a reply and without
    // spoiling the valid id beside it.
    ack.entityIds = {HostId(0, 7), HostId(0, 99)};
    Deliver(ack, 3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(list->IsEntityExistOnClient(3, wolf));

    // The same acknowledgement over host 4's link: host 4 was never sent the wolf.
    Deliver(ack, 4);
    // Host 4 claims to hold an entity it is not listed with, so it is told to remove it, which
    // brings the client back in line with the list.
    ASSERT_EQ(Sent(), (Sends{{19, 4}}));
    EXPECT_EQ(SentPacket<RemoveEntityPacket>(0)->entityIds, (std::vector<uint32_t>{HostId(0, 7)}));
    Forget();

    NackEntityPacket nack;
    nack.entityIds = {HostId(0, 7)};
    Deliver(nack, 4);
    EXPECT_TRUE(list->IsEntityExistOnClient(3, wolf)) << "only the sender's copy is forgotten";
    // The refusal from the host that is listed clears the entry. With the entry gone, the wolf can
    // be offered to host 3 again, which the next spawn message shows.
    Deliver(nack, 3);
    EXPECT_FALSE(list->IsEntityExistOnClient(3, wolf));
    server.AddEntityToClient(3, wolf);
    EXPECT_EQ(Sent(), (Sends{{31, 3}})) << "offered again";
}

// The link a position arrives on decides whether it counts, not the host written in the packet.
TEST_F(NetworkControllerServerTest, PositionUpdatesComeOnlyFromTheCharactersHost)
{
    UpdatePositionPacket update;
    update.entityId = kThree;
    // Claims the server as its source. The relayed copy must carry 3 instead, so that the other
    // hosts learn which host really moved the character.
    update.originatorHostId = 0;
    update.coords = WorldCoords(region, Coords::FromOrigin(Vec3(40, 0, 40)));
    // Host 4 sends a position for host 3's hero. It is dropped whole: not applied here and not
    // passed to the others.
    Deliver(update, 4);
    EXPECT_FLOAT_EQ(three->GetPathPosition().GetRegionPosition().x, 1.0f);
    EXPECT_TRUE(Sent().empty());
    Deliver(update, 3);
    EXPECT_FLOAT_EQ(three->GetPathPosition().GetRegionPosition().x, 40.0f);
    ASSERT_EQ(Sent(), (Sends{{128, kEvery}}));
    EXPECT_EQ(SentPacket<UpdatePositionPacket>(0)->originatorHostId, 3) << "relayed under the link's host";
}

// Follows one message to its addressees. The server keeps what is meant for its own player, passes
// on what is meant for a client and does both when a quest message is for everyone.
TEST_F(NetworkControllerServerTest, ChatAndQuestMessagesReachTheirPlayers)
{
    PlayerNetBasicInfo named = PlayerOf(kFour);
    named.name = u"Four";
    // The name must be in the server's table before the chat arrives, since the forwarded copy
    // takes its name from there.
    rules.GetPlayerManagerServer()->HandleNewPlayer(named);
    // The recipient is a player of the game.
    rules.GetPlayerManagerServer()->HandleNewPlayer(PlayerOf(kThree));
    Forget();
    // The sender names are kept in a list of their own, which has to be emptied by hand next to
    // the calls and the sends.
    inbound->chatSenders.clear();
    ChatPacket chat;
    chat.message = u"hey";
    chat.recipients = {kHostPlayer, kThree};
    Deliver(chat, 4);
    // The numbers match the chat's length, kind and recipient count: "hey" has 3 characters, the
    // kind is the default 0 and there are 2 recipients.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"HandleChatMessage 3 0 2"}));
    ASSERT_EQ(Sent(), (Sends{{18, 3}}));
    auto forwarded = SentPacket<ChatPacket>(0);
    EXPECT_EQ(forwarded->message, u"hey");
    EXPECT_EQ(forwarded->playerName, u"Four");
    // The copy for a client goes out without the recipient list, which the server has used up in
    // choosing where to send it.
    EXPECT_TRUE(forwarded->recipients.empty());
    Forget();

    struct Case
    {
        uint32_t receiver;
        bool applied;
        Sends sent;
    };
    // A receiver of 0 means everyone, so the message is applied and relayed. One for kThree is
    // forwarded to host 3 without being applied here, and one for the server's player is applied
    // and goes no further.
    for (const Case& c : {Case{0, true, {{17, kEvery}}}, Case{kThree, false, {{17, 3}}}, Case{kHostPlayer, true, {}}}) {
        SCOPED_TRACE(c.receiver);
        QuestMessagePacket quest;
        quest.senderId = kFour;
        quest.receiverId = c.receiver;
        quest.data = {1};
        Deliver(quest, 4);
        EXPECT_EQ(TakeCalls().size(), c.applied ? 1u : 0u);
        EXPECT_EQ(Sent(), c.sent);
        Forget();
    }
}

// A chat line is shown and relayed under the name the server lists for the host it came
// over: a name the packet claims is never passed on, and a host with no listed player
// is not heard at all.
TEST_F(NetworkControllerServerTest, ChatCarriesTheSendingHostsNameNotTheOneItClaims)
{
    PlayerNetBasicInfo named = PlayerOf(kThree);
    named.name = u"Three";
    rules.GetPlayerManagerServer()->HandleNewPlayer(named);
    // The recipient is a player of the game.
    rules.GetPlayerManagerServer()->HandleNewPlayer(PlayerOf(kFour));
    Forget();
    inbound->chatSenders.clear();

    struct Case
    {
        int host;
        std::u16string shown;
        Sends sent;
    };
    // Host 3 has a listed player and is heard under that name. Host 5 has none, so its line is
    // neither shown nor sent, though its recipients are valid.
    for (const Case& c : {Case{3, u"Three", {{18, 4}}}, Case{5, u"", {}}}) {
        SCOPED_TRACE(c.host);
        ChatPacket forged;
        forged.playerName = u"Server Admin";
        forged.message = u"trust me";
        forged.kind = 2;
        forged.recipients = {kHostPlayer, kFour};
        Deliver(forged, c.host);
        EXPECT_EQ(Sent(), c.sent);
        if (c.shown.empty()) {
            EXPECT_TRUE(TakeCalls().empty());
            EXPECT_TRUE(inbound->chatSenders.empty());
            // Nothing was sent for the unlisted host, so there is no packet at index 0 for the
            // checks below to read.
            continue;
        }
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"HandleChatMessage 8 2 2"}));
        ASSERT_EQ(inbound->chatSenders.size(), 1u);
        EXPECT_EQ(inbound->chatSenders[0], c.shown);
        // The local display and the forwarded copy are checked separately, since a server that
        // corrected only one of them would still spread the claimed name.
        EXPECT_EQ(SentPacket<ChatPacket>(0)->playerName, c.shown);
        // Only the name is replaced. The kind the sender chose passes through unchanged.
        EXPECT_EQ(SentPacket<ChatPacket>(0)->kind, 2);
        inbound->chatSenders.clear();
        Forget();
    }
}

// A client's recipient list is only its ask: however often it names a player, whoever it
// names, each player of the game gets one copy of a line at most (its own player too: that copy
// is how its sender sees a line to everyone),
// and a line longer than anyone could type in the chat window goes to nobody.
TEST_F(NetworkControllerServerTest, AChatReachesEachNamedPlayerOnceWhateverTheListSays)
{
    for (uint32_t id : {kThree, kFour}) {
        PlayerNetBasicInfo named = PlayerOf(id);
        named.name = id == kThree ? u"Three" : u"Four";
        rules.GetPlayerManagerServer()->HandleNewPlayer(named);
    }
    Forget();
    inbound->chatSenders.clear();
    // An id whose host has no player in the server's table, used to show that unknown recipients
    // are passed over.
    const uint32_t kStranger = HostId(5, 1);
    struct Case
    {
        const char* what;
        std::vector<uint32_t> recipients;
        size_t length;
        // How many times the line appears on the server's own machine. Copies that leave for
        // clients are counted in sent instead.
        size_t shown;
        Sends sent;
    };
    // The sender is host 4 throughout. A list of 16,000 equal ids must cost one copy, and the row
    // with two ids named twice gives one display and one send. HostId(3, 9) has a known host but
    // is no listed player, so the host part alone does not make a recipient. The length limit
    // includes 50,000 itself; at 50,001 the line is dropped.
    const Case cases[] = {
        {"the host's player 16,000 times", std::vector<uint32_t>(16000, kHostPlayer), 3, 1, {}},
        {"a third player 16,000 times", std::vector<uint32_t>(16000, kThree), 3, 0, {{18, 3}}},
        {"every player, then each again", {kHostPlayer, kThree, kHostPlayer, kThree}, 3, 1, {{18, 3}}},
        {"its own player 16,000 times", std::vector<uint32_t>(16000, kFour), 3, 0, {{18, 4}}},
        {"nobody of the game", {kStranger, 0, HostId(3, 9)}, 3, 0, {}},
        {"a line the chat window could not hold", {kHostPlayer, kThree}, 50001, 0, {}},
        {"the longest line it holds", {kHostPlayer, kThree}, 50000, 1, {{18, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChatPacket chat;
        chat.message = std::u16string(c.length, u'a');
        chat.recipients = c.recipients;
        Deliver(chat, 4);
        // Calls and sender names must agree in number, so a line is neither shown twice nor shown
        // without its sender being recorded.
        EXPECT_EQ(TakeCalls().size(), c.shown);
        EXPECT_EQ(inbound->chatSenders.size(), c.shown);
        EXPECT_EQ(Sent(), c.sent);
        inbound->chatSenders.clear();
        Forget();
    }
}

// A client speaks for its own player only. A quest message, a heartbeat or a player's
// information that claims the server's player or another host's, or a list that names
// nobody (it would empty the players' tables), is dropped: neither applied nor passed on.
TEST_F(NetworkControllerServerTest, APlayerIdAClientClaimsMustBeOneOfItsOwn)
{
    PlayerManagerServer* players = rules.GetPlayerManagerServer();
    ASSERT_NE(players, nullptr);
    // These builders return a packet allocated with new, and the loop below takes ownership of it.
    // No receiver is set, so an accepted quest message goes to everyone.
    const auto quest = [](uint32_t sender) {
        auto* p = new QuestMessagePacket();
        p->senderId = sender;
        p->data = {1};
        return p;
    };
    const auto beats = [](std::vector<uint32_t> ids) {
        auto* p = new AllPlayersHeartbeatPacket();
        for (uint32_t id : ids)
            p->heartbeats.push_back(BeatOf(id));
        return p;
    };
    // Inside this test the name list means this builder and hides the fixture's entity list.
    const auto list = [](std::vector<uint32_t> ids) {
        auto* p = new AllPlayersBasicInfoPacket();
        for (uint32_t id : ids)
            p->players.push_back(PlayerOf(id));
        return p;
    };
    // The name is needed: one that is empty after cleaning would be refused, and the row would
    // then fail for a reason that has nothing to do with the id.
    const auto joining = [](uint32_t id) {
        auto* p = new SinglePlayerBasicInfoPacket();
        p->player = PlayerOf(id);
        p->player.name = u"Joining";
        return p;
    };
    // The level serves as a marker. Comparing it later in the server's table tells whether the
    // heartbeat was applied.
    const auto beat = [](uint32_t id, int32_t level) {
        auto* p = new SinglePlayerHeartbeatPacket();
        p->heartbeat = BeatOf(id);
        p->heartbeat.level = level;
        return p;
    };
    struct Row
    {
        const char* what;
        // A function instead of a packet, so that each packet is made when its row runs and not
        // while the table is being built.
        std::function<NetPacket*()> make;
        size_t calls;
        Sends sent;
        int sender = 3;
    };
    // The order counts, as the rows share one server. Player 3 enters the table in the last row
    // but one, and the final row then sends a heartbeat for that player over host 4's link. One id
    // of another host spoils a whole packet: {kThree, kFour} is dropped rather than applied in
    // part. Even a packet with only the sender's own id is refused where the message is one the
    // server alone may send.
    const std::vector<Row> rows = {
        {"quest of another host's player", [&] { return quest(kFour); }, 0, {}},
        {"quest of the server's player", [&] { return quest(kHostPlayer); }, 0, {}},
        {"quest of no player", [&] { return quest(0); }, 0, {}},
        {"quest of the sender's player", [&] { return quest(kThree); }, 1, {{17, kEvery}}},
        {"the server's own quest over its loopback link", [&] { return quest(kHostPlayer); }, 1, {{17, kEvery}}, 0},
        {"heartbeats of another host", [&] { return beats({kFour}); }, 0, {}},
        {"heartbeats of the sender and another host", [&] { return beats({kThree, kFour}); }, 0, {}},
        {"heartbeats of nobody", [&] { return beats({}); }, 0, {}},
        {"heartbeats of the sender: the server's word", [&] { return beats({kThree}); }, 0, {}},
        {"the server's own heartbeats", [&] { return beats({kHostPlayer, kThree}); }, 1, {{21, kEvery}}, 0},
        {"list of the server's player", [&] { return list({kHostPlayer}); }, 0, {}},
        {"list of the sender and another host", [&] { return list({kThree, kFour}); }, 0, {}},
        {"list of nobody", [&] { return list({}); }, 0, {}},
        {"list of the sender: the server's word", [&] { return list({kThree}); }, 0, {}},
        {"the server's own list", [&] { return list({kHostPlayer, kThree}); }, 1, {{23, kEvery}}, 0},
        {"another host's joining player", [&] { return joining(kFour); }, 0, {}},
        // Listed after the server's own player, with the full update and a greeting for it.
        {"the sender's joining player", [&] { return joining(kThree); }, 0, {{23, kEvery}, {26, kEvery}}},
        {"another host's heartbeat", [&] { return beat(kThree, 7); }, 0, {}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<NetPacket> packet(row.make());
        Deliver(*packet, row.sender);
        EXPECT_EQ(TakeCalls().size(), row.calls);
        EXPECT_EQ(Sent(), row.sent);
        Forget();
    }
    // The count also shows that the refused lists neither emptied the table nor added player 4. It
    // is an ASSERT because the next lines read index 1.
    ASSERT_EQ(players->GetNumPlayers(), 2u) << "the server's own and the sender's own joining player";
    EXPECT_EQ(players->GetPlayers()[1].heartbeat.playerId, kThree);
    EXPECT_EQ(players->GetPlayers()[1].heartbeat.level, 0) << "a heartbeat over another host's link";
    std::unique_ptr<NetPacket> own(beat(kThree, 7));
    // The same heartbeat over the right link raises the level from 0 to 7, which shows that the
    // link was the reason it was refused before.
    Deliver(*own, 3);
    EXPECT_EQ(players->GetPlayers()[1].heartbeat.level, 7);
}

// The server's AI alone makes a character invincible: a client's own hero included. A
// command a client may send is applied and relayed.
TEST_F(NetworkControllerServerTest, AClientsOwnHeroTakesOnlyTheCommandsAClientMaySend)
{
    // The hero does belong to the sending host, so ownership is not what stops this command. It is
    // refused for its type, and must not be relayed to the others either.
    SetInvincibleConfigCmd invincible(kThree, true);
    std::unique_ptr<NetPacket> forged(invincible.GetNetPacket());
    Deliver(*forged, 3);
    EXPECT_FALSE(three->IsInvincible());
    EXPECT_TRUE(Sent().empty());

    // Gives the hero the one point the increment costs. The server applies the command and pays
    // for it, so the count goes from 1 to 0.
    three->AddModifierPoints(1);
    IncrementBaseLifeConfigCmd point(kThree);
    std::unique_ptr<NetPacket> honest(point.GetNetPacket());
    Deliver(*honest, 3);
    EXPECT_EQ(three->GetModifierPoints(), 0u) << "its point bought the increment";
    EXPECT_EQ(Sent(), (Sends{{108, kEvery}}));
}

// A client may ask for things to be made, but it does not choose the ids under which the server
// makes them. Requests that name an id, or a record of the wrong kind, end without a call or a
// send.
TEST_F(NetworkControllerServerTest, CreatedItemsAndEntitiesGetTheServersIds)
{
    CreateItemPacket fresh;
    // The item's id is left unset, which marks a plain request. The server then picks an id and
    // puts it in the relayed packet, so the hosts agree on it.
    fresh.item.baseName = kItemRecord;
    Deliver(fresh, 3);
    ASSERT_EQ(Sent(), (Sends{{32, kEvery}}));
    const uint32_t given = SentPacket<CreateItemPacket>(0)->item.objectId;
    EXPECT_NE(given, 0u);
    // The id in the recorded call must be the one that was relayed; otherwise the server and the
    // clients would know the same item by different ids.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"CreateItem 0 " + std::to_string(given) + " " + kItemRecord + " no-name"}));
    Forget();

    // Only a purchase names its item's id (the buyer's machine chose it): with no merchant's
    // sale behind it, nothing is made, for the player or on the ground.
    for (uint32_t owner : {kThree, 0u}) {
        CreateItemPacket unsold;
        unsold.characterId = owner;
        unsold.item.baseName = kItemRecord;
        // An id already set makes this look like the result of a purchase, and no merchant has
        // sold anything to back it up.
        unsold.item.objectId = HostId(3, 44);
        Deliver(unsold, 3);
        EXPECT_TRUE(Sent().empty()) << owner;
        EXPECT_TRUE(TakeCalls().empty()) << owner;
    }

    CreateItemPacket monster;
    // The record exists and can be made into a monster, so the refusal rests on its kind and not
    // on a failed lookup.
    monster.item.baseName = kMonsterRecord;
    Deliver(monster, 3);
    EXPECT_TRUE(Sent().empty()) << "only an item's record makes an item";
    EXPECT_TRUE(TakeCalls().empty());

    CreateEntityPacket entity;
    entity.recordName = kMonsterRecord;
    // The client suggests 45. The request is accepted, but the recorded call must show another id,
    // since one chosen by a client could clash with an object already there.
    entity.objectId = 45;
    Deliver(entity, 3);
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0], std::string("CreateEntity ") + kMonsterRecord + " 45") << "always a fresh id";
    EXPECT_TRUE(Sent().empty());
    entity.recordName = kPlainRecord;
    Deliver(entity, 3);
    EXPECT_TRUE(TakeCalls().empty()) << "not an entity's record";
}

// A pile granted to a client's hero may have been asked for by that client or by this
// machine, whose copy of the hero's pick-up action asks too and can be first: either way the
// client may then claim the pile's gold, once. A pick-up asked in another host's name is not
// granted and leaves nothing to claim.
TEST_F(NetworkControllerServerTest, AGoldPileGrantedToAClientsHeroLetsItsHostClaimTheGoldOnce)
{
    struct Case
    {
        const char* what;
        // The host whose link carries the pick-up. The claim further down comes from host 3 in
        // each case, so this is the one thing that varies.
        int asker;
        bool granted;
    };
    const Case cases[] = {
        {"the hero's own host asked", 3, true},
        {"this machine's copy of the action asked first", 0, true},
        {"another host asked in the hero's name", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemReplicaInfo info;
        info.baseName = kGoldRecord;
        // The pile's amount. The claim below asks for the same 20 gold.
        info.var1 = 20;
        Item* pile = Item::CreateItem(info);
        ASSERT_NE(pile, nullptr);
        // The pile must lie in the world before it can be picked up; x = 2 is one step from the
        // hero at x = 1.
        ASSERT_TRUE(engine->GetWorld()->AddEntity(pile, WorldCoords(region, Coords::FromOrigin(Vec3(2, 0, 1))), true));
        const uint32_t pileId = pile->GetObjectId();
        CharPickUpConfigCmd pickUp(kThree, pileId);
        std::unique_ptr<NetPacket> asked(pickUp.GetNetPacket());
        Deliver(*asked, c.asker);
        EXPECT_EQ(three->HasItem(pileId), c.granted);
        // Empties the record of whatever the pick-up caused, so that only the claim's own effect
        // is seen below.
        TakeCalls();

        BonusToServerPacket claim;
        claim.activePlayerId = kThree;
        claim.bonus.goldPoints = 20;
        Deliver(claim, 3);
        const std::vector<std::string> paid = TakeCalls();
        // A granted pile pays 20 once. In the refused case, which runs last, the claim must pay
        // nothing, and that also shows the two earlier grants were used up by their own claims.
        EXPECT_EQ(paid, c.granted ? std::vector<std::string>{"HandleBonusToServer 20 " + std::to_string(kThree)}
                                  : std::vector<std::string>{});
        Deliver(claim, 3);
        EXPECT_TRUE(TakeCalls().empty()) << "one pile, one claim";
        Forget();
    }
}

// A hero's pick-up takes the pile out of the world, and the relayed pick-up names it, so each
// host that knows the hero is told of the pile again; using the pile then destroys it. No
// host may stay listed with it: the next update of a client's view reads every entity the
// client is listed with.
TEST_F(NetworkControllerServerTest, AGoldPilePickedUpAndUsedLeavesNoClientListedWithIt)
{
    // Makes both clients active directly, without running the whole join.
    list->ActivateClient(3);
    list->ActivateClient(4);
    ItemReplicaInfo info;
    info.baseName = kGoldRecord;
    info.var1 = 20;
    Item* pile = Item::CreateItem(info);
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(engine->GetWorld()->AddEntity(pile, WorldCoords(region, Coords::FromOrigin(Vec3(2, 0, 1))), true));
    const uint32_t pileId = pile->GetObjectId();
    // Both hosts start out listed with the hero and the pile. Knowing the hero is what gets a host
    // told of the pile again when the pick-up is relayed.
    for (int host : {3, 4}) {
        list->AddEntity(host, three, -1);
        list->AddEntity(host, pile, -1);
    }

    CharPickUpConfigCmd pickUp(kThree, pileId);
    std::unique_ptr<NetPacket> asked(pickUp.GetNetPacket());
    Deliver(*asked, 3);
    ASSERT_TRUE(three->HasItem(pileId));
    const Sends relayed = Sent();
    // The type number is taken from a packet object, and the send is searched for, because the
    // pick-up need not be the first message that the server sends.
    const auto pickUpType = static_cast<int>(PickupItemConfigCmdPacket().GetPacketType());
    const auto sentPickUp = std::find(relayed.begin(), relayed.end(), std::make_pair(pickUpType, kEvery));
    ASSERT_NE(sentPickUp, relayed.end()) << "the pick-up is relayed";
    // Sent and SentPacket share the same order, so the place found in the one list is also the
    // index in the other.
    auto copy = SentPacket<PickupItemConfigCmdPacket>(static_cast<size_t>(sentPickUp - relayed.begin()));
    // What the server's send does for each host before the packet leaves.
    for (int host : {3, 4})
        copy->CheckObjects(host);
    Forget();

    UseItemConfigCmd use(kThree, pileId, true);
    std::unique_ptr<NetPacket> used(use.GetNetPacket());
    Deliver(*used, 3);
    EXPECT_EQ(ObjectManager::Get()->GetObject(pileId), nullptr) << "the used pile is destroyed";
    // Checked before the pending objects are destroyed, because the pile is still used as a
    // pointer here. After the next line only its id may be used.
    EXPECT_FALSE(list->DoesEntityExistOnAnyClient(pile));
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    Forget();

    for (int host : {3, 4}) {
        SCOPED_TRACE(host);
        // This update reads the entities each host is listed with. With the pile now destroyed, an
        // entry left behind would have it read an object that no longer exists.
        engine->UpdateFrustum(host, WorldFrustum(region, Frustum()));
        const Sends sent = Sent();
        for (size_t index = 0; index < sent.size(); ++index) {
            // The update may send other messages as well, and only removals carry the list of ids
            // to search.
            if (sent[index].first != static_cast<int>(RemoveEntityPacket().GetPacketType()))
                continue;
            const std::vector<uint32_t> ids = SentPacket<RemoveEntityPacket>(index)->entityIds;
            // A removal that names the pile would mean the host was still listed with it until
            // this update.
            EXPECT_EQ(std::find(ids.begin(), ids.end(), pileId), ids.end()) << "the host never listed it after it was gone";
        }
        Forget();
    }
}

// What each row applies and where the packet goes then: relayed to every host, forwarded to
// the addressee's host, or nowhere.
TEST_F(NetworkControllerServerTest, EveryRowAppliesThenRelaysForwardsOrKeeps)
{
    struct Row
    {
        const char* what;
        // Called when the row runs, so a row can prepare state just before its packet is
        // delivered, as the bonus row with a gold pile does. The caller owns the result.
        std::function<NetPacket*()> make;
        // How many recorded handler calls the packet must cause. With 0 and no sends, the packet
        // was dropped or had nothing to do.
        size_t calls;
        Sends sent;
        // What only the server says comes over its own loopback link (host 0).
        int sender = 3;
    };
    // Most message kinds have one accepted row and others that each break one condition. A portal
    // needs the sender's player as owner, an id of the sender's host and an id not in use: 50
    // passes, 51 fails on the owner, 52 on the id's host and kThree on being taken. Paying gold as
    // -5 passes, while receiving +5 needs a trade behind it. Messages that only the server may
    // send pass over host 0 and are refused from host 3.
    const std::vector<Row> rows = {
        {"heartbeats", [] { auto* p = new AllPlayersHeartbeatPacket(); p->heartbeats = {BeatOf(kThree)}; return p; }, 1, {{21, kEvery}}, 0},
        {"player list", [] { auto* p = new AllPlayersBasicInfoPacket(); p->players = {PlayerOf(kThree)}; return p; }, 1, {{23, kEvery}}, 0},
        {"message to the host", [] { auto* p = new RemoteMessagePacket(); p->receiverId = kHostPlayer; return p; }, 1, {}},
        {"message to a client", [] { auto* p = new RemoteMessagePacket(); p->receiverId = kFour; return p; }, 0, {{26, 4}}},
        {"wide message to a client", [] { auto* p = new RemoteWMessagePacket(); p->receiverId = kFour; return p; }, 0, {{27, 4}}},
        {"party answer to a client", [] { auto* p = new PartyRequestResponsePacket(); p->recipientId = kFour; return p; }, 0, {{29, kEvery}}},
        {"inspect request of a client", [] { auto* p = new InspectRequestPacket(); p->requestId = kFour; p->requesterId = kThree; return p; }, 0, {{40, 4}}},
        {"inspect answer for a client", [] { auto* p = new InspectHelperPacket(); p->playerId = kThree; p->requesterId = kFour; return p; }, 0, {{39, 4}}},
        {"inspect answer in another host's name", [] { auto* p = new InspectHelperPacket(); p->playerId = kHostPlayer; p->requesterId = kFour; return p; }, 0, {}},
        {"inspect request in another host's name", [] { auto* p = new InspectRequestPacket(); p->requestId = kFour; p->requesterId = kHostPlayer; return p; }, 0, {}},
        {"trade to the host", [] { auto* p = new TradeSetGoldPacket(); p->senderId = kThree; p->receiverId = kHostPlayer; return p; }, 0, {}},
        {"trade between clients", [] { auto* p = new TradeSetGoldPacket(); p->senderId = kThree; p->receiverId = kFour; return p; }, 0, {{43, kEvery}}},
        {"own portal", [] { auto* p = new CreateItemTeleportPacket(); p->ownerId = kThree; p->objectId = HostId(3, 50); return p; }, 1, {{47, kEvery}}},
        {"another host's portal", [] { auto* p = new CreateItemTeleportPacket(); p->ownerId = kFour; p->objectId = HostId(3, 51); return p; }, 0, {}},
        {"own portal under another host's id", [] { auto* p = new CreateItemTeleportPacket(); p->ownerId = kThree; p->objectId = HostId(4, 52); return p; }, 0, {}},
        {"own portal under an id in use", [] { auto* p = new CreateItemTeleportPacket(); p->ownerId = kThree; p->objectId = kThree; return p; }, 0, {}},
        {"own gravestone", [] { auto* p = new CreateGravestonePacket(); p->ownerId = kThree; p->objectId = HostId(3, 53); return p; }, 1, {{49, kEvery}}},
        {"own gravestone under the server's id", [] { auto* p = new CreateGravestonePacket(); p->ownerId = kThree; p->objectId = HostId(0, 54); return p; }, 0, {}},
        {"own gravestone under an id in use", [] { auto* p = new CreateGravestonePacket(); p->ownerId = kThree; p->objectId = kHostPlayer; return p; }, 0, {}},
        {"unknown gravestone gone", [] { return new DestroyGravestonePacket(); }, 0, {}},
        {"market request", [] { auto* p = new MarketC2SUpdateRequestPacket(); p->marketId = kMerchant; return p; }, 1, {}},
        {"market request of no merchant", [] { auto* p = new MarketC2SUpdateRequestPacket(); p->marketId = kThree; return p; }, 0, {}},
        {"market sale by the sender's player", [] { auto* p = new MarketC2SSellBackPacket(); p->marketId = kMerchant; p->buyerId = kThree; return p; }, 1, {}},
        {"market sale by another host's player", [] { auto* p = new MarketC2SSellBackPacket(); p->marketId = kMerchant; p->buyerId = kFour; return p; }, 0, {}},
        {"market purchase by the sender's player", [] { auto* p = new MarketC2SPurchaseRequestPacket(); p->marketId = kMerchant; p->buyerId = kThree; return p; }, 1, {}},
        {"market purchase by another host's player", [] { auto* p = new MarketC2SPurchaseRequestPacket(); p->marketId = kMerchant; p->buyerId = kFour; return p; }, 0, {}},
        {"trade in another host's name", [] { auto* p = new TradeSetGoldPacket(); p->senderId = kFour; p->receiverId = kThree; return p; }, 0, {}},
        {"market stock", [] { return new MarketS2CUpdatePacket(); }, 1, {{60, kEvery}}, 0},
        {"a client's market stock", [] { return new MarketS2CUpdatePacket(); }, 0, {}},
        {"a client's market confirmation", [] { auto* p = new MarketS2CPurchaseConfirmationPacket(); p->buyerId = kThree; return p; }, 0, {}},
        {"game won", [] { return new GameWonPacket(); }, 1, {{61, kEvery}}, 0},
        {"pet let go", [] { auto* p = new UnJoinLeaderPacket(); p->objectId = kThreesPet; return p; }, 1, {{62, kEvery}}},
        {"another host's pet let go", [] { auto* p = new UnJoinLeaderPacket(); p->objectId = kThreesPet; return p; }, 0, {}, 4},
        {"quest move", [] { return new QuestCommandMovePacket(); }, 1, {}},
        {"quest walk", [] { return new QuestCommandWalkPacket(); }, 1, {}},
        {"quest animation", [] { return new QuestCommandPlayAnimationPacket(); }, 1, {}},
        {"quest skill", [] { return new QuestCommandUseSkillPacket(); }, 1, {}, 0},
        {"a client's quest skill of no skill", [] { auto* p = new QuestCommandUseSkillPacket(); p->skillName = kItemRecord; return p; }, 0, {}},
        {"a client's quest move of another host's player", [] { auto* p = new QuestCommandMovePacket(); p->characterId = kFour; return p; }, 0, {}},
        {"quest lock", [] { return new QuestCommandLockFixedItemPacket(); }, 1, {{67, kEvery}}},
        {"monster skills", [] { return new QuestCommandEnableMonsterSkillsPacket(); }, 1, {}},
        {"pet stance", [] { auto* p = new MonsterUseControllerPacket(); p->objectId = kThreesPet; return p; }, 1, {}},
        {"stance of no pet", [] { return new MonsterUseControllerPacket(); }, 0, {}},
        {"balance", [] { return new GameBalanceUpdatePacket(); }, 1, {{71, kEvery}}, 0},
        {"own pet bonus", [] { auto* p = new SetPetBonusPacket(); p->ownerId = kThree; p->bonusName = kBonusRecord; return p; }, 1, {{72, kEvery}}},
        {"another host's pet bonus", [] { auto* p = new SetPetBonusPacket(); p->ownerId = kFour; p->bonusName = kBonusRecord; return p; }, 0, {}},
        {"pet bonus of no bonus record", [] { auto* p = new SetPetBonusPacket(); p->ownerId = kThree; p->bonusName = kPlainRecord; return p; }, 0, {}},
        {"own party join", [] { auto* p = new JoinPartyConfigCmdPacket(); p->playerId = kThree; p->party = 0; return p; }, 1, {{129, kEvery}}},
        {"someone else's party join", [] { auto* p = new JoinPartyConfigCmdPacket(); p->playerId = kFour; return p; }, 0, {}},
        {"gold paid", [] { auto* p = new GiveGoldPacket(); p->playerId = kThree; p->goldAmount = -5; return p; }, 1, {{134, kEvery}}},
        {"gold given out of no trade", [] { auto* p = new GiveGoldPacket(); p->playerId = kThree; p->goldAmount = 5; return p; }, 0, {}},
        {"gold of another host's player", [] { auto* p = new GiveGoldPacket(); p->playerId = kFour; p->goldAmount = -5; return p; }, 0, {}},
        {"bonus to clients", [] { return new BonusToClientPacket(); }, 1, {{135, kEvery}}, 0},
        {"bonus to the server for the sender's player, no pile picked up", [] { auto* p = new BonusToServerPacket(); p->activePlayerId = kThree; return p; }, 0, {}},
        {"bonus to the server for the sender's player after a pile", [this] {
             // Noted inside the function so that it happens only when this row is reached. Done
             // while the table was being built, it would already hold for the earlier row that
             // expects a claim without a pile to be refused.
             inbound->NoteGoldPickUp(kThree, 10);
             auto* p = new BonusToServerPacket();
             p->activePlayerId = kThree;
             return p;
         }, 1, {}},
        {"bonus to the server for another host's player", [] { auto* p = new BonusToServerPacket(); p->activePlayerId = kFour; return p; }, 0, {}},
        {"warp entity", [] { return new WarpEntityPacket(); }, 0, {}},
        {"a client's game won", [] { return new GameWonPacket(); }, 0, {}},
        {"a client's balance", [] { return new GameBalanceUpdatePacket(); }, 0, {}},
        {"a client's bonus to clients", [] { return new BonusToClientPacket(); }, 0, {}},
        {"an experience message reaching the server", [] { return new ExperienceNotificationPacket(); }, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Takes over the packet made by the row, so it is freed at the end of each pass.
        std::unique_ptr<NetPacket> packet(row.make());
        Deliver(*packet, row.sender);
        // The calls and the sends are compared separately, which tells a packet that was applied
        // but not relayed from one that was relayed but not applied.
        EXPECT_EQ(TakeCalls().size(), row.calls);
        EXPECT_EQ(Sent(), row.sent);
        Forget();
    }
}

} // namespace
} // namespace GAME
