/*
 * Checks that a character's skills survive a save to file and a copy to another machine. Byte
 * streams are built by hand, one property at a time, then compared with what the skill manager
 * writes or given to it to read. The replication tests carry snapshots from one hero to another,
 * first directly and then through packets. Every test gets its heroes from the same fixture, which
 * gives each a tree of four skills plus one static skill, so expected results are measured against
 * the starting levels 2, 5, 0 and 1.
 */
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SkillReplicaTransfer.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

constexpr const char* kSavedMastery = "Records/Skills/Saved/Mastery.dbr";
constexpr const char* kSavedBolt = "Records/Skills/Saved/Bolt.dbr";
constexpr const char* kSavedLeap = "Records/Skills/Saved/Leap.dbr";
constexpr const char* kSavedIdle = "Records/Skills/Saved/Idle.dbr";
constexpr const char* kSavedRelic = "Records/Skills/Saved/Relic.dbr";
constexpr const char* kSavedTree = "Records/Skills/Saved/Tree.dbr";
constexpr const char* kSavedQuestTree = "Records/Skills/Saved/QuestTree.dbr";
constexpr const char* kSavedWard = "Records/Skills/Saved/Ward.dbr";
constexpr const char* kSavedWardPlus = "Records/Skills/Saved/WardPlus.dbr";

