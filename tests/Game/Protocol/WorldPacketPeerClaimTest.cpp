/*
 * Checks which packets AcceptGameMessageFrom lets through for a given sending host, and how
 * TradeGoldLedger accounts for traded gold and items given up. The fixture builds a small world
 * whose object ids carry hosts 0, 2 and 3; a test makes a packet, turns it into bytes and back
 * with Arrived, and passes it on with a host number and a ledger. The claim table uses a fresh
 * ledger for each row, while the trade tests keep one ledger over a sequence, because earlier
 * steps decide whether a later GiveGoldPacket is accepted. The last test drives the ledger
 * directly, without a world.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameNetPacket.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SenderControl.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/PacketBytes.h"
#include "Writers/ArzWriter.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace WorldPacketPeerClaimTestLocal {

// The host sits in the top four bits and the serial in the low 28, so ClaimId(2, 0x101) is
// 0x20000101. Nothing is masked: a serial of 28 bits or more would spill into the host.
constexpr uint32_t ClaimId(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

// The server (host 0) with a player of its own, one of client 2 and one of client 3; a pet
// of each client's player, a monster no one leads, a merchant, and a sword that client 2's
// player carries.
constexpr uint32_t kServerPlayer = ClaimId(0, 0x101);
constexpr uint32_t kPlayer2 = ClaimId(2, 0x101);
constexpr uint32_t kPlayer3 = ClaimId(3, 0x101);
constexpr uint32_t kPet2 = ClaimId(2, 0x102);
constexpr uint32_t kPet3 = ClaimId(3, 0x102);
// Carries host 0 like the server's player, but is a monster that SetUp gives no leader. Client 2
// may move it or fire a skill with it, yet may not release it as a pet.
constexpr uint32_t kWild = ClaimId(0, 0x103);
constexpr uint32_t kMerchant = ClaimId(0, 0x104);
constexpr uint32_t kSword = ClaimId(2, 0x105);
// One record of class Skill and one of class Item, so the skill rows can tell a real skill from a
// record that merely exists.
constexpr const char* kFire = "records\\skills\\fire.dbr";
constexpr const char* kSwordRecord = "records\\items\\sword.dbr";

// Record names travel as indexes of the engine's own record database, so the records are
// that database.
class WorldPacketPeerClaimTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in, so the macro is needed to stop
        // here too when the base set-up fails.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ArzWriter writer;
        writer.AddRecord("records\\test\\hero.dbr", ArzRecord(writer).Strings("Class", {"Player"}).Reals("characterLife", {100.0f}));
        writer.AddRecord("records\\test\\pet.dbr", ArzRecord(writer).Strings("Class", {"Monster"}));
        writer.AddRecord("records\\test\\merchant.dbr", ArzRecord(writer).Strings("Class", {"NpcMerchant"}));
        writer.AddRecord(kSwordRecord, ArzRecord(writer).Strings("Class", {"Item"}));
        writer.AddRecord(kFire, ArzRecord(writer).Strings("Class", {"Skill"}));
        // The database has to be written before Initialize, which brings up the engine that reads
        // it; the objects made below name its records.
        WriteData("database.arz", writer.Build());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        rules = std::make_unique<GameEngine>();
        // The global only borrows the engine that the fixture's rules member owns.
        gGameEngine = rules.get();
        for (uint32_t id : {kServerPlayer, kPlayer2, kPlayer3})
            ASSERT_NE(ObjectManager::Get()->CreateObjectFromFile<Player>("records\\test\\hero.dbr", id), nullptr);
        for (uint32_t id : {kPet2, kPet3, kWild})
            ASSERT_NE(ObjectManager::Get()->CreateObjectFromFile<Monster>("records\\test\\pet.dbr", id), nullptr);
        // The leader is what sets the two pets apart from kWild, which is made from the same
        // record.
        ObjectManager::Get()->GetObject<Monster>(kPet2)->SetLeader(kPlayer2);
        ObjectManager::Get()->GetObject<Monster>(kPet3)->SetLeader(kPlayer3);
        ASSERT_NE(ObjectManager::Get()->CreateObjectFromFile<NpcMerchant>("records\\test\\merchant.dbr", kMerchant), nullptr);
        Item* sword = Item::CreateItem(Sword());
        ASSERT_NE(sword, nullptr);
        // The id must come through unchanged, because the inventory call below and TearDown both
        // find the sword by kSword.
        ASSERT_EQ(sword->GetObjectId(), kSword);
        // Carrying the sword is what lets client 2 offer it in a trade; the same offer sent by
        // host 3 is refused.
        ObjectManager::Get()->GetObject<Player>(kPlayer2)->GetInventory().AddItemToInventory(kSword, false);
    }
    void TearDown() override
    {
        // The characters first: a player may take the items it holds with it.
        for (uint32_t id : {kServerPlayer, kPlayer2, kPlayer3, kPet2, kPet3, kWild, kMerchant, kSword})
            if (Object* object = ObjectManager::Get()->GetObject(id))
                ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        // The global is cleared before the engine it points to is freed, and the base class is
        // torn down last, after the objects and the rules.
        gGameEngine = nullptr;
        rules.reset();
        EngineFixture::TearDown();
    }

    // Describes the sword the fixture creates. Rows copy it and change one field, so that a
    // refusal can be put down to that field.
    static ItemReplicaInfo Sword()
    {
        ItemReplicaInfo sword;
        sword.objectId = kSword;
        sword.baseName = kSwordRecord;
        sword.seed = 0x1234;
        return sword;
    }

    // The packet as it arrives from that host: its bytes read into a fresh packet.
    static std::unique_ptr<NetPacket> Arrived(NetPacket& sent, int host)
    {
        // Going through bytes means that the check sees a packet rebuilt from what travels, not
        // the object the test filled in.
        const std::vector<uint8_t> bytes = BytesOf(sent);
        // The packet type number picks the concrete class, so the caller needs only the base type.
        // The new packet is owned from here on.
        std::unique_ptr<NetPacket> packet(CreateGameMessagePacket(sent.GetPacketType()));
        packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        // The tests pass the same host number to AcceptGameMessageFrom, so the packet and the call
        // agree on who sent it.
        packet->SetSenderHostID(host);
        return packet;
    }

    std::unique_ptr<GameEngine> rules;
};

// One row of the claim table: a packet, the host it comes from, and whether the server should take
// it. The text in what is printed when the row fails.
struct ClaimCase
{
    const char* what;
    int host;
    // Hands back a new packet that the caller must own; the loop at the end of the test puts it in
    // a unique_ptr.
    std::function<NetPacket*()> make;
    bool accepted;
};

// Turns a function that fills a T into a maker of filled packets. T has to be written out at the
// call, because a lambda taking auto& gives nothing to deduce it from. The filler is captured by
// value, so the maker stays usable after the call that built it.
template <class T>
std::function<NetPacket*()> Forge(std::function<void(T&)> fill)
{
    return [fill] {
        auto* packet = new T();
        fill(*packet);
        return packet;
    };
}

// Runs the claim table. Many rows have a near twin that differs in one id, host or amount and gets
// the other answer, which shows what the decision hangs on.
TEST_F(WorldPacketPeerClaimTest, AClientSpeaksOnlyForWhatItsPlayerHas)
{
    const auto market = [](uint32_t id, uint32_t buyer) {
        return Forge<MarketC2SPurchaseRequestPacket>([=](auto& p) { p.marketId = id; p.buyerId = buyer; });
    };
    // The receiver stays kPlayer3 throughout; the rows vary the sender named in the packet, the
    // host and the item.
    const auto tradeItem = [](uint32_t sender, ItemReplicaInfo item) {
        return Forge<TradeAddItemPacket>([=](auto& p) { p.senderId = sender; p.receiverId = kPlayer3; p.item = item; });
    };
    // This one keeps the sword's id but changes the seed from 0x1234 to 0x1235 and is refused. The
    // copy below keeps the seed under the new id 0x20000999 and is accepted, so the id alone
    // neither proves nor spoils an offer.
    ItemReplicaInfo otherSeed = Sword();
    otherSeed.seed = 0x1235;
    ItemReplicaInfo copy = Sword();
    copy.objectId = ClaimId(2, 0x999); // what a trade offers: a copy under a new id
    // The item's id is left unset here. A row further down fills in an id of host 2's own and is
    // refused, as no merchant sold that item.
    const auto created = [](uint32_t character) {
        return Forge<CreateItemPacket>([=](auto& p) { p.characterId = character; p.item.baseName = kSwordRecord; });
    };
    const auto pet = [](uint32_t id) { return Forge<UnJoinLeaderPacket>([=](auto& p) { p.objectId = id; p.flag = true; }); };
    const auto stance = [](uint32_t id) {
        return Forge<MonsterUseControllerPacket>([=](auto& p) { p.objectId = id; p.controllerType = 1; });
    };
    const auto move = [](uint32_t id) { return Forge<QuestCommandMovePacket>([=](auto& p) { p.characterId = id; }); };
    const auto skill = [](uint32_t id, const char* record) {
        return Forge<QuestCommandUseSkillPacket>([=](auto& p) { p.characterId = id; p.skillName = record; });
    };
    // The market's S2C packets are refused from client 2, and the update is accepted from host 0.
    // For offered gold the limit is 0x7fffffff, or 2147483647: that passes and 0x80000000 does
    // not. Minus 1000000 cast to unsigned is 4293967296, which lies above the limit too. In
    // GiveGoldPacket a negative amount is a payment, so -10 passes for the sender's own player,
    // while +10 needs a finished trade behind it.
    const ClaimCase cases[] = {
        {"update request of a merchant", 2, Forge<MarketC2SUpdateRequestPacket>([](auto& p) { p.marketId = kMerchant; }), true},
        {"update request of a monster", 2, Forge<MarketC2SUpdateRequestPacket>([](auto& p) { p.marketId = kWild; }), false},
        {"update request of nothing", 2, Forge<MarketC2SUpdateRequestPacket>([](auto& p) { p.marketId = ClaimId(0, 0x777); }), false},
        {"purchase at a merchant", 2, market(kMerchant, kPlayer2), true},
        {"purchase for another host's player", 2, market(kMerchant, kPlayer3), false},
        {"purchase at a monster", 2, market(kWild, kPlayer2), false},
        {"sale back at a monster", 2, Forge<MarketC2SSellBackPacket>([](auto& p) { p.marketId = kWild; p.buyerId = kPlayer2; }), false},
        {"market status from a client", 2, Forge<MarketS2CStatusUpdatePacket>([](auto& p) { p.marketId = kMerchant; p.status = 1; }), false},
        {"market denial from a client", 2, Forge<MarketS2CPurchaseDeniedPacket>([](auto& p) { p.marketId = kMerchant; p.buyerId = kPlayer3; }), false},
        {"market confirmation from a client", 2, Forge<MarketS2CPurchaseConfirmationPacket>([](auto& p) { p.marketId = kMerchant; p.buyerId = kPlayer2; }), false},
        {"market update from a client", 2, Forge<MarketS2CUpdatePacket>([](auto& p) { p.marketId = kMerchant; }), false},
        {"market update from the server", 0, Forge<MarketS2CUpdatePacket>([](auto& p) { p.marketId = kMerchant; }), true},
        {"its own sword offered", 2, tradeItem(kPlayer2, copy), true},
        {"a sword of another seed", 2, tradeItem(kPlayer2, otherSeed), false},
        {"the sword offered as another host's player", 3, tradeItem(kPlayer3, copy), false},
        {"a sword offered in another's name", 2, tradeItem(kPlayer3, copy), false},
        {"an item dropped", 2, created(0), true},
        {"an item for its own player", 2, created(kPlayer2), true},
        {"an item for another host's player", 2, created(kPlayer3), false},
        {"an item for a pet", 2, created(kPet2), false},
        {"an item under its own id that no merchant sold", 2,
         Forge<CreateItemPacket>([](auto& p) { p.characterId = kPlayer2; p.item = Sword(); p.item.objectId = ClaimId(2, 0x900); }), false},
        {"its pet released", 2, pet(kPet2), true},
        {"another's pet released", 2, pet(kPet3), false},
        {"a free monster released", 2, pet(kWild), false},
        {"its pet's stance", 2, stance(kPet2), true},
        {"another's pet's stance", 3, stance(kPet2), false},
        {"a monster moved", 2, move(kWild), true},
        {"its own player moved", 2, move(kPlayer2), true},
        {"another host's player moved", 2, move(kPlayer3), false},
        {"the server's player walked", 2, Forge<QuestCommandWalkPacket>([](auto& p) { p.characterId = kServerPlayer; }), false},
        {"another host's player animated", 2, Forge<QuestCommandPlayAnimationPacket>([](auto& p) { p.characterId = kPlayer3; }), false},
        {"a skill fired by a monster", 2, skill(kWild, kFire), true},
        {"a sword fired as a skill", 2, skill(kWild, kSwordRecord), false},
        {"a skill fired by another host's player", 2, skill(kPlayer3, kFire), false},
        {"skills of a monster", 2, Forge<QuestCommandEnableMonsterSkillsPacket>([](auto& p) { p.objectId = kWild; }), true},
        {"skills of another host's player", 2, Forge<QuestCommandEnableMonsterSkillsPacket>([](auto& p) { p.objectId = kPlayer3; }), false},
        {"inspection asked by its player", 2, Forge<InspectRequestPacket>([](auto& p) { p.requestId = kPlayer3; p.requesterId = kPlayer2; }), true},
        {"inspection asked in another's name", 2, Forge<InspectRequestPacket>([](auto& p) { p.requestId = kPlayer3; p.requesterId = kServerPlayer; }), false},
        {"its player's answer", 2, Forge<InspectHelperPacket>([](auto& p) { p.playerId = kPlayer2; p.requesterId = kPlayer3; }), true},
        {"an answer for another player", 2, Forge<InspectHelperPacket>([](auto& p) { p.playerId = kPlayer3; p.requesterId = kServerPlayer; }), false},
        {"an answer without a player", 2, Forge<InspectHelperPacket>([](auto& p) { p.requesterId = kPlayer3; }), false},
        {"the server's own answer", 0, Forge<InspectHelperPacket>([](auto& p) { p.playerId = kServerPlayer; p.requesterId = kPlayer3; }), true},
        {"a trade step in its own name", 2, Forge<TradeSetGoldPacket>([](auto& p) { p.senderId = kPlayer2; p.receiverId = kPlayer3; }), true},
        {"a trade step in another's name", 2, Forge<TradeSetGoldPacket>([](auto& p) { p.senderId = kPlayer3; p.receiverId = kPlayer2; }), false},
        {"the most gold a payout holds", 2, Forge<TradeSetGoldPacket>([](auto& p) { p.senderId = kPlayer2; p.receiverId = kPlayer3; p.goldAmount = 0x7fffffffu; }), true},
        // Paid out as a signed amount, this offer would take a million from the partner's gold.
        {"a negative gold offer", 2, Forge<TradeSetGoldPacket>([](auto& p) { p.senderId = kPlayer2; p.receiverId = kPlayer3; p.goldAmount = static_cast<uint32_t>(-1000000); }), false},
        {"gold offered past the signed range", 2, Forge<TradeSetGoldPacket>([](auto& p) { p.senderId = kPlayer2; p.receiverId = kPlayer3; p.goldAmount = 0x80000000u; }), false},
        {"gold paid by its player", 2, Forge<GiveGoldPacket>([](auto& p) { p.playerId = kPlayer2; p.goldAmount = -10; }), true},
        {"gold taken from another's player", 2, Forge<GiveGoldPacket>([](auto& p) { p.playerId = kPlayer3; p.goldAmount = -10; }), false},
        {"gold given out of no trade", 2, Forge<GiveGoldPacket>([](auto& p) { p.playerId = kPlayer2; p.goldAmount = 10; }), false},
    };
    for (const ClaimCase& c : cases) {
        std::unique_ptr<NetPacket> sent(c.make());
        std::unique_ptr<NetPacket> arrived = Arrived(*sent, c.host);
        // A new ledger for each row keeps the rows independent. Otherwise the gold offers accepted
        // earlier in the table could bear on the last row, which expects that no trade owes
        // anything.
        TradeGoldLedger ledger;
        // An expectation rather than an assertion, so one wrong row does not hide the rows after
        // it.
        EXPECT_EQ(AcceptGameMessageFrom(*arrived, c.host, 0, &ledger), c.accepted) << c.what;
    }
}

// Gold moves between two clients' players only out of a trade the server saw both sides
// confirm in the same state, each side at most what the other set, once.
TEST_F(WorldPacketPeerClaimTest, TradeGoldIsGivenOnceAndNoMoreThanThePartnerSet)
{
    // One trade packet to send. What value means depends on type: the gold for 43, the item id for
    // 45, the pair of revisions for 46; 41 and 42 ignore it.
    struct Step
    {
        int host;
        uint8_t type; // 41, 42, 43, 45 or 46
        uint32_t value = 0;
    };
    // A GiveGoldPacket that a host sends for its own player. Positive gold is taken out of the
    // trade, negative gold is paid in.
    struct Claim
    {
        int host;
        int32_t gold;
        bool accepted;
    };
    struct Scenario
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<Claim> claims;
    };
    // Host 2 sets 40 gold, host 3 sets 100; each confirms its own offer low, the other's high.
    const std::vector<Step> agreed = {{2, 41}, {3, 41}, {3, 43, 100}, {2, 43, 40}, {2, 46, 0x00010001u}, {3, 46, 0x00010001u}};
    std::vector<Step> changedAfter = agreed;
    // Inserting before the last element puts the change between the two confirmations: host 2
    // confirms, host 2 removes an item, host 3 confirms. Host 2's confirmation then speaks of an
    // older state, and neither side may collect.
    changedAfter.insert(changedAfter.end() - 1, Step{2, 45, 7});
    std::vector<Step> cancelled = agreed;
    // The cancel likewise falls after host 2's confirmation and before host 3's.
    cancelled.insert(cancelled.end() - 1, Step{3, 42});
    std::vector<Step> endedAfter = agreed;
    // Here the cancel comes after both confirmations, so the gold already agreed on is still paid.
    endedAfter.push_back({2, 42});
    // In the first scenario host 2 collects its 100 once, and host 3's refused claim for 41 does
    // not use up the 40 it may still take. In the second, taking 60 of 100 spends the whole claim:
    // the remaining 40 is refused. In the mismatch, host 2 confirms host 3's offer at 1 and its
    // own at 0, while host 3 puts host 2's at 1.
    const Scenario scenarios[] = {
        {"agreed", agreed, {{2, 100, true}, {2, 100, false}, {2, -40, true}, {3, 41, false}, {3, 40, true}, {3, 1, false}}},
        {"less than set", agreed, {{2, 60, true}, {2, 40, false}}},
        {"the partner's share claimed by the wrong host", agreed, {{3, 100, false}}},
        {"mismatched confirmations", {{2, 41}, {3, 43, 100}, {2, 46, 0x00010000u}, {3, 46, 0x00010001u}}, {{2, 100, false}}},
        {"an offer changed after a confirmation", changedAfter, {{2, 100, false}, {3, 40, false}}},
        {"cancelled before both confirmed", cancelled, {{2, 100, false}}},
        {"the trade closed once done", endedAfter, {{2, 100, true}, {3, 40, true}}},
        {"one side alone", {{2, 43, 40}, {2, 46, 0x00000001u}}, {{3, 40, false}}},
    };
    // The scenarios use hosts 2 and 3 alone; any other number would be taken for host 3.
    const auto playerOf = [](int host) { return host == 2 ? kPlayer2 : kPlayer3; };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // Steps and claims of a scenario share this ledger, and the next scenario starts with an
        // empty one.
        TradeGoldLedger ledger;
        for (const Step& step : s.steps) {
            const uint32_t sender = playerOf(step.host);
            const uint32_t receiver = playerOf(step.host == 2 ? 3 : 2);
            std::unique_ptr<TradePacket> packet;
            // The default case builds the confirmation, type 46, so a mistyped step number would
            // end up there as well.
            switch (step.type) {
            case 41: packet = std::make_unique<TradeInitiatePacket>(); break;
            case 42: packet = std::make_unique<TradeCancelPacket>(); break;
            case 43: {
                auto gold = std::make_unique<TradeSetGoldPacket>();
                gold->goldAmount = step.value;
                packet = std::move(gold);
                break;
            }
            case 45: {
                auto removal = std::make_unique<TradeRemoveItemPacket>();
                removal->itemId = step.value;
                packet = std::move(removal);
                break;
            }
            default: {
                auto finalize = std::make_unique<TradeFinalizePacket>();
                finalize->revisions = step.value;
                packet = std::move(finalize);
                break;
            }
            }
            // Set once after the switch, because the base class TradePacket holds both ids for all
            // these types.
            packet->senderId = sender;
            packet->receiverId = receiver;
            // Each step must be accepted by itself, even in scenarios that pay nothing; if one
            // were refused, the claims below would prove nothing.
            ASSERT_TRUE(AcceptGameMessageFrom(*Arrived(*packet, step.host), step.host, 0, &ledger));
        }
        // The order of the claims matters, since an accepted one uses up what a later one could
        // have taken.
        for (const Claim& claim : s.claims) {
            GiveGoldPacket gift;
            gift.playerId = playerOf(claim.host);
            gift.goldAmount = claim.gold;
            EXPECT_EQ(AcceptGameMessageFrom(*Arrived(gift, claim.host), claim.host, 0, &ledger), claim.accepted)
                << claim.host << " " << claim.gold;
        }
    }
}

// The server's own player trades over the loopback: its steps count, and so does its claim.
TEST_F(WorldPacketPeerClaimTest, ATradeWithTheServersPlayerPaysTheClientOnce)
{
    TradeGoldLedger ledger;
    // Taking the base class by rvalue reference lets one lambda stamp and send both packet types.
    // The sender and receiver ids are written here, so callers set only the payload.
    const auto step = [&](TradePacket&& packet, int host, uint32_t sender, uint32_t receiver) {
        packet.senderId = sender;
        packet.receiverId = receiver;
        return AcceptGameMessageFrom(*Arrived(packet, host), host, 0, &ledger);
    };
    TradeSetGoldPacket gold;
    gold.goldAmount = 250;
    ASSERT_TRUE(step(std::move(gold), 0, kServerPlayer, kPlayer2));
    TradeFinalizePacket mine;
    // The server's player changed its offer once and the client never did: its own revision 1 goes
    // in the low half, the client's 0 in the high half.
    mine.revisions = 0x00000001u;
    ASSERT_TRUE(step(std::move(mine), 0, kServerPlayer, kPlayer2));
    TradeFinalizePacket his;
    // The same state seen from the client's side: its own 0 low, the server's 1 high. The two
    // confirmations match only once the halves are swapped.
    his.revisions = 0x00010000u;
    ASSERT_TRUE(step(std::move(his), 2, kPlayer2, kServerPlayer));
    GiveGoldPacket gift;
    gift.playerId = kPlayer2;
    gift.goldAmount = 250;
    EXPECT_TRUE(AcceptGameMessageFrom(*Arrived(gift, 2), 2, 0, &ledger));
    // Exactly the same packet again: the first acceptance used up the 250.
    EXPECT_FALSE(AcceptGameMessageFrom(*Arrived(gift, 2), 2, 0, &ledger));
}

// Items a client's player gave up come back to that player alone, once for each time they left;
// a player's oldest is dropped once it has too many, and no other player's with it.
TEST(ItemsLeftLedgerTest, AnItemComesBackOnlyToItsPlayerOncePerLeavingAndTheOldestIsDropped)
{
    // The seed changes the id as well, but the record name stays the same, so items made here
    // differ for the ledger by seed.
    const auto item = [](uint32_t seed) {
        ItemReplicaInfo info;
        info.objectId = 0x30000000u + seed;
        info.baseName = "Records/Items/Sword.dbr";
        info.seed = seed;
        return info;
    };
    constexpr uint32_t kOwner = 0x30000001u;
    constexpr uint32_t kOther = 0x20000001u;
    TradeGoldLedger ledger;
    ledger.NoteItemLeft(kOwner, item(7));
    ledger.NoteItemLeft(kOwner, item(7));
    // Another id, other slashes and other letter case, with the seed unchanged: the ledger still
    // has to see the same item.
    ItemReplicaInfo renamed = item(7);
    renamed.objectId = 0x30000999u;
    renamed.baseName = "records\\items\\SWORD.dbr";
    // The two refusals come first on purpose. They must leave both entries in place, or the two
    // accepted takes that follow would fail.
    EXPECT_FALSE(ledger.TakeItemLeft(kOther, item(7))) << "another player";
    EXPECT_FALSE(ledger.TakeItemLeft(kOwner, item(8))) << "another seed";
    EXPECT_TRUE(ledger.TakeItemLeft(kOwner, renamed)) << "ids aside, the same record";
    EXPECT_TRUE(ledger.TakeItemLeft(kOwner, item(7))) << "it left twice";
    EXPECT_FALSE(ledger.TakeItemLeft(kOwner, item(7)));

    // Noted before all of the owner's items below, so it would be the first to go if the limit
    // were counted over all players together.
    ledger.NoteItemLeft(kOther, item(1));
    // Notes one item more than the limit, so just seed 1 falls out. Seeds 2 and kMaxItemsLeft + 1,
    // checked below, are the oldest and the newest that remain.
    for (uint32_t seed = 1; seed <= TradeGoldLedger::kMaxItemsLeft + 1; ++seed)
        ledger.NoteItemLeft(kOwner, item(seed));
    EXPECT_FALSE(ledger.TakeItemLeft(kOwner, item(1))) << "the oldest dropped";
    EXPECT_TRUE(ledger.TakeItemLeft(kOwner, item(2)));
    EXPECT_TRUE(ledger.TakeItemLeft(kOwner, item(TradeGoldLedger::kMaxItemsLeft + 1)));
    EXPECT_TRUE(ledger.TakeItemLeft(kOther, item(1))) << "kept apart from the other's";
    // Noted right before Clear, so the refusal after it can come only from the clearing.
    ledger.NoteItemLeft(kOwner, item(50));
    ledger.Clear();
    EXPECT_FALSE(ledger.TakeItemLeft(kOwner, item(50))) << "a new game owes nothing";
}

} // namespace WorldPacketPeerClaimTestLocal
} // namespace GAME
