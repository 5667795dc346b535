/*
 * Plays one monster's skill changes through three copies of it and checks that they agree. The
 * controlling copy makes the decisions and its packets are collected; the scene is then torn down
 * and the packets replayed on a remote copy with the same id. That remote copy writes its
 * replication data, from which a third, late copy is filled. Each of the latter two is boiled down
 * to a comparable view of levels, buffs and spawns. The order matters, because every stage feeds
 * on what the one before produced.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineHooks.h"
#include "Engine/Math/Coords.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ReplayMirror.h"
#include "Writers/ArzWriter.h"

namespace GAME {

// A skill that notes the spawns it is told of: where and with which number.
class MirrorSpawnNotingSkill : public Skill
{
    // The skill record below asks for this class by its name as text, so the class has to be
    // declared and registered with the object system, not just defined.
    GAME_DECLARE_CLASS(MirrorSpawnNotingSkill)

public:
    void SkillSpawnObject(Character&, const WorldCoords&, unsigned targetId, const std::vector<WorldCoords>& places,
                          const std::vector<uint32_t>&, unsigned value) override
    {
        // Written as target, number of places and value, so target 66 with two places and value 9
        // reads 66:2:9.
        spawns.push_back(std::to_string(targetId) + ":" + std::to_string(places.size()) + ":" + std::to_string(value));
    }
    std::vector<std::string> spawns;
};

GAME_REGISTER_CLASS(MirrorSpawnNotingSkill, Skill)

namespace {

constexpr uint32_t kMirrorSatyrId = 0x00000c01u;
// The late copy needs its own id, because it lives beside the remote one in the same object
// manager.
constexpr uint32_t kMirrorLateId = 0x00000c02u;
constexpr const char* kMirrorSatyr = "Records/Creatures/Mirror/Satyr.dbr";
constexpr const char* kMirrorSummon = "Records/Skills/Mirror/Summon.dbr";
constexpr const char* kMirrorHide = "Records/Skills/Mirror/Hide.dbr";
constexpr const char* kMirrorWard = "Records/Skills/Mirror/Ward.dbr";
constexpr const char* kMirrorWardPlus = "Records/Skills/Mirror/WardPlus.dbr";
constexpr const char* kMirrorWardMore = "Records/Skills/Mirror/WardMore.dbr";

// Names as every machine can spell them: a name that travelled in a packet
// comes back in the database's own spelling.
std::string MirrorName(const std::string& name)
{
    // Both sides of a name comparison go through this, so differences in spelling alone cannot
    // fail it.
    return DatabaseArchive::NormalizePath(name);
}

// The engine's hooks with a table of the record names that packets carry
// (names travel as indexes into the record database's strings).
class MirrorNameHooks : public EngineObjectHooks
{
public:
    // Builds a small archive in memory and installs itself as the current hooks. It must outlive
    // all packet work that looks names up.
    MirrorNameHooks(Engine& engine, const std::vector<std::string>& names) : EngineObjectHooks(engine)
    {
        ArzWriter writer;
        // The record's content is not used; it exists so that its name enters the archive's
        // strings. A skill name left out of the list would have no index to travel as.
        for (const std::string& name : names)
            writer.AddRecord(DatabaseArchive::NormalizePath(name), ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        // A constructor cannot use ASSERT, so the result is stored for the test to check.
        loaded = archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        // Must be read before the next line replaces it, or the destructor would put back this
        // object itself.
        previous = &ObjectManager::Get()->GetHooks();
        ObjectManager::Get()->SetHooks(this);
    }
    ~MirrorNameHooks() override { ObjectManager::Get()->SetHooks(previous); }
    DatabaseArchive* GetDatabaseArchive() override { return &archive; }

    DatabaseArchive archive;
    ObjectManagerHooks* previous = nullptr;
    bool loaded = false;
};

// What one machine holds of the satyr's skills and buffs.
struct MirrorSkillView
{
    std::vector<int> levels;
    std::vector<std::string> buffs;
    std::vector<std::string> spawns;
    // Compares the vectors element by element, so the order of buffs and spawns counts too.
    bool operator==(const MirrorSkillView&) const = default;
};

// Used in failure messages, where the comparison alone would not show which part differs.
std::string DescribeMirrorView(const MirrorSkillView& view)
{
    std::string text = "levels:";
    for (const int level : view.levels)
        text += " " + std::to_string(level);
    text += "\nbuffs:";
    for (const std::string& buff : view.buffs)
        text += " [" + buff + "]";
    text += "\nspawns:";
    for (const std::string& spawn : view.spawns)
        text += " " + spawn;
    return text + "\n";
}

// A monster's buffs, spawns and skill levels decided on the machine that
// controls it, replayed on a remote one from the packets, and copied whole
// from there to a machine that learns of the monster later.
class SkillReplicaMirrorTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        skillRecords.Skill(kMirrorSummon, "MirrorSpawnNotingSkill", {{"skillMaxLevel", 5}});
        skillRecords.Skill(kMirrorHide, "Skill_Passive", {{"skillMaxLevel", 5}});
        skillRecords.Skill(kMirrorWard, "SkillBuff", {{"skillMaxLevel", 3}});
        skillRecords.Skill(kMirrorWardPlus, "Skill_Modifier", {{"skillMaxLevel", 3}});
        skillRecords.Skill(kMirrorWardMore, "Skill_Modifier", {{"skillMaxLevel", 3}});
        // Only the summon and hide skills belong to the satyr, at levels 2 and 1. The ward and its
        // modifiers are absent here, so a ward found later must come from a cast.
        records.Record(kMirrorSatyr, {{"Class", std::string("Monster")},
                                      {"characterLife", 300.0f},
                                      Text("skillName1", kMirrorSummon),
                                      {"skillLevel1", std::vector<int32_t>{2}},
                                      Text("skillName2", kMirrorHide),
                                      {"skillLevel2", std::vector<int32_t>{1}}});
        // Comes last, once all records of the scene have been added.
        Mount();
    }

    // Returns null both when the object cannot be created and when the world refuses it, so
    // callers check the pointer before use.
    Monster* Satyr(uint32_t id, float x)
    {
        auto* satyr = ObjectManager::Get()->CreateObjectFromFile<Monster>(kMirrorSatyr, id);
        if (satyr != nullptr && !world.AddEntity(satyr, WorldCoords(region, Coords::FromOrigin(Vec3(x, 0, 5))), true))
            return nullptr;
        return satyr;
    }
    static Monster* Find(uint32_t id) { return ObjectManager::Get()->GetObject<Monster>(id); }

    // Reads a copy through its skill manager only, so the same function serves the remote and the
    // late satyr.
    static MirrorSkillView View(Monster& satyr)
    {
        MirrorSkillView view;
        SkillManager& skills = satyr.GetSkillManager();
        // Levels are stored in this fixed order, summon then hide, with -1 for a skill that is not
        // found.
        for (const char* name : {kMirrorSummon, kMirrorHide}) {
            const Skill* skill = ObjectManager::Get()->GetObject<Skill>(skills.FindSkillId(name));
            view.levels.push_back(skill != nullptr ? skill->GetSkillLevel() : -1);
        }
        if (auto* summon = ObjectManager::Get()->GetObject<MirrorSpawnNotingSkill>(skills.FindSkillId(kMirrorSummon)))
            view.spawns = summon->spawns;
        for (const uint32_t id : skills.GetSkillBuffIds()) {
            const auto* buff = ObjectManager::Get()->GetObject<SkillBuff>(id);
            if (buff == nullptr)
                continue;
            // Gives the name, level and caster, followed by each modifier with its level, so one
            // string comparison covers the whole buff.
            std::string text = MirrorName(buff->GetObjectName()) + " " + std::to_string(buff->GetCurrentLevel()) +
                               " by " + std::to_string(buff->GetCasterId());
            for (const uint32_t modifierId : buff->GetModifiers())
                if (const Skill* modifier = ObjectManager::Get()->GetObject<Skill>(modifierId))
                    text += " + " + MirrorName(modifier->GetObjectName()) + " " +
                            std::to_string(modifier->GetSkillLevel());
            view.buffs.push_back(text);
        }
        return view;
    }
};

TEST_F(SkillReplicaMirrorTest, BuffsSpawnsAndLevelsMatchOnTheRemoteHostAndOnALateOne)
{
    // Declared before the mirror so that it is destroyed after it. It lists every skill whose name
    // the packets may have to carry.
    MirrorNameHooks names(*gEngine, {kMirrorSummon, kMirrorHide, kMirrorWard, kMirrorWardPlus, kMirrorWardMore});
    ASSERT_TRUE(names.loaded);
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    Monster* satyr = Satyr(kMirrorSatyrId, 5);
    ASSERT_NE(satyr, nullptr);
    // Control is settled before the skill services are fetched, since a copy that is not
    // controlled here has none.
    mirror.SetControlledHere({kMirrorSatyrId}, true);
    StepFrames(1, 16);
    mirror.Collect();
    SkillServicesBase* services = satyr->GetSkillManager().GetSkillServices();
    ASSERT_NE(services, nullptr) << "the machine that controls the monster decides";

    SkillBuffTransfer first;
    first.skillName = kMirrorWard;
    first.level = 1;
    first.modifierName1 = kMirrorWardPlus;
    first.modifierLevel1 = 1;
    first.timeToLive = 5000;
    first.casterId = 0x77;
    services->CreateUpdateSkillBuff(first, {}, false);
    // Same skill name but a new level, modifier, lifetime and caster, so the result shows whether
    // the second cast replaced the first or was added beside it.
    SkillBuffTransfer second = first;
    second.level = 2;
    second.modifierName1 = kMirrorWardMore;
    second.modifierLevel1 = 3;
    second.timeToLive = 8000;
    second.casterId = 0x78;
    services->CreateUpdateSkillBuff(second, {}, false);
    const Skill* summon = ObjectManager::Get()->GetObject<Skill>(satyr->GetSkillManager().FindSkillId(kMirrorSummon));
    ASSERT_NE(summon, nullptr);
    // Target 0x42 is 66 in decimal. With two places and the value 9 this becomes the 66:2:9
    // expected on the remote copy.
    services->SendSpawnObject(summon, satyr->GetCoords(), 0x42, {satyr->GetCoords(), satyr->GetCoords()},
                              {0x00000e51u, 0x00000e52u}, 9);
    // Raises hide from its recorded level 1 to 3, within its maximum of 5.
    satyr->AddToSkillLevel(kMirrorHide, 2);
    // The commands are kept before the frame's send step forgets them.
    for (int frame = 0; frame < 3; ++frame) {
        mirror.Collect();
        StepFrames(1, 16);
    }
    // The exact list also shows that nothing beyond these four packets was collected.
    EXPECT_EQ(mirror.GetPacketTypes(), (std::vector<int>{100, 100, 117, 118}));

    // The remote copy reuses the satyr's id, so the first one has to be gone before it is created.
    mirror.TearDownScene({kMirrorSatyrId});
    mirror.BeginRemote();
    Monster* remote = Satyr(kMirrorSatyrId, 5);
    ASSERT_NE(remote, nullptr);
    mirror.SetControlledHere({kMirrorSatyrId}, false);
    EXPECT_EQ(remote->GetSkillManager().GetSkillServices(), nullptr) << "a remote copy decides nothing";
    mirror.Replay();
    StepFrames(2, 16);
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    const MirrorSkillView replayed = View(*remote);
    // Summon keeps its recorded 2, while hide has 1 from the record plus 2 from the replayed
    // packet.
    EXPECT_EQ(replayed.levels, (std::vector<int>{2, 3}));
    ASSERT_EQ(replayed.buffs.size(), 1u) << "the second cast replaced the first\n" << DescribeMirrorView(replayed);
    // Caster 0x78 prints as 120. Only the second cast's modifier is listed, so the first one's was
    // dropped with it.
    EXPECT_EQ(replayed.buffs[0], MirrorName(kMirrorWard) + " 2 by 120 + " + MirrorName(kMirrorWardMore) + " 3");
    EXPECT_EQ(replayed.spawns, std::vector<std::string>{"66:2:9"});
    const auto* buff = ObjectManager::Get()->GetObject<SkillBuff>(remote->GetSkillManager().FindSkillId(kMirrorWard));
    ASSERT_NE(buff, nullptr);
    const int32_t timeLeft = buff->GetTimeToLive();
    EXPECT_LT(timeLeft, 8000);

    // A machine that learns of the monster now: its copy has the record's
    // levels and no buffs until the replication data is applied.
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    remote->WriteReplicationData(out);
    // The payload comes without a header, while the reading buffer expects a whole packet. Zero
    // bytes of the header's size are put in front so that reading starts at the payload.
    std::vector<uint8_t> spawnData(NetPacketHeader::kSize, 0);
    spawnData.insert(spawnData.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    Monster* late = Satyr(kMirrorLateId, 8);
    ASSERT_NE(late, nullptr);
    NetPacketHeader header;
    NetPacketInBuffer in(&header, spawnData.data(), static_cast<int>(spawnData.size()));
    // Reading and applying are separate steps: the buff list stays empty after the first and is
    // filled by the second.
    late->ReadReplicationData(in);
    EXPECT_TRUE(late->GetSkillManager().GetSkillBuffIds().empty()) << "reading alone applies nothing";
    late->ApplyReplicationData();
    MirrorSkillView learned = View(*late);
    // Spawns are one-time calls made before this copy existed, not lasting state, so they are
    // evened out before levels and buffs are compared.
    learned.spawns = replayed.spawns;
    EXPECT_EQ(learned, replayed) << "learned:\n" << DescribeMirrorView(learned);
    const auto* copied = ObjectManager::Get()->GetObject<SkillBuff>(late->GetSkillManager().FindSkillId(kMirrorWard));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetTimeToLive(), 0) << "the copy waits for the controlling machine's removal";
}

} // namespace
} // namespace GAME
