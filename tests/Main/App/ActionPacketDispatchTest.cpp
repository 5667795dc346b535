/*
 * Checks how character actions and configuration commands survive the trip through a packet, and
 * what a client or server does with one that arrives. The helpers turn an action or command into
 * bytes and read those bytes into a new packet marked with a sender's host id, so no real
 * connection is needed. The first tests rebuild objects from packets and compare the bytes again;
 * the later ones set the engine's network role and hand packets to the handlers, checking the
 * result, whether it is relayed and what changed in the world. Host ownership is read from the top
 * four bits of an object id.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Main/App/ActionPacketDispatch.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"
#include "Support/PacketBytes.h"
#include "Writers/AnmWriter.h"

namespace GAME {
namespace {

// Object ids carry the host that made them in their top four bits.
constexpr uint32_t kHero = 0x10000005u;
// 0x20000006 shifted right by 28 bits is 2, so this character belongs to host 2, while kHero
// belongs to host 1. The tests use the pair to send a command over the wrong link.
constexpr uint32_t kRival = 0x20000006u;
// The top four bits are 0, the host id that the tests use for the server.
constexpr uint32_t kWolf = 0x00000907u;
// Carries host 1 like kHero, but no character is made under it. It stands for an object that the
// sender may own and this machine does not have.
constexpr uint32_t kMissing = 0x1000000fu;

// The packet a machine receives for those bytes over the link of `senderHost`.
std::unique_ptr<NetPacket> Receive(const std::vector<uint8_t>& bytes, PACKET_TYPE type, int senderHost,
                                   std::size_t length = SIZE_MAX)
{
    // The action factory is asked first and the command factory second; a type known to neither
    // gives null, not an empty packet.
    std::unique_ptr<NetPacket> packet(CreateCharacterActionPacket(type));
    if (packet == nullptr)
        packet.reset(CreateConfigCmdPacket(type));
    if (packet == nullptr)
        return nullptr;
    // The default length of SIZE_MAX is cut down to the real size, so all bytes are read. A
    // smaller length makes a packet that ends early, which the tests use for truncated input.
    packet->CopyInbound(bytes.data(), static_cast<int>(std::min(length, bytes.size())));
    packet->SetSenderHostID(senderHost);
    return packet;
}

// What another machine receives for the action or command it made (taken).
template <class Step>
std::unique_ptr<NetPacket> Received(Step* step, int senderHost)
{
    // Takes ownership of the raw pointer, so callers can write Received(new ..., host) without a
    // leak even when no packet comes out.
    std::unique_ptr<Step> owned(step);
    std::unique_ptr<NetPacket> sent(owned->GetNetPacket());
    if (sent == nullptr)
        return nullptr;
    // Goes through the bytes and not the sent packet itself, so a value that is not written or
    // read back is lost here just as it would be between two machines.
    return Receive(BytesOf(*sent), sent->GetPacketType(), senderHost);
}

// An engine with records of our own, a world of our own as the current one,
// and characters and items in it.
class ActionPacketDispatchTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // Records are written after the base is up and must all be there before Mount, since
        // characters and swords are created from them by path.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}});
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Monster")}});
        records.Record("Records/Items/Sword.dbr", {{"Class", std::string("Item")}});
        ASSERT_TRUE(records.Mount());
        // The current world is global state; it is remembered here and put back in TearDown so
        // that other tests do not see this one's world.
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        region = build.Loaded("here", IntVec3(0, 0, 0));
        AnmFile idle;
        idle.tracks.push_back(AnmTrack{"root", std::vector<AnmKey>(10)});
        WriteData("idle.anm", WriteAnm(idle));
    }
    void TearDown() override
    {
        // Undoes the client or server role a test may have set, so that the cleanup below and the
        // next test do not run under it.
        engine->SetAsNetworkStub();
        // The order matters: the world lets go of its entities before the objects are destroyed,
        // and the former world is current again before the base fixture shuts down.
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(previousWorld);
        InitializedEngineFixture::TearDown();
    }

    // A character of the record with that id in the world, with a combat
    // controller unless asked otherwise.
    Character* Make(const std::string& record, uint32_t id, const Vec3& position, bool controlled = true)
    {
        // The id is chosen by the caller because its top bits decide which host may drive the
        // character.
        auto* character = ObjectManager::Get()->CreateObjectFromFile<Character>(record, id);
        // Both failures give null, so tests assert on the pointer before they go on.
        if (character == nullptr || !world.AddEntity(character, WorldCoords(region, Coords::FromOrigin(position)), true))
            return nullptr;
        // The sets must exist before GetAnimationSet() is used on the next line to add an
        // animation.
        character->AllocateAnimSets();
        character->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttackIdle, "idle.anm", 1.0f, 100.0f, "");
        // The link is made in both directions: the controller learns its parent and the character
        // its controller. A body made without one is how the client test reaches the
        // PathPositionOnly result.
        if (controlled) {
            auto* controller =
                DynamicCast<ControllerCombat>(ObjectManager::Get()->CreateObjectFromClassName("ControllerCombat"));
            controller->AttachParent(character->GetObjectId());
            character->SetControllerId(controller->GetObjectId());
        }
        return character;
    }
    // A sword held by `holder`, or lying in the world without one.
    Item* MakeSword(Character* holder)
    {
        ItemReplicaInfo info;
        info.baseName = "Records/Items/Sword.dbr";
        Item* item = Item::CreateItem(info);
        if (item == nullptr)
            return nullptr;
        // A held sword and a loose one are different cases for pick-up and inventory commands; a
        // loose one lies at (9, 0, 9), away from the characters.
        if (holder != nullptr)
            holder->GiveItemToCharacter(item);
        else
            world.AddEntity(item, WorldCoords(region, Coords::FromOrigin(Vec3(9, 0, 9))), true);
        return item;
    }

    WorldVec3 At(const Vec3& position) const { return WorldVec3(region, position); }

    GameRecordWriter records;
    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
};

TEST_F(ActionPacketDispatchTest, PacketFamiliesAreTheActionAndCommandRanges)
{
    // The cases sit on both sides of each edge: actions run from 75 to 92, commands from 94 to 127
    // and again from 137 to 148. So 93, 128, 136 and 149 must belong to neither, and no id belongs
    // to both.
    const struct
    {
        int id;
        bool action;
        bool command;
    } cases[] = {{74, false, false}, {75, true, false},  {88, true, false},   {92, true, false},
                 {93, false, false}, {94, false, true},  {127, false, true},  {128, false, false},
                 {136, false, false}, {137, false, true}, {148, false, true}, {149, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsActionPacketType(static_cast<PACKET_TYPE>(c.id)), c.action) << c.id;
        EXPECT_EQ(IsConfigCommandPacketType(static_cast<PACKET_TYPE>(c.id)), c.command) << c.id;
    }
}

TEST_F(ActionPacketDispatchTest, EveryActionPacketBuildsItsActionWithItsFallbackPosition)
{
    // The hero stands at (3, 0, 4), the position that the packets with a fallback must bring back
    // further down.
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(3, 0, 4));
    ASSERT_NE(hero, nullptr);
    const uint32_t id = hero->GetObjectId();
    const struct
    {
        // Raw pointers, because the table is a plain aggregate; the loop takes ownership of each
        // as it reaches it.
        CharacterAction* action;
        // True where the packet carries the actor's own position and the builder must hand it out;
        // false where it must hand out null.
        bool fallback;
    } rows[] = {
        {new IdleAction(id), true},
        {new LongIdleAction(id), true},
        {new MoveToAction(id, At(Vec3(1, 0, 1)), At(Vec3(9, 0, 2)), 44, 7, 1.5f, AnimationSet_TypeRun), false},
        {new WalkAction(id, At(Vec3(1, 0, 1)), At(Vec3(2, 0, 9)), 45), false},
        {new PickUpAction(id, 46), true},
        {new UseAction(id, 47), true},
        {new AttackAction(id, 48, At(Vec3(7, 0, 7)), 12, 0xfffe, TargetLeadingData()), true},
        {new TakeStunAction(id), false},
        {new TakeSleepAction(id), false},
        {new ImmobilizeAction(id), false},
        {new TakeTrapAction(id), false},
        {new DieAction(id, {0x10000001u, 5u}), false},
        {new ChatAction(id, 49), false},
        {new LookAtAction(id, 50), false},
        {new PlayAnimationAction(id, AnimationSet_TypeFidget, Name::Create("Bow"), 0.75f, true, 3), false},
        {new EngageNpcAction(id, 51, false, false), false},
        {new SpawnAction(id), false},
        {new RespawnAction(id, WorldCoords(region, Coords::FromOrigin(Vec3(6, 0, 6)))), false},
    };
    // A set, so two rows that produced the same packet type would leave the final count short.
    std::set<int> types;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        std::unique_ptr<CharacterAction> sentAction(rows[i].action);
        SCOPED_TRACE(sentAction->ToString());
        // Every other one carries a pre-move, which must come back with it.
        if (i % 2 == 0)
            sentAction->SetPreMoveData(At(Vec3(5, 0, 5)), 52, 53, 2.5f);
        std::unique_ptr<NetPacket> sent(sentAction->GetNetPacket());
        ASSERT_NE(sent, nullptr);
        types.insert(sent->GetPacketType());
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        std::unique_ptr<NetPacket> received = Receive(bytes, sent->GetPacketType(), 0);

        // The pointer starts out non-null on purpose: a builder that forgot to write it would
        // leave the stale position in place and fail both branches below.
        const WorldVec3 stale = At(Vec3());
        const WorldVec3* fallback = &stale;
        std::unique_ptr<CharacterAction> built(BuildCharacterAction(*received, fallback));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(typeid(*built), typeid(*sentAction));
        EXPECT_EQ(built->GetParentId(), id);
        // Writing the rebuilt action out again and comparing bytes covers all transmitted values
        // at once, without an accessor for each field.
        std::unique_ptr<NetPacket> again(built->GetNetPacket());
        EXPECT_EQ(BytesOf(*again), bytes) << "every value, the pre-move included, comes back";
        if (rows[i].fallback) {
            ASSERT_NE(fallback, nullptr);
            // The pointer refers to the packet's own storage and not to a copy, so it may be used
            // only while the received packet lives.
            EXPECT_EQ(fallback, static_cast<GameCharacterActionPacket&>(*received).GetActorPosition())
                << "points into the packet";
            EXPECT_EQ(*fallback, At(Vec3(3, 0, 4)));
        } else {
            EXPECT_EQ(fallback, nullptr);
        }

        // Cut anywhere, it builds nothing.
        for (std::size_t cut = NetPacketHeader::Size(); cut < bytes.size(); ++cut) {
            std::unique_ptr<NetPacket> shortPacket = Receive(bytes, sent->GetPacketType(), 0, cut);
            EXPECT_EQ(BuildCharacterAction(*shortPacket, fallback), nullptr) << "cut at " << cut;
            // On failure the position is cleared as well, so a caller cannot take it for one that
            // came from the packet.
            EXPECT_EQ(fallback, nullptr);
        }
    }
    // 92 - 75 + 1 = 18. A new action type in this range needs its own row and a new count.
    EXPECT_EQ(types.size(), 18u) << "one row for each of 75 to 92";
}

TEST_F(ActionPacketDispatchTest, ActionsWhoseConditionFailsBuildNothing)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(3, 0, 4));
    Item* sword = MakeSword(nullptr);
    ASSERT_TRUE(hero && sword);
    const uint32_t id = hero->GetObjectId();
    // A position without a region has no place in any world, so moves that start or end there are
    // expected to be turned down.
    const WorldVec3 nowhere(nullptr, Vec3(1, 0, 1));
    const WorldVec3 here = At(Vec3(2, 0, 2));

    // The item packets ask for a character as their parent.
    std::unique_ptr<NetPacket> pickUp = Received(new PickUpAction(id, sword->GetObjectId()), 0);
    std::unique_ptr<NetPacket> use = Received(new UseAction(id, sword->GetObjectId()), 0);
    // The sword's id names an object that does exist, so these two fail because it is not a
    // character and not because nothing was found.
    static_cast<GameCharacterActionPacket&>(*pickUp).actor = sword->GetObjectId();
    static_cast<GameCharacterActionPacket&>(*use).actor = sword->GetObjectId();

    // The moves are tried with the bad position once as the first and once as the second point, so
    // both are shown to be checked. The last entry is a command packet, which the action builder
    // must turn down for its type.
    std::unique_ptr<NetPacket> cases[] = {
        Received(new MoveToAction(id, nowhere, here, 0, 0, 1.0f, AnimationSet_TypeRun), 0),
        Received(new MoveToAction(id, here, nowhere, 0, 0, 1.0f, AnimationSet_TypeRun), 0),
        Received(new WalkAction(id, nowhere, here, 0), 0),
        Received(new WalkAction(id, here, nowhere, 0), 0),
        std::move(pickUp),
        std::move(use),
        Received(new SetInvincibleConfigCmd(id, true), 0),
    };
    for (const std::unique_ptr<NetPacket>& packet : cases) {
        ASSERT_NE(packet, nullptr);
        // Begins at a real position so that the null expected afterwards proves the builder reset
        // it.
        const WorldVec3* fallback = &here;
        EXPECT_EQ(BuildCharacterAction(*packet, fallback), nullptr) << packet->GetPacketType();
        EXPECT_EQ(fallback, nullptr);
    }
}

TEST_F(ActionPacketDispatchTest, EveryCommandPacketBuildsItsCommand)
{
    // The parent of all the rows; the commands that name items use the sword it holds or the loose
    // one, so these ids can be resolved when the packets are built again.
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    Item* sword = MakeSword(hero);
    Item* loose = MakeSword(nullptr);
    ASSERT_TRUE(sword && loose);
    const uint32_t id = hero->GetObjectId();
    const uint32_t s = sword->GetObjectId();
    const WorldCoords here(region, Coords::FromOrigin(Vec3(3, 0, 4)));
    const WorldVec3 point(region, Vec3(5, 0, 6));
    // The values differ from one another so that two fields swapped on the way would change the
    // bytes.
    CreateArtifactConfigInfo forge;
    forge.seed = 77;
    forge.formulaId = s;
    forge.reagentIds[0] = 0x31u;
    forge.reagentIds[1] = 0x32u;
    forge.reagentIds[2] = 0x33u;
    forge.cost = 9;

    // Heap objects owned by the loop below, one for each command type. Most values are arbitrary
    // but distinct; what matters is that they come back unchanged.
    ActorConfigCommand* rows[] = {
        new AttachItemConfigCmd(id, s, static_cast<EquipLocations>(3)),
        new DetachItemConfigCmd(id, s),
        new ReleasePetConfigCmd(id, kWolf),
        new UseItemConfigCmd(id, s, true),
        new UseRelicConfigCmd(id, 0x34u, s),
        new CharPickUpConfigCmd(id, loose->GetObjectId()),
        new CreateRemoveSkillBuffConfigCmd(id, 8, "", 2, "", 1, "", 4, -4, 0x41u),
        new SkillTargetResultConfigCmd(id, 4, {id, s}, here, 11, s, true, -1),
        new IncrementBaseStrengthConfigCmd(id),
        new DecrementBaseStrengthConfigCmd(id),
        new IncrementBaseDexterityConfigCmd(id),
        new DecrementBaseDexterityConfigCmd(id),
        new IncrementBaseIntelligenceConfigCmd(id),
        new DecrementBaseIntelligenceConfigCmd(id),
        new IncrementBaseLifeConfigCmd(id, 25),
        new DecrementBaseLifeConfigCmd(id),
        new IncrementBaseManaConfigCmd(id, 6),
        new DecrementBaseManaConfigCmd(id),
        new ReleaseTrapConfigCmd(id),
        new ReleaseStunConfigCmd(id),
        new ReleaseSleepConfigCmd(id),
        new ReleaseImmobilizeConfigCmd(id),
        new CreateProjectileConfigCmd(id, 3, s, here, id, point, 0x20000001u, 12, 2),
        new SpawnObjectConfigCmd(id, 5, here, id, {here, here}, {0x21u, 0x22u}, 13),
        new SkillStateUpdateConfigCmd(id, 6, SkillState{4, true}),
        new SkillActiveStateUpdateConfigCmd(id, 7, SkillActiveState{2, false, true}),
        new RemoveInventoryItemConfigCmd(id, s),
        new AddInventoryItemConfigCmd(id, s),
        new CreateArtifactConfigCmd(id, forge),
        new EnchanterRecoveryConfigCmd(id, s, 0x30000001u, true),
        new PlaySoundConfigCmd(id, 2),
        new RequestAllyAttackConfigCmd(id, id, 0x42u),
        new RequestAllyMoveConfigCmd(id, id, point),
        new ShowCharacterConfigCmd(id, true),
        new StartStopDamageEffectConfigCmd(id, true, static_cast<CombatAttributeType>(9)),
        new ActivateSkillConfigCmd(id, 9, id, point, "Release"),
        new QuestMoveCompletedConfigCmd("walked", id),
        new QuestAnimationCompletedConfigCmd("bowed", id),
        new DisableRirodaSkillEffectsConfigCmd(id),
        new SetCausesAngerConfigCmd(id, true),
        new SetInvincibleConfigCmd(id, true),
        new SetTeamConfigCmd(id, Team(2, 3)),
        // Commands for world objects build whatever their parent is here.
        new FixedItemStateChangeConfigCmd(id, FixedItemState_DoorOpen, s, true),
        new FixedItemTargetConfigCmd(id, id, {id, s}),
        new FixedItemSkillTargetConfigCmd(id, s, {kMissing}),
        new StrategicMovementTargetConfigCmd(id, {s, id}),
    };
    std::set<int> types;
    for (ActorConfigCommand* row : rows) {
        std::unique_ptr<ActorConfigCommand> command(row);
        SCOPED_TRACE(typeid(*command).name());
        std::unique_ptr<NetPacket> sent(command->GetNetPacket());
        ASSERT_NE(sent, nullptr);
        types.insert(sent->GetPacketType());
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        std::unique_ptr<NetPacket> received = Receive(bytes, sent->GetPacketType(), 0);
        // Only building is tested here: the command is never run, so the hero's attributes and
        // inventory do not change from row to row.
        std::unique_ptr<ActorConfigCommand> built(BuildConfigCommand(*received));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(typeid(*built), typeid(*command));
        EXPECT_EQ(built->GetParentId(), id);
        std::unique_ptr<NetPacket> again(built->GetNetPacket());
        // As with the actions, comparing the bytes written again stands in for a check of each
        // field.
        EXPECT_EQ(BytesOf(*again), bytes) << "every value comes back";

        // One missing byte at the end is enough for the builder to give up, so a command is never
        // built from a partly read packet.
        std::unique_ptr<NetPacket> cut = Receive(bytes, sent->GetPacketType(), 0, bytes.size() - 1);
        EXPECT_EQ(BuildConfigCommand(*cut), nullptr);
    }
    // 127 - 94 + 1 = 34 and 148 - 137 + 1 = 12, so 46 distinct types are expected.
    EXPECT_EQ(types.size(), (127u - 94u + 1u) + (148u - 137u + 1u)) << "one row for each command";

    // A state change arriving from another machine always plays its sound.
    std::unique_ptr<NetPacket> silent = Received(new FixedItemStateChangeConfigCmd(id, FixedItemState_Open, 0, false), 0);
    std::unique_ptr<ActorConfigCommand> built(BuildConfigCommand(*silent));
    // The dynamic cast confirms the type first, which makes the static cast on the next line
    // valid.
    ASSERT_NE(dynamic_cast<FixedItemStateChangeConfigCmd*>(built.get()), nullptr);
    EXPECT_TRUE(static_cast<FixedItemStateChangeConfigCmd*>(built.get())->doSound);

    // The reverse of the command packet given to the action builder: a readable packet of the
    // other family gives null.
    std::unique_ptr<NetPacket> action = Received(new IdleAction(id), 0);
    EXPECT_EQ(BuildConfigCommand(*action), nullptr);
}

TEST_F(ActionPacketDispatchTest, AnAddedItemIsTheOneHereOrMadeFromThePacket)
{
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    Item* held = MakeSword(hero);
    ASSERT_NE(held, nullptr);
    // An id of host 1 under which nothing exists yet, so the item must be made from the packet.
    const uint32_t unknown = 0x10000077u;

    // Record names travel as indices of the engine's string table.
    ASSERT_NE(engine->GetDatabaseArchive(), nullptr);
    // The name is entered before the packet is made, so that there is an index to send. It is
    // normalized first, as are the names compared at the end of the test.
    engine->GetDatabaseArchive()->GetOrAddStringId(DatabaseArchive::NormalizePath(held->GetObjectName()));

    // The item travels whole: the packets name the held item's record under
    // other ids.
    AddInventoryItemConfigCmd add(kHero, held->GetObjectId());
    // The packet is made once from the held sword; the loop changes just the object id in it and
    // writes the bytes anew, so record and item data are the same in all cases.
    std::unique_ptr<NetPacket> sent(add.GetNetPacket());
    auto& addPacket = static_cast<AddInventoryItemConfigCmdPacket&>(*sent);
    // The held item is found and used as it is, the unknown id leads to a new item, and both zero
    // and the character's id give no command at all.
    const struct
    {
        uint32_t itemId;
        bool builds;
        bool madeHere;
    } cases[] = {
        {held->GetObjectId(), true, false},
        {unknown, true, true},
        {0, false, false},
        {kHero, false, false}, // names the character: nothing is made over it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemId);
        addPacket.item.objectId = c.itemId;
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        std::unique_ptr<NetPacket> received = Receive(bytes, sent->GetPacketType(), 0);
        // Must be read before the packet is built, because building is what may create the item;
        // afterwards the two cases could not be told apart.
        const bool existed = ObjectManager::Get()->GetObject(c.itemId) != nullptr;
        std::unique_ptr<ActorConfigCommand> built(BuildConfigCommand(*received));
        ASSERT_EQ(built != nullptr, c.builds);
        if (built != nullptr) {
            EXPECT_EQ(static_cast<AddInventoryItemConfigCmd&>(*built).itemId, c.itemId);
        }
        // For the held sword existed is true, so the left side is false although an item is found.
        // For the unknown id it goes from absent to present, which is the one case that counts as
        // made here.
        EXPECT_EQ(!existed && ObjectManager::Get()->GetObject<Item>(c.itemId) != nullptr, c.madeHere);
    }
    // The command has been destroyed by now, and the item it brought along remains registered
    // under its id.
    Item* made = ObjectManager::Get()->GetObject<Item>(unknown);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(DatabaseArchive::NormalizePath(made->GetObjectName()),
              DatabaseArchive::NormalizePath(held->GetObjectName()));
    // The id that was sent as an item's still leads to the same character object, so nothing
    // replaced it.
    EXPECT_EQ(ObjectManager::Get()->GetObject<Character>(kHero), hero);
}

// Walks a client through the reasons for not running an action: it controls the character itself,
// there is no controller, the type is not replayed, the character is unknown, the action cannot be
// built, or the sender is not the server.
TEST_F(ActionPacketDispatchTest, AClientReplaysActionsOnlyOnCharactersItDoesNotControl)
{
    engine->SetAsNetworkClient();
    Character* mine = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    // Made without a controller, unlike the wolf after it. That difference alone decides between
    // updating the path position and running the action.
    Character* body = Make("Records/Creatures/Wolf.dbr", kWolf, Vec3(2, 0, 2), false);
    Character* wolf = Make("Records/Creatures/Wolf.dbr", kWolf + 1, Vec3(4, 0, 4));
    ASSERT_TRUE(mine && body && wolf);
    // Marks this hero as the one played on this machine, which makes the handler answer
    // ControlledHere.
    mine->SetIsControllingCharacter(true);

    // An idle sent while the body stood elsewhere carries that position.
    EntityTestPeer::SetCoords(*body, WorldCoords(region, Coords::FromOrigin(Vec3(8, 0, 8))));
    std::unique_ptr<NetPacket> idle = Received(new IdleAction(body->GetObjectId()), 0);
    EntityTestPeer::SetCoords(*body, WorldCoords(region, Coords::FromOrigin(Vec3(2, 0, 2))));

    // Packets come from host 0, the server, except the last, which arrives from host 3 and is
    // refused for that reason. The move without a region cannot be built and counts as Filtered.
    const struct
    {
        std::unique_ptr<NetPacket> packet;
        ReceivedActionResult result;
    } cases[] = {
        {Received(new TakeStunAction(mine->GetObjectId()), 0), ReceivedActionResult::ControlledHere},
        {Received(new TakeStunAction(body->GetObjectId()), 0), ReceivedActionResult::PathPositionOnly},
        {std::move(idle), ReceivedActionResult::PathPositionOnly},
        {Received(new LookAtAction(wolf->GetObjectId(), mine->GetObjectId()), 0), ReceivedActionResult::Dropped},
        {Received(new TakeStunAction(kMissing), 0), ReceivedActionResult::NoCharacter},
        {Received(new MoveToAction(wolf->GetObjectId(), WorldVec3(), At(Vec3(1, 0, 1)), 0, 0, 1.0f,
                                   AnimationSet_TypeRun),
                  0),
         ReceivedActionResult::Filtered},
        {Received(new TakeTrapAction(wolf->GetObjectId()), 3), ReceivedActionResult::Refused},
    };
    // Read after each packet and kept by case index, since a later packet could overwrite it.
    // Entries 1 and 2 belong to the two packets for the body.
    std::vector<WorldVec3> pathPositions;
    for (const auto& c : cases) {
        EXPECT_EQ(HandleActionPacket(*c.packet), c.result) << c.packet->GetPacketType();
        pathPositions.push_back(body->GetPathPosition());
    }
    EXPECT_EQ(mine->GetActionHandler()->GetActionType(), CharacterActionTypeNone) << "its own action is not run again";
    EXPECT_EQ(pathPositions[1], At(Vec3(2, 0, 2))) << "a stun carries no position: where it stands";
    EXPECT_EQ(body->GetActionHandler()->GetActionType(), CharacterActionTypeNone);
    // The idle's carried position only corrects a moving character; this one stands.
    EXPECT_EQ(pathPositions[2], At(Vec3(2, 0, 2)));
    EXPECT_EQ(body->GetCoords().GetOrigin(), At(Vec3(2, 0, 2)));
    EXPECT_NE(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeLookAt) << "no machine replays 88";
    EXPECT_NE(wolf->GetActionState(), Character_ActionStateTrap) << "only the server drives it";
}

// The result decides two things separately: whether the server runs the action and whether the
// other clients get it. An action can be passed on without being run here, as for a character the
// server does not have.
TEST_F(ActionPacketDispatchTest, AServerRelaysOnlyActionsTheSenderMayDrive)
{
    engine->SetAsNetworkServer();
    // Makes this machine host 0, so ids with zero in their top four bits are its own.
    engine->GetNetworkConnectionManager()->SetLocalHostID(0);
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    // Host 0 owns this id. Being marked as controlled below, it plays the part of the server's own
    // hero.
    Character* host = Make("Records/Creatures/Hero.dbr", 0x00000004u, Vec3(2, 0, 1));
    ASSERT_TRUE(hero && host);
    host->SetIsControllingCharacter(true);
    // The link must match the host in the id: 0x10000005 gives 1, so the hero is refused over link
    // 2 and applied over link 1. For a missing character the same comparison is all there is to go
    // by.
    const struct
    {
        uint32_t who;
        int link;
        ReceivedActionResult result;
        bool relayed;
    } cases[] = {
        {kHero, 2, ReceivedActionResult::Refused, false},
        {kHero, 1, ReceivedActionResult::Applied, true},
        // A client may not speak for the server's own hero...
        {host->GetObjectId(), 1, ReceivedActionResult::Refused, false},
        // ...and the server's own actions come back over its loopback: run already, passed on.
        {host->GetObjectId(), 0, ReceivedActionResult::ControlledHere, true},
        // One of the sender's own that this server lacks still reaches the clients.
        {kMissing, 1, ReceivedActionResult::NoCharacter, true},
        {kMissing, 2, ReceivedActionResult::Refused, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NetPacket> packet = Received(new ImmobilizeAction(c.who), c.link);
        const ReceivedActionResult result = HandleActionPacket(*packet);
        EXPECT_EQ(result, c.result) << c.who << " over " << c.link;
        EXPECT_EQ(ShouldRelayAction(result), c.relayed) << c.who << " over " << c.link;
    }
    // The hero was immobilized by the one packet that was applied. The server's hero was not,
    // although one of its packets was passed on.
    EXPECT_EQ(hero->GetActionState(), Character_ActionStateImmobilize);
    EXPECT_NE(host->GetActionState(), Character_ActionStateImmobilize);

    // Sent over link 1, which may drive the hero, so the missing last byte is the sole reason not
    // to relay it. The bytes are copied out before the packet is replaced.
    std::unique_ptr<NetPacket> unreadable = Received(new ImmobilizeAction(kHero), 1);
    std::vector<uint8_t> bytes = BytesOf(*unreadable);
    unreadable = Receive(bytes, unreadable->GetPacketType(), 1, bytes.size() - 1);
    EXPECT_FALSE(ShouldRelayAction(HandleActionPacket(*unreadable)));
}

// Runs a list of commands in order against the same world, so earlier rows change what later ones
// meet. Besides the sender's link, the kind of command matters here: some are the server's alone
// and are refused even for the sender's own character.
TEST_F(ActionPacketDispatchTest, TheServerGivesAnItemToTheFirstPickerAndRelaysOnlyWhatItApplies)
{
    engine->SetAsNetworkServer();
    Character* hero = Make("Records/Creatures/Hero.dbr", kHero, Vec3(1, 0, 1));
    Character* rival = Make("Records/Creatures/Hero.dbr", kRival, Vec3(2, 0, 1));
    Item* loose = MakeSword(nullptr);
    ASSERT_TRUE(hero && rival && loose);
    const uint32_t item = loose->GetObjectId();
    // All packets are made before the first is handled, so both pick-ups name the sword while it
    // still lies loose, as when two players reach for it at once.
    const struct
    {
        std::unique_ptr<NetPacket> packet;
        ReceivedCommandResult result;
    } cases[] = {
        // Two pick-ups of one item in a frame: the first wins.
        {Received(new CharPickUpConfigCmd(kHero, item), 1), ReceivedCommandResult::Applied},
        {Received(new CharPickUpConfigCmd(kRival, item), 2), ReceivedCommandResult::Refused},
        // A parent this server lacks still reaches the clients that may have it.
        {Received(new IncrementBaseLifeConfigCmd(kMissing), 1), ReceivedCommandResult::NoParent},
        // ...but not one that another host's objects carry: it is neither run nor passed on.
        {Received(new IncrementBaseLifeConfigCmd(kMissing), 2), ReceivedCommandResult::Refused},
        // The rival's link does not drive the hero.
        {Received(new IncrementBaseLifeConfigCmd(kHero), 2), ReceivedCommandResult::Refused},
        {Received(new IncrementBaseLifeConfigCmd(kRival), 2), ReceivedCommandResult::Applied},
        // Life as a gift is the server's to give, not a client's to ask for.
        {Received(new IncrementBaseLifeConfigCmd(kRival, 25), 2), ReceivedCommandResult::Refused},
        // Invincibility is the server's AI's alone: not even for the sender's own hero, and not
        // passed on for a parent the server lacks.
        {Received(new SetInvincibleConfigCmd(kRival, true), 2), ReceivedCommandResult::Refused},
        {Received(new SetInvincibleConfigCmd(kMissing, true), 1), ReceivedCommandResult::Refused},
    };
    // One point each makes the increments visible: the hero must keep its point because the
    // increment came over the wrong link, and the rival must spend exactly one. The points have to
    // be there before the loop starts.
    hero->AddModifierPoints(1);
    rival->AddModifierPoints(1);
    for (const auto& c : cases) {
        const ReceivedCommandResult result = HandleConfigCommandPacket(*c.packet);
        EXPECT_EQ(result, c.result) << c.packet->GetPacketType();
        // Among these rows Applied and NoParent are passed on and Refused is not, so clients never
        // get a command the server turned down.
        EXPECT_EQ(ShouldRelayConfigCommand(result), c.result != ReceivedCommandResult::Refused);
    }
    // Checks the inventories themselves, since a result of Refused would mean little if the item
    // had changed hands anyway.
    EXPECT_TRUE(hero->HasItem(item));
    EXPECT_FALSE(rival->HasItem(item));
    EXPECT_EQ(hero->GetModifierPoints(), 1u);
    EXPECT_EQ(rival->GetModifierPoints(), 0u) << "the rival's point bought its increment";
    EXPECT_FALSE(rival->IsInvincible());

    // The link is the right one for the hero, but an action packet does not build a command, so
    // the answer is Unreadable and not Refused.
    std::unique_ptr<NetPacket> action = Received(new IdleAction(kHero), 1);
    EXPECT_EQ(HandleConfigCommandPacket(*action), ReceivedCommandResult::Unreadable);
}

TEST_F(ActionPacketDispatchTest, AClientActivatesTheParentOfACommandFromTheServer)
{
    engine->SetAsNetworkClient();
    Character* wolf = Make("Records/Creatures/Wolf.dbr", kWolf, Vec3(1, 0, 1));
    ASSERT_NE(wolf, nullptr);
    // Starts inactive, so that activation by the command can be seen as a change.
    wolf->Activate(false);
    // Host 2 is not the server. The wolf must stay inactive as well as vulnerable, which means the
    // sender is checked before the parent is woken.
    std::unique_ptr<NetPacket> forged = Received(new SetInvincibleConfigCmd(kWolf, true), 2);
    EXPECT_EQ(HandleConfigCommandPacket(*forged), ReceivedCommandResult::Refused);
    EXPECT_FALSE(wolf->IsInvincible());
    EXPECT_FALSE(wolf->IsActivated());
    // The same command from host 0 is applied, so the sender alone made the difference; the
    // inactive wolf is activated and becomes invincible.
    std::unique_ptr<NetPacket> packet = Received(new SetInvincibleConfigCmd(kWolf, true), 0);
    EXPECT_EQ(HandleConfigCommandPacket(*packet), ReceivedCommandResult::Applied);
    EXPECT_TRUE(wolf->IsInvincible());
    EXPECT_TRUE(wolf->IsActivated());
}

} // namespace
} // namespace GAME
