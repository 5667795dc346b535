/*
 * Checks how a hero is copied, both over the network and onto its paper doll. One side writes a
 * hero's replication data to bytes and a second hero of the same record reads and then applies
 * them, with and without gear. The byte layout is also pinned by a payload built by hand, which is
 * read straight into the record type, so writer and reader cannot drift together unnoticed. Item
 * names travel as string table indexes, so the fixture's name hooks must be in place before
 * anything is written or read. The doll test works on the live hero and follows gear as it is put
 * on and taken off.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineHooks.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Items/Inventory/HeroGearFixture.h"
#include "Game/Items/Player.h"
#include "Game/Items/PlayerReplicaRecord.h"
#include "Game/Protocol/SessionPackets.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

// The engine's hooks with a record database whose strings hold the names
// packets carry (names travel as indexes into those strings).
class ReplicaNameHooks : public EngineObjectHooks
{
public:
    // Builds an archive in memory with one small record per name, because adding the record is
    // what puts the normalized name among the strings. The hooks in force are remembered before
    // this object replaces them. A constructor returns nothing, so the outcome of the load is left
    // in loaded for SetUp to assert.
    ReplicaNameHooks(Engine& engine, const std::vector<std::string>& names) : EngineObjectHooks(engine)
    {
        ArzWriter writer;
        for (const std::string& name : names)
            writer.AddRecord(DatabaseArchive::NormalizePath(name), ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        loaded = archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        previous = &ObjectManager::Get()->GetHooks();
        ObjectManager::Get()->SetHooks(this);
    }
    // Puts the earlier hooks back, so the object manager must still exist here and is not left
    // pointing at a dead object.
    ~ReplicaNameHooks() override { ObjectManager::Get()->SetHooks(previous); }
    DatabaseArchive* GetDatabaseArchive() override { return &archive; }

    DatabaseArchive archive;
    ObjectManagerHooks* previous = nullptr;
    bool loaded = false;
};

// A hero's replication payload and the copies made from it: a remote hero,
// and the paper doll in its private region.
class PlayerReplicaTest : public HeroGearTest
{
protected:
    static constexpr const char* kCharm = "Records/Items/Charm.dbr";

    void SetUp() override
    {
        // A fatal failure only leaves the function it happens in, so without this wrapper SetUp
        // would go on with a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        records.Record(kCharm, {{"Class", BitmapItem::RecordClass()}});
        Mount();
        // Needs the engine made by the base set-up. The charm is listed here as well as in the
        // records: the record lets it be created, the archive string lets its name travel.
        names = std::make_unique<ReplicaNameHooks>(*gEngine, std::vector<std::string>{kCharm});
        ASSERT_TRUE(names->loaded);
    }
    void TearDown() override
    {
        // Goes before the base tear-down, while the engine and the object manager that its
        // destructor uses are still there.
        names.reset();
        HeroGearTest::TearDown();
    }

    // Returns the payload alone, without the packet header; Receive puts room for a header back in
    // front.
    std::vector<uint8_t> Payload(Player& player)
    {
        NetPacket packet(SpawnPlayerPacket::kType);
        NetPacketOutBuffer out(&packet);
        player.WriteReplicationData(out);
        return std::vector<uint8_t>(out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    }
    // A new hero of the same record, given the payload.
    Player* Receive(const std::vector<uint8_t>& payload, bool equipment)
    {
        auto* remote = DynamicCast<Player>(ObjectManager::Get()->CreateObjectFromFile(kHero));
        EXPECT_NE(remote, nullptr);
        if (remote == nullptr)
            return nullptr;
        // Chosen before the data is read and applied; the payload itself is the same either way.
        remote->SetEquipmentReplication(equipment);
        // The reading buffer is given a whole packet, header included, so zero bytes of header
        // size stand in front of the payload.
        std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        remote->ReadReplicationData(in);
        // Reading only holds the data; this second step puts it on the hero.
        remote->ApplyReplicationData();
        return remote;
    }
    // Lists worn gear as name and place, in replica order. Object ids are left out because a copy
    // has ids of its own, and names are normalized so that spelling differences in a path do not
    // count.
    static std::vector<std::pair<std::string, EquipLocations>> Gear(const Player& player)
    {
        std::vector<InventoryReplica> replica;
        player.GetInventoryReplica(replica);
        std::vector<std::pair<std::string, EquipLocations>> gear;
        for (const InventoryReplica& entry : replica)
            gear.emplace_back(DatabaseArchive::NormalizePath(entry.info.baseName), entry.location);
        return gear;
    }
    static std::vector<uint32_t> Ids(const Player& player)
    {
        std::vector<InventoryReplica> replica;
        player.GetInventoryReplica(replica);
        std::vector<uint32_t> ids;
        for (const InventoryReplica& entry : replica)
            ids.push_back(entry.info.objectId);
        return ids;
    }
    // Makes a charm, puts it in the hero's inventory and then attaches it at the given place. The
    // id returned is that of the hero's own item, not of a copy.
    uint32_t Wear(EquipLocations location)
    {
        const uint32_t charm = Make(kCharm);
        hero->GetInventory().AddItemToInventory(charm, true);
        hero->AttachItemAction(charm, location);
        return charm;
    }

    // Held by pointer so that it can be made after the engine and dropped before it.
    std::unique_ptr<ReplicaNameHooks> names;
};

// The name, money, level and team are changed on the hero itself, so a match on the copy has to
// come through the payload and not from the record both share.
TEST_F(PlayerReplicaTest, AFreshHeroOfTheRecordBecomesTheHeroWithOrWithoutItsGear)
{
    hero->SetPlayerName(u"Ava");
    hero->AddMoney(1234);
    hero->IncrementCharLevel();
    hero->SetTeam(Team(2, 5));
    const uint32_t worn = Wear(EquipLocations_Neck);
    const std::vector<uint8_t> payload = Payload(*hero);

    // The name leads as counted UTF-16; a standing hero's payload ends with
    // its action state and the moving flag 0.
    const std::vector<uint8_t> name = {3, 0, 0, 0, 'A', 0, 'v', 0, 'a', 0};
    // The name takes 4 bytes of count and 3 * 2 of text, 10 in all, and the tail is 4 bytes of
    // action state and 1 of flag. The size is asserted first because the lines below read at both
    // ends.
    ASSERT_GT(payload.size(), name.size() + 5);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), payload.begin()));
    uint32_t action = 0;
    std::memcpy(&action, payload.data() + payload.size() - 5, 4);
    EXPECT_EQ(action, static_cast<uint32_t>(hero->GetActionState()));
    EXPECT_EQ(payload.back(), 0);

    for (bool equipment : {true, false}) {
        SCOPED_TRACE(equipment ? "with equipment" : "without");
        Player* remote = Receive(payload, equipment);
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->GetPlayerName(), u"Ava");
        EXPECT_EQ(remote->GetCurrentMoney(), hero->GetCurrentMoney());
        EXPECT_EQ(remote->GetCharLevel(), hero->GetCharLevel());
        EXPECT_EQ(remote->GetExperiencePoints(), hero->GetExperiencePoints());
        EXPECT_EQ(remote->GetTeam(), Team(2, 5));
        // The copy is never added to a world here, so the hero's position is looked for in its
        // spawn point.
        EXPECT_EQ(remote->GetSpawnPoint().GetOrigin().GetRegionPosition(),
                  hero->GetCoords().GetOrigin().GetRegionPosition());
        CharacterBioReplicaInfo mine;
        CharacterBioReplicaInfo theirs;
        hero->GetCharacterBio().GetCurrentBioStats(mine);
        remote->GetCharacterBio().GetCurrentBioStats(theirs);
        EXPECT_EQ(theirs.baseStrength, mine.baseStrength);
        EXPECT_EQ(theirs.baseLife, mine.baseLife);
        // Life travels as a whole number, so the fraction is cut from both sides: 250.7 and 250.0
        // would both compare as 250.
        EXPECT_EQ(static_cast<uint32_t>(remote->GetCharacterBio().GetCurrentLife()),
                  static_cast<uint32_t>(hero->GetCharacterBio().GetCurrentLife()));
        if (equipment) {
            EXPECT_EQ(Gear(*remote), Gear(*hero));
        } else {
            EXPECT_TRUE(Gear(*remote).empty());
        }
        ObjectManager::Get()->DestroyObjectEx(remote, __FILE__, __LINE__);
    }
    // Both copies are destroyed by now, the one with gear included. The hero's own charm must
    // outlive them, which shows that the copy wore an item of its own.
    EXPECT_NE(ObjectManager::Get()->GetObject<Object>(worn), nullptr);
}

// A spawn payload laid out by hand, row by row: one buff (three skill entries
// and its caster id), one item, a hero walking towards its target.
class PlayerPayloadBytes
{
public:
    // Each call appends and returns the builder, so the fields of a row can be chained in the
    // order they travel.
    PlayerPayloadBytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    // Low byte first: 0x1234 becomes 34 12, and as a U32 it becomes 34 12 00 00.
    PlayerPayloadBytes& U16(uint16_t value) { return U8(value & 0xff).U8(value >> 8); }
    PlayerPayloadBytes& U32(uint32_t value) { return U16(value & 0xffff).U16(value >> 16); }
    // A record path not in the string table, and a skill entry of row 12.
    PlayerPayloadBytes& NoName() { return U32(0xFFFFFFFFu); }
    // Each flag is filled up to four bytes with zeros, so an entry takes 20 bytes: name, level,
    // flags, sub-level, flags.
    PlayerPayloadBytes& SkillEntry(uint32_t level, bool enabled, uint32_t subLevel, bool active)
    {
        NoName().U32(level).U8(enabled ? 1 : 0).U8(0).U8(0).U8(0);
        return U32(subLevel).U8(active ? 1 : 0).U8(0).U8(0).U8(0);
    }
    // A position outside any region, as two bytes of flags and three byte pairs.
    PlayerPayloadBytes& Position() { return U16(0x0FFF | 0x2000).U16(0).U16(0).U16(0); }
    // Starts with room for the header, so the bytes can go to a reading buffer as they are.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(NetPacketHeader::kSize, 0);
};

// Writes the given item count but an item only when the count is 1. With a larger count the rows
// after it stay the same, which gives a payload whose count promises more than follows.
PlayerPayloadBytes GoldenPlayerPayload(uint32_t itemCount)
{
    PlayerPayloadBytes p;
    p.U32(2).U16('B').U16('o');                                   // 1 name
    // Laid out like Position() but with one more flag bit, and followed by nine bytes for the
    // three axes, 127 on the diagonal.
    p.U16(0x0FFF | 0x2000 | 0x8000).U16(0).U16(0).U16(0);        // 2 coordinates
    for (uint8_t axis : {127, 0, 0, 0, 127, 0, 0, 0, 127})
        p.U8(axis);
    p.U32(100).U32(50);                                           // 3 life, mana
    p.U8(0);                                                      // 4 tainted
    p.U32(300).U32(200).U32(10).U32(11).U32(12);                  // 5 base attributes
    p.U32(1).U32(2).U32(1);                                       // 6 team
    p.U32(3).U32(900);                                            // 7 level, experience
    p.U32(77);                                                    // 8 money
    p.NoName();                                                   // 9 texture
    p.U32(0);                                                     // 10 duration damages
    p.U32(0);                                                     // 11 fixed duration damages
    p.U32(0);                                                     // 12 skills
    p.U32(1);                                                     // 13 one buff
    // Three entries of 20 bytes and the caster id make the buff 64 bytes long; a reader that takes
    // any other length misreads every row behind it.
    p.SkillEntry(2, true, 2, true).SkillEntry(0, false, 0, false).SkillEntry(0, false, 0, false);
    p.U32(0x55);                                                  //    its caster
    p.U32(itemCount);                                             // 14 inventory
    if (itemCount == 1)
        p.U32(3).NoName().U32(0x1234).U8(0x40).U32(9);            //    location, name, id, var1
    p.U32(6);                                                     // 15 action state
    // Row 17 follows only because this is 1; a standing hero's payload ends at this flag.
    p.U8(1);                                                      // 16 moving
    p.Position().U32(0x99).U32(7);                                // 17 target, its id, third value
    return p;
}

TEST_F(PlayerReplicaTest, APayloadLaidOutByItsRowsReadsEveryFieldAfterTheBuffs)
{
    PlayerPayloadBytes golden = GoldenPlayerPayload(1);
    NetPacketHeader header;
    NetPacketInBuffer in(&header, golden.bytes.data(), static_cast<int>(golden.bytes.size()));
    PlayerReplicaRecord record;
    ASSERT_TRUE(record.Read(in, false));
    // Nothing left over means that the widths of all rows add up, not just that the fields checked
    // below look right.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(record.name, u"Bo");
    EXPECT_EQ(record.money, 77u);
    ASSERT_EQ(record.skills.buffs.size(), 1u);
    EXPECT_EQ(record.skills.buffs[0].casterId, 0x55u);
    EXPECT_EQ(record.skills.buffs[0].buff.state.level, 2);
    EXPECT_EQ(record.skills.buffs[0].timeToLive, 0) << "no time to live travels: the copy waits for its removal";
    ASSERT_EQ(record.inventory.size(), 1u);
    EXPECT_EQ(record.inventory[0].location, static_cast<EquipLocations>(3));
    EXPECT_EQ(record.inventory[0].info.objectId, 0x1234u);
    EXPECT_EQ(record.inventory[0].info.var1, 9u);
    EXPECT_EQ(record.actionState, 6u);
    EXPECT_TRUE(record.moving);
    EXPECT_EQ(record.targetId, 0x99u);
    EXPECT_EQ(record.targetSkill, 7u);

    // An item count that the bytes left cannot hold is refused.
    PlayerPayloadBytes huge = GoldenPlayerPayload(0x7FFFFFFF);
    // After the count only 21 bytes remain (4 + 1 + 8 + 4 + 4), while the item laid out above
    // takes 17, so the reader has to weigh the count against what is left.
    NetPacketInBuffer hugeIn(&header, huge.bytes.data(), static_cast<int>(huge.bytes.size()));
    PlayerReplicaRecord refused;
    EXPECT_FALSE(refused.Read(hugeIn, false));
}

// The name is the telltale: it leads the payload and is whole even in the shorter cut, so applying
// a partly read payload would turn Zed into Ava. The same copy is used throughout, so nothing may
// linger from one failed read to the next.
TEST_F(PlayerReplicaTest, BrokenOrMissingDataAppliesNothing)
{
    hero->SetPlayerName(u"Ava");
    std::vector<uint8_t> payload = Payload(*hero);
    auto* remote = DynamicCast<Player>(ObjectManager::Get()->CreateObjectFromFile(kHero));
    ASSERT_NE(remote, nullptr);
    remote->SetPlayerName(u"Zed");
    remote->ApplyReplicationData(); // nothing read
    EXPECT_EQ(remote->GetPlayerName(), u"Zed");
    // Cut short, or with an item count the bytes cannot hold: nothing kept.
    for (size_t cut : {payload.size() - 1, payload.size() / 2}) {
        std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
        bytes.insert(bytes.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut));
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        remote->ReadReplicationData(in);
        remote->ApplyReplicationData();
        EXPECT_EQ(remote->GetPlayerName(), u"Zed") << cut;
    }
    ObjectManager::Get()->DestroyObjectEx(remote, __FILE__, __LINE__);
}

TEST_F(PlayerReplicaTest, ThePaperDollWearsCopiesOfTheHerosGearUnderIdsOfItsOwn)
{
    const uint32_t neck = Wear(EquipLocations_Neck);
    // Without gear the doll still exists and has its region, but wears nothing and no item pairs
    // are recorded.
    hero->CreatePaperDoll(false);
    ASSERT_NE(hero->GetPaperDoll(), nullptr);
    ASSERT_NE(hero->GetPaperDollRegion(), nullptr);
    EXPECT_TRUE(hero->GetPaperDollItems().empty());
    EXPECT_TRUE(Gear(*hero->GetPaperDoll()).empty());

    hero->CreatePaperDoll(true);
    Player* doll = hero->GetPaperDoll();
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->GetRegion(), hero->GetPaperDollRegion());
    EXPECT_EQ(Gear(*doll), Gear(*hero));
    ASSERT_EQ(hero->GetPaperDollItems().size(), 1u);
    // Each pair holds the hero's item id first and the id of the doll's copy second.
    EXPECT_EQ(hero->GetPaperDollItems()[0].first, neck);
    const std::vector<uint32_t> heroIds = Ids(*hero);
    for (uint32_t id : Ids(*doll))
        EXPECT_EQ(std::count(heroIds.begin(), heroIds.end(), id), 0) << id;

    // Worn later: a copy appears at the same place; taken off: it is gone.
    const uint32_t forearm = Wear(EquipLocations_Forearm);
    // The new pair is appended, so the forearm's copy is at index 1, behind the neck's.
    ASSERT_EQ(hero->GetPaperDollItems().size(), 2u);
    const uint32_t copy = hero->GetPaperDollItems()[1].second;
    EXPECT_NE(copy, forearm);
    EXPECT_TRUE(doll->GetCombatManager().GetEquipManager().HasItem(copy));
    EXPECT_EQ(Gear(*doll), Gear(*hero));
    hero->DetachItemAction(forearm);
    EXPECT_EQ(hero->GetPaperDollItems().size(), 1u);
    // Taking the item off destroys only the copy; the hero's own item lives on.
    EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(copy), nullptr);
    EXPECT_NE(ObjectManager::Get()->GetObject<Object>(forearm), nullptr);

    // Handed away, the doll is no longer the hero's.
    Player* stolen = hero->StealPaperDoll();
    EXPECT_EQ(stolen, doll);
    EXPECT_EQ(hero->GetPaperDoll(), nullptr);
    // The hero has let go of the doll, so whoever took it must destroy it.
    ObjectManager::Get()->DestroyObjectEx(stolen, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
