/*
 * Sends game packets through a round trip: a packet is filled, BytesOf turns it into bytes,
 * CopyInbound reads those bytes into a fresh packet, and the two are compared. One test sweeps a
 * filled sample of each class from EveryClass, including copies cut short, and then checks the
 * packet factory against the types it saw. The others compare single fields, or count bytes to pin
 * down the compact forms. The fixture must install its record names and its world before a packet
 * is written, because names and positions are resolved through them. The sizes expected here start
 * from 16 bytes, the length of a packet with no content.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/World/World.h"
#include "Game/Protocol/GameNetPacket.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Writers/ArzWriter.h"
#include "Support/PacketNamesWorld.h"
#include "Support/WorldBuilder.h"
#include "Support/PacketBytes.h"

namespace GAME {
namespace {

using Bytes = std::vector<uint8_t>;

// Asks a received packet whether it was read whole. NetPacket is not asked directly, so each of
// the two types that offer the answer needs its own cast. A packet of neither type counts as
// incomplete, which makes the sweep fail for it instead of passing unnoticed.
bool IsComplete(const NetPacket& packet)
{
    if (const auto* message = dynamic_cast<const GameNetPacket*>(&packet))
        return message->IsComplete();
    // SpawnPlayerPacket needs this second cast because it answers for itself and not through
    // GameNetPacket. Without it the sweep would report a whole spawn packet as incomplete.
    if (const auto* spawn = dynamic_cast<const SpawnPlayerPacket*>(&packet))
        return spawn->IsComplete();
    return false;
}

// Builds the packet through the factory from its type number and lets it read the first length
// bytes. A length below bytes.size() imitates a message cut short; it must not be larger, since
// the pointer is passed on without another bound. The caller owns the result.
std::unique_ptr<NetPacket> Received(const Bytes& bytes, size_t length, PACKET_TYPE type)
{
    std::unique_ptr<NetPacket> packet(CreateGameMessagePacket(type));
    // The factory returns null for a type it has no class for. The null is passed on so that the
    // caller can assert on it.
    if (packet != nullptr)
        packet->CopyInbound(bytes.data(), static_cast<int>(length));
    return packet;
}

// Sends a packet to a receiver whose class is known at compile time, so the caller can read its
// fields without a cast. It skips the factory and does not check completeness; the field
// comparisons in the tests have to show a failed read.
template <class T>
std::unique_ptr<T> Receive(NetPacket& sent)
{
    const Bytes bytes = BytesOf(sent);
    auto packet = std::make_unique<T>();
    packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    return packet;
}

// Record names travel as indices of the record database's string table, so a database of our
// own names them; positions travel by region index, so a world is current.
class GamePacketTest : public PacketNamesWorld
{
protected:
    void SetUp() override
    {
        // Each record name used by the helpers below has to be in this list, or it has no index to
        // travel as. The macro is needed because a fatal failure inside the call returns only from
        // that call; with it SetUp stops too, and the test body is not run.
        ASSERT_NO_FATAL_FAILURE(InstallNamesAndWorld({"records\\items\\sword.dbr", "records\\items\\affix.dbr", "records\\skills\\fire.dbr"}));
    }

    // Only x varies, so it tells one point from another in a list. The fixed 1.5 and -7.25 are
    // exact in binary floating point, so writing and reading floats does not round them.
    WorldVec3 Point(float x) const { return WorldVec3(region, Vec3(x, 1.5f, -7.25f)); }
    WorldCoords Place(float x) const { return WorldCoords(region, Coords::FromOrigin(Vec3(x, 2.0f, 3.0f))); }
    // A sample item with a base and a suffix but no prefix, so a missing name is tried along with
    // the present ones. The seed 0x1234 fits in 16 bits, which matters for InspectHelperPacket,
    // where the seed is narrowed.
    ItemReplicaInfo Item() const
    {
        ItemReplicaInfo item;
        item.objectId = 0x10000042u;
        item.baseName = "records\\items\\sword.dbr";
        item.suffixName = "records\\items\\affix.dbr";
        item.seed = 0x1234;
        item.var1 = 9;
        return item;
    }
    // The level and the class tag are parameters because their values decide which form a list
    // entry takes. The rest is fixed, so the sizes of two entries differ by those two fields
    // alone. The party id of -1 also sends a negative number.
    PlayerNetHeartbeatInfo Beat(uint32_t id, int32_t level, const std::string& classTag) const
    {
        PlayerNetHeartbeatInfo beat;
        beat.playerId = id;
        beat.life = 80.5f;
        beat.maxLife = 100.0f;
        beat.mana = 3.0f;
        beat.maxMana = 40.0f;
        beat.level = level;
        beat.partyId = -1;
        beat.position = Point(5.0f);
        beat.cinematicTag = "tagCine";
        beat.classTag = classTag;
        beat.statusSkills = {"records\\skills\\fire.dbr", "records\\items\\affix.dbr"};
        return beat;
    }
    // Wraps a heartbeat from Beat with the fields that only the basic info carries. The same level
    // and tag can therefore be tried in both kinds of player list.
    PlayerNetBasicInfo Basic(uint32_t id, int32_t level, const std::string& classTag) const
    {
        PlayerNetBasicInfo player;
        player.heartbeat = Beat(id, level, classTag);
        player.name = u"Ulla";
        player.texture = "skin.tex";
        player.attachedItems = {GameInfoAttachedInventoryItem("records\\items\\sword.dbr", 3)};
        player.flagIndex = 4;
        player.isMale = true;
        return player;
    }

    // One filled packet of every class.
    std::vector<std::function<NetPacket*()>> EveryClass() const
    {
        // Each entry is a function that makes a new packet, and the caller takes ownership of the
        // raw pointer. The entries marked [&] use the fixture's helpers through this, so the list
        // must not outlive the test object. A class added to the factory needs an entry here as
        // well, otherwise the type check at the end of the sweep fails. Fields are mostly given
        // non-default values, so that one lost in reading changes the bytes when the packet is
        // written again.
        return {
            [] { auto* p = new QuestMessagePacket(); p->senderId = 0x10000001u; p->receiverId = 0; p->data = {1, 2, 3}; p->conditionSet = true; return p; },
            [&] { auto* p = new FrustumUpdatePacket(); p->originatorHostId = 3; p->position = Point(12.0f); return p; },
            [&] { auto* p = new AllPlayersHeartbeatPacket(); p->heartbeats = {Beat(7, 12, "tagCClass07"), Beat(8, 300, "tagWizard")}; return p; },
            [&] { auto* p = new SinglePlayerHeartbeatPacket(); p->heartbeat = Beat(7, 12, "tagCClass07"); return p; },
            [&] { auto* p = new AllPlayersBasicInfoPacket(); p->players = {Basic(7, 2, "tagCClass12"), Basic(9, 256, "x")}; return p; },
            [&] { auto* p = new SinglePlayerBasicInfoPacket(); p->player = Basic(7, 2, "tagCClass12"); p->player.texture.clear(); p->player.attachedItems.clear(); p->player.flagIndex = 0; return p; },
            [] { auto* p = new WorldInitPacket(); p->timeOfDay = 17.5f; p->petBonuses = {{"records\\skills\\fire.dbr", 3, 0x10000001u}, {"records\\items\\affix.dbr", 1, 2}}; return p; },
            [] { auto* p = new RemoteMessagePacket(); p->receiverId = 5; p->optionalInsert = 6; p->asBubble = true; p->textTag = "tagHello"; return p; },
            [] { auto* p = new RemoteWMessagePacket(); p->receiverId = 5; p->asBubble = true; p->text = u"h\u00e9"; return p; },
            [&] { auto* p = new PlayerPositionUpdatePacket(); p->playerIds = {1, 2, 3}; p->positions = {Point(1.0f), Point(2.0f)}; return p; },
            [] { auto* p = new PartyRequestResponsePacket(); p->recipientId = 4; p->accepted = true; p->senderId = 5; return p; },
            [] { auto* p = new SpawnPlayerPacket(); p->player = 0x20000003u; return p; },
            [&] { auto* p = new CreateItemPacket(); p->characterId = 11; p->coords = Place(4.0f); p->item = Item(); return p; },
            [&] { auto* p = new CreateEntityPacket(); p->coords = Place(6.0f); p->recordName = "records\\items\\sword.dbr"; p->objectId = 77; return p; },
            [] { return new ServerSpawnCompletePacket(); },
            [] { auto* p = new AckEntityPacket(); p->entityIds = {4, 5}; return p; },
            [] { auto* p = new NackEntityPacket(); p->entityIds = {6}; return p; },
            [&] { auto* p = new WarpEntityPacket(); p->warpPoint = Point(8.0f); return p; },
            [] { auto* p = new ExperienceNotificationPacket(); p->type = 1; p->experience = 500; return p; },
            [&] {
                // Puts three kinds of item place into one packet: Head holds a full item, Artifact
                // has an id but no record names, and the other places stay empty.
                auto* p = new InspectHelperPacket();
                p->playerId = 1; p->requesterId = 2; p->greatestMonsterName = u"Wolf"; p->greatestMonsterLevel = 3;
                p->numberKilled = 4.0f; p->greatestDamageInflicted = 5.5f; p->numberDeaths = 6.0f;
                p->playDays = 1; p->playHours = 1; p->playMinutes = 1; p->equipAlternate = true;
                p->items[InspectHelperPacket::Head] = Item();
                p->items[InspectHelperPacket::Artifact].objectId = 9;
                return p;
            },
            [] { auto* p = new InspectRequestPacket(); p->requestId = 3; p->requesterId = 4; return p; },
            [] { auto* p = new TradeInitiatePacket(); p->senderId = 1; p->receiverId = 2; return p; },
            [] { auto* p = new TradeCancelPacket(); p->senderId = 1; p->receiverId = 2; return p; },
            [] { auto* p = new TradeSetGoldPacket(); p->senderId = 1; p->receiverId = 2; p->goldAmount = 300; return p; },
            [&] { auto* p = new TradeAddItemPacket(); p->senderId = 1; p->receiverId = 2; p->slotPosition = Vec2(3, 4); p->item = Item(); return p; },
            [] { auto* p = new TradeRemoveItemPacket(); p->senderId = 1; p->receiverId = 2; p->itemId = 3; return p; },
            [] { auto* p = new TradeFinalizePacket(); p->senderId = 1; p->receiverId = 2; p->revisions = 0x00020001u; return p; },
            [&] { auto* p = new CreateItemTeleportPacket(); p->coords = Place(1.0f); p->ownerId = 2; p->objectId = 3; p->sectorTag = "tagNorth"; return p; },
            [] { auto* p = new DestroyItemTeleportPacket(); p->objectId = 3; return p; },
            [&] { auto* p = new CreateGravestonePacket(); p->coords = Place(1.0f); p->ownerId = 2; p->objectId = 3; return p; },
            [] { auto* p = new DestroyGravestonePacket(); p->objectId = 3; return p; },
            [] { auto* p = new StartTeleportPacket(); p->playerId = 1; p->x = 1; p->y = -2; p->z = 3; return p; },
            [] { auto* p = new NRLoaderStatePacket(); p->playerId = 1; p->state = 2; return p; },
            [&] { auto* p = new StartServerRespawnPacket(); p->playerId = 1; p->location = Point(3.0f); return p; },
            [] { auto* p = new MarketC2SUpdateRequestPacket(); p->marketId = 1; return p; },
            [] { auto* p = new MarketC2SSellBackPacket(); p->marketId = 1; p->level = 2; p->seed = 3; p->itemIndex = 4; p->buyerId = 5; return p; },
            [] { auto* p = new MarketC2SPurchaseRequestPacket(); p->marketId = 1; p->level = 2; p->seed = 3; p->itemIndex = 4; p->buyerId = 5; return p; },
            [] { auto* p = new MarketS2CStatusUpdatePacket(); p->marketId = 1; p->itemIndex = 2; p->status = 3; return p; },
            [] { auto* p = new MarketS2CPurchaseDeniedPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; p->status = 3; return p; },
            [] { auto* p = new MarketS2CPurchaseConfirmationPacket(); p->marketId = 1; p->itemIndex = 2; p->buyerId = 3; return p; },
            [] { auto* p = new MarketS2CUpdatePacket(); p->marketId = 1; p->marketName = "records\\items\\sword.dbr"; p->level = 2; p->seed = 3; p->soldItemIndexes = {4, 5}; return p; },
            [] { auto* p = new GameWonPacket(); p->playerId = 4; return p; },
            [] { auto* p = new UnJoinLeaderPacket(); p->objectId = 4; p->flag = true; return p; },
            [&] { auto* p = new QuestCommandMovePacket(); p->idTag = "walk"; p->characterId = 1; p->targetId = 2; p->targetPosition = Point(2.0f); p->allowInterruptions = true; return p; },
            [&] { auto* p = new QuestCommandWalkPacket(); p->characterId = 1; p->targetId = 2; p->targetPosition = Point(2.0f); p->allowInterruptions = true; return p; },
            [] { auto* p = new QuestCommandPlayAnimationPacket(); p->idTag = "bow"; p->characterId = 1; p->animation = 7; p->looping = true; p->allowInterruptions = false; return p; },
            [] { auto* p = new QuestCommandUseSkillPacket(); p->characterId = 1; p->targetId = 2; p->locationId = 3; p->skillName = "records\\skills\\fire.dbr"; p->allowInterruptions = true; return p; },
            [] { auto* p = new QuestCommandLockFixedItemPacket(); p->objectId = 5; p->flag = true; return p; },
            [] { auto* p = new QuestCommandOpenDynGridEntrancePacket(); p->objectId = 5; p->flag = true; return p; },
            [] { auto* p = new QuestCommandEnableMonsterSkillsPacket(); p->objectId = 5; p->flag = true; return p; },
            [] { auto* p = new MonsterUseControllerPacket(); p->objectId = 5; p->controllerType = 2; return p; },
            [] { auto* p = new GameBalanceUpdatePacket(); p->level = -3; return p; },
            [] { auto* p = new SetPetBonusPacket(); p->ownerId = 1; p->bonusName = "records\\skills\\fire.dbr"; p->level = 2; return p; },
            [] { auto* p = new RemovePetBonusPacket(); p->ownerId = 1; p->bonusName = "records\\skills\\fire.dbr"; p->level = 2; return p; },
            [&] { auto* p = new UpdatePositionPacket(); p->originatorHostId = 2; p->entityId = 0x20000001u; p->coords = Place(9.0f); return p; },
            [] { auto* p = new JoinPartyConfigCmdPacket(); p->playerId = 1; p->party = -2; return p; },
            [] { auto* p = new InvitePartyConfigCmdPacket(); p->playerId = 1; p->party = 2; return p; },
            [] { auto* p = new GiveGoldPacket(); p->playerId = 1; p->goldAmount = -20; return p; },
            [] {
                // The ten values are all different. If reading and writing disagreed on the order
                // of two fields, the bytes written again would differ from the first ones.
                auto* p = new BonusToClientPacket();
                p->bonus.lifePoints = 1; p->bonus.lifePercent = 2; p->bonus.manaPoints = 3; p->bonus.manaPercent = 4;
                p->bonus.goldPoints = 5; p->bonus.skillPoints = 6; p->bonus.attributePoints = 7; p->bonus.experiencePoints = 8;
                p->bonus.source = 9; p->bonus.recipient = 10;
                return p;
            },
            [&] {
                // The recipient is left at its default because this packet does not send it;
                // FieldsComeBackAsSent shows it coming back as 0.
                auto* p = new BonusToServerPacket();
                p->bonus.lifePoints = 1; p->bonus.experiencePoints = 8; p->bonus.source = 9;
                p->position = Point(4.0f); p->activePlayerId = 11;
                return p;
            },
        };
    }

};

// For each sample, a whole copy must be complete and write the same bytes again, and a copy of any
// shorter length must be refused. The types met on the way are collected and compared with what
// the factory can make.
TEST_F(GamePacketTest, EveryClassTravelsWholeAndACutCopyKeepsNothing)
{
    std::set<int> covered;
    for (const auto& make : EveryClass()) {
        std::unique_ptr<NetPacket> sent(make());
        const PACKET_TYPE type = sent->GetPacketType();
        // The classes share one loop, so the type number in the trace is what tells which of them
        // failed.
        SCOPED_TRACE(static_cast<int>(type));
        covered.insert(static_cast<int>(type));
        const Bytes bytes = BytesOf(*sent);

        std::unique_ptr<NetPacket> whole = Received(bytes, bytes.size(), type);
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(IsComplete(*whole));
        // Comparing the bytes written again covers what the packet sends without naming its
        // fields. A field missing from both writing and reading would not show here;
        // FieldsComeBackAsSent compares actual values for several classes.
        EXPECT_EQ(BytesOf(*whole), bytes);
        EXPECT_EQ(whole->GetPacketDescription(false), sent->GetPacketDescription(false));

        std::unique_ptr<NetPacket> fresh(CreateGameMessagePacket(type));
        // The bytes of an untouched packet of the same type serve as the measure of having kept
        // nothing from a failed read.
        const Bytes empty = BytesOf(*fresh);
        // Tries each cut from no bytes at all up to one byte short of the whole. A packet of 32
        // bytes, for example, is read 32 times, with lengths 0 to 31.
        for (size_t length = 0; length < bytes.size(); ++length) {
            std::unique_ptr<NetPacket> cut = Received(bytes, length, type);
            EXPECT_FALSE(IsComplete(*cut)) << length;
            // Only packets based on GameNetPacket must be back in their fresh state after a cut.
            // SpawnPlayerPacket is held just to reporting that it is incomplete.
            if (dynamic_cast<GameNetPacket*>(cut.get()) != nullptr) {
                EXPECT_EQ(BytesOf(*cut), empty) << length;
            }
        }
    }
    // Runs after the sweep because covered is filled there. Over the types 0 to 149 the check
    // works both ways: a class the factory makes but the list lacks fails, and so does a listed
    // type the factory does not make.
    for (int type = 0; type <= 149; ++type) {
        std::unique_ptr<NetPacket> made(CreateGameMessagePacket(static_cast<PACKET_TYPE>(type)));
        EXPECT_EQ(made != nullptr, covered.count(type) == 1) << type;
        if (made != nullptr) {
            // Catches a factory entry that builds the class of another type. Such a class could
            // still be in covered, so the check above would not notice it.
            EXPECT_EQ(static_cast<int>(made->GetPacketType()), type);
        }
    }
}

// Compares values field by field, which also catches a field that was never written. The sweep
// could miss that, since both of its byte strings would lack the field.
TEST_F(GamePacketTest, FieldsComeBackAsSent)
{
    QuestMessagePacket quest;
    quest.senderId = 0x10000001u;
    quest.receiverId = 0x20000002u;
    quest.data = {7, 8};
    quest.conditionSet = true;
    auto questIn = Receive<QuestMessagePacket>(quest);
    EXPECT_EQ(questIn->senderId, quest.senderId);
    EXPECT_EQ(questIn->receiverId, quest.receiverId);
    EXPECT_EQ(questIn->data, quest.data);
    EXPECT_TRUE(questIn->conditionSet);

    // Three ids go with two positions on purpose: each list must keep its own length, and neither
    // may be cut or padded to match the other.
    PlayerPositionUpdatePacket positions;
    positions.playerIds = {1, 2, 3};
    positions.positions = {Point(1.0f), Point(-2.5f)};
    auto positionsIn = Receive<PlayerPositionUpdatePacket>(positions);
    EXPECT_EQ(positionsIn->playerIds, positions.playerIds);
    ASSERT_EQ(positionsIn->positions.size(), 2u);
    // The position travels with a region index, and the receiver looks it up in the current world.
    // The result must be the very same region pointer, with x still relative to that region.
    EXPECT_EQ(positionsIn->positions[1].GetRegion(), region);
    EXPECT_FLOAT_EQ(positionsIn->positions[1].GetRegionPosition().x, -2.5f);

    CreateItemPacket create;
    create.characterId = 11;
    create.coords = Place(4.0f);
    create.item = Item();
    auto createIn = Receive<CreateItemPacket>(create);
    EXPECT_EQ(createIn->characterId, 11u);
    EXPECT_EQ(createIn->item.objectId, create.item.objectId);
    EXPECT_EQ(createIn->item.baseName, "records\\items\\sword.dbr");
    EXPECT_EQ(createIn->item.suffixName, "records\\items\\affix.dbr");
    // Item() sets no prefix, so the missing name must come back as an empty string and must not
    // take over the base or suffix name.
    EXPECT_EQ(createIn->item.prefixName, "");
    EXPECT_EQ(createIn->item.seed, 0x1234u);
    EXPECT_EQ(createIn->item.var1, 9u);
    EXPECT_EQ(createIn->coords.GetRegion(), region);

    WorldInitPacket init;
    init.timeOfDay = 6.25f;
    init.petBonuses = {{"records\\skills\\fire.dbr", 3, 0x10000001u}};
    auto initIn = Receive<WorldInitPacket>(init);
    EXPECT_FLOAT_EQ(initIn->timeOfDay, 6.25f);
    ASSERT_EQ(initIn->petBonuses.size(), 1u);
    EXPECT_EQ(initIn->petBonuses[0].record, "records\\skills\\fire.dbr");
    EXPECT_EQ(initIn->petBonuses[0].level, 3u);
    EXPECT_EQ(initIn->petBonuses[0].ownerId, 0x10000001u);

    BonusToServerPacket bonus;
    bonus.bonus.goldPoints = 5;
    bonus.bonus.source = 9;
    // Set to a value other than 0 so that the 0 expected below proves the field was left out. With
    // the default here, the check would pass even if the recipient were sent.
    bonus.bonus.recipient = 10;
    bonus.activePlayerId = 11;
    auto bonusIn = Receive<BonusToServerPacket>(bonus);
    EXPECT_EQ(bonusIn->bonus.goldPoints, 5);
    EXPECT_EQ(bonusIn->bonus.source, 9u);
    EXPECT_EQ(bonusIn->bonus.recipient, 0u) << "the recipient is not sent to the server";
    EXPECT_EQ(bonusIn->activePlayerId, 11u);

    // Teleport coordinates travel as the floats of the whole numbers.
    StartTeleportPacket teleport;
    teleport.x = 1;
    teleport.y = 2;
    teleport.z = 3;
    const Bytes teleportBytes = BytesOf(teleport);
    // The content takes 16 bytes: one four-byte field and then three four-byte coordinates. The
    // coordinates therefore begin at 16 + 4 = 20 and end at 20 + 12 = 32, the end of the packet.
    ASSERT_EQ(teleportBytes.size(), 16u + 16u);
    float xyz[3];
    // Copies the bytes out instead of casting the pointer, because a byte buffer may not be read
    // as floats directly under the language's aliasing rules.
    std::memcpy(xyz, teleportBytes.data() + 20, sizeof(xyz));
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_EQ(xyz[2], 3.0f);
}

// Sends list entries with levels and class tags on both sides of the limits of their short forms.
// Whichever form is chosen, the level must come back exactly and the tag as classTagBack says.
TEST_F(GamePacketTest, PlayerListsTakeTheirCompactForms)
{
    struct Case
    {
        std::string classTag;
        int32_t level;
        std::string classTagBack;
    };
    // The levels 255 and 256 lie on either side of what one byte holds, and -1 must not come back
    // as 255. A tag of the numbered kind is rebuilt with at least two digits, so tagCClass7
    // returns as tagCClass07, while tagCClass100 keeps its three digits. A tag of another kind,
    // such as tagWarrior, must return unchanged.
    const Case cases[] = {
        {"tagCClass07", 255, "tagCClass07"},
        {"tagCClass7", 0, "tagCClass07"},
        {"tagCClass100", 256, "tagCClass100"},
        {"tagCClass00", -1, "tagCClass00"},
        {"tagWarrior", 70000, "tagWarrior"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classTag);
        AllPlayersHeartbeatPacket beats;
        beats.heartbeats = {Beat(7, c.level, c.classTag)};
        auto beatsIn = Receive<AllPlayersHeartbeatPacket>(beats);
        // A fatal check, since the lines below index element 0 and would read past the end of an
        // empty list.
        ASSERT_EQ(beatsIn->heartbeats.size(), 1u);
        EXPECT_EQ(beatsIn->heartbeats[0].classTag, c.classTagBack);
        EXPECT_EQ(beatsIn->heartbeats[0].level, c.level);
        // The skills are compared after the level and the tag have changed size. A reader that
        // mistook the form of either would be out of step for what follows.
        EXPECT_EQ(beatsIn->heartbeats[0].statusSkills, beats.heartbeats[0].statusSkills);
        EXPECT_FLOAT_EQ(beatsIn->heartbeats[0].life, 80.5f);

        AllPlayersBasicInfoPacket players;
        players.players = {Basic(7, c.level, c.classTag)};
        auto playersIn = Receive<AllPlayersBasicInfoPacket>(players);
        ASSERT_EQ(playersIn->players.size(), 1u);
        const PlayerNetBasicInfo& player = playersIn->players[0];
        EXPECT_EQ(player.heartbeat.classTag, c.classTagBack);
        EXPECT_EQ(player.heartbeat.level, c.level);
        EXPECT_EQ(player.name, u"Ulla");
        EXPECT_TRUE(player.isMale);
        EXPECT_EQ(player.texture, "skin.tex");
        EXPECT_EQ(player.flagIndex, 4);
        EXPECT_EQ(player.heartbeat.cinematicTag, "tagCine");
        ASSERT_EQ(player.attachedItems.size(), 1u);
        EXPECT_EQ(player.attachedItems[0].attachLocation, 3);
    }
    // A byte level and a byte class tag: the entry is that much shorter.
    AllPlayersHeartbeatPacket small;
    small.heartbeats = {Beat(7, 12, "tagCClass07")};
    AllPlayersHeartbeatPacket large;
    large.heartbeats = {Beat(7, 300, "tagWizard")};
    // Level 300 takes four bytes where 12 takes one, which adds 3. The tag tagWizard takes a
    // four-byte length and 9 characters where tagCClass07 takes one byte, which adds 4 + 9 - 1 =
    // 12. The large entry is 15 bytes longer in all.
    EXPECT_EQ(BytesOf(large).size() - BytesOf(small).size(), 3u + 4u + 9u - 1u);

    // No players: the count byte 0 alone.
    AllPlayersHeartbeatPacket none;
    EXPECT_EQ(BytesOf(none).size(), 17u);
    EXPECT_EQ(BytesOf(none).back(), 0);
}

TEST_F(GamePacketTest, ItemsTravelCompactWhereTheyMust)
{
    // An empty equipment place is its id and a flags byte of 0.
    InspectHelperPacket empty;
    // The total is 117 bytes. After the 16 common bytes come three four-byte values, seven more
    // four-byte values and one single byte, 41 in all; the twelve equipment places then take five
    // bytes each, which makes 60.
    EXPECT_EQ(BytesOf(empty).size(), 16u + 4 + 4 + 4 + 7 * 4 + 1 + 12 * 5);

    InspectHelperPacket answer;
    answer.items[InspectHelperPacket::Finger2] = Item();
    // The seed is the largest 16-bit value, the one case where the narrowed seed does not come
    // back as itself.
    answer.items[InspectHelperPacket::Finger2].seed = 0xFFFF;
    auto answerIn = Receive<InspectHelperPacket>(answer);
    const ItemReplicaInfo& ring = answerIn->items[InspectHelperPacket::Finger2];
    EXPECT_EQ(ring.baseName, "records\\items\\sword.dbr");
    EXPECT_EQ(ring.suffixName, "records\\items\\affix.dbr");
    EXPECT_EQ(ring.seed, 0xFFFFFFFFu) << "a 16-bit seed of all ones widens";
    EXPECT_EQ(ring.var1, 9u);
    // Only Finger2 was filled, so an id at Head would mean that the item had been read into the
    // wrong place.
    EXPECT_EQ(answerIn->items[InspectHelperPacket::Head].objectId, 0u);

    // The trade item's base record travels once, before the item, whose flags leave it out.
    TradeAddItemPacket trade;
    trade.item = Item();
    trade.slotPosition = Vec2(2.0f, 3.0f);
    const Bytes tradeBytes = BytesOf(trade);
    // The index is 40: the 16 common bytes, two four-byte ids, the eight-byte slot position, the
    // base record's index and the item's id. The byte there is the item's flags, and its lowest
    // bit is clear because the base name is not repeated.
    EXPECT_EQ(tradeBytes[16 + 4 + 4 + 8 + 4 + 4] & 1, 0);
    auto tradeIn = Receive<TradeAddItemPacket>(trade);
    // The receiver has to put the separately sent base record back into the item, although the
    // item's own flags say it has none.
    EXPECT_EQ(tradeIn->item.baseName, "records\\items\\sword.dbr");
    EXPECT_EQ(tradeIn->item.suffixName, "records\\items\\affix.dbr");
    EXPECT_FLOAT_EQ(tradeIn->slotPosition.y, 3.0f);

    // No sold items: the count 0 and nothing after it.
    MarketS2CUpdatePacket market;
    const Bytes marketBytes = BytesOf(market);
    // Comes to 36 bytes: the 16 common ones and five four-byte values, the last of them the count.
    // The empty market name still takes its four bytes.
    EXPECT_EQ(marketBytes.size(), 16u + 5 * 4);
}

TEST_F(GamePacketTest, TheEmptyAndTheControlPacketsKeepTheirForms)
{
    ServerSpawnCompletePacket complete;
    // With no content to add, this size is the 16 that the byte counts and offsets in the other
    // tests start from.
    EXPECT_EQ(BytesOf(complete).size(), 16u);
    SpawnPlayerPacket spawn;
    // The spawn packet is of the control class, while a game message such as QuestMessagePacket is
    // of the data class. A change of class would not alter the fields, so the round trips do not
    // check it.
    EXPECT_EQ(spawn.GetPacketClass(), PACKET_CLASS_CONTROL);
    EXPECT_EQ(QuestMessagePacket().GetPacketClass(), PACKET_CLASS_DATA);
}

} // namespace
} // namespace GAME
