/*
 * Drives the skill of a trapped container from the hero's touch to its effect, for a buff and for
 * a spawned monster. Begin writes the skill and chest records and places hero and chest;
 * OpenAndWait makes the touch and steps time until the skill has fired. The chest keeps the bytes
 * of the commands it queues, so a test can decode the skill packet, or replay it on a fresh chest
 * of the same id that plays the part of another machine. Sound plays gather in one static list,
 * which has to be cleared before a new count.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/FixedItems/FixedItemContainer.h"
#include "Game/Creatures/FixedItems/FixedItemSkill.h"
#include "Game/Creatures/Monster.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/SkillRecords.h"
#include "Support/PacketBytes.h"

namespace GAME {
namespace {

// A real container that keeps every configuration command it queues as the
// packet bytes it travels in, then runs it here.
class TappedChest : public FixedItemContainer
{
    GAME_DECLARE_CLASS(TappedChest)

public:
    bool Enqueue(ActorConfigCommand* command) override
    {
        // The unique_ptr owns the packet made here. A command that yields no packet is not
        // recorded but is still passed on below.
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        if (packet != nullptr)
            sent.push_back({packet->GetPacketType(), BytesOf(*packet)});
        return LocalEnqueue(command);
    }
    // Kept in queueing order, with the type beside the bytes so that SkillPacket can search by it.
    // The list dies with its chest, so a test must copy what it needs before ReplayOnACopy.
    std::vector<std::pair<PACKET_TYPE, std::vector<uint8_t>>> sent;
};

constexpr const char* kSkillChestWard = "Records/Skills/Ward.dbr";
constexpr const char* kSkillChestGoblin = "Records/Creatures/TrapGoblin.dbr";
constexpr const char* kSkillChestActivate = "Records/Sounds/Activate.dbr";
constexpr PACKET_TYPE kSkillTargetsPacket = static_cast<PACKET_TYPE>(126);

// Trapped chests on the movement world's floor, opened by the real hero.
class FixedItemSkillTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        records.Record(kSkillChestActivate, {Text("Class", "RecordingSoundPak")});
        // The ward's 30 seconds belong to its own record and are separate from the trap skill's
        // skillActiveDuration, which the buff test sets to 0.
        SkillRecords(records).Skill(kSkillChestWard, "SkillBuff_Passive",
                                    {{"skillMaxLevel", 1}, {"skillActiveDuration", std::vector<float>{30.0f}}});
        records.Record("Records/Controllers/TrapGoblin.dbr", {Text("Class", "ControllerMonster")});
        records.Record(kSkillChestGoblin, {Text("Class", "Monster"), {"characterLife", 50.0f},
                                           {"unloadedBoundingBoxExtents", 0.5f},
                                           Text("controller", "Records/Controllers/TrapGoblin.dbr")});
        // The list is static and outlives a test, so plays left from an earlier one would break
        // the exact comparisons.
        RecordingSoundPak::Played().clear();
    }

    // A chest of that skill record (written with the fields) and a hero beside it, whose
    // machine takes its buffs.
    void Begin(const std::string& skillClass, const std::vector<GameRecordWriter::Field>& skillFields)
    {
        std::vector<GameRecordWriter::Field> fields{{"Class", skillClass}, Text("skillActivateSound", kSkillChestActivate)};
        fields.insert(fields.end(), skillFields.begin(), skillFields.end());
        records.Record("Records/Skills/Trap.dbr", fields);
        records.Record("Records/Items/Chest.dbr",
                       {Text("Class", "TappedChest"), Text("skillName", "Records/Skills/Trap.dbr"), {"skillDelay", 0.2f}});
        MakeGameEngine();
        hero = Spawn(kHero, Vec3(8, 0, 10));
        ASSERT_NE(hero, nullptr);
        hero->GetSkillManager().SetAsControllingManager();
        chest = Place(chestId);
        ASSERT_NE(chest, nullptr);
    }

    // Reports a failed creation with EXPECT and returns null, because a gtest ASSERT cannot be
    // used in a function that returns a value. Callers therefore check the result with ASSERT_NE.
    TappedChest* Place(uint32_t id)
    {
        auto* made = ObjectManager::Get()->CreateObjectFromFile<TappedChest>("Records/Items/Chest.dbr", id, true);
        EXPECT_NE(made, nullptr);
        if (made == nullptr)
            return nullptr;
        EXPECT_TRUE(world.AddEntity(made, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
        made->Update(1);
        return made;
    }

    // The hero opens the chest; its skill fires 200 ms later.
    void OpenAndWait()
    {
        chest->RequestToUse(hero->GetObjectId());
        // Five steps of 100 ms make 500 ms, well past the 0.2 s skillDelay from Begin. The spare
        // time also lets a skill that fired twice show itself as a second activate sound.
        for (int frame = 0; frame < 5; ++frame) {
            chest->Update(100);
            Frame(100);
        }
    }

    // The skill packet the chest sent.
    std::vector<uint8_t> SkillPacket() const
    {
        // Returns a copy of the first match, so the bytes stay valid after the chest is destroyed.
        for (const auto& [type, bytes] : chest->sent)
            if (type == kSkillTargetsPacket)
                return bytes;
        ADD_FAILURE() << "no skill packet";
        return {};
    }

    // On another machine: the chest again under the same id, the packet replayed there.
    void ReplayOnACopy(const std::vector<uint8_t>& bytes)
    {
        // The old chest leaves the world and is destroyed before Place asks for the same id, so
        // two objects never claim chestId at once.
        world.RemoveEntity(chest);
        ObjectManager::Get()->DestroyObjectEx(chest, __FILE__, __LINE__);
        chest = Place(chestId);
        ASSERT_NE(chest, nullptr);
        std::unique_ptr<ConfigCmdPacket> received(CreateConfigCmdPacket(kSkillTargetsPacket));
        ASSERT_NE(received, nullptr);
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        // Completeness is checked before BuildCommand, so a short packet stops the test here and
        // not inside a half-filled command.
        ASSERT_TRUE(received->IsComplete());
        std::unique_ptr<ActorConfigCommand> command(received->BuildCommand());
        ASSERT_NE(command, nullptr);
        // This chest is never opened, so whatever the test sees from here on comes from the packet
        // alone.
        command->Execute();
    }

    const uint32_t chestId = 0x00000d01u;
    Character* hero = nullptr;
    // ReplayOnACopy points this at the new chest, so a pointer to the earlier one must not be used
    // afterwards.
    TappedChest* chest = nullptr;
};

// A buff with radius 0 goes to the toucher alone even with an ally beside it, for 1000 ms when
// the record's duration is 0; a radius reaches the toucher's allies around the item.
TEST_F(FixedItemSkillTest, ABuffTrapBuffsTheToucherOrItsAlliesAround)
{
    const struct
    {
        const char* name;
        float radius;
        bool allyBuffed;
    } cases[] = {{"radius 0", 0.0f, false}, {"radius 6", 6.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once and will run TearDown once more at the end. Tearing
        // down first keeps the calls paired and gives each case a world without the previous
        // case's buffs and records.
        TearDown();
        SetUp();
        Begin("FixedItemSkill_Buff",
              {Text("buffSkillName", kSkillChestWard), {"targetRadius", c.radius}, {"skillActiveDuration", 0.0f}});
        // The chest stands at x = 10, so the ally at x = 12 is 2 units from it: inside radius 6,
        // yet left out at radius 0.
        Character* ally = Spawn(kHero, Vec3(12, 0, 10));
        ASSERT_NE(ally, nullptr);
        ally->GetSkillManager().SetAsControllingManager();
        auto* skill = DynamicCast<FixedItemSkill_Buff>(chest->GetSkill());
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->GetActiveDurationMs(), 1000u);
        EXPECT_TRUE(chest->HasSkill());
        OpenAndWait();
        EXPECT_TRUE(hero->IsSkillBuffActive(kSkillChestWard));
        EXPECT_EQ(ally->IsSkillBuffActive(kSkillChestWard), c.allyBuffed);
        EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kSkillChestActivate});
    }
}

// The monster's id is chosen where the rules are owned and travels in the skill packet: the
// other machine makes the same monster under the same id, hating the toucher, with its
// lifetime; without a monster record the packet is empty and only the activate sound plays,
// there too.
TEST_F(FixedItemSkillTest, ASpawnTrapMakesTheSameMonsterOnEveryMachine)
{
    Begin("FixedItemSkill_SpawnMonster", {Text("monsterName", kSkillChestGoblin), {"timeToLive", 2.5f}});
    // Takes an id as a marker. A monster id above it must have been handed out after this point,
    // that is, during the opening.
    const uint32_t before = ObjectManager::Get()->CreateObjectID();
    OpenAndWait();
    const std::vector<uint8_t> bytes = SkillPacket();
    std::unique_ptr<ConfigCmdPacket> decoded(CreateConfigCmdPacket(kSkillTargetsPacket));
    ASSERT_NE(decoded, nullptr);
    decoded->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<ActorConfigCommand> command(decoded->BuildCommand());
    auto* targets = dynamic_cast<FixedItemSkillTargetConfigCmd*>(command.get());
    ASSERT_NE(targets, nullptr);
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(targets->targets.size(), 1u);
    const uint32_t monsterId = targets->targets[0];
    EXPECT_GT(monsterId, before);
    EXPECT_EQ(targets->primaryId, hero->GetObjectId());
    // The first pass looks at the monster the opening made. The second destroys it and replays the
    // packet, then expects the same results from the copy.
    for (int machine = 0; machine < 2; ++machine) {
        SCOPED_TRACE(machine == 0 ? "deciding machine" : "other machine");
        if (machine == 1) {
            auto* first = ObjectManager::Get()->GetObject<Monster>(monsterId);
            ASSERT_NE(first, nullptr);
            // With the first monster gone, the lookup by monsterId below can only find one made by
            // the replay.
            world.RemoveEntity(first);
            ObjectManager::Get()->DestroyObjectEx(first, __FILE__, __LINE__);
            RecordingSoundPak::Played().clear();
            ASSERT_NO_FATAL_FAILURE(ReplayOnACopy(bytes));
        }
        auto* monster = ObjectManager::Get()->GetObject<Monster>(monsterId);
        ASSERT_NE(monster, nullptr);
        EXPECT_TRUE(monster->IsInWorld());
        auto* controller = ObjectManager::Get()->GetObject<ControllerMonster>(
            monster->GetControllerIdOfType(Monster::ControllerTypeBase));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetMostHatedEnemy(), hero->GetObjectId());
        // The record's timeToLive of 2.5 seconds is held in milliseconds: 2.5 * 1000 = 2500.
        EXPECT_EQ(controller->GetLifetime(), 2500);
        EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kSkillChestActivate});
    }
}

// No extra fields are passed, so the skill record has no monsterName. The packet is still sent
// with an empty target list, as it is what makes the other machine play the sound.
TEST_F(FixedItemSkillTest, ASpawnTrapWithoutAMonsterOnlySoundsEverywhere)
{
    Begin("FixedItemSkill_SpawnMonster", {});
    OpenAndWait();
    const std::vector<uint8_t> bytes = SkillPacket();
    std::unique_ptr<ConfigCmdPacket> decoded(CreateConfigCmdPacket(kSkillTargetsPacket));
    ASSERT_NE(decoded, nullptr);
    decoded->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<ActorConfigCommand> command(decoded->BuildCommand());
    auto* targets = dynamic_cast<FixedItemSkillTargetConfigCmd*>(command.get());
    ASSERT_NE(targets, nullptr);
    EXPECT_TRUE(targets->targets.empty());
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kSkillChestActivate});
    // Without this the sound from the opening would still be in the list and the replay's own play
    // could not be told apart.
    RecordingSoundPak::Played().clear();
    ASSERT_NO_FATAL_FAILURE(ReplayOnACopy(bytes));
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kSkillChestActivate});
}

} // namespace

// The chest record names its class by the text "TappedChest", so the class has to be registered
// under that name for CreateObjectFromFile to make it.
GAME_REGISTER_CLASS(TappedChest, FixedItemContainer)

} // namespace GAME
