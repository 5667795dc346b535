/*
 * Pins the byte layout of the world, trade, market and quest command packets. Each packet is built
 * twice from the same values, once through its class and once through the independent builders in
 * WorldPacketBytes, and the two byte strings must match; the bytes are then decoded, written again
 * and described. Because that only compares two pieces of code, a second test holds chosen builder
 * output against literal bytes. The rest covers refused item flags and the exact text of
 * descriptions. All of it relies on the fixture's name table and current world, since records and
 * regions travel as indexes.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Protocol/GameNetPacket.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Support/GamePacketBytesWorld.h"
#include "Support/PacketBytes.h"
#include "Support/PacketNamesWorld.h"
#include "Support/WorldBuilder.h"
#include "Support/WorldPacketByteBuilder.h"
#include "Writers/ArzWriter.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace WorldPacketGoldenTestLocal {

namespace Golden = WorldPacketBytes;
using Bytes = std::vector<uint8_t>;

// These names are installed in the fixture's database by SetUp. A test that uses a further record
// has to add it to that list too, or the name has no entry there to be found by.
constexpr const char* kSword = "records\\items\\sword.dbr";
constexpr const char* kAffix = "records\\items\\affix.dbr";
constexpr const char* kRelic = "records\\items\\relic.dbr";
constexpr const char* kCharm = "records\\items\\charm.dbr";
constexpr const char* kFire = "records\\skills\\fire.dbr";
constexpr const char* kMerchant = "records\\creatures\\merchant.dbr";

// One packet filled field by field, the bytes it must have (sent by host 0), and what else
// its decoded copy must show beyond what its bytes and description already prove.
struct GoldenCase
{
    const char* name;
    // Returns a new packet that the caller owns. It runs when the test reaches the row, not when
    // the table is built.
    std::function<NetPacket*()> make;
    // The whole message: a 16-byte header with the type in byte 2 and the sending host in byte 3,
    // then the payload.
    Bytes golden;
    // May be null, in which case the byte and description comparisons are all the row needs.
    std::function<void(NetPacket& decoded)> check;
};

// Record names travel as string-table indexes, so a database of our own names them;
// positions travel by region index, so a small world is current.
class WorldPacketGoldenTest : public PacketNamesWorld
{
protected:
    void SetUp() override
    {
        // The names must be installed before the lookup below is used, and the region must exist
        // before At, Point or Place is called.
        ASSERT_NO_FATAL_FAILURE(InstallNamesAndWorld({kSword, kAffix, kRelic, kCharm, kFire, kMerchant}));
        names = [this](const std::string& name) { return NameIndex(name); };
        // Stops here if the sword has no index, before any golden bytes are built from the lookup.
        ASSERT_NE(names(kSword), 0xFFFFFFFFu);
    }

    // Positions that the byte form carries exactly.
    Golden::Position At(float x) const { return {static_cast<uint16_t>(region->GetIndex()), x, 1.5f, -7.25f}; }
    // Point and Place must keep the same y and z as At: a row fills its packet from one of these
    // and its golden bytes from At. The values 1.5 and -7.25 are exact in a float, so comparing
    // with equality is sound.
    WorldVec3 Point(float x) const { return WorldVec3(region, Vec3(x, 1.5f, -7.25f)); }
    WorldCoords Place(float x) const { return WorldCoords(region, Coords::FromOrigin(Vec3(x, 1.5f, -7.25f))); }

    // Turns the builder's item into the packet's item, so both sides of a row start from one set
    // of values. A field added to Golden::Item must be copied here as well, or the packet would
    // keep its default while the golden bytes carry the new value.
    static ItemReplicaInfo Replica(const Golden::Item& item)
    {
        ItemReplicaInfo info;
        info.objectId = item.objectId;
        info.baseName = item.baseName;
        info.prefixName = item.prefixName;
        info.suffixName = item.suffixName;
        info.relicName = item.relicName;
        info.relicBonus = item.relicBonus;
        info.seed = item.seed;
        info.var1 = item.var1;
        return info;
    }
    // An item with a base, suffix, relic and relic bonus but no prefix, so a present and an absent
    // name are both exercised. The seed 0x1234 fits in 16 bits; Cases widens it only for the full
    // item form.
    static Golden::Item Sword()
    {
        Golden::Item item;
        item.objectId = 0x10000042u;
        item.baseName = kSword;
        item.suffixName = kAffix;
        item.relicName = kRelic;
        item.relicBonus = kCharm;
        item.seed = 0x1234;
        item.var1 = 9;
        return item;
    }

    Golden::Inspection Answer() const
    {
        Golden::Inspection answer;
        answer.playerId = 0x10000001u;
        answer.requesterId = 0x20000001u;
        // The second letter lies outside ASCII, so the name tests more than plain 7-bit text.
        answer.greatestMonsterName = u"W\u00f6lf";
        answer.greatestMonsterLevel = 12;
        answer.numberKilled = 40.0f;
        answer.greatestDamageInflicted = 77.5f;
        answer.numberDeaths = 2.0f;
        answer.playDays = 1;
        answer.playHours = 1;
        answer.playMinutes = 1;
        answer.equipAlternate = true;
        // The places not set here stay at their defaults, so one packet holds a filled item, a
        // nearly bare one and empty ones side by side.
        answer.items[4] = Sword();               // head
        answer.items[11].objectId = 0x10000050u; // artifact: an id and nothing else
        answer.items[11].var1 = 3;
        return answer;
    }

    std::vector<GoldenCase> Cases() const;

    // The lookup from record name to table index that the builders need. SetUp fills it, so Cases
    // can be called only after that.
    Golden::NameIndex names;
};

// Builds the table of rows. The golden bytes are computed at once, while the packets are made
// later by the lambdas; these therefore copy the locals full and answer, which are gone by then,
// and the ones that need the region also keep this, so the fixture must outlive the table.
// Builders shared by several packets take the type number first: TradeStep serves 41 and 42, OneId
// 48, 50 and 61, MarketItemRequest 55 and 56, IdAndFlag 62 and 67 to 69, and PetBonus 72 and 73. A
// new packet needs a row here and its number in the expected set of the test below.
std::vector<GoldenCase> WorldPacketGoldenTest::Cases() const
{
    // A changed copy, because the trade row below still needs the plain sword with its short seed
    // and no prefix.
    Golden::Item full = Sword();
    full.seed = 0x12345678u; // the full form carries all 32 bits
    full.prefixName = kCharm;
    const Golden::Inspection answer = Answer();
    return {
        {"create item", [=, this] { auto* p = new CreateItemPacket(); p->characterId = 0x20000001u; p->coords = Place(4.0f); p->item = Replica(full); return p; },
         Golden::CreateItem(names, 0x20000001u, At(4.0f), full),
         [full](NetPacket& d) { EXPECT_EQ(static_cast<CreateItemPacket&>(d).item, Replica(full)); }},
        {"create item dropped", [=, this] { auto* p = new CreateItemPacket(); p->coords = Place(-3.5f); p->item.baseName = kSword; return p; },
         Golden::CreateItem(names, 0, At(-3.5f), [] { Golden::Item i; i.baseName = kSword; return i; }()), nullptr},
        {"create entity", [=, this] { auto* p = new CreateEntityPacket(); p->coords = Place(6.0f); p->recordName = kMerchant; p->objectId = 77; return p; },
         Golden::CreateEntity(names, At(6.0f), kMerchant, 77), nullptr},
        {"experience", [] { auto* p = new ExperienceNotificationPacket(); p->type = 1; p->experience = 500; return p; },
         Golden::ExperienceNotification(1, 500), nullptr},
        {"inspect answer", [=, this] {
             // Most values come from the same answer that the golden bytes are built from; the
             // play times and the equipment flag are written out and must stay equal to those in
             // Answer.
             auto* p = new InspectHelperPacket();
             p->playerId = answer.playerId; p->requesterId = answer.requesterId;
             p->greatestMonsterName = answer.greatestMonsterName; p->greatestMonsterLevel = answer.greatestMonsterLevel;
             p->numberKilled = answer.numberKilled; p->greatestDamageInflicted = answer.greatestDamageInflicted;
             p->numberDeaths = answer.numberDeaths; p->playDays = 1; p->playHours = 1; p->playMinutes = 1;
             p->equipAlternate = true;
             for (int i = 0; i < 12; ++i)
                 p->items[i] = Replica(answer.items[i]);
             return p;
         },
         Golden::InspectHelper(names, answer),
         [answer](NetPacket& d) {
             // The description of this packet leaves out the items, so comparing descriptions
             // would not notice a wrong one. The cast is sound because the decoded packet was
             // created from this row's own type.
             auto& p = static_cast<InspectHelperPacket&>(d);
             for (int i = 0; i < 12; ++i)
                 EXPECT_EQ(p.items[i], Replica(answer.items[i])) << i;
         }},
        {"inspect request", [] { auto* p = new InspectRequestPacket(); p->requestId = 0x10000001u; p->requesterId = 0x20000001u; return p; },
         Golden::InspectRequest(0x10000001u, 0x20000001u), nullptr},
        {"trade initiate", [] { auto* p = new TradeInitiatePacket(); p->senderId = 0x20000001u; p->receiverId = 0x10000001u; return p; },
         Golden::TradeStep(41, 0x20000001u, 0x10000001u), nullptr},
        {"trade cancel", [] { auto* p = new TradeCancelPacket(); p->senderId = 0x20000001u; p->receiverId = 0x10000001u; return p; },
         Golden::TradeStep(42, 0x20000001u, 0x10000001u), nullptr},
        {"trade gold", [] { auto* p = new TradeSetGoldPacket(); p->senderId = 1; p->receiverId = 2; p->goldAmount = 300; return p; },
         Golden::TradeSetGold(1, 2, 300), nullptr},
        {"trade add item", [=, this] { auto* p = new TradeAddItemPacket(); p->senderId = 1; p->receiverId = 2; p->slotPosition = Vec2(3.0f, 4.5f); p->item = Replica(Sword()); return p; },
         Golden::TradeAddItem(names, 1, 2, 3.0f, 4.5f, Sword()),
         [](NetPacket& d) {
             // The description shows just sender and receiver, so the item and the slot are
             // compared here. The item's base name is part of that, although it travels ahead of
             // the compact item and has to be put back when reading.
             auto& p = static_cast<TradeAddItemPacket&>(d);
             EXPECT_EQ(p.item, Replica(Sword()));
             EXPECT_EQ(p.slotPosition.x, 3.0f);
             EXPECT_EQ(p.slotPosition.y, 4.5f);
         }},
        {"trade remove item", [] { auto* p = new TradeRemoveItemPacket(); p->senderId = 1; p->receiverId = 2; p->itemId = 0x10000042u; return p; },
         Golden::TradeRemoveItem(1, 2, 0x10000042u), nullptr},
        {"trade finalize", [] { auto* p = new TradeFinalizePacket(); p->senderId = 0x20000001u; p->receiverId = 0x10000001u; p->revisions = 0x00030002u; return p; },
         Golden::TradeFinalize(0x20000001u, 0x10000001u, 0x00030002u),
         [](NetPacket& d) { EXPECT_EQ(static_cast<TradeFinalizePacket&>(d).revisions, 0x00030002u); }},
        {"portal", [=, this] { auto* p = new CreateItemTeleportPacket(); p->coords = Place(1.0f); p->ownerId = 0x20000001u; p->objectId = 0x20000009u; p->sectorTag = "tagNorth"; return p; },
         Golden::CreateItemTeleport(At(1.0f), 0x20000001u, 0x20000009u, "tagNorth"), nullptr},
        {"portal gone", [] { auto* p = new DestroyItemTeleportPacket(); p->objectId = 0x20000001u; return p; },
         Golden::OneId(48, 0x20000001u), nullptr},
        {"gravestone", [=, this] { auto* p = new CreateGravestonePacket(); p->coords = Place(2.0f); p->ownerId = 5; p->objectId = 6; return p; },
         Golden::CreateGravestone(At(2.0f), 5, 6), nullptr},
        {"gravestone gone", [] { auto* p = new DestroyGravestonePacket(); p->objectId = 6; return p; },
         Golden::OneId(50, 6), nullptr},
        {"market update request", [] { auto* p = new MarketC2SUpdateRequestPacket(); p->marketId = 0x00000123u; return p; },
         Golden::MarketUpdateRequest(0x123), nullptr},
        {"market sell back", [] { auto* p = new MarketC2SSellBackPacket(); p->marketId = 1; p->level = 2; p->seed = 3; p->itemIndex = 4; p->buyerId = 5; return p; },
         Golden::MarketItemRequest(55, 1, 2, 3, 4, 5), nullptr},
        {"market purchase", [] { auto* p = new MarketC2SPurchaseRequestPacket(); p->marketId = 6; p->level = 7; p->seed = 8; p->itemIndex = 9; p->buyerId = 10; return p; },
         Golden::MarketItemRequest(56, 6, 7, 8, 9, 10), nullptr},
        {"market status", [] { auto* p = new MarketS2CStatusUpdatePacket(); p->marketId = 1; p->itemIndex = 2; p->status = 1; return p; },
         Golden::MarketStatusUpdate(1, 2, 1), nullptr},
        {"market denied", [] { auto* p = new MarketS2CPurchaseDeniedPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; p->status = 3; return p; },
         Golden::MarketPurchaseDenied(1, 2, 3, 3), nullptr},
        {"market confirmed", [] { auto* p = new MarketS2CPurchaseConfirmationPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; return p; },
         Golden::MarketPurchaseConfirmation(1, 2, 3), nullptr},
        {"market update", [] { auto* p = new MarketS2CUpdatePacket(); p->marketId = 1; p->marketName = kMerchant; p->level = 2; p->seed = 3; p->soldItemIndexes = {4, 0, 7}; return p; },
         Golden::MarketUpdate(names, 1, kMerchant, 2, 3, {4, 0, 7}),
         [](NetPacket& d) { EXPECT_EQ(static_cast<MarketS2CUpdatePacket&>(d).soldItemIndexes, (std::vector<uint32_t>{4, 0, 7})); }},
        {"market update none sold", [] { auto* p = new MarketS2CUpdatePacket(); p->marketId = 1; p->marketName = kMerchant; p->level = 2; p->seed = 3; return p; },
         Golden::MarketUpdate(names, 1, kMerchant, 2, 3, {}), nullptr},
        {"game won", [] { auto* p = new GameWonPacket(); p->playerId = 0x10000001u; return p; },
         Golden::OneId(61, 0x10000001u), nullptr},
        {"unjoin leader", [] { auto* p = new UnJoinLeaderPacket(); p->objectId = 0x20000007u; p->flag = true; return p; },
         Golden::IdAndFlag(62, 0x20000007u, true), nullptr},
        {"move", [=, this] { auto* p = new QuestCommandMovePacket(); p->idTag = "walkHome"; p->characterId = 1; p->targetId = 2; p->targetPosition = Point(-2.5f); p->allowInterruptions = true; return p; },
         Golden::QuestCommandMove("walkHome", 1, 2, At(-2.5f), true),
         [this](NetPacket& d) {
             // The region travels as an index, so decoding must find the very Region object of the
             // current world again, not merely an equal position.
             auto& p = static_cast<QuestCommandMovePacket&>(d);
             EXPECT_EQ(p.targetPosition.GetRegion(), region);
             EXPECT_EQ(p.targetPosition.GetRegionPosition(), Vec3(-2.5f, 1.5f, -7.25f));
         }},
        {"move without tag", [=, this] { auto* p = new QuestCommandMovePacket(); p->characterId = 1; p->targetPosition = Point(0.0f); return p; },
         Golden::QuestCommandMove("", 1, 0, At(0.0f), false), nullptr},
        {"walk", [=, this] { auto* p = new QuestCommandWalkPacket(); p->characterId = 3; p->targetId = 4; p->targetPosition = Point(100.25f); p->allowInterruptions = false; return p; },
         Golden::QuestCommandWalk(3, 4, At(100.25f), false), nullptr},
        {"play animation", [] { auto* p = new QuestCommandPlayAnimationPacket(); p->idTag = "bow"; p->characterId = 1; p->animation = 7; p->looping = true; p->allowInterruptions = false; return p; },
         Golden::QuestCommandPlayAnimation("bow", 1, 7, true, false), nullptr},
        {"use skill", [] { auto* p = new QuestCommandUseSkillPacket(); p->characterId = 1; p->targetId = 2; p->locationId = 3; p->skillName = kFire; p->allowInterruptions = true; return p; },
         Golden::QuestCommandUseSkill(names, 1, 2, 3, kFire, true), nullptr},
        {"lock", [] { auto* p = new QuestCommandLockFixedItemPacket(); p->objectId = 5; p->flag = true; return p; },
         Golden::IdAndFlag(67, 5, true), nullptr},
        {"open entrance", [] { auto* p = new QuestCommandOpenDynGridEntrancePacket(); p->objectId = 5; p->flag = true; return p; },
         Golden::IdAndFlag(68, 5, true), nullptr},
        {"monster skills", [] { auto* p = new QuestCommandEnableMonsterSkillsPacket(); p->objectId = 5; p->flag = false; return p; },
         Golden::IdAndFlag(69, 5, false), nullptr},
        {"controller", [] { auto* p = new MonsterUseControllerPacket(); p->objectId = 5; p->controllerType = 2; return p; },
         Golden::MonsterUseController(5, 2),
         [](NetPacket& d) { EXPECT_EQ(static_cast<MonsterUseControllerPacket&>(d).controllerType, 2); }},
        {"balance", [] { auto* p = new GameBalanceUpdatePacket(); p->level = -3; return p; },
         Golden::GameBalanceUpdate(-3), nullptr},
        {"pet bonus", [] { auto* p = new SetPetBonusPacket(); p->ownerId = 1; p->bonusName = kCharm; p->level = 2; return p; },
         Golden::PetBonus(72, names, 1, kCharm, 2), nullptr},
        {"pet bonus gone", [] { auto* p = new RemovePetBonusPacket(); p->ownerId = 1; p->bonusName = kCharm; p->level = 2; return p; },
         Golden::PetBonus(73, names, 1, kCharm, 2), nullptr},
    };
}

// A packet that is no GameNetPacket counts as incomplete, so a wrong class from the factory fails
// the test instead of being cast blindly.
bool WorldGoldenIsComplete(const NetPacket& packet)
{
    const auto* message = dynamic_cast<const GameNetPacket*>(&packet);
    return message != nullptr && message->IsComplete();
}

// Takes each row through a full round trip: write, compare, decode as if from another host, write
// again, describe, and finally decode with the last byte missing.
TEST_F(WorldPacketGoldenTest, EveryPacketIsWrittenAndReadAsItsLayoutSays)
{
    // Collects the types that had a row. Rows that share a type, such as the two create item rows,
    // count once.
    std::set<int> covered;
    for (const GoldenCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NetPacket> sent(c.make());
        const PACKET_TYPE type = sent->GetPacketType();
        covered.insert(static_cast<int>(type));
        // Fatal, because a golden message with another type in its header would make the
        // comparisons that follow meaningless. It also catches a wrong number given to a shared
        // builder such as OneId.
        ASSERT_EQ(c.golden[2], static_cast<uint8_t>(type));
        EXPECT_EQ(BytesOf(*sent), c.golden);

        // As another host's packet: read, written again byte for byte, described alike.
        Bytes received = c.golden;
        // Byte 3 is the sending host. The golden bytes say 0, so changing it to 2 shows that the
        // decoded packet takes its host from the message and writes that same host back.
        received[3] = 2;
        // The class is chosen from the type number alone, so this also proves that the factory
        // knows each type in the table.
        std::unique_ptr<NetPacket> decoded(CreateGameMessagePacket(type));
        ASSERT_NE(decoded, nullptr);
        decoded->CopyInbound(received.data(), static_cast<int>(received.size()));
        ASSERT_TRUE(WorldGoldenIsComplete(*decoded));
        EXPECT_EQ(BytesOf(*decoded), received);
        // Gives both packets the same host before their descriptions are compared. It has to come
        // after the comparison with the golden bytes, which expect host 0.
        sent->SetHostID(2);
        EXPECT_EQ(decoded->GetPacketDescription(false), sent->GetPacketDescription(false));
        if (c.check)
            c.check(*decoded);

        // One byte short is not the packet.
        std::unique_ptr<NetPacket> cut(CreateGameMessagePacket(type));
        // Uses a fresh packet, since the first one is already complete. The controller packet, for
        // instance, is 16 + 5 = 21 bytes long and must not be accepted with 20.
        cut->CopyInbound(received.data(), static_cast<int>(received.size()) - 1);
        EXPECT_FALSE(WorldGoldenIsComplete(*cut));
    }
    // The exact set of types: losing a row fails this check, and so does adding one of a new type
    // without listing it here.
    const std::set<int> expected = {32, 33, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 54, 55, 56, 57,
                                    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73};
    EXPECT_EQ(covered, expected);
}

// The round trip compares the packet classes with the builders, so a mistake made in both would
// pass there. Here builder output is held against sizes and bytes written out by hand, and then
// three packets made by their classes are held against the same output.
TEST_F(WorldPacketGoldenTest, PinnedForms)
{
    struct Pinned
    {
        const char* what;
        Bytes bytes;
        // Bytes behind the 16-byte header. The sums in the table spell out the fields: the trade
        // item is 4 + 4 for the players, 8 for the slot, 4 for the base record, then 4 + 1 for the
        // item's id and flags, 25 in all.
        size_t payloadSize;
        // The bytes at an offset behind the header.
        size_t offset;
        // The expected bytes at that offset, numbers with the low byte first: the revisions word
        // 0x00050004 appears as 04 00 05 00.
        Bytes there;
    };
    // With nothing but a base name set, the compact item has nothing left to carry, so its id and
    // flags are all zero.
    Golden::Item plain;
    plain.baseName = kSword;
    // The checks after the loop pick rows 1, 4 and 5 by index, so new rows belong at the end.
    const Pinned cases[] = {
        // 46: sender, receiver, then the revisions word.
        {"finalize", Golden::TradeFinalize(0x20000001u, 0x10000001u, 0x00050004u), 12, 0,
         {0x01, 0, 0, 0x20, 0x01, 0, 0, 0x10, 0x04, 0, 0x05, 0}},
        // No sold item: the count 0 ends the packet.
        {"nothing sold", Golden::MarketUpdate(names, 9, kMerchant, 1, 2, {}), 20, 16, {0, 0, 0, 0}},
        // The empty id tag is four zero bytes.
        {"empty tag", Golden::QuestCommandMove("", 1, 2, At(1.0f), true), 4 + 4 + 4 + 8 + 1, 0, {0, 0, 0, 0}},
        // The controller type is one byte.
        {"controller byte", Golden::MonsterUseController(7, 1), 5, 4, {1}},
        // The base record once, then a compact item whose flags leave it out: id 0, flags 0.
        {"trade item base once", Golden::TradeAddItem(names, 1, 2, 0, 0, plain), 4 + 4 + 8 + 4 + 4 + 1, 20,
         {0, 0, 0, 0, 0}},
        // An empty equipment place: id 0 and flags 0.
        {"empty place", Golden::InspectHelper(names, Golden::Inspection()), 4 + 4 + 4 + 7 * 4 + 1 + 12 * 5, 41,
         {0, 0, 0, 0, 0}},
    };
    for (const Pinned& c : cases) {
        SCOPED_TRACE(c.what);
        // Both assertions are fatal because the iterators below must stay within the message. The
        // trade row reaches exactly to its end: 16 + 20 + 5 = 41 = 16 + 25.
        ASSERT_EQ(c.bytes.size(), 16 + c.payloadSize);
        ASSERT_LE(16 + c.offset + c.there.size(), c.bytes.size());
        EXPECT_EQ(Bytes(c.bytes.begin() + 16 + c.offset, c.bytes.begin() + 16 + c.offset + c.there.size()), c.there);
    }

    // And the classes agree.
    MarketS2CUpdatePacket market;
    // The same values as row 1 of the table, with the sold list left empty so that the count of 0
    // comes from the class itself.
    market.marketId = 9;
    market.marketName = kMerchant;
    market.level = 1;
    market.seed = 2;
    EXPECT_EQ(BytesOf(market), cases[1].bytes);
    // A packet nobody has filled must equal the builder's empty inspection, which ties the default
    // values of the two together. It is 16 + 101 = 117 bytes long: 41 before the items, then
    // twelve empty places of 5.
    EXPECT_EQ(BytesOf(*std::make_unique<InspectHelperPacket>()), cases[5].bytes);
    // The slot is left alone, so its default must be the (0, 0) that row 4 passes to the builder.
    TradeAddItemPacket add;
    add.senderId = 1;
    add.receiverId = 2;
    add.item.baseName = kSword;
    EXPECT_EQ(BytesOf(add), cases[4].bytes);
    // The base record is never in the compact item, even on an item that has one.
    add.item = Replica(Sword());
    // Behind the header come 20 bytes of players, slot and base record and then the 4-byte object
    // id, so the item's flags stand at 16 + 24. Bit 0x01 there would announce a base name.
    const Bytes withItem = BytesOf(add);
    EXPECT_EQ(withItem[16 + 24] & 0x01, 0);
}

// The length of both messages stays as it was and one flags byte is changed, so a refusal has to
// come from the flag and not from missing bytes.
TEST_F(WorldPacketGoldenTest, ACompactItemWithAFlagNoWriterSetsIsRefused)
{
    // 44 with the base-name flag set in its item, and 39 with an unknown flag.
    Bytes trade = Golden::TradeAddItem(names, 1, 2, 0, 0, Sword());
    // The same flags byte as in the check that closes PinnedForms, here with the base-name bit
    // forced on. The item has a real base name, which already travels in front of it.
    trade[16 + 24] |= 0x01;
    Bytes answer = Golden::InspectHelper(names, Golden::Inspection());
    // The items start 41 bytes behind the header and open with a 4-byte id, so this is the flags
    // byte of the first place, which was 0.
    answer[16 + 41 + 4] = 0x80;
    // The type is read from byte 2 of the message, so one loop serves both packet classes.
    for (const Bytes* bytes : {&trade, &answer}) {
        std::unique_ptr<NetPacket> packet(CreateGameMessagePacket(static_cast<PACKET_TYPE>((*bytes)[2])));
        packet->CopyInbound(bytes->data(), static_cast<int>(bytes->size()));
        EXPECT_FALSE(WorldGoldenIsComplete(*packet)) << static_cast<int>((*bytes)[2]);
    }
}

TEST_F(WorldPacketGoldenTest, InspectAnswerDescribesElevenLabelledValues)
{
    InspectHelperPacket answer;
    answer.playerId = 5;
    answer.requesterId = 6;
    answer.greatestMonsterName = u"Wolf";
    answer.greatestMonsterLevel = 12;
    answer.numberKilled = 40.0f;
    answer.greatestDamageInflicted = 77.5f;
    answer.numberDeaths = 2.0f;
    answer.playDays = 1;
    answer.playHours = 2;
    answer.playMinutes = 3;
    answer.equipAlternate = true;
    // Set so that the exact comparison below proves the equipment is left out of the text.
    answer.items[InspectHelperPacket::Head] = Replica(Sword());
    const std::string text = answer.GetPacketDescription(false);
    // The header part of the text ends with a blank line; the body starts 4 characters after it is
    // found.
    const std::string body = text.substr(text.find("\r\n\r\n") + 4);
    // Labels run straight into their values with no separator, and whole floats lose their
    // fraction: 40.0 is printed as 40, while 77.5 keeps it.
    EXPECT_EQ(body,
              "m_playerId5\r\n"
              "m_requesterId6\r\n"
              "m_greatestMonsterNameWolf\r\n"
              "m_greatestMonsterLevel12\r\n"
              "m_numberKilled40\r\n"
              "m_greatestDamageInflicted77.5\r\n"
              "m_numberDeaths2\r\n"
              "m_playDays1\r\n"
              "m_playHours2\r\n"
              "m_playMinutes3\r\n"
              "m_equipAlternatetrue\r\n");
}

// One description per family: labels as they stand, signed where the layout says so, the
// byte as a number, the list under its count, what is not described left out.
TEST_F(WorldPacketGoldenTest, DescriptionsUseTheLabelsAsTheyStand)
{
    // Pairs a packet maker with the exact text expected behind the header part. The packet is
    // never written to bytes here, so these rows check the description alone.
    struct Described
    {
        std::function<NetPacket*()> make;
        std::string body;
    };
    // The labels are matched letter by letter, including uneven ones such as "allow Interruptions"
    // and "Sold Item Index Size2", where the count 2 follows its label directly. Negative values
    // show that status and balance level print as signed numbers, and the trade row sets a slot
    // and an item that must not appear.
    const Described cases[] = {
        {[] { auto* p = new MarketS2CUpdatePacket(); p->marketId = 1; p->marketName = kMerchant; p->level = 2; p->seed = 3; p->soldItemIndexes = {4, 7}; return p; },
         "Market Id: 1\r\nMarket Name: records\\creatures\\merchant.dbr\r\nLevel: 2\r\nSeed: 3\r\n"
         "Sold Item Index Size2\r\n  Item Index: 4\r\n  Item Index: 7\r\n"},
        {[] { auto* p = new MarketS2CPurchaseDeniedPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; p->status = -1; return p; },
         "Market Id: 1\r\nItem Index: 2\r\nBuyer Id: 3\r\nStatus: -1\r\n"},
        {[] { auto* p = new TradeAddItemPacket(); p->senderId = 1; p->receiverId = 2; p->slotPosition = Vec2(3, 4); p->item = Replica(Sword()); return p; },
         "Sender: 1\r\nReceiver: 2\r\n"},
        {[] { auto* p = new MonsterUseControllerPacket(); p->objectId = 5; p->controllerType = 2; return p; },
         "Object Id: 5\r\nType: 2\r\n"},
        {[] { auto* p = new QuestCommandPlayAnimationPacket(); p->idTag = "bow"; p->characterId = 1; p->animation = 7; p->looping = true; return p; },
         "Id Tag: bow\r\nCharacter Id: 1\r\nAnimation: 7\r\nLooping: true\r\nallow Interruptions: false\r\n"},
        {[] { auto* p = new GameBalanceUpdatePacket(); p->level = -3; return p; },
         "Game Balance Level: -3\r\n"},
        {[] { auto* p = new DestroyItemTeleportPacket(); p->objectId = 9; return p; },
         "ObjectId: 9\r\n"},
    };
    // The rows have no names of their own, but a mismatch prints both texts, and the labels in
    // them tell which packet it was.
    for (const Described& c : cases) {
        std::unique_ptr<NetPacket> packet(c.make());
        const std::string text = packet->GetPacketDescription(false);
        EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), c.body);
    }
}

} // namespace WorldPacketGoldenTestLocal
} // namespace GAME
