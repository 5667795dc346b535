/*
 * Turns configuration commands into packets, delivers them to the server or client controller, and
 * checks which command was rebuilt and queued on its parent and what was sent on. The tests take a
 * role first and build the scene second, then for each packet clear the noted sends, deliver it
 * under a chosen sending host and compare the sends with the expected type and destination. The
 * hero notes the dynamic type of what it is given, so a rebuilt command can be matched with the
 * one that made the packet. Rows within a test share one scene, so their order matters.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "NetworkSessionFixture.h"
#include "Support/Game/RecordingFixedItem.h"
#include "Writers/ArzWriter.h"

namespace GAME {

// A hero that notes, in order, the kind of every command queued on it to run
// here, and runs it.
class RebuildQueuePlayer : public Player
{
    GAME_DECLARE_CLASS(RebuildQueuePlayer)

public:
    // Takes its notes before calling the base, because the command is handed over there and is not
    // touched afterwards.
    bool LocalEnqueue(ActorConfigCommand* command) override
    {
        // The null check has to come first: typeid on a dereferenced null pointer throws. With a
        // real command it yields the derived class, not ActorConfigCommand.
        if (command != nullptr)
            queued.emplace_back(typeid(*command));
        // Records the list sizes as the rebuilt command holds them, so a packet with 3 places and
        // 1 id that was trimmed on arrival shows up as 1 and 1. The pointer cast yields null for
        // other commands, and the last sizes then stay.
        if (const auto* spawn = dynamic_cast<const SpawnObjectConfigCmd*>(command); spawn != nullptr)
            spawnListSizes = {spawn->spawnCoords.size(), spawn->spawnIds.size()};
        return Player::LocalEnqueue(command);
    }
    // type_index is used because type_info itself cannot be copied into a vector. The list grows
    // for the whole test, so callers compare its size before and after a delivery.
    std::vector<std::type_index> queued;
    // The place and id counts of the last spawn queued.
    std::pair<std::size_t, std::size_t> spawnListSizes;
};

// The hero's record names this class in its Class field, so the class has to be registered for
// CreateObjectFromFile to build it.
GAME_REGISTER_CLASS(RebuildQueuePlayer, Player)

namespace {

using RebuildSends = std::vector<std::pair<int, int>>;
// The destination that Sent reports for a packet meant for every client, as opposed to a single
// host number.
constexpr int kRebuildEvery = -1;
// The first argument of HostId is the host an id belongs to: 3 and 4 are the two clients, 0 is the
// server. The refusal rows further down depend on this, since a client may only name new objects
// under its own host.
const uint32_t kQueueHero = HostId(3, 1);
const uint32_t kQueueRival = HostId(4, 1);
const uint32_t kQueueDoor = HostId(0, 0x51);
const uint32_t kQueueShrine = HostId(0, 0x52);
const uint32_t kQueuePet = HostId(0, 0x53);
constexpr const char* kQueueHeroRecord = "records\\creatures\\queuehero.dbr";
constexpr const char* kQueueFormulaRecord = "records\\items\\formula.dbr";
constexpr const char* kQueueArtifactRecord = "records\\items\\artifact.dbr";
constexpr const char* kQueueSkillRecord = "records\\skills\\modifier.dbr";
constexpr const char* kQueueBuffRecord = "records\\skills\\buff.dbr";
constexpr const char* kQueueDoorRecord = "records\\items\\door.dbr";
constexpr const char* kQueueShrineRecord = "records\\shrines\\respawn.dbr";
// Written into the formula's record and also claimed by the forge commands. The two must agree, so
// a claim of 119 is refused.
constexpr int kQueueFormulaCost = 120;

// One command of the table: made against the fixture's objects, sent by the
// host that may issue it.
struct CommandRow
{
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which row it belongs to.
    const char* what;
    // Makes a fresh command on each call, and the caller owns it. Being deferred, a command is
    // built only when its row's turn comes, against the scene as earlier rows have left it.
    std::function<ActorConfigCommand*()> make;
};

// The program's controllers, a client's hero (host 3) that notes what is
// queued on it, its items, a pet, a door and a shrine of the server's.
class CommandRebuildTest : public NetworkSessionFixture
{
protected:
    // The Class field picks the C++ type built from a record. That is how the hero and the door
    // become recording classes, and what makes a skill, a buff, an item and a monster
    // distinguishable to the checks on record kinds.
    void AddRecords(ArzWriter& writer) override
    {
        writer.AddRecord(kQueueHeroRecord, ArzRecord(writer).Strings("Class", {"RebuildQueuePlayer"}));
        // Ties the formula to one artifact record and one price, the two values a forge command
        // repeats and is checked against.
        writer.AddRecord(kQueueFormulaRecord, ArzRecord(writer)
                                                  .Strings("Class", {"ItemArtifactFormula"})
                                                  .Strings("artifactName", {kQueueArtifactRecord})
                                                  .Ints("artifactCreationCost", {kQueueFormulaCost}));
        writer.AddRecord(kQueueArtifactRecord, ArzRecord(writer).Strings("Class", {"ItemArtifact"}));
        writer.AddRecord(kQueueSkillRecord, ArzRecord(writer).Strings("Class", {"Skill"}));
        writer.AddRecord(kQueueBuffRecord, ArzRecord(writer).Strings("Class", {"SkillBuff"}));
        writer.AddRecord(kQueueDoorRecord, ArzRecord(writer).Strings("Class", {"RecordingFixedItem"}));
        writer.AddRecord(kQueueShrineRecord, ArzRecord(writer).Strings("Class", {"StrategicMovementRespawnShrine"}));
    }

    void SetUp() override
    {
        // A fatal failure in the base only returns from the base, so it has to be wrapped here to
        // stop this function from going on with a half-built engine.
        ASSERT_NO_FATAL_FAILURE(NetworkSessionFixture::SetUp());
        // Record names travel as indices of the string table.
        DatabaseArchive* archive = engine->GetDatabaseArchive();
        ASSERT_NE(archive, nullptr);
        // The names are entered in normalized form before any packet is made. The monster's record
        // is among them because some refused commands name it, and it too has to survive the trip
        // for its kind to be judged.
        for (const char* name : {kItemRecord, kQueueFormulaRecord, kQueueArtifactRecord, kQueueSkillRecord,
                                 kQueueBuffRecord, kMonsterRecord})
            archive->GetOrAddStringId(DatabaseArchive::NormalizePath(name));
    }

    // The scene on either machine: the hero is the client's, driven there.
    void Scene()
    {
        // Must run after the test has taken its role, and its callers wrap it in
        // ASSERT_NO_FATAL_FAILURE since an assertion here ends just this function. The objects get
        // the same fixed ids in either role, apart from the items, whose ids are read back from
        // the objects.
        ObjectManager& objects = *ObjectManager::Get();
        hero = objects.CreateObjectFromFile<RebuildQueuePlayer>(kQueueHeroRecord, kQueueHero);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(engine->GetWorld()->AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        hero->SetIsControllingCharacter(false);
        rival = MakePlayer(kQueueRival, Vec3(8, 0, 8));
        ASSERT_NE(rival, nullptr);
        rival->SetIsControllingCharacter(false);
        // Five separate objects of the same record, so rows that consume or change one item leave
        // the others alone. Going through the addresses of the members lets one loop fill them
        // all.
        for (Item** item : {&sword, &potion, &spare, &relic, &recoverable})
            *item = Held(kItemRecord);
        formula = Held(kQueueFormulaRecord);
        // Lies in the world and is held by nobody, which a pick-up requires and which the refused
        // forge and recovery rows use as an item the hero does not have.
        loose = Loose(Vec3(6, 0, 5));
        ASSERT_TRUE(sword && potion && spare && relic && recoverable && formula && loose);
        auto* pet = objects.CreateObjectFromFile<Character>(kMonsterRecord, kQueuePet);
        ASSERT_NE(pet, nullptr);
        ASSERT_TRUE(engine->GetWorld()->AddEntity(pet, WorldCoords(region, Coords::FromOrigin(Vec3(4, 0, 4))), true));
        // The bond is set on both sides, the master on the pet and the pet in the hero's pen, as
        // the release command at the end of the table names the pair.
        pet->SetMasterId(kQueueHero);
        hero->GetPetPen().AddPet(kQueuePet, 0);
        // Covers the forge's price of 120 with plenty left, so a refused forge cannot be put down
        // to an empty purse.
        hero->AddMoney(1000);
        door = RecordingFixedItem::FromRecord(kQueueDoorRecord, kQueueDoor);
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(engine->GetWorld()->AddEntity(door, WorldCoords(region, Coords::FromOrigin(Vec3(9, 0, 9))), true));
        // The shrine is created under its id but, unlike the door, not placed in the world; its
        // commands find their parent by id.
        ASSERT_NE(objects.CreateObjectFromFile<Object>(kQueueShrineRecord, kQueueShrine), nullptr);
    }
    // Creates an item and gives it to the hero, who therefore has to exist already. A failed
    // creation comes back as null and is caught by the combined assertion in Scene.
    Item* Held(const char* record)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        Item* item = Item::CreateItem(info);
        if (item != nullptr)
            hero->GiveItemToCharacter(item);
        return item;
    }
    // Creates a plain item and places it in the world without an owner. Null covers both a failed
    // creation and a world that would not take the item, so one check is enough for the caller.
    Item* Loose(const Vec3& position)
    {
        ItemReplicaInfo info;
        info.baseName = kItemRecord;
        Item* item = Item::CreateItem(info);
        if (item != nullptr && !engine->GetWorld()->AddEntity(item, WorldCoords(region, Coords::FromOrigin(position)), true))
            return nullptr;
        return item;
    }

    // Every configuration command, on the hero, with what it needs in place.
    std::vector<CommandRow> HeroRows()
    {
        // The lambdas outlive this function, so they capture copies of these locals. Rows that
        // also capture this read the item members when they run, and the fixture must still be
        // alive then.
        const uint32_t id = kQueueHero;
        const WorldCoords here(region, Coords::FromOrigin(Vec3(5, 0, 6)));
        const WorldVec3 point(region, Vec3(6, 0, 7));
        // A forge the server accepts: a new id under the hero's own host, the artifact and price
        // from the formula's record, and a formula and reagent that the hero holds.
        CreateArtifactConfigInfo forge;
        forge.artifactId = HostId(3, 0x902);
        forge.artifactName = kQueueArtifactRecord;
        forge.seed = 7;
        forge.formulaId = formula->GetObjectId();
        forge.reagentIds[0] = spare->GetObjectId();
        forge.cost = kQueueFormulaCost;
        const uint32_t s = sword->GetObjectId();
        // The rows run in this order on one scene, so none may use up what a later one needs: the
        // potion is used before it is removed, and the formula and the spare item are named by the
        // forge alone.
        return {
            {"attach", [=] { return new AttachItemConfigCmd(id, s, static_cast<EquipLocations>(3)); }},
            {"detach", [=] { return new DetachItemConfigCmd(id, s); }},
            {"use", [=, this] { return new UseItemConfigCmd(id, potion->GetObjectId(), false); }},
            {"use relic", [=, this] { return new UseRelicConfigCmd(id, relic->GetObjectId(), s); }},
            {"pick up", [=, this] { return new CharPickUpConfigCmd(id, loose->GetObjectId()); }},
            {"buff", [=] { return new CreateRemoveSkillBuffConfigCmd(id, 8, kQueueBuffRecord, 2, kQueueSkillRecord, 1, "", 0, -4, id); }},
            {"targets", [=] { return new SkillTargetResultConfigCmd(id, 4, {id}, here, 11, 0, false, 0); }},
            {"+str", [=] { return new IncrementBaseStrengthConfigCmd(id); }},
            {"-str", [=] { return new DecrementBaseStrengthConfigCmd(id); }},
            {"+dex", [=] { return new IncrementBaseDexterityConfigCmd(id); }},
            {"-dex", [=] { return new DecrementBaseDexterityConfigCmd(id); }},
            {"+int", [=] { return new IncrementBaseIntelligenceConfigCmd(id); }},
            {"-int", [=] { return new DecrementBaseIntelligenceConfigCmd(id); }},
            {"+life", [=] { return new IncrementBaseLifeConfigCmd(id); }},
            {"-life", [=] { return new DecrementBaseLifeConfigCmd(id); }},
            {"+mana", [=] { return new IncrementBaseManaConfigCmd(id); }},
            {"-mana", [=] { return new DecrementBaseManaConfigCmd(id); }},
            {"trap", [=] { return new ReleaseTrapConfigCmd(id); }},
            {"stun", [=] { return new ReleaseStunConfigCmd(id); }},
            {"sleep", [=] { return new ReleaseSleepConfigCmd(id); }},
            {"immobilize", [=] { return new ReleaseImmobilizeConfigCmd(id); }},
            {"projectile", [=] { return new CreateProjectileConfigCmd(id, 3, 0, here, 0, point, HostId(3, 0x900), 12, 2); }},
            {"spawn", [=] { return new SpawnObjectConfigCmd(id, 5, here, id, {here}, {HostId(3, 0x901)}, 13); }},
            {"skill state", [=] { return new SkillStateUpdateConfigCmd(id, 6, SkillState{4, true}); }},
            {"active state", [=] { return new SkillActiveStateUpdateConfigCmd(id, 7, SkillActiveState{2, false, true}); }},
            {"remove", [=, this] { return new RemoveInventoryItemConfigCmd(id, potion->GetObjectId()); }},
            {"add", [=] { return new AddInventoryItemConfigCmd(id, s); }},
            {"forge", [=] { return new CreateArtifactConfigCmd(id, forge); }},
            {"recover", [=, this] { return new EnchanterRecoveryConfigCmd(id, recoverable->GetObjectId(), HostId(3, 0x903), false); }},
            {"sound", [=] { return new PlaySoundConfigCmd(id, 0); }},
            {"ally attack", [=] { return new RequestAllyAttackConfigCmd(id, id, kQueueRival); }},
            {"ally move", [=] { return new RequestAllyMoveConfigCmd(id, id, point); }},
            {"show", [=] { return new ShowCharacterConfigCmd(id, true); }},
            {"damage effect", [=] { return new StartStopDamageEffectConfigCmd(id, true, static_cast<CombatAttributeType>(9)); }},
            {"activate", [=] { return new ActivateSkillConfigCmd(id, 9, id, point, "Release"); }},
            {"moved", [=] { return new QuestMoveCompletedConfigCmd("walked", id); }},
            {"animated", [=] { return new QuestAnimationCompletedConfigCmd("bowed", id); }},
            {"riroda", [=] { return new DisableRirodaSkillEffectsConfigCmd(id); }},
            {"anger", [=] { return new SetCausesAngerConfigCmd(id, true); }},
            {"invincible", [=] { return new SetInvincibleConfigCmd(id, true); }},
            {"team", [=] { return new SetTeamConfigCmd(id, Team(2, 3)); }},
            // Last: it gives the pet back to the world.
            {"release pet", [=] { return new ReleasePetConfigCmd(id, kQueuePet); }},
        };
    }

    // The packet of the command (taken), as its sender makes it.
    static std::unique_ptr<NetPacket> Packet(ActorConfigCommand* command)
    {
        // Takes ownership at once, so the command is deleted on return and the packet alone goes
        // on.
        std::unique_ptr<ActorConfigCommand> owned(command);
        return std::unique_ptr<NetPacket>(owned->GetNetPacket());
    }

    // The host a server takes the command from: the hero's for what a client
    // may ask, its own loopback for what only its rules decide.
    static int IssuerOf(NetPacket& packet)
    {
        // Gives 3, the hero's host, when the packet says a client may send it, and also for types
        // 122 and 123 whatever it says. Everything else gives 0, including a packet that is no
        // ConfigCmdPacket, for which the cast yields null.
        const int type = static_cast<int>(packet.GetPacketType());
        auto* command = dynamic_cast<ConfigCmdPacket*>(&packet);
        return command != nullptr && (command->MayComeFromClient() || type == 122 || type == 123) ? 3 : 0;
    }

    // Both controllers exist in every test, and the test picks its role by handing one of them to
    // BecomeServer or BecomeClient.
    NetworkControllerServer server;
    NetworkControllerClient client;
    // Null until Scene fills them in; the fixture does not delete the objects itself.
    RebuildQueuePlayer* hero = nullptr;
    Player* rival = nullptr;
    Item* sword = nullptr;
    Item* potion = nullptr;
    Item* spare = nullptr;
    Item* relic = nullptr;
    Item* recoverable = nullptr;
    Item* formula = nullptr;
    Item* loose = nullptr;
    RecordingFixedItem* door = nullptr;
};

// Sends the whole table through the server. Each command must be rebuilt as the same class, queued
// once, and relayed; the checks after the loop then look at effects, to show that queued commands
// really ran.
TEST_F(CommandRebuildTest, TheServerQueuesEveryCommandOnItsActorAndRelaysIt)
{
    BecomeServer(server);
    ASSERT_NO_FATAL_FAILURE(Scene());
    std::set<int> types;
    for (const CommandRow& row : HeroRows()) {
        SCOPED_TRACE(row.what);
        // The original stays alive next to its packet because its type is compared with that of
        // the rebuilt command.
        std::unique_ptr<ActorConfigCommand> command(row.make());
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        ASSERT_NE(packet, nullptr);
        const int type = static_cast<int>(packet->GetPacketType());
        types.insert(type);
        const std::size_t before = hero->queued.size();
        // Clears the sends left by the previous row, so the front of the list belongs to this one.
        Forget();
        Deliver(*packet, IssuerOf(*packet));
        // Exactly one more entry: a dropped command would add none, a doubled one two. The
        // assertion is fatal because the next line reads the last entry, which an empty list does
        // not have.
        ASSERT_EQ(hero->queued.size(), before + 1) << "queued on the hero to run here";
        EXPECT_EQ(hero->queued.back(), std::type_index(typeid(*command)));
        const RebuildSends sent = Sent();
        ASSERT_FALSE(sent.empty());
        // Only the first send is compared, since running a command may cause further sends of its
        // own.
        EXPECT_EQ(sent.front(), std::make_pair(type, kRebuildEvery)) << "then relayed to every client";
    }
    // The set drops duplicates, so 42 types from 42 rows also proves that no two commands share a
    // packet type.
    EXPECT_EQ(types.size(), 42u) << "every command with a character parent";
    EXPECT_TRUE(hero->HasItem(loose->GetObjectId()));
    EXPECT_FALSE(hero->HasItem(formula->GetObjectId())) << "the forge took its formula";
    EXPECT_NE(ObjectManager::Get()->GetObject<Item>(HostId(3, 0x902)), nullptr) << "and made the artifact";
    EXPECT_TRUE(hero->IsInvincible());

    // A parent the server lacks: nothing runs, and the clients that may have it hear of it.
    Forget();
    // Nothing in the scene has this id. Type 102 must still go out to every client although there
    // is no actor here to queue the command on.
    IncrementBaseStrengthConfigCmd missing(HostId(3, 0x7ff));
    std::unique_ptr<NetPacket> packet(missing.GetNetPacket());
    Deliver(*packet, 3);
    EXPECT_EQ(Sent(), (RebuildSends{{102, kRebuildEvery}}));
}

// The same table seen from the other side. Every packet comes from host 0, because a client gets
// its commands from the server whoever first asked for them.
TEST_F(CommandRebuildTest, AClientActivatesTheParentAndQueuesEveryCommandFromTheServer)
{
    BecomeClient(client, 3);
    ASSERT_NO_FATAL_FAILURE(Scene());
    for (const CommandRow& row : HeroRows()) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<ActorConfigCommand> command(row.make());
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        ASSERT_NE(packet, nullptr);
        // Put back to inactive for every row; otherwise the activation caused by the first command
        // would satisfy the check for all the later ones.
        hero->Activate(false);
        const std::size_t before = hero->queued.size();
        Forget();
        Deliver(*packet, 0);
        ASSERT_EQ(hero->queued.size(), before + 1);
        EXPECT_EQ(hero->queued.back(), std::type_index(typeid(*command)));
        EXPECT_TRUE(hero->IsActivated());
        // Other packets are tolerated, as a command may send something while it runs. What must
        // not appear is the delivered type itself, which would be an echo of the command.
        for (const auto& [type, destination] : Sent())
            EXPECT_NE(type, static_cast<int>(packet->GetPacketType())) << "a client relays nothing";
    }
}

// Fixed items and strategic movement points: the server's rules issue their
// commands, a client's quest only opens a door. A state change arrives with
// its sound whatever the packet says.
TEST_F(CommandRebuildTest, WorldObjectCommandsComeFromTheRulesAndAlwaysSound)
{
    BecomeServer(server);
    ASSERT_NO_FATAL_FAILURE(Scene());
    const struct
    {
        // Created with the table and owned by nobody until the loop wraps it in a unique_ptr.
        ActorConfigCommand* command;
        // 0 is the server's own loopback, 3 and 4 are clients. Opening the door for a quest is the
        // one row here that a client may send; the same class with the closed state is refused
        // from host 3.
        int sender;
        bool relayed;
    } rows[] = {
        {new FixedItemStateChangeConfigCmd(kQueueDoor, FixedItemState_Open, kQueueHero, false), 0, true},
        {new FixedItemStateChangeConfigCmd(kQueueDoor, FixedItemState_QuestOpen, 0, false), 3, true},
        {new FixedItemStateChangeConfigCmd(kQueueDoor, FixedItemState_Closed, 0, false), 3, false},
        {new FixedItemTargetConfigCmd(kQueueDoor, kQueueHero, {kQueueHero}), 0, true},
        {new FixedItemSkillTargetConfigCmd(kQueueDoor, kQueueHero, {kQueueHero, kQueueRival}), 0, true},
        {new FixedItemSkillTargetConfigCmd(kQueueDoor, kQueueHero, {kQueueHero}), 3, false},
        {new StrategicMovementTargetConfigCmd(kQueueShrine, {kQueueHero}), 0, true},
        {new StrategicMovementTargetConfigCmd(kQueueShrine, {kQueueHero}), 4, false},
    };
    for (const auto& row : rows) {
        std::unique_ptr<ActorConfigCommand> command(row.command);
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        Forget();
        Deliver(*packet, row.sender);
        // The full list is compared, so an accepted command means one send and a refused one means
        // none at all.
        const RebuildSends expected = row.relayed ? RebuildSends{{static_cast<int>(packet->GetPacketType()), kRebuildEvery}} : RebuildSends{};
        EXPECT_EQ(Sent(), expected) << packet->GetPacketType() << " from " << row.sender;
    }
    // The close sent by host 3 left no entry. Both accepted commands were made with false as their
    // last argument, yet the last recorded value is true, which is the sound being switched on
    // regardless.
    EXPECT_EQ(door->stateChanges,
              (std::vector<RecordingFixedItem::StateChange>{{FixedItemState_Open, kQueueHero, false, true},
                                                            {FixedItemState_QuestOpen, 0, false, true}}));
    // One firing from two skill commands: the server's, with both targets in order. The one from
    // host 3 did not reach the door.
    EXPECT_EQ(door->skillFirings,
              (std::vector<RecordingFixedItem::SkillFiring>{{kQueueHero, {kQueueHero, kQueueRival}}}));
}

// Two pickers of one item: the first has it and is relayed, later ones are
// dropped and go no further; so is one for an item no longer free.
TEST_F(CommandRebuildTest, TheServerGivesAnItemToItsFirstPickerOnly)
{
    BecomeServer(server);
    ASSERT_NO_FATAL_FAILURE(Scene());
    // Lies in the world just like the loose item, so being barred from pick-up is the only thing
    // that can get it refused.
    Item* barred = Loose(Vec3(7, 0, 7));
    ASSERT_NE(barred, nullptr);
    barred->SetPickupOk(false);
    const uint32_t item = loose->GetObjectId();
    // The first row must succeed for the next two to mean anything: the rival comes too late, and
    // then the hero repeats a request already granted. The last row names a free item, so the
    // absent picker alone explains the refusal. A pick-up is stricter here than the strength
    // command above, which is relayed even without its parent.
    const struct
    {
        uint32_t picker;
        uint32_t item;
        int sender;
        bool relayed;
    } rows[] = {
        {kQueueHero, item, 3, true},
        {kQueueRival, item, 4, false},
        {kQueueHero, item, 3, false},
        {kQueueRival, sword->GetObjectId(), 4, false}, // held, not in the world
        {kQueueRival, barred->GetObjectId(), 4, false},
        {HostId(4, 0x7ff), Loose(Vec3(8, 0, 7))->GetObjectId(), 4, false}, // no such picker here
    };
    for (const auto& row : rows) {
        CharPickUpConfigCmd pickUp(row.picker, row.item);
        std::unique_ptr<NetPacket> packet(pickUp.GetNetPacket());
        Forget();
        Deliver(*packet, row.sender);
        // 99 is the type of the pick-up packet. A refused row expects an empty list, so the losing
        // client's request does not reach the other machines.
        const RebuildSends expected = row.relayed ? RebuildSends{{99, kRebuildEvery}} : RebuildSends{};
        EXPECT_EQ(Sent(), expected) << std::hex << row.picker << " " << row.item;
    }
    EXPECT_TRUE(hero->HasItem(item));
    // The request was refused, not granted and then undone for the hero: the item stayed with its
    // first picker through all six rows.
    EXPECT_FALSE(rival->HasItem(item));
    EXPECT_FALSE(rival->HasItem(barred->GetObjectId()));
}

// An added item is the one this machine has, or one made from the packet
// under the id the client gave it; id 0 builds nothing, and the clients still
// hear of it.
TEST_F(CommandRebuildTest, AnAddedItemIsTheOneHereOrMadeUnderTheClientsId)
{
    BecomeServer(server);
    ASSERT_NO_FATAL_FAILURE(Scene());
    AddInventoryItemConfigCmd add(kQueueHero, sword->GetObjectId());
    std::unique_ptr<NetPacket> packet(add.GetNetPacket());
    // One packet serves all rows. It is built from the sword, and each row overwrites just the
    // object id, so the other item data stays the same.
    auto& addPacket = static_cast<AddInventoryItemConfigCmdPacket&>(*packet);
    const struct
    {
        uint32_t id;
        bool queued;
        bool made;
    } rows[] = {
        {sword->GetObjectId(), true, false},
        {HostId(3, 0x905), true, true},
        {0, false, false},
    };
    for (const auto& row : rows) {
        addPacket.item.objectId = row.id;
        const std::size_t before = hero->queued.size();
        Forget();
        Deliver(*packet, 3);
        // The sword's id resolves to the item already here and 0x905 to one built from the packet,
        // so both add an entry. Id 0 yields no item and therefore no command.
        EXPECT_EQ(hero->queued.size(), before + (row.queued ? 1 : 0)) << row.id;
        // Type 121 goes out in all three rows, even for id 0, where nothing was queued on this
        // machine.
        EXPECT_EQ(Sent(), (RebuildSends{{121, kRebuildEvery}})) << row.id;
    }
    // The new item is found under exactly the id the client chose, which lets later packets name
    // it by the same id on every machine.
    Item* made = ObjectManager::Get()->GetObject<Item>(HostId(3, 0x905));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(hero->HasItem(made->GetObjectId()));
}

// What a client claims beyond driving the parent: the ids it has every machine
// create carry its host, an item it adds is for its own player and of an item
// record, record names name records of the kind the command loads, and a
// forge or recovery takes only what the parent holds here, at the formula's
// own price. Each refused command is neither run nor passed on.
TEST_F(CommandRebuildTest, TheServerHoldsAClientToWhatItMayClaim)
{
    BecomeServer(server);
    ASSERT_NO_FATAL_FAILURE(Scene());
    const uint32_t id = kQueueHero;
    const WorldCoords here(region, Coords::FromOrigin(Vec3(5, 0, 6)));
    const WorldVec3 point(region, Vec3(6, 0, 7));
    Item* looseFormula = Loose(Vec3(3, 0, 3));
    ASSERT_NE(looseFormula, nullptr);
    // Starts from a valid forge and applies one change, so a refusal can be traced to that change.
    // Left unchanged, it gives the accepted form used at the end. The returned command belongs to
    // the caller, and Packet takes it over.
    const auto forge = [&](auto change) {
        CreateArtifactConfigInfo info;
        info.artifactId = HostId(3, 0x912);
        info.artifactName = kQueueArtifactRecord;
        info.formulaId = formula->GetObjectId();
        info.reagentIds[0] = spare->GetObjectId();
        info.cost = kQueueFormulaCost;
        change(info);
        return new CreateArtifactConfigCmd(id, info);
    };
    // The command is built from the sword, then the packet's id and record are overwritten. This
    // allows claims that no command made from a real item here could carry, such as an item with a
    // monster's record or with the rival's own id.
    const auto add = [&](uint32_t parent, uint32_t itemId, const char* record) {
        AddInventoryItemConfigCmd command(parent, sword->GetObjectId());
        std::unique_ptr<NetPacket> packet(command.GetNetPacket());
        auto& addPacket = static_cast<AddInventoryItemConfigCmdPacket&>(*packet);
        addPacket.item.objectId = itemId;
        addPacket.item.baseName = record;
        return packet;
    };
    // Each row breaks one rule and is sent by host 3. In the spawn row the first id is under host
    // 3 and the second under host 0, so one bad id is enough to refuse the whole command, not just
    // that pair.
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<NetPacket>()> make;
    } rows[] = {
        {"a projectile under another host's id",
         [&] { return Packet(new CreateProjectileConfigCmd(id, 3, 0, here, 0, point, HostId(4, 0x910), 12, 2)); }},
        {"a projectile under an id in use",
         [&] { return Packet(new CreateProjectileConfigCmd(id, 3, 0, here, 0, point, sword->GetObjectId(), 12, 2)); }},
        {"a spawn under another host's id",
         [&] { return Packet(new SpawnObjectConfigCmd(id, 5, here, id, {here, here}, {HostId(3, 0x911), HostId(0, 0x911)}, 13)); }},
        {"an item for the hero's pet", [&] { return add(kQueuePet, HostId(3, 0x913), kItemRecord); }},
        {"an item for another player", [&] { return add(kQueueRival, HostId(3, 0x913), kItemRecord); }},
        {"an item of a monster's record", [&] { return add(id, HostId(3, 0x913), kMonsterRecord); }},
        {"an item under another host's id", [&] { return add(id, HostId(4, 0x913), kItemRecord); }},
        {"an item that is a character", [&] { return add(id, kQueueRival, kItemRecord); }},
        {"a buff of an item's record",
         [&] { return Packet(new CreateRemoveSkillBuffConfigCmd(id, 8, kItemRecord, 1, "", 0, "", 0, -1, id)); }},
        {"a buff of a plain skill's record",
         [&] { return Packet(new CreateRemoveSkillBuffConfigCmd(id, 8, kQueueSkillRecord, 1, "", 0, "", 0, -1, id)); }},
        {"a buff modifier of a monster's record",
         [&] { return Packet(new CreateRemoveSkillBuffConfigCmd(id, 8, kQueueBuffRecord, 1, "", 0, kMonsterRecord, 1, -1, id)); }},
        {"an artifact of a plain item's record",
         [&] { return Packet(forge([&](CreateArtifactConfigInfo& info) { info.artifactName = kItemRecord; })); }},
        {"a forge under the formula's price",
         [&] { return Packet(forge([&](CreateArtifactConfigInfo& info) { info.cost = kQueueFormulaCost - 1; })); }},
        {"a forge with a formula that lies on the ground",
         [&] { return Packet(forge([&](CreateArtifactConfigInfo& info) { info.formulaId = looseFormula->GetObjectId(); })); }},
        {"a forge whose formula is a sword",
         [&] { return Packet(forge([&](CreateArtifactConfigInfo& info) { info.formulaId = sword->GetObjectId(); })); }},
        {"a forge with a reagent not held",
         [&] { return Packet(forge([&](CreateArtifactConfigInfo& info) { info.reagentIds[1] = loose->GetObjectId(); })); }},
        {"an artifact under another host's id",
         [&] { return Packet(forge([&](CreateArtifactConfigInfo& info) { info.artifactId = HostId(4, 0x912); })); }},
        {"a recovery of an item not held",
         [&] { return Packet(new EnchanterRecoveryConfigCmd(id, loose->GetObjectId(), HostId(3, 0x914), true)); }},
        {"a recovery under another host's id",
         [&] { return Packet(new EnchanterRecoveryConfigCmd(id, recoverable->GetObjectId(), HostId(4, 0x914), true)); }},
    };
    // Read before the refused rows, so the same figure serves twice: unchanged after them, and
    // lower by one price after the accepted forge.
    const unsigned money = hero->GetCurrentMoney();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<NetPacket> packet = row.make();
        ASSERT_NE(packet, nullptr);
        const std::size_t before = hero->queued.size();
        Forget();
        Deliver(*packet, 3);
        // The size must not move, which means the refusal happens before the command reaches the
        // hero rather than while it runs.
        EXPECT_EQ(hero->queued.size(), before) << "not run";
        EXPECT_TRUE(Sent().empty()) << "not passed on";
    }
    // A refused forge must not be half done: the money, the formula and the recoverable item are
    // all still there. The accepted forms below need them too.
    EXPECT_EQ(hero->GetCurrentMoney(), money);
    EXPECT_TRUE(hero->HasItem(formula->GetObjectId()));
    EXPECT_TRUE(hero->HasItem(recoverable->GetObjectId()));
    // Looks up the ids the refused commands wanted to create. Objects left behind under them would
    // also get in the way of the accepted commands, which use 0x912, 0x913 and 0x914 of host 3
    // again.
    for (const uint32_t never : {HostId(4, 0x910), HostId(3, 0x911), HostId(3, 0x912), HostId(4, 0x912),
                                 HostId(3, 0x913), HostId(4, 0x913), HostId(3, 0x914), HostId(4, 0x914)})
        EXPECT_EQ(ObjectManager::Get()->GetObject(never), nullptr) << std::hex << never;

    // The honest forms of the same asks go through.
    const std::unique_ptr<NetPacket> honest[] = {
        Packet(forge([](CreateArtifactConfigInfo&) {})),
        add(id, HostId(3, 0x913), kItemRecord),
        Packet(new EnchanterRecoveryConfigCmd(id, recoverable->GetObjectId(), HostId(3, 0x914), false)),
    };
    // All three packets were built before the first is delivered, so the forge's use of the
    // formula cannot disturb the making of the others. Each must produce exactly one send, to
    // every client.
    for (const std::unique_ptr<NetPacket>& packet : honest) {
        Forget();
        Deliver(*packet, 3);
        EXPECT_EQ(Sent(), (RebuildSends{{static_cast<int>(packet->GetPacketType()), kRebuildEvery}})) << packet->GetPacketType();
    }
    // Exactly one price of 120 is gone, so the forge was charged once and neither the added item
    // nor this recovery cost anything.
    EXPECT_EQ(hero->GetCurrentMoney(), money - kQueueFormulaCost);
    EXPECT_NE(ObjectManager::Get()->GetObject<Item>(HostId(3, 0x912)), nullptr);
    EXPECT_NE(ObjectManager::Get()->GetObject<Item>(HostId(3, 0x913)), nullptr);
    EXPECT_NE(ObjectManager::Get()->GetObject<Item>(HostId(3, 0x914)), nullptr);
}

// A spawn's places and ids pair up: with lists of different lengths every
// machine spawns only as many as the shorter holds, and passes on the same.
TEST_F(CommandRebuildTest, ASpawnWithUnevenListsPairsUpToTheShorter)
{
    BecomeServer(server);
    ASSERT_NO_FATAL_FAILURE(Scene());
    const WorldCoords here(region, Coords::FromOrigin(Vec3(5, 0, 6)));
    const struct
    {
        std::vector<WorldCoords> places;
        std::vector<uint32_t> ids;
        // The smaller of the two list sizes: 3 places with 1 id give 1, and no places with 1 id
        // give 0.
        std::size_t pairs;
    } rows[] = {
        {{here, here, here}, {HostId(3, 0x920)}, 1},
        {{here}, {HostId(3, 0x921), HostId(3, 0x922)}, 1},
        {{}, {HostId(3, 0x923)}, 0},
        {{here, here}, {HostId(3, 0x924), HostId(3, 0x925)}, 2},
    };
    for (const auto& row : rows) {
        std::unique_ptr<NetPacket> packet = Packet(new SpawnObjectConfigCmd(kQueueHero, 5, here, 0, row.places, row.ids, 3));
        Forget();
        Deliver(*packet, 3);
        // Reads what the hero noted in LocalEnqueue. The empty row proves something of its own,
        // because the row before it left 1 and 1, so 0 and 0 must come from a newly queued spawn.
        EXPECT_EQ(hero->spawnListSizes, std::make_pair(row.pairs, row.pairs));
        // A spawn cut down to no pairs is still relayed. The assertion is fatal because the next
        // line reads the first packet sent.
        ASSERT_EQ(Sent(), (RebuildSends{{117, kRebuildEvery}}));
        // Reads the lists back from the relayed packet, to show that the trimmed lists travel on
        // and not the uneven ones that came in.
        const auto relayed = SentPacket<SpawnObjectConfigCmdPacket>(0);
        EXPECT_EQ(relayed->spawnCoords.size(), row.pairs);
        EXPECT_EQ(relayed->spawnIds.size(), row.pairs);
    }
}

} // namespace
} // namespace GAME
