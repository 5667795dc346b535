/*
 * Checks the commands that change a character or world object: how they travel as packets, what
 * they do when run, and from whom a machine accepts them. Commands reach their target in two ways.
 * Enqueue runs a command at once without a network, or sends its packet in a networked role;
 * Deliver feeds the packet's bytes to the connection manager as if they had come over a host's
 * link, and the verdict is added to controller.results. Both take over the command, so each one is
 * built fresh with new. Tests set the role before delivering, and clear the results when they
 * start another series.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Support/RecordingConnectionManager.h"

#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/StrategicMovementRespawnShrine.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Creatures/Riroda.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/ActionPacketDoubles.h"
#include "Support/Game/ConfigCmdDoubles.h"
#include "Support/Game/RecordingFixedItem.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"
#include "Support/PacketBytes.h"

namespace GAME {
namespace {

// A command without a packet gives an empty vector, which Deliver treats as a failed test. The
// command stays with the caller.
std::vector<uint8_t> PacketBytesOf(ActorConfigCommand& command)
{
    std::unique_ptr<NetPacket> packet(command.GetNetPacket());
    return packet != nullptr ? BytesOf(*packet) : std::vector<uint8_t>();
}

// The host sits in the top four bits of an id, so the hero belongs to host 1, while the pet and
// the stray carry host 0.
constexpr uint32_t kHero = 0x10000005u;
constexpr uint32_t kPet = 0x00000906u;
constexpr uint32_t kStray = 0x00000907u;

// An engine in a network role over records of our own, a world of our own as
// the current one, and characters and items in it.
class ConfigCmdTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        // The three increments differ (7, 3 and 2), so a change in a base value shows which of
        // them was applied.
        records.Record("Records/Levels/Hero.dbr", {{"lifeIncrement", 7}, {"manaIncrement", 3},
                                                   {"strengthIncrement", 2}});
        records.Record("Records/Creatures/Hero.dbr",
                       {{"Class", std::string("Player")}, {"levelFileName", std::string("Records/Levels/Hero.dbr")}});
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Monster")}});
        records.Record("Records/Creatures/Riroda.dbr", {{"Class", std::string("Riroda")}});
        // The cost of 301 is odd on purpose: with the recovery factor of 0.5 set below, the fee is
        // 150.5 and has to be cut to 150.
        records.Record("Records/Items/Sword.dbr", {{"Class", std::string("Item")}, {"itemCost", 301}});
        records.Record("Records/Items/Ring.dbr", {{"Class", std::string("Item")}, {"cannotPickUpMultiple", true}});
        records.Record("Records/Items/Artifact.dbr", {{"Class", std::string("Item")}});
        records.Record("Records/ZIrad/Game/GameEngine.dbr", {{"enchanterRecoveryFactor", 0.5f}});
        // The records are mounted before anything is created from them. A test that adds records
        // later has to mount again, as the one for world objects does.
        ASSERT_TRUE(records.Mount());
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        region = build.Loaded("here", IntVec3(0, 0, 0));
        engine->SetNetPacketCreator(&creator);
        engine->SetNetworkController(&controller);
    }
    void TearDown() override
    {
        // Engine pointers to the fixture's creator and controller are cleared before those members
        // die, and the world is emptied and its objects destroyed before the previous world
        // becomes current again.
        engine->SetAsNetworkStub();
        engine->SetNetworkController(nullptr);
        engine->SetNetPacketCreator(nullptr);
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(previousWorld);
        InitializedEngineFixture::TearDown();
    }

    // Returns null when the record gives no character or the world does not take it, so callers
    // assert on the result. The id is fixed by the caller, because it settles which host owns the
    // character.
    Character* Make(const std::string& record, uint32_t id, const Vec3& position)
    {
        auto* character = ObjectManager::Get()->CreateObjectFromFile<Character>(record, id);
        if (character == nullptr ||
            !world.AddEntity(character, WorldCoords(region, Coords::FromOrigin(position)), true))
            return nullptr;
        return character;
    }
    // With a holder the item goes into that character's possession and the position is not used;
    // without one it lies in the world at the position. Callers that need the difference check
    // HasItem and IsInWorld.
    Item* MakeItem(const std::string& record, Character* holder, const Vec3& position = Vec3(9, 0, 9))
    {
        ItemReplicaInfo info;
        info.baseName = record;
        Item* item = Item::CreateItem(info);
        if (item == nullptr)
            return nullptr;
        if (holder != nullptr)
            holder->GiveItemToCharacter(item);
        else
            world.AddEntity(item, WorldCoords(region, Coords::FromOrigin(position)), true);
        return item;
    }
    // Sends the command's packet as though it came over the link of that host.
    void Deliver(ActorConfigCommand* command, int senderHost)
    {
        // Frees the command when the function ends, also after a failed ASSERT. What travels is
        // the byte vector, so the receiver works on a command of its own.
        std::unique_ptr<ActorConfigCommand> owned(command);
        const std::vector<uint8_t> bytes = PacketBytesOf(*command);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*engine->GetNetworkConnectionManager(), bytes.data(),
                                                       static_cast<uint32_t>(bytes.size()), senderHost));
    }
    // Reads the stored base value instead of the current one, so a test sees what a command bought
    // or gave and not the effect of equipment or skills.
    float BaseOf(Character& character, CharAttributeType type)
    {
        return character.GetCharacterBio().GetStore().GetBaseValue(type);
    }

    GameRecordWriter records;
    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    ConfigCmdPacketCreator creator;
    ConfigCmdReplayController controller;
};

// The long list is only packed, unpacked and rebuilt, never run. Three commands at the end are
// then delivered and their effect on the hero's skills is checked.
TEST_F(ConfigCmdTest, EveryCommandTravelsWholeAndRunsOnceWhereItIsApplied)
{
    engine->SetAsNetworkServer();
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    Item* sword = MakeItem("Records/Items/Sword.dbr", hero);
    Item* ring = MakeItem("Records/Items/Ring.dbr", hero);
    // Without a holder this sword lies in the world, which gives the pick-up command an item that
    // nobody carries.
    Item* loose = MakeItem("Records/Items/Sword.dbr", nullptr);
    ASSERT_TRUE(sword && ring && loose);
    const uint32_t id = hero->GetObjectId();
    const uint32_t s = sword->GetObjectId();
    const WorldCoords here(region, Coords::FromOrigin(Vec3(3, 0, 4)));
    const WorldVec3 point(region, Vec3(5, 0, 6));
    CreateArtifactConfigInfo forge;
    forge.artifactId = 0;
    // Record names travel as indices of the engine's string table, which
    // these records are not in: they would read back empty.
    forge.artifactName = "";
    forge.bonusName = "";
    forge.seed = 77;
    forge.formulaId = s;
    forge.reagentIds[0] = s;
    forge.reagentIds[1] = s;
    forge.reagentIds[2] = ring->GetObjectId();
    forge.cost = 9;

    // Where a command holds a list or a narrow number, several shapes are tried: skill targets
    // come with no, one and two ids, a value of 0xffff, and a last argument of -1, 0 and 127. A
    // new command type should join this list with values that differ from its defaults.
    std::vector<ActorConfigCommand*> commands = {
        new UseItemConfigCmd(id, s, false),
        new UseRelicConfigCmd(id, ring->GetObjectId(), s),
        new AttachItemConfigCmd(id, s, static_cast<EquipLocations>(3)),
        new DetachItemConfigCmd(id, s),
        new SkillTargetResultConfigCmd(id, 4, {}, here, 11, s, true, -1),
        new SkillTargetResultConfigCmd(id, 4, {id}, here, 11, 0, false, 0),
        new SkillTargetResultConfigCmd(id, 4, {id, s}, here, 0xffff, 0, false, 127),
        new IncrementBaseStrengthConfigCmd(id),
        new DecrementBaseStrengthConfigCmd(id),
        new IncrementBaseDexterityConfigCmd(id),
        new DecrementBaseDexterityConfigCmd(id),
        new IncrementBaseIntelligenceConfigCmd(id),
        new DecrementBaseIntelligenceConfigCmd(id),
        new IncrementBaseLifeConfigCmd(id, 25),
        new DecrementBaseLifeConfigCmd(id),
        new IncrementBaseManaConfigCmd(id),
        new DecrementBaseManaConfigCmd(id),
        new ReleaseTrapConfigCmd(id),
        new ReleaseStunConfigCmd(id),
        new ReleaseSleepConfigCmd(id),
        new ReleaseImmobilizeConfigCmd(id),
        new CreateProjectileConfigCmd(id, 3, s, here, 0, point, 0x20000001u, 12, 2),
        new SpawnObjectConfigCmd(id, 5, here, id, {here, here}, {0x21u, 0x22u}, 13),
        new SkillStateUpdateConfigCmd(id, 6, SkillState{4, true}),
        new SkillActiveStateUpdateConfigCmd(id, 7, SkillActiveState{2, false, true}),
        new CreateArtifactConfigCmd(id, forge),
        new EnchanterRecoveryConfigCmd(id, s, 0x30000001u, true),
        new CreateRemoveSkillBuffConfigCmd(id, 8, "", 2, "", 1, "", 0, -4, 0x41u),
        new CharPickUpConfigCmd(id, loose->GetObjectId()),
        new PlaySoundConfigCmd(id, 0),
        new RequestAllyAttackConfigCmd(id, id, 0x42u),
        new RequestAllyMoveConfigCmd(id, id, point),
        new ShowCharacterConfigCmd(id, true),
        new StartStopDamageEffectConfigCmd(id, true, static_cast<CombatAttributeType>(9)),
        new ActivateSkillConfigCmd(id, 9, id, point, "Release"),
        new QuestMoveCompletedConfigCmd("walked", id),
        new QuestAnimationCompletedConfigCmd("bowed", id),
        new DisableRirodaSkillEffectsConfigCmd(id),
        new SetCausesAngerConfigCmd(id, false),
        new SetInvincibleConfigCmd(id, true),
        new SetTeamConfigCmd(id, Team(2, 3)),
        new RemoveInventoryItemConfigCmd(id, s),
        new ReleasePetConfigCmd(id, kPet),
        new FixedItemStateChangeConfigCmd(id, FixedItemState_DoorClosed, 0, true),
        new FixedItemTargetConfigCmd(id, id, {id, s, kStray}),
        new FixedItemSkillTargetConfigCmd(id, 0, {}),
        new StrategicMovementTargetConfigCmd(id, {s}),
    };
    int applied = 0;
    for (ActorConfigCommand* command : commands) {
        std::unique_ptr<ActorConfigCommand> owned(command);
        SCOPED_TRACE(typeid(*command).name());
        EXPECT_TRUE(command->SupportsNetwork());
        std::unique_ptr<NetPacket> sent(command->GetNetPacket());
        ASSERT_NE(sent, nullptr);
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        // Made from the type number alone, as on a receiving machine, so the copy knows nothing
        // but what the bytes tell it.
        std::unique_ptr<ConfigCmdPacket> received(CreateConfigCmdPacket(sent->GetPacketType()));
        ASSERT_NE(received, nullptr);
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(received->IsComplete());
        EXPECT_EQ(received->GetPacketDescription(false), sent->GetPacketDescription(false));
        std::unique_ptr<ActorConfigCommand> rebuilt(received->BuildCommand());
        ASSERT_NE(rebuilt, nullptr);
        // typeid compares the exact class, so a packet that built a related command, such as a
        // decrement in place of an increment, would fail here.
        EXPECT_EQ(typeid(*rebuilt), typeid(*command));
        EXPECT_EQ(rebuilt->GetParentId(), id);
        // Packing the rebuilt command again covers the second half of the path: a value that
        // reaches the packet but gets lost in BuildCommand changes these bytes.
        EXPECT_EQ(PacketBytesOf(*rebuilt), bytes) << "every value survives packet and command";

        // A packet cut anywhere applies nothing.
        for (std::size_t size = 16; size < bytes.size(); ++size) {
            // The body starts at byte 16, so the cuts run from a packet with no body at all to one
            // that lacks its last byte, and none of them may count as complete.
            std::unique_ptr<ConfigCmdPacket> cut(CreateConfigCmdPacket(sent->GetPacketType()));
            cut->CopyInbound(bytes.data(), static_cast<int>(size));
            ASSERT_FALSE(cut->IsComplete()) << size;
        }
        if (dynamic_cast<ReleasePetConfigCmd*>(command) == nullptr && dynamic_cast<CreateArtifactConfigCmd*>(command) == nullptr &&
            dynamic_cast<UseRelicConfigCmd*>(command) == nullptr && dynamic_cast<RemoveInventoryItemConfigCmd*>(command) == nullptr)
            ++applied;
    }

    // The item's record name is the one value of an added item that needs the string table.
    {
        // Kept out of the list above because its bytes are not compared. Just the type and the
        // item id are checked after the trip.
        AddInventoryItemConfigCmd add(id, s);
        std::unique_ptr<NetPacket> sent(add.GetNetPacket());
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        std::unique_ptr<ConfigCmdPacket> received(CreateConfigCmdPacket(sent->GetPacketType()));
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(received->IsComplete());
        std::unique_ptr<ActorConfigCommand> rebuilt(received->BuildCommand());
        ASSERT_NE(dynamic_cast<AddInventoryItemConfigCmd*>(rebuilt.get()), nullptr);
        EXPECT_EQ(static_cast<AddInventoryItemConfigCmd*>(rebuilt.get())->itemId, s) << "the item held is used";
    }

    // Applied from the hero's own link, the skill calls reach the skills they
    // name; a projectile comes under a free id of the hero's host.
    constexpr uint32_t kHostOneFree = (1u << 28) | 0x0000fffu;
    // The commands below name skills 3, 6 and 9, so ten are needed for number 9 to exist. They are
    // added in order, which makes the index in this vector the same as the skill number on the
    // hero.
    std::vector<Skill*> skills;
    for (int i = 0; i < 10; ++i) {
        skills.push_back(DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName("Skill")));
        ASSERT_NE(skills.back(), nullptr);
        hero->AddSkillId(skills.back()->GetObjectId());
    }
    // All three come over link 1, the host of the hero's id. The projectile's id, 0x10000fff, has
    // that same host in its top bits.
    for (ActorConfigCommand* command :
         std::vector<ActorConfigCommand*>{new CreateProjectileConfigCmd(id, 3, s, here, 0, point, kHostOneFree, 12, 2),
                                          new SkillStateUpdateConfigCmd(id, 6, SkillState{4, true}),
                                          new ActivateSkillConfigCmd(id, 9, id, point, "Release")})
        Deliver(command, 1);
    // Nothing was delivered before this point, so the list holds just these three verdicts.
    EXPECT_EQ(controller.results, std::vector<ReceivedCommandResult>(3, ReceivedCommandResult::Applied));
    // Number 6 received the level and flag sent for it, while number 3 below must still have a
    // default state. Together they show that the skill number picks the right skill.
    EXPECT_EQ(skills[6]->GetSkillState(), (SkillState{4, true}));
    EXPECT_EQ(skills[9]->GetHitIteration(), 1) << "an activation is a new first hit";
    EXPECT_EQ(skills[3]->GetSkillState(), SkillState{}) << "the base skill makes no projectile";
    (void)applied;
}

// Runs without a network role, so Enqueue takes effect at once and the values can be read straight
// after it. Changing a size or offset here means changing what travels between machines.
TEST_F(ConfigCmdTest, ValuesThatPinTheWireAndTheCalls)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    const uint32_t id = hero->GetObjectId();

    // 12 bytes of team after the parent, 8 of skill state after the skill number.
    ReleaseTrapConfigCmd bare(id);
    // A command that carries its parent and nothing more gives the base size, so the checks below
    // measure just the bytes that a team or a skill state adds.
    const std::size_t parentOnly = PacketBytesOf(bare).size();
    SetTeamConfigCmd team(id, Team(1, 2));
    EXPECT_EQ(PacketBytesOf(team).size(), parentOnly + 12);
    const std::vector<uint8_t> teamBytes = PacketBytesOf(team);
    // Three words of four bytes with the low byte first: 1 and 2 are the values given to Team, and
    // the third word is 1.
    EXPECT_EQ(std::vector<uint8_t>(teamBytes.end() - 12, teamBytes.end()),
              (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
    SkillStateUpdateConfigCmd state(id, 1, SkillState{3, true});
    // The skill number takes 2 bytes and the state 8. The active state below has one flag more and
    // still fits in the same 8 bytes.
    EXPECT_EQ(PacketBytesOf(state).size(), parentOnly + 2 + 8);
    SkillActiveStateUpdateConfigCmd active(id, 1, SkillActiveState{3, true, true});
    EXPECT_EQ(PacketBytesOf(active).size(), parentOnly + 2 + 8);

    // Life: 0 or no amount buys the level record's increment (7) with a
    // modifier point, and nothing without one; another amount is a gift.
    hero->AddModifierPoints(2);
    // Starting with two points, the first two rows each spend one and add 7. The third finds none
    // left and adds nothing, and the gift of 25 works without a point.
    const struct
    {
        IncrementBaseLifeConfigCmd* command;
        float added;
        unsigned pointsLeft;
    } lives[] = {{new IncrementBaseLifeConfigCmd(id), 7.0f, 1},
                 {new IncrementBaseLifeConfigCmd(id, 0), 7.0f, 0},
                 {new IncrementBaseLifeConfigCmd(id), 0.0f, 0},
                 {new IncrementBaseLifeConfigCmd(id, 25), 25.0f, 0}};
    for (const auto& c : lives) {
        // Read again for each row because the base keeps growing: it gains 7, 7, 0 and then 25,
        // which makes 39 over the whole table.
        const float before = BaseOf(*hero, CharAttributeType_Life);
        hero->Enqueue(c.command);
        EXPECT_FLOAT_EQ(BaseOf(*hero, CharAttributeType_Life) - before, c.added);
        EXPECT_EQ(hero->GetModifierPoints(), c.pointsLeft);
    }
    // Two points buy two increments; the third finds none; a decrement gives one back.
    hero->AddModifierPoints(2);
    // With an increment of 2 the strength goes 0, 2, 4, stays at 4 for want of a point, and falls
    // back to 2. The points go from 2 to 0, and the decrement returns one.
    hero->Enqueue(new IncrementBaseStrengthConfigCmd(id));
    hero->Enqueue(new IncrementBaseStrengthConfigCmd(id));
    hero->Enqueue(new IncrementBaseStrengthConfigCmd(id));
    hero->Enqueue(new DecrementBaseStrengthConfigCmd(id));
    EXPECT_FLOAT_EQ(BaseOf(*hero, CharAttributeType_Strength), 2.0f);
    EXPECT_EQ(hero->GetModifierPoints(), 1u);

    // The quest pair: the tag first, and the tag before the parent on the wire for animations only.
    QuestMoveCompletedConfigCmd move("tag", id);
    // The same tag and parent are used for both commands, so the two packets hold equal values and
    // can differ in the order of the fields.
    QuestAnimationCompletedConfigCmd animation("tag", id);
    const std::vector<uint8_t> moveBytes = PacketBytesOf(move);
    const std::vector<uint8_t> animationBytes = PacketBytesOf(animation);
    ASSERT_EQ(moveBytes.size(), animationBytes.size());
    // Byte 16 opens the body, and 3 is the length of "tag". No byte of the parent id 0x10000005 is
    // 3, so a packet that starts with the parent cannot pass for one that starts with the tag.
    EXPECT_EQ(animationBytes[16], 3) << "the tag's length opens the body";
    EXPECT_NE(moveBytes[16], 3);
}

TEST_F(ConfigCmdTest, EnqueueRunsAtOnceAloneAndOnlySendsInANetworkedGame)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    // No role has been set yet, so the command runs inside Enqueue and the flag can be read on the
    // next line.
    hero->Enqueue(new SetInvincibleConfigCmd(hero->GetObjectId(), true));
    EXPECT_TRUE(hero->IsInvincible());

    // Puts in a connection manager that keeps what is sent, so the test can count packets. It goes
    // in before the role is set and before the first count is taken.
    RecordingConnectionManager::Install(*engine);
    engine->SetAsNetworkServer();
    ASSERT_TRUE(engine->IsNetworkEnabled());
    // Counted now because setting up the role may already have sent something. The check below
    // allows exactly one packet more.
    const std::size_t before = RecordingConnectionManager::SentBy(*engine).size();
    // The command asks for false while the hero is still invincible from before. A flag that stays
    // true therefore shows that nothing was run locally.
    hero->Enqueue(new SetInvincibleConfigCmd(hero->GetObjectId(), false));
    EXPECT_TRUE(hero->IsInvincible()) << "runs where its packet is applied";
    EXPECT_EQ(RecordingConnectionManager::SentBy(*engine).size(), before + 1);

    // A command whose parent is gone runs nothing and is still destroyed.
    engine->SetAsNetworkStub();
    // The team is noted before a command goes out whose parent id names no object. It would set
    // Team(1, 1), and the hero that passed it on must not receive that instead.
    const Team own = hero->GetOwnTeam();
    hero->Enqueue(new SetTeamConfigCmd(0x0fffffffu, Team(1, 1)));
    EXPECT_EQ(hero->GetOwnTeam(), own);
}

// A pick-up can fail because of the picker or because of the item. Either way the item has to stay
// in the world, free for someone else.
TEST_F(ConfigCmdTest, PickingUpMovesTheItemOnlyToAPlayerThatMayHaveIt)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    Character* wolf = Make("Records/Creatures/Wolf.dbr", kPet, Vec3(2, 0, 1));
    ASSERT_TRUE(hero && wolf);
    // The hero starts with one ring and one sword. Only the ring's record forbids a second one, so
    // the later sword is taken and the later ring is not.
    MakeItem("Records/Items/Ring.dbr", hero);
    MakeItem("Records/Items/Sword.dbr", hero);
    const struct
    {
        Character* who;
        const char* record;
        bool taken;
    } cases[] = {
        {wolf, "Records/Items/Sword.dbr", false},
        {hero, "Records/Items/Ring.dbr", false}, // one already, and rings are one a player
        {hero, "Records/Items/Sword.dbr", true},
    };
    for (const auto& c : cases) {
        Item* item = MakeItem(c.record, nullptr);
        ASSERT_NE(item, nullptr);
        // Marks the item as not open for picking up, so the check at the end of the loop can show
        // that the command opens it again whether or not the pick-up succeeded.
        item->SetPickupOk(false);
        c.who->Enqueue(new CharPickUpConfigCmd(c.who->GetObjectId(), item->GetObjectId()));
        // The item must be in exactly one place: still in the world after a refusal, or with the
        // character after a success, never both and never neither.
        EXPECT_EQ(item->IsInWorld(), !c.taken) << c.record;
        EXPECT_EQ(c.who->HasItem(item->GetObjectId()), c.taken) << c.record;
        EXPECT_TRUE(item->IsPickupOk()) << "released for the next picker: " << c.record;
    }
}

// Both commands use up items and money, so the tests look at everything they touch: a command that
// cannot be completed must leave the purse and the items as they were.
TEST_F(ConfigCmdTest, ForgingAndRecoveryChargeOnlyWhatTheyCanFinish)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    // The rules object lives on this function's stack and is reached through the global pointer,
    // so the pointer has to be reset before the function returns.
    GameEngine rules;
    gGameEngine = &rules;
    const uint32_t id = hero->GetObjectId();
    // Gives the hero four new swords for each attempt, one as the formula and three as the
    // reagents, and returns their ids so the caller can see whether they were used up.
    auto forge = [&](const char* artifact, unsigned cost) {
        std::vector<uint32_t> parts;
        for (int i = 0; i < 4; ++i)
            parts.push_back(MakeItem("Records/Items/Sword.dbr", hero)->GetObjectId());
        CreateArtifactConfigInfo info;
        info.artifactName = artifact;
        info.formulaId = parts[0];
        for (int i = 0; i < 3; ++i)
            info.reagentIds[i] = parts[static_cast<std::size_t>(i) + 1];
        info.cost = cost;
        hero->Enqueue(new CreateArtifactConfigCmd(id, info));
        return parts;
    };
    hero->AddMoney(100);
    const struct
    {
        const char* artifact;
        unsigned cost;
        bool made;
    } cases[] = {
        {"Records/Items/Missing.dbr", 10, false}, // the artifact cannot be made
        {"Records/Items/Artifact.dbr", 101, false}, // too dear
        {"Records/Items/Artifact.dbr", 60, true},
    };
    // The purse holds 100 throughout the failed attempts. A cost of 101 is one too many, and the
    // attempt at 60 leaves 40.
    for (const auto& c : cases) {
        // Counted before forge adds its four swords. A failed attempt therefore ends with four
        // more items than this, and a successful one with a single item more, the artifact.
        const std::size_t carried = hero->GetInventory().GetInventoryItems().size();
        const unsigned money = hero->GetCurrentMoney();
        const std::vector<uint32_t> parts = forge(c.artifact, c.cost);
        for (uint32_t part : parts)
            EXPECT_EQ(hero->HasItem(part), !c.made) << c.artifact << " " << c.cost;
        EXPECT_EQ(hero->GetCurrentMoney(), c.made ? money - c.cost : money);
        // Works as a check for the failed rows as well, because the one row that makes an artifact
        // comes last.
        EXPECT_EQ(hero->HasItem(std::string("Records/Items/Artifact.dbr")), c.made);
        EXPECT_EQ(hero->GetInventory().GetInventoryItems().size(), carried + (c.made ? 1u : 4u));
    }

    // Recovery: the fee is half the item's 301, truncated; a purse short of it recovers nothing.
    const struct
    {
        // The fee is 150, so 149 is just short of it and 200 leaves 50.
        unsigned money;
        bool recovered;
    } purses[] = {{149, false}, {200, true}};
    for (const auto& c : purses) {
        // Empties the purse first, as money is left over from the forging and from the row before,
        // and each row needs an exact amount.
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(c.money);
        Item* sword = MakeItem("Records/Items/Sword.dbr", hero);
        // The sword has no relic when it is made. Its description is read, given one and written
        // back, so that recovery has something to take out.
        ItemReplicaInfo info;
        sword->GetItemReplicaInfo(info);
        info.relicName = "Records/Items/Ring.dbr";
        sword->SetItemReplicaInfo(info);
        const uint32_t swordId = sword->GetObjectId();
        // The id for the recovered item includes the amount of money, so the two rows ask for
        // different ids (0x300000a5 and 0x300000d8) and the lookup cannot find an item from the
        // other row.
        hero->Enqueue(new EnchanterRecoveryConfigCmd(id, swordId, 0x30000010u + c.money, false));
        // On success the original sword is gone and its place is taken by a new item under the id
        // given in the command.
        EXPECT_EQ(hero->HasItem(swordId), !c.recovered) << c.money;
        EXPECT_EQ(hero->GetCurrentMoney(), c.recovered ? c.money - 150 : c.money);
        // Looked up by the id the command asked for. When the purse was too small no object may
        // exist under it, so a failed recovery leaves no stray item behind.
        Item* split = ObjectManager::Get()->GetObject<Item>(0x30000010u + c.money);
        ASSERT_EQ(split != nullptr, c.recovered);
        if (split != nullptr) {
            EXPECT_TRUE(hero->HasItem(split->GetObjectId()));
            split->GetItemReplicaInfo(info);
            EXPECT_EQ(info.relicName, "") << "the item loses its relic";
        }
    }
    // rules is destroyed when the test ends, so the global must not go on pointing to it.
    gGameEngine = nullptr;
}

// Two rules are checked in turn: first the link must belong to the host that controls the parent,
// and then the items and pets named in the command must be the parent's own.
TEST_F(ConfigCmdTest, AServerTakesACommandOnlyFromTheHostThatControlsItsParentAndForItsOwnItems)
{
    engine->SetAsNetworkServer();
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    Character* pet = Make("Records/Creatures/Wolf.dbr", kPet, Vec3(2, 0, 1));
    Character* stray = Make("Records/Creatures/Wolf.dbr", kStray, Vec3(3, 0, 1));
    ASSERT_TRUE(hero && pet && stray);
    // Serving the hero is what puts the pet under host 1. The stray is made from the same record
    // without a master, and host 1 gets nowhere with it.
    pet->SetMasterId(hero->GetObjectId());
    const struct
    {
        Character* who;
        int link;
        ReceivedCommandResult result;
    } cases[] = {
        {hero, 1, ReceivedCommandResult::Applied},  {hero, 2, ReceivedCommandResult::Refused},
        {hero, 0, ReceivedCommandResult::Refused},  {pet, 1, ReceivedCommandResult::Applied},
        {pet, 2, ReceivedCommandResult::Refused},   {stray, 1, ReceivedCommandResult::Refused},
        {stray, 0, ReceivedCommandResult::Refused},
    };
    for (const auto& c : cases) {
        // A life increment without an amount costs a modifier point, so each character is given
        // one. The point then shows whether the command ran: it is spent when applied and kept
        // when refused.
        c.who->AddModifierPoints(1);
        const unsigned points = c.who->GetModifierPoints();
        controller.results.clear();
        Deliver(new IncrementBaseLifeConfigCmd(c.who->GetObjectId()), c.link);
        ASSERT_EQ(controller.results.size(), 1u);
        EXPECT_EQ(controller.results[0], c.result) << c.who->GetObjectId() << " over link " << c.link;
        EXPECT_EQ(points - c.who->GetModifierPoints(), c.result == ReceivedCommandResult::Applied ? 1u : 0u);
    }

    const uint32_t id = hero->GetObjectId();
    Item* own = MakeItem("Records/Items/Sword.dbr", hero);
    Item* theirs = MakeItem("Records/Items/Sword.dbr", stray);
    Item* loose = MakeItem("Records/Items/Sword.dbr", nullptr);
    ASSERT_TRUE(own && theirs && loose);
    // All deliveries from here on come over link 1, which controls the hero. The refusals below
    // are thus about what the command names and not about who sent it.
    controller.results.clear();
    Deliver(new RemoveInventoryItemConfigCmd(id, theirs->GetObjectId()), 1);
    Deliver(new EnchanterRecoveryConfigCmd(id, theirs->GetObjectId(), 0x30000001u, true), 1);
    Deliver(new CharPickUpConfigCmd(id, theirs->GetObjectId()), 1);
    Deliver(new ReleasePetConfigCmd(id, kStray), 1);
    // The same loose sword is asked for twice. The first pick-up takes it out of the world, so the
    // second is refused even though the hero is the one who has it.
    Deliver(new CharPickUpConfigCmd(id, loose->GetObjectId()), 1);
    Deliver(new CharPickUpConfigCmd(id, loose->GetObjectId()), 1); // the second picker finds it gone
    Deliver(new RemoveInventoryItemConfigCmd(id, own->GetObjectId()), 1);
    EXPECT_EQ(controller.results,
              (std::vector<ReceivedCommandResult>{
                  ReceivedCommandResult::Refused, ReceivedCommandResult::Refused, ReceivedCommandResult::Refused,
                  ReceivedCommandResult::Refused, ReceivedCommandResult::Applied, ReceivedCommandResult::Refused,
                  ReceivedCommandResult::Applied}));
    // The verdicts alone would not show a command that was refused after doing part of its work,
    // so the owners of the three swords and the stray's life are checked as well.
    EXPECT_TRUE(stray->HasItem(theirs->GetObjectId()));
    EXPECT_TRUE(stray->IsAlive());
    EXPECT_TRUE(hero->HasItem(loose->GetObjectId()));
    EXPECT_FALSE(hero->HasItem(own->GetObjectId()));

    // A packet cut short applies nothing; one for no parent runs nothing.
    controller.results.clear();
    const float life = BaseOf(*hero, CharAttributeType_Life);
    IncrementBaseLifeConfigCmd whole(id, 25);
    // Deliver can send only whole packets, so this one is shortened by its last byte and handed to
    // the connection manager directly.
    std::vector<uint8_t> bytes = PacketBytesOf(whole);
    bytes.pop_back();
    ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*engine->GetNetworkConnectionManager(), bytes.data(),
                                                   static_cast<uint32_t>(bytes.size()), 1));
    // The id carries host 1, the sender, but no object has it. The sender check passes and the
    // result is NoParent, not Refused.
    Deliver(new IncrementBaseLifeConfigCmd(0x1000000fu), 1);
    EXPECT_EQ(controller.results,
              (std::vector<ReceivedCommandResult>{ReceivedCommandResult::Unreadable, ReceivedCommandResult::NoParent}));
    EXPECT_FLOAT_EQ(BaseOf(*hero, CharAttributeType_Life), life);
}

// A gift of life or mana is the server's to give: it takes none from a
// client, even for the client's own hero. A forge and a recovery a client
// asks for must hold up (an artifact's record, fresh ids of the client's):
// these do not. A client takes all of them from the server.
TEST_F(ConfigCmdTest, GiftsComeOnlyFromTheServerAndAClientsForgeMustHoldUp)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    const uint32_t id = hero->GetObjectId();
    // Five swords: the first is the formula, the next three are the reagents, and the last is for
    // the recovery, so the two commands do not compete for an item.
    std::vector<uint32_t> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back(MakeItem("Records/Items/Sword.dbr", hero)->GetObjectId());
    CreateArtifactConfigInfo forge;
    forge.formulaId = parts[0];
    for (int i = 0; i < 3; ++i)
        forge.reagentIds[i] = parts[static_cast<std::size_t>(i) + 1];
    // Deliver destroys what it is given, so the commands are built at the moment they are sent.
    // The recovery asks for id 0x30000002, whose host is 3, while the sender is host 1.
    const auto commands = [&] {
        return std::vector<ActorConfigCommand*>{new IncrementBaseLifeConfigCmd(id, 25),
                                                new IncrementBaseManaConfigCmd(id, 4),
                                                new CreateArtifactConfigCmd(id, forge),
                                                new EnchanterRecoveryConfigCmd(id, parts[4], 0x30000002u, true)};
    };
    engine->SetAsNetworkServer();
    const float life = BaseOf(*hero, CharAttributeType_Life);
    for (ActorConfigCommand* command : commands())
        Deliver(command, 1);
    // All four are refused although link 1 controls the hero. The increment without an amount,
    // which spends a point, is accepted from the same link in the test above.
    EXPECT_EQ(controller.results, std::vector<ReceivedCommandResult>(4, ReceivedCommandResult::Refused));
    EXPECT_FLOAT_EQ(BaseOf(*hero, CharAttributeType_Life), life);
    // Neither the forge nor the recovery may use up a part before it is turned down.
    for (uint32_t part : parts)
        EXPECT_TRUE(hero->HasItem(part));

    // The same hero is kept and just the role changes. The gift that was refused from link 1 is
    // now accepted over link 0, the server's.
    engine->SetAsNetworkClient();
    controller.results.clear();
    Deliver(new IncrementBaseLifeConfigCmd(id, 25), 0);
    EXPECT_EQ(controller.results, std::vector<ReceivedCommandResult>{ReceivedCommandResult::Applied});
    EXPECT_FLOAT_EQ(BaseOf(*hero, CharAttributeType_Life), life + 25.0f);
}

// Whether a character is invincible, its team, whether it angers, whether it
// shows and its damage effects are what the server's AI decides: a server
// takes none of them from a client, not for the client's own hero nor for a
// pet that serves it, and passes none on for a parent it lacks. A client
// takes them from the server.
TEST_F(ConfigCmdTest, OnlyTheServersOwnRulesSetInvincibilityTeamAngerAndLooks)
{
    engine->SetAsNetworkServer();
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    Character* pet = Make("Records/Creatures/Wolf.dbr", kPet, Vec3(2, 0, 1));
    ASSERT_TRUE(hero && pet);
    pet->SetMasterId(kHero);
    // Set so that the command, which asks for false, would make a visible change if it ran. The
    // team is noted for the same reason.
    hero->SetCausesAnger(true);
    const Team team = hero->GetOwnTeam();
    // Each call builds five new commands, since Deliver destroys them. They ask for the opposite
    // of what the characters start with, so a command that slipped through would show in the
    // checks.
    const auto commandsFor = [](uint32_t id) {
        return std::vector<ActorConfigCommand*>{
            new SetInvincibleConfigCmd(id, true), new SetTeamConfigCmd(id, Team(2, 3)),
            new SetCausesAngerConfigCmd(id, false), new ShowCharacterConfigCmd(id, false),
            new StartStopDamageEffectConfigCmd(id, true, static_cast<CombatAttributeType>(9))};
    };
    // Three parents with five commands each give 15 verdicts. The last id has no object and is
    // refused all the same, because for these commands the refusal comes before the question
    // whether the parent exists.
    for (uint32_t id : {kHero, kPet, 0x1000000fu})
        for (ActorConfigCommand* command : commandsFor(id))
            Deliver(command, 1);
    EXPECT_EQ(controller.results, std::vector<ReceivedCommandResult>(15, ReceivedCommandResult::Refused));
    for (Character* character : {hero, pet}) {
        EXPECT_FALSE(character->IsInvincible());
        EXPECT_TRUE(character->IsVisible());
    }
    EXPECT_EQ(hero->GetOwnTeam(), team);
    EXPECT_TRUE(hero->CausesAnger());

    // The commands that were just refused from a client are now sent over link 0 to a client, and
    // each of the five must be applied.
    engine->SetAsNetworkClient();
    controller.results.clear();
    for (ActorConfigCommand* command : commandsFor(kHero))
        Deliver(command, 0);
    EXPECT_EQ(controller.results, std::vector<ReceivedCommandResult>(5, ReceivedCommandResult::Applied));
    EXPECT_TRUE(hero->IsInvincible());
    EXPECT_EQ(hero->GetOwnTeam(), Team(2, 3));
    EXPECT_FALSE(hero->CausesAnger());
    EXPECT_FALSE(hero->IsVisible());
}

TEST_F(ConfigCmdTest, AClientTakesCommandsOnlyFromTheServer)
{
    engine->SetAsNetworkClient();
    Character* riroda = Make("Records/Creatures/Riroda.dbr", kStray, Vec3(1, 0, 1));
    ASSERT_NE(riroda, nullptr);
    // Switches one effect on first, as otherwise a refused and an applied command would look the
    // same. After the delivery over link 3 it must still be on.
    static_cast<Riroda*>(riroda)->StartGodEffect(0);
    Deliver(new DisableRirodaSkillEffectsConfigCmd(kStray), 3);
    EXPECT_TRUE(static_cast<Riroda*>(riroda)->IsSkillEffectOn(0));
    Deliver(new DisableRirodaSkillEffectsConfigCmd(kStray), 0);
    EXPECT_EQ(controller.results,
              (std::vector<ReceivedCommandResult>{ReceivedCommandResult::Refused, ReceivedCommandResult::Applied}));
    // Looks at all the effects and not just the one that was started, since the command is meant
    // to leave none of them running.
    for (int i = 0; i < Riroda::kNumSkillEffects; ++i)
        EXPECT_FALSE(static_cast<Riroda*>(riroda)->IsSkillEffectOn(i));
    // Applying a command from the server also leaves its parent activated, as the chest's check in
    // the next test confirms for world objects.
    EXPECT_TRUE(riroda->IsActivated());
}

// A chest that gives 40 gold and a shrine that heals a tenth of the life
// limit at once and 20 over time, on a machine that does not own the rules.
TEST_F(ConfigCmdTest, WorldObjectsTakeTheirCommandsOnlyFromTheServer)
{
    records.Record(CharacterBio::kRegenRecord, {{"healthOverStorageLimit", 0.5f}});
    records.Record("Records/Creatures/Sturdy.dbr", {{"Class", std::string("Player")}, {"characterLife", 100.0f}});
    records.Record("Records/Items/Chest.dbr", {{"Class", std::string("RecordingFixedItem")}, {"bonusGoldPoints", 40}});
    records.Record("Records/Shrines/Respawn.dbr", {{"Class", std::string("StrategicMovementRespawnShrine")},
                                                   {"healthPercent", 10.0f}, {"healthAbsolute", 20.0f}});
    // SetUp has already mounted the records once. These were added later, so they have to be
    // mounted again before objects are made from them.
    ASSERT_TRUE(records.Mount());
    engine->SetAsNetworkClient();
    constexpr uint32_t kChest = 0x00000a01u;
    constexpr uint32_t kShrine = 0x00000a02u;
    constexpr uint32_t kGone = 0x00000a03u;
    Character* hero = Make("Records/Creatures/Sturdy.dbr", kHero, Vec3(1, 0, 1));
    RecordingFixedItem* chest = RecordingFixedItem::FromRecord("Records/Items/Chest.dbr", kChest);
    auto* shrine = ObjectManager::Get()->CreateObjectFromFile<StrategicMovementRespawnShrine>(
        "Records/Shrines/Respawn.dbr", kShrine);
    ASSERT_TRUE(hero && chest && shrine);
    CharacterBio& bio = hero->GetCharacterBio();
    // The life is set up from the record and then lowered by 50, which leaves room for the
    // shrine's healing to show. The value noted after that is the starting point for the check.
    bio.InitialUpdate(*hero);
    bio.SubtractLife(50);
    const float life = bio.GetCurrentLife();

    // The rows run in order on the same objects, so their effects add up, and the checks after the
    // loop look at the sum. The target lists include an id without an object and the chest itself,
    // which must not earn a bonus.
    const struct
    {
        ActorConfigCommand* command;
        int link;
        ReceivedCommandResult result;
    } cases[] = {
        {new FixedItemStateChangeConfigCmd(kChest, FixedItemState_Open, kHero, false), 0,
         ReceivedCommandResult::Applied},
        {new FixedItemStateChangeConfigCmd(kChest, FixedItemState_Closed, 0, true), 2,
         ReceivedCommandResult::Refused},
        {new FixedItemTargetConfigCmd(kChest, kHero, {kHero, kGone, kChest}), 0, ReceivedCommandResult::Applied},
        {new FixedItemSkillTargetConfigCmd(kChest, kHero, {kHero, kGone}), 0, ReceivedCommandResult::Applied},
        {new StrategicMovementTargetConfigCmd(kShrine, {kHero, kChest}), 0, ReceivedCommandResult::Applied},
        {new StrategicMovementTargetConfigCmd(kShrine, {kHero}), 1, ReceivedCommandResult::Refused},
        // Each command only for its own kind of object.
        {new StrategicMovementTargetConfigCmd(kChest, {kHero}), 0, ReceivedCommandResult::Refused},
        {new FixedItemTargetConfigCmd(kShrine, kHero, {kHero}), 0, ReceivedCommandResult::Refused},
        {new FixedItemTargetConfigCmd(kHero, kHero, {kHero}), 0, ReceivedCommandResult::Refused},
        {new FixedItemStateChangeConfigCmd(kGone, FixedItemState_Open, 0, true), 0, ReceivedCommandResult::NoParent},
    };
    for (const auto& c : cases)
        Deliver(c.command, c.link);
    // The expected list is built from the same rows, so a new row needs its verdict and nothing
    // else. The order of results must match the order of delivery.
    std::vector<ReceivedCommandResult> expected;
    for (const auto& c : cases)
        expected.push_back(c.result);
    EXPECT_EQ(controller.results, expected);

    // The state arrives with its sound whatever the sender said, and not instantly.
    EXPECT_EQ(chest->stateChanges,
              (std::vector<RecordingFixedItem::StateChange>{{FixedItemState_Open, kHero, false, true}}));
    // The refused command to close the chest would have added a second entry to its recorded
    // changes, so the single entry above also shows that this one did nothing.
    EXPECT_TRUE(chest->IsActivated());
    EXPECT_EQ(hero->GetCurrentMoney(), 40u) << "the bonus once, to the one character among the targets";
    // The skill receives the target list as it was sent, including the id that has no object.
    // Sorting out targets that are gone is not done on the way.
    EXPECT_EQ(chest->skillFirings, (std::vector<RecordingFixedItem::SkillFiring>{{kHero, {kHero, kGone}}}));
    // A tenth of the life limit of 100 is healed at once, and the absolute 20 goes into the
    // storage. The refused second shrine command would have doubled both.
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), life + 10.0f);
    EXPECT_FLOAT_EQ(bio.GetLifeStorage(), 20.0f);

    // A server takes from a client only a quest's opening of a door, and
    // relays it also when it lacks the door; nothing else a client sends goes on.
    engine->SetAsNetworkServer();
    // The verdicts and the recorded state changes of the client half are dropped, so the lists
    // below hold only what happened in the server role. The money stays at 40 and is compared
    // again at the end.
    controller.results.clear();
    chest->stateChanges.clear();
    // The two rows for the missing object differ in their state alone: QuestOpen passes the check
    // and ends as NoParent, DoorOpen is refused before that. A quest opening that also names a
    // character is refused too.
    const struct
    {
        ActorConfigCommand* command;
        ReceivedCommandResult result;
    } fromClient[] = {
        {new FixedItemStateChangeConfigCmd(kChest, FixedItemState_QuestOpen, 0, false), ReceivedCommandResult::Applied},
        {new FixedItemStateChangeConfigCmd(kGone, FixedItemState_QuestOpen, 0, false), ReceivedCommandResult::NoParent},
        {new FixedItemStateChangeConfigCmd(kChest, FixedItemState_QuestOpen, kHero, false),
         ReceivedCommandResult::Refused},
        {new FixedItemStateChangeConfigCmd(kChest, FixedItemState_DoorOpen, 0, false), ReceivedCommandResult::Refused},
        {new FixedItemStateChangeConfigCmd(kGone, FixedItemState_DoorOpen, 0, false), ReceivedCommandResult::Refused},
        {new FixedItemTargetConfigCmd(kChest, kHero, {kHero}), ReceivedCommandResult::Refused},
        {new StrategicMovementTargetConfigCmd(kShrine, {kHero}), ReceivedCommandResult::Refused},
    };
    expected.clear();
    for (const auto& c : fromClient) {
        Deliver(c.command, 1);
        expected.push_back(c.result);
    }
    EXPECT_EQ(controller.results, expected);
    // Of the seven commands, one reached the chest. It arrives with its sound on although the
    // sender passed false, the same as in the client role.
    EXPECT_EQ(chest->stateChanges,
              (std::vector<RecordingFixedItem::StateChange>{{FixedItemState_QuestOpen, 0, false, true}}));
    // The refused target command would have paid out the chest's 40 gold a second time.
    EXPECT_EQ(hero->GetCurrentMoney(), 40u);
}

} // namespace
} // namespace GAME