// Copies the stream's buffer out, so the result stays valid after the stream is gone.
std::vector<uint8_t> SavedBytes(IOStreamWrite& stream)
{
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

// Bytes of a property stream, written one property at a time.
class SavedStream
{
public:
    // The writing calls return the stream itself, so a whole block reads as one chained
    // expression. Nothing pairs Begin with End for the caller, and two of the damaged cases below
    // leave the outer End out on purpose.
    SavedStream& Begin()
    {
        out.BeginBlock();
        return *this;
    }
    SavedStream& End()
    {
        out.EndBlock();
        return *this;
    }
    // T is deduced from the argument, so the literal picks the type that is written: 3 goes out as
    // a signed int and 3u as an unsigned one, and the expected bytes must use the same types as
    // the block.
    template <typename T>
    SavedStream& Put(const char* key, T value)
    {
        out.StreamPropertyEx(key, value);
        return *this;
    }
    // One skill's record as the block writes it.
    SavedStream& Skill(const std::string& name, int level, bool enabled)
    {
        // The order of the properties is part of the expectation, since whole byte vectors are
        // compared. The last three values are fixed, so this can only describe a skill that is
        // neither active nor in transition.
        return Begin()
            .Put("skillName", name)
            .Put("skillLevel", level)
            .Put("skillEnabled", enabled)
            .Put("skillSubLevel", 0)
            .Put("skillActive", false)
            .Put("skillTransition", false)
            .End();
    }
    // Takes what has been written so far and closes no open block.
    std::vector<uint8_t> Bytes() { return SavedBytes(out); }

private:
    // Built with the same arguments as the stream in Saved, so handmade and real bytes come out of
    // the same kind of stream.
    IOStreamWrite out{nullptr, IOStream::IOStreamTypeDiskPath, 0};
};

// Packet names travel as indexes into the record database's strings: a
// table of the names sent, in place of the hooks while a packet is made or
// read.
class SavedNameTable : public ObjectManagerHooks
{
public:
    // Builds an archive in memory with one record per name, loads it and puts itself in place as
    // the hooks. The hooks are swapped even when loading fails, so a caller checks loaded before
    // relying on the table.
    explicit SavedNameTable(const std::vector<std::string>& names)
    {
        ArzWriter writer;
        // The value in each record is filler; the table is there for the record names.
        for (const std::string& name : names)
            writer.AddRecord(DatabaseArchive::NormalizePath(name), ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        loaded = archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        // Has to be read before SetHooks replaces it, because the destructor puts this pointer
        // back.
        previous = &ObjectManager::Get()->GetHooks();
        ObjectManager::Get()->SetHooks(this);
    }
    // A plain restore of the earlier hooks, so if two tables were alive at once they would have to
    // go in reverse order of creation.
    ~SavedNameTable() override { ObjectManager::Get()->SetHooks(previous); }
    DatabaseArchive* GetDatabaseArchive() override { return &archive; }

    DatabaseArchive archive;
    ObjectManagerHooks* previous = nullptr;
    bool loaded = false;
};

// The skills' part of the character file and of a character's replication:
// what is kept, in which order, and what reading gives back.
class SkillSavedBlockTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The current world is global state that points into this fixture, which is why TearDown
        // clears it.
        World::SetCurrent(&world);
        records.Record(kSavedMastery, {{"Class", std::string("Skill_Mastery")}, {"skillMaxLevel", 32}});
        // The cap of 10 leaves room for the highest level a test gives one of these, the 7 read
        // for the bolt.
        for (const char* path : {kSavedBolt, kSavedLeap, kSavedIdle, kSavedRelic})
            records.Record(path, {{"Class", std::string("Skill_Passive")}, {"skillMaxLevel", 10}});
        // Name and level are paired by the number at the end of their keys. The skill at level 0
        // stands third, between levelled ones, so a writer that stopped at the first unlevelled
        // skill would lose the leap.
        records.Record(kSavedTree, {Text("skillName1", kSavedMastery), {"skillLevel1", std::vector<int32_t>{2}},
                                    Text("skillName2", kSavedBolt), {"skillLevel2", std::vector<int32_t>{5}},
                                    Text("skillName3", kSavedIdle), {"skillLevel3", std::vector<int32_t>{0}},
                                    Text("skillName4", kSavedLeap), {"skillLevel4", std::vector<int32_t>{1}}});
        // The relic has a tree of its own so that it can be loaded separately, as a static skill.
        records.Record(kSavedQuestTree, {Text("skillName1", kSavedRelic), {"skillLevel1", std::vector<int32_t>{1}}});
        // The ward and its modifier are in no tree: a hero has them only once a buff is created or
        // copied to it.
        records.Record(kSavedWard, {{"Class", std::string("SkillBuff")}, {"skillMaxLevel", 3}});
        records.Record(kSavedWardPlus, {{"Class", std::string("Skill_Modifier")}, {"skillMaxLevel", 3}});
    }
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // A hero with the tree and, unless left out, the static quest tree.
    Character* Hero(const std::string& name, bool withTree = true)
    {
        // The name becomes the record path, so callers give each hero in a test a different one.
        const std::string path = "Records/Test/Saved/" + name + ".dbr";
        records.Record(path, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
        Mount();
        // Keeps the second and later heroes of a test from making the game engine again.
        if (rules == nullptr)
            MakeGameEngine();
        // Places heroes on a grid five wide with two units between them, so none share a spot:
        // with 0 characters so far the place is (1, 0, 1), with 6 it is (3, 0, 3).
        const float n = static_cast<float>(characters.size());
        Character* hero = PlaceCharacter(path, Vec3(1 + 2 * std::fmod(n, 5.0f), 0, 1 + 2 * std::floor(n / 5)));
        if (hero == nullptr)
            return nullptr;
        SkillManager& skills = hero->GetSkillManager();
        if (withTree)
            skills.LoadSkills(kSavedTree, 4);
        // The static flag is a mode of the manager that covers the loads made while it is on. It
        // is switched off again so that skills added later are ordinary ones.
        skills.SetAsStaticSkills(true);
        skills.LoadSkills(kSavedQuestTree, 1);
        skills.SetAsStaticSkills(false);
        return hero;
    }

    // StreamProperties serves both directions, and the stream it is given decides which. A failed
    // write marks the test as failed but still returns the bytes written.
    static std::vector<uint8_t> Saved(SkillManager& skills)
    {
        IOStreamWrite out(nullptr, IOStream::IOStreamTypeDiskPath, 0);
        EXPECT_TRUE(skills.StreamProperties(&out));
        return SavedBytes(out);
    }

    // Hands the result back unchecked, because the damaged blocks are expected to give false.
    static bool ReadInto(SkillManager& skills, const std::vector<uint8_t>& bytes)
    {
        IOStreamRead in(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
        return skills.StreamProperties(&in);
    }

    // Gives -1 for a skill the hero lacks, which keeps it apart from 0, a skill that is there
    // without a level.
    static int LevelOf(Character& hero, const char* name)
    {
        const Skill* skill = ObjectManager::Get()->GetObject<Skill>(hero.GetSkillManager().FindSkillId(name));
        return skill != nullptr ? skill->GetSkillLevel() : -1;
    }

    // The hero's skills after a fresh hero read the bytes.
    static std::vector<int> Levels(Character& hero)
    {
        // Listed in tree order, so an untouched hero gives {2, 5, 0, 1}. The static relic is not
        // included.
        return {LevelOf(hero, kSavedMastery), LevelOf(hero, kSavedBolt), LevelOf(hero, kSavedIdle),
                LevelOf(hero, kSavedLeap)};
    }
};

// Of the hero's five skills, the idle one has no level and the relic is static, which leaves three
// to write: mastery 2, bolt 5 and leap 1.
TEST_F(SkillSavedBlockTest, TheBlockKeepsLevelledSkillsThatAreNotStaticInSkillOrder)
{
    Character* hero = Hero("Writer");
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    // Masteries become 1 and reclamation points 3, so the two counters at the end of the block are
    // nonzero and cannot be mistaken for each other.
    skills.DebugIncrementMasteriesAllowed();
    hero->AddMoney(1000);
    skills.UseReclamationPoints(3);
    ASSERT_EQ(LevelOf(*hero, kSavedRelic), 1) << "the static skill has a level, and is still not kept";

    // The count at the front is the number of skills written, not the number the hero has.
    std::vector<uint8_t> expected = SavedStream()
                                        .Begin()
                                        .Put("max", 3)
                                        .Skill(kSavedMastery, 2, false)
                                        .Skill(kSavedBolt, 5, false)
                                        .Skill(kSavedLeap, 1, false)
                                        .Put("masteriesAllowed", 1u)
                                        .Put("skillReclamationPointsUsed", 3u)
                                        .End()
                                        .Bytes();
    EXPECT_EQ(Saved(skills), expected);
}

// The block is made by hand, so reading is tested apart from writing. It spells one path with
// backslashes and other capitals, names a skill no hero has, and leaves out the mastery and the
// leap.
TEST_F(SkillSavedBlockTest, ReadingRestoresLevelsCountsAndSkipsSkillsTheHeroLacks)
{
    // The count of 3 includes the unknown skill, so the reader must consume that record in full to
    // find the idle skill behind it.
    const std::vector<uint8_t> bytes = SavedStream()
                                           .Begin()
                                           .Put("max", 3)
                                           .Skill("records\\skills\\saved\\BOLT.dbr", 7, true)
                                           .Skill("Records/Skills/Saved/Forgotten.dbr", 9, true)
                                           .Skill(kSavedIdle, 4, false)
                                           .Put("masteriesAllowed", 2u)
                                           .Put("skillReclamationPointsUsed", 11u)
                                           .End()
                                           .Bytes();
    Character* hero = Hero("Reader");
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(ReadInto(hero->GetSkillManager(), bytes));
    // The bolt goes from 5 to 7 and the idle skill from 0 to 4, while the mastery stays at 2 and
    // the leap at 1.
    EXPECT_EQ(Levels(*hero), (std::vector<int>{2, 7, 4, 1})) << "skills the file leaves out keep their tree levels";
    EXPECT_EQ(hero->GetSkillManager().FindSkillId("Records/Skills/Saved/Forgotten.dbr"), 0u);
    EXPECT_EQ(hero->GetSkillManager().GetSkillMasteriesAllowed(), 2u);
    EXPECT_EQ(hero->GetSkillManager().GetSkillReclamationPointsUsed(), 11u);
    std::vector<uint32_t> active;
    hero->GetSkillManager().GetActiveSkillList(active);
    // The five are the four skills of the tree and the static relic.
    EXPECT_EQ(active.size(), 5u) << "the idle skill joined the active list by its new level";

    // What the reader holds writes out again as a writer would.
    Character* again = Hero("Again");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(ReadInto(again->GetSkillManager(), Saved(hero->GetSkillManager())));
    EXPECT_EQ(Levels(*again), Levels(*hero));
}

// Each case is read by a new hero, so whatever a failed read may have changed cannot affect the
// next case.
TEST_F(SkillSavedBlockTest, ADamagedBlockIsReportedAndNoReadGoesPastTheData)
{
    Character* writer = Hero("Source");
    ASSERT_NE(writer, nullptr);
    writer->GetSkillManager().DebugIncrementMasteriesAllowed();
    const std::vector<uint8_t> good = Saved(writer->GetSkillManager());
    // Overwrites the first occurrence of a key in a copy of the good bytes. The new text must be
    // as long as the key, so that everything behind it stays where it was and the name is the only
    // damage.
    auto renamed = [&](const std::string& key, const std::string& other) {
        std::vector<uint8_t> bytes = good;
        const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
        EXPECT_NE(at, bytes.end()) << key;
        if (at != bytes.end())
            std::copy(other.begin(), other.end(), at);
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The count of 1000000 with a single skill behind it must end in an error at the end of the
    // data. The block with level -4 is complete in every other respect, so only the value can be
    // the reason it is refused.
    const Case cases[] = {
        {"no block marker", renamed("begin_block", "begin_blocK")},
        {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"the last value cut short", std::vector<uint8_t>(good.begin(), good.end() - 20)},
        {"no count", renamed("max", "mAx")},
        {"a skill without its level", renamed("skillLevel", "skillLeveL")},
        {"no masteries", renamed("masteriesAllowed", "masteriesAllowet")},
        {"more skills counted than written",
         SavedStream().Begin().Put("max", 1000000).Skill(kSavedBolt, 3, true).Bytes()},
        {"a negative count", SavedStream().Begin().Put("max", -1).Bytes()},
        {"a negative level",
         SavedStream()
             .Begin()
             .Put("max", 1)
             .Skill(kSavedBolt, -4, true)
             .Put("masteriesAllowed", 0u)
             .Put("skillReclamationPointsUsed", 0u)
             .End()
             .Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index and gives the names Damaged0, Damaged1 and so on.
        Character* hero = Hero(std::string("Damaged") + std::to_string(&c - cases));
        ASSERT_NE(hero, nullptr);
        EXPECT_FALSE(ReadInto(hero->GetSkillManager(), c.bytes));
    }
    // A character file saved before it kept skills: the body ends, or its
    // signature follows, where the block would begin.
    const std::vector<uint8_t> sound[] = {good, {}, SavedStream().Put("description", std::string("x")).Bytes()};
    // The good block is the control: it shows that the altered copies above failed because of
    // their damage and not because of the setup.
    for (const std::vector<uint8_t>& bytes : sound) {
        Character* hero = Hero("Sound" + std::to_string(&bytes - sound));
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(ReadInto(hero->GetSkillManager(), bytes)) << bytes.size();
    }
}

// A machine that learns of a character copies its skills and buffs: the
// levels, each buff with its modifiers and caster, and the time the buff
// has left, so both copies run out together.
TEST_F(SkillSavedBlockTest, SnapshotsCopySkillsAndBuffsWithTheTimeLeft)
{
    Character* source = Hero("Original");
    Character* copy = Hero("Copy");
    ASSERT_TRUE(source != nullptr && copy != nullptr);
    SkillManager& from = source->GetSkillManager();
    // Raises the idle skill from 0 to 3. Without this both heroes would have the same tree levels,
    // and comparing them after the copy would prove nothing.
    from.IncrementSkill(from.FindSkillId(kSavedIdle), 3);
    // The same buff is cast twice with different level, modifier level, time and caster, so each
    // value found later shows which cast it came from. The second starts with 1200, and the update
    // of 300 leaves 900.
    from.CreateRemoveSkillBuff(0, kSavedWard, 2, kSavedWardPlus, 1, "", 0, 1000, 77);
    from.CreateRemoveSkillBuff(0, kSavedWard, 3, kSavedWardPlus, 2, "", 0, 1200, 78);
    from.Update(300);

    std::vector<SkillManager::SkillReplica> skills;
    from.GetSkillReplica(skills);
    std::vector<std::string> names;
    for (const auto& replica : skills)
        names.push_back(replica.skillName);
    // The idle skill appears because it now has a level; the static relic does not.
    EXPECT_EQ(names, (std::vector<std::string>{kSavedMastery, kSavedBolt, kSavedIdle, kSavedLeap}));
    std::vector<SkillManager::SkillBuffReplica> buffs;
    from.GetSkillBuffReplica(buffs);
    ASSERT_EQ(buffs.size(), 1u) << "the second cast replaced the first";
    EXPECT_EQ(buffs[0].timeToLive, 900);

    SkillManager& to = copy->GetSkillManager();
    to.SetSkillReplica(skills);
    to.SetSkillBuffReplica(buffs);
    EXPECT_EQ(Levels(*copy), Levels(*source));
    // The copy never had the ward cast on it, so finding it here means that setting the replica
    // created it.
    const auto* buff = ObjectManager::Get()->GetObject<SkillBuff>(to.FindSkillId(kSavedWard));
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetCurrentLevel(), 3u);
    EXPECT_EQ(buff->GetCasterId(), 78u);
    EXPECT_EQ(buff->GetTimeToLive(), 900);
    ASSERT_EQ(buff->GetModifiers().size(), 1u);
    // A buff holds its modifiers as object ids, so the level has to be read from the object behind
    // the id.
    const Skill* modifier = ObjectManager::Get()->GetObject<Skill>(buff->GetModifiers()[0]);
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->GetSkillLevel(), 2);
    // Only the buff is listed here; its modifier is not.
    EXPECT_EQ(to.GetUITempSkillList(), std::vector<uint32_t>{buff->GetObjectId()});
}

// For each form the snapshot is written once, read back from many shortened copies that must all
// fail, then read whole and applied to a receiver.
TEST_F(SkillSavedBlockTest, BothReplicationFormsCarryTheSnapshotsAndACutOneKeepsNothing)
{
    Character* source = Hero("Sender");
    ASSERT_NE(source, nullptr);
    SkillManager& from = source->GetSkillManager();
    // After the update the source has 1000 - 250 = 750 left, so a time that did travel would show
    // up on the copy as something other than 0.
    from.CreateRemoveSkillBuff(0, kSavedWard, 2, kSavedWardPlus, 1, "", 0, 1000, 77);
    from.Update(250);

    for (const auto form : {SkillReplicaTransfer::FormMonster, SkillReplicaTransfer::FormPlayer}) {
        SCOPED_TRACE(form == SkillReplicaTransfer::FormMonster ? "monster" : "player");
        Character* copy = Hero(std::string("Receiver") + (form == SkillReplicaTransfer::FormMonster ? "M" : "P"));
        ASSERT_NE(copy, nullptr);
        // Puts the receiver's leap at 1 + 4 = 5 against the sender's 1, so the levels can only
        // match if applying a snapshot also lowers skills.
        copy->GetSkillManager().IncrementSkill(copy->GetSkillManager().FindSkillId(kSavedLeap), 4);
        NetPacket packet(static_cast<PACKET_TYPE>(5));
        NetPacketOutBuffer out(&packet);
        // Must be in place before Write, which sends names as indexes, and must list every name in
        // the snapshot. The idle skill and the relic are absent because they are not sent.
        std::unique_ptr<SavedNameTable> names = std::make_unique<SavedNameTable>(
            std::vector<std::string>{kSavedMastery, kSavedBolt, kSavedLeap, kSavedWard, kSavedWardPlus});
        ASSERT_TRUE(names->loaded);
        SkillReplicaTransfer::Write(out, from, form);
        // The reader takes a whole packet, so room for the header, filled with zeros, goes in
        // front of the payload.
        std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
        bytes.insert(bytes.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
        // Monsters: 3 skills of 9 bytes and 3 buff entries of 9 plus the caster's id; players: 20 and 20.
        const std::size_t entry = form == SkillReplicaTransfer::FormMonster ? 9 : 20;
        const std::size_t counts = form == SkillReplicaTransfer::FormMonster ? 2 : 8;
        // For monsters this is 2 + 27 + 27 + 4 = 60 bytes, for players 8 + 60 + 60 + 4 = 132.
        EXPECT_EQ(out.GetPayloadSize(), counts + 3 * entry + 3 * entry + 4);

        // Starts with a header and no payload and stops short of the full size, so each of these
        // packets lacks at least one byte.
        for (std::size_t cut = NetPacketHeader::kSize; cut < bytes.size(); cut += 3) {
            std::vector<uint8_t> partial(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            NetPacketHeader header;
            NetPacketInBuffer in(&header, partial.data(), static_cast<int>(partial.size()));
            SkillReplicaTransfer transfer;
            EXPECT_FALSE(transfer.Read(in, form)) << cut;
            EXPECT_FALSE(transfer.IsPending());
        }

        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        SkillReplicaTransfer transfer;
        ASSERT_TRUE(transfer.Read(in, form));
        // Read has already turned the indexes into names, so the table is no longer needed. Its
        // records hold only filler, so the fixture's hooks must be back before Apply brings in the
        // ward.
        names.reset();
        transfer.Apply(copy->GetSkillManager());
        EXPECT_FALSE(transfer.IsPending());
        EXPECT_EQ(Levels(*copy), Levels(*source));
        const auto* buff = ObjectManager::Get()->GetObject<SkillBuff>(copy->GetSkillManager().FindSkillId(kSavedWard));
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(buff->GetCurrentLevel(), 2u);
        EXPECT_EQ(buff->GetCasterId(), 77u);
        EXPECT_EQ(buff->GetTimeToLive(), 0) << "no time to live travels: the copy waits for its removal";
    }
}

} // namespace
} // namespace GAME
