/*
 * Tests how references to objects travel in packets and bring along what is needed to create an
 * object on the receiving host. Writing a marked reference to an actor adds its record, placement,
 * velocity and own data; reading it builds a pending entity; finishing the packet registers that
 * entity with the object manager and places it in the world, or drops it. RefHooks ties the
 * manager to small test classes and notes what was asked of it. One manager plays both hosts, so
 * tests remove the sender's object before the receiver finishes when the id has to be free.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/ObjectInteractionPacket.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Writers/ArzWriter.h"
#include "Support/TestNetworkController.h"

namespace GAME {
namespace {

// Number of live RefEntity, RefActor and RefPlain objects, kept by their constructors and
// destructors, which shows objects left behind. The counter outlives a test, so SetUp resets it.
int& LiveEntities()
{
    static int count = 0;
    return count;
}

// Stands for an entity: the hooks below treat it as one.
class RefEntity : public Object
{
    GAME_DECLARE_CLASS(RefEntity)

public:
    RefEntity() { ++LiveEntities(); }
    ~RefEntity() override { --LiveEntities(); }

    WorldCoords coords;
    // Reported by GetSimulatedVelocity beside the velocity, and turned on when a velocity is
    // received.
    bool simulated = false;
    Vec3 velocity;
};

// Stands for an actor, with replication data of its own: a number and a text.
class RefActor : public RefEntity
{
    GAME_DECLARE_CLASS(RefActor)

public:
    unsigned number = 0;
    std::u16string label;
    // Set by ApplyReplicationData, so it tells data that was merely read from data that was put to
    // use.
    bool applied = false;
};

// An Object that AsEntity rejects, for spawns that name a record of the wrong kind. It is counted
// too, so an instance made and then refused would show if it were kept.
class RefPlain : public Object
{
    GAME_DECLARE_CLASS(RefPlain)

public:
    RefPlain() { ++LiveEntities(); }
    ~RefPlain() override { --LiveEntities(); }
};

// The records in SetUp name these classes in their Class field; RefNoSuchClass is named there as
// well but registered nowhere, so it cannot be created.
GAME_REGISTER_CLASS(RefEntity, Object)
GAME_REGISTER_CLASS(RefActor, RefEntity)
GAME_REGISTER_CLASS(RefPlain, Object)

class RefHooks : public ObjectManagerHooks
{
public:
    NetworkControllerBase* GetNetworkController() override { return &controller; }
    // Read from the unique_ptr on each call, so a test can swap in a fresh list while the manager
    // holds these hooks.
    NetworkEntityList* GetNetworkEntityList() override { return entityList.get(); }
    DatabaseArchive* GetDatabaseArchive() override { return archive; }
    // The entity class is not part of these tests; an object's address stands in for it.
    Entity* AsEntity(Object* object) override
    {
        // The result serves only as a key and for a null test; it must not be used as an Entity,
        // because no Entity lies at that address.
        return DynamicCast<RefEntity>(object) != nullptr ? reinterpret_cast<Entity*>(object) : nullptr;
    }
    bool IsActor(Object* object) override { return DynamicCast<RefActor>(object) != nullptr; }
    void GetCoords(Object* entity, WorldCoords& coords) override { coords = static_cast<RefEntity*>(entity)->coords; }
    bool GetSimulatedVelocity(Object* entity, Vec3& velocity) override
    {
        // The velocity is filled in either way; only the return value says whether it counts.
        velocity = static_cast<RefEntity*>(entity)->velocity;
        return static_cast<RefEntity*>(entity)->simulated;
    }
    void SetSimulatedVelocity(Object* entity, const Vec3& velocity) override
    {
        // Receiving a velocity is enough to make the new entity simulated; there is no separate
        // call for the flag.
        static_cast<RefEntity*>(entity)->simulated = true;
        static_cast<RefEntity*>(entity)->velocity = velocity;
    }
    void WriteReplicationData(Object* entity, NetPacketOutBuffer& buffer) override
    {
        // A plain cast suffices because spawn data is written for actors only, as
        // OnlyMarkedActorsTravelWithSpawnData checks.
        auto* actor = static_cast<RefActor*>(entity);
        buffer.Add(&actor->number);
        buffer.Add(actor->label);
    }
    void ReadReplicationData(Object* entity, NetPacketInBuffer& buffer) override
    {
        // The reader cannot rely on that, since the class comes from the record named in the
        // bytes. An entity that is no actor reads nothing.
        auto* actor = DynamicCast<RefActor>(entity);
        if (actor == nullptr)
            return;
        // The bytes carry neither names nor a count, so order and types must match
        // WriteReplicationData.
        buffer.Remove(&actor->number);
        buffer.Remove(actor->label);
    }
    void ApplyReplicationData(Object* entity) override
    {
        if (auto* actor = DynamicCast<RefActor>(entity))
            actor->applied = true;
    }
    bool AddToWorld(Object* entity, const WorldCoords& coords) override
    {
        static_cast<RefEntity*>(entity)->coords = coords;
        placed.push_back(entity);
        return true;
    }

    DatabaseArchive* archive = nullptr;
    TestNetworkController controller;
    std::unique_ptr<NetworkEntityList> entityList = std::make_unique<NetworkEntityList>();
    std::vector<Object*> placed;
};

// A packet with one reference of each kind and a trailing value, which shows whether the
// references were read to their last byte.
class RefPacket : public ObjectInteractionPacket
{
public:
    RefPacket() : ObjectInteractionPacket(static_cast<PACKET_TYPE>(33)) {}

    unsigned PrepareOutBuffer() override
    {
        NetPacketOutBuffer out(this);
        out.Add(&actor);
        out.Add(&target);
        out.Add(list);
        out.Add(&trailer);
        return out.Done();
    }
    void CopyInbound(const unsigned char* data, int length) override
    {
        // Reads in the order PrepareOutBuffer writes; a reference read one byte short or long
        // would spoil `trailer`.
        NetPacketInBuffer in(&GetHeader(), data, length);
        in.Remove(&actor);
        in.Remove(&target);
        in.Remove(list);
        in.Remove(&trailer);
        // One refused read is enough to make this false, since the buffer stays invalid
        // afterwards.
        complete = in.IsValid();
    }

    // Sends this packet's bytes into `receiver` over the link of host `sender`; the header
    // claims `claimed` (the sender itself unless given).
    void DeliverTo(RefPacket& receiver, int sender, int claimed = -2)
    {
        // -2 means not given, as 0 is a real host. The claim is set before the bytes are built, so
        // that it is part of them; the link's host goes to the receiver apart from them, which
        // lets the two differ.
        SetHostID(claimed == -2 ? sender : claimed);
        const unsigned size = PrepareOutBuffer();
        // The receiving side knows the link before it reads the bytes.
        receiver.SetSenderHostID(sender);
        receiver.CopyInbound(reinterpret_cast<const unsigned char*>(GetOutBuffer()), static_cast<int>(size));
    }

    // Passing `this` registers the references with the packet, which is how CheckObjects and
    // FinishObjectProcessing reach them.
    SmartObjectId actor{this};
    SmartObjectIdNullable target{this};
    SmartObjectIdListNullable list{this};
    // Receivers start with the same value, so it is `complete` that proves the read; a refused
    // reference leaves 0 here.
    unsigned trailer = 0xCAFEF00D;
    bool complete = false;
};

class SmartObjectIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LiveEntities() = 0;
        world.AddRegion("region0", IntVec3(), ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
        World::SetCurrent(&world);

        // A small archive built in memory, one record per class. Its names are lower case with
        // backslashes while the tests ask for "Records/Actor.dbr", so lookups must treat both
        // spellings alike.
        ArzWriter writer;
        writer.AddRecord("records\\actor.dbr", ArzRecord(writer).Strings("Class", {"RefActor"}));
        writer.AddRecord("records\\entity.dbr", ArzRecord(writer).Strings("Class", {"RefEntity"}));
        writer.AddRecord("records\\plain.dbr", ArzRecord(writer).Strings("Class", {"RefPlain"}));
        writer.AddRecord("records\\unknown.dbr", ArzRecord(writer).Strings("Class", {"RefNoSuchClass"}));
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        hooks.archive = &archive;
        manager = Singleton<ObjectManager>::Get();
        // The manager calls these hooks for as long as it lives, and they are a fixture member, so
        // TearDown has to destroy the manager before the members go.
        manager->SetHooks(&hooks);
        manager->GetTableDepot().SetDatabaseArchive(&archive);
    }

    void TearDown() override
    {
        std::vector<Object*> remaining;
        manager->GetObjectList(remaining);
        // Objects go first, while the manager and the hooks still exist; DestroyPendingObjects
        // then completes the destructions asked for here.
        for (Object* object : remaining)
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
        manager->DestroyPendingObjects(ObjectManager::kNoLimit);
        Singleton<ObjectManager>::Destroy();
        World::SetCurrent(nullptr);
    }

    // An actor on the sending host, moving, with data of its own.
    RefActor* MakeActor(uint32_t id)
    {
        // The caller chooses the id, and its top four bits name the creating host: 0x20000005
        // belongs to host 2, 0x10 to host 0. The cast relies on the record's class being RefActor.
        auto* actor = static_cast<RefActor*>(manager->CreateObjectFromFile("Records/Actor.dbr", id));
        actor->coords = WorldCoords(WorldVec3(world.GetRegion(0), Vec3(10.0f, 1.5f, -4.0f)), Vec3(0.0f, 0.0f, 1.0f),
                                    Vec3(0.0f, 1.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f));
        actor->simulated = true;
        actor->velocity = Vec3(1.0f, 2.0f, 3.0f);
        actor->number = 77;
        actor->label = u"boar";
        return actor;
    }

    // Removes the sender's object, so that the id is free as on another host.
    void Forget(Object* object)
    {
        // `object` can be null: the sender test calls this after refused spawns too, when nothing
        // has the id.
        manager->DestroyObjectEx(object, __FILE__, __LINE__);
        manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    }

    World world;
    DatabaseArchive archive;
    RefHooks hooks;
    ObjectManager* manager = nullptr;
};

TEST_F(SmartObjectIdTest, ListsAppendAndHandOutTheirReferences)
{
    RefPacket packet;
    SmartObjectIdList list(&packet);
    list.AddId(5);
    list.AddId(6);
    // Assigning adds to the list instead of replacing it, so 5 and 6 stay in front and the size is
    // 2 + 3.
    list = std::vector<unsigned>{7, 8, 9};
    EXPECT_EQ(list.Size(), 5u);
    EXPECT_EQ(list.GetIdList(), (std::vector<unsigned>{5, 6, 7, 8, 9}));
    EXPECT_EQ(list[4]->GetId(), 9u);
    EXPECT_EQ(list[5], nullptr);
    EXPECT_FALSE(list[0]->IsNullAllowed());

    SmartObjectIdListNullable nullable(&packet);
    nullable.AddId(0u);
    EXPECT_TRUE(nullable[0]->IsNullAllowed());
    EXPECT_EQ(nullable[0]->GetParent(), &packet);

    // Every reference registered with the packet is finished with it.
    EXPECT_TRUE(list[0]->GetReplicationResult());
    // The result starts as true. Finishing references that brought no entity turns it to false, so
    // false alone does not mean that a spawn was refused.
    packet.FinishObjectProcessing();
    for (unsigned i = 0; i < list.Size(); ++i)
        EXPECT_FALSE(list[i]->GetReplicationResult());
    EXPECT_FALSE(nullable[0]->GetReplicationResult());
}

TEST_F(SmartObjectIdTest, OnlyMarkedActorsTravelWithSpawnData)
{
    Object* actor = MakeActor(0x10);
    Object* entity = manager->CreateObjectFromFile("Records/Entity.dbr", 0x11);
    ASSERT_NE(entity, nullptr);
    struct Case
    {
        const char* name;
        uint32_t id;
        bool marked;
        bool spawnData;
    };
    // Spawn data needs three things: the mark, an object that exists, and that object being an
    // actor. 0x12 names nothing, so its mark goes out as 0.
    const Case cases[] = {
        {"unmarked actor", 0x10, false, false},
        {"marked entity that is no actor", 0x11, true, false},
        {"marked reference to no object", 0x12, true, false},
        {"marked actor", 0x10, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetPacket packet(static_cast<PACKET_TYPE>(33));
        SmartObjectId reference(nullptr);
        reference = c.id;
        reference.MarkForReplication(c.marked);
        NetPacketOutBuffer out(&packet);
        out.Add(&reference);
        const std::vector<uint8_t> payload(out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
        // Without spawn data a reference is four id bytes, low byte first, and one byte for the
        // mark.
        ASSERT_GE(payload.size(), 5u);
        EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.begin() + 4),
                  (std::vector<uint8_t>{static_cast<uint8_t>(c.id), 0, 0, 0}));
        EXPECT_EQ(payload[4], c.spawnData ? 1 : 0);
        if (!c.spawnData)
        {
            EXPECT_EQ(payload.size(), 5u);
            continue;
        }
        // Record index, placement (2 + 6 + 9), velocity byte and velocity, then the entity's
        // own data as it writes it (its number, its label), with no count of its own.
        const unsigned recordIndex = static_cast<unsigned>(archive.GetStringId("records\\actor.dbr"));
        // The index fills bytes 5 to 8, low byte first. The placement follows at 9 to 25, the
        // velocity byte at 26 and the velocity at 27 to 38, so the entity's data starts at 39.
        EXPECT_EQ(payload[5] | payload[6] << 8 | payload[7] << 16 | payload[8] << 24, static_cast<int>(recordIndex));
        EXPECT_EQ(payload[9 + 17], 1);
        const size_t entityData = 9 + 17 + 1 + 12;
        // 77 in four bytes, then the label's length of 4 and its four two-byte units.
        EXPECT_EQ(std::vector<uint8_t>(payload.begin() + entityData, payload.end()),
                  (std::vector<uint8_t>{77, 0, 0, 0, 4, 0, 0, 0, 'b', 0, 'o', 0, 'a', 0, 'r', 0}));
    }
    EXPECT_NE(actor, nullptr);
}

TEST_F(SmartObjectIdTest, ReplicatedActorIsCreatedOnTheReceivingHost)
{
    const uint32_t id = 0x20000005;
    RefPacket sent;
    sent.actor = MakeActor(id)->GetObjectId();
    sent.actor.MarkForReplication(true);
    // A zero in the nullable list keeps its place and must arrive as zero.
    sent.list.AddIdList({0x20000006, 0});
    RefPacket received;
    sent.DeliverTo(received, 2);
    // The object has to exist while its spawn data is written, and its id has to be free when the
    // receiver finishes, so it is removed between the two.
    Forget(manager->GetObject(id));
    ASSERT_TRUE(received.complete);
    EXPECT_EQ(received.trailer, 0xCAFEF00Du);
    EXPECT_EQ(received.list.GetIdList(), (std::vector<unsigned>{0x20000006, 0}));
    // Read but not finished: not yet findable, not yet placed.
    auto* pending = DynamicCast<RefActor>(received.actor.GetPendingEntity());
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->number, 77u);
    EXPECT_EQ(pending->label, u"boar");
    EXPECT_FALSE(pending->applied);
    EXPECT_EQ(manager->GetObject(id), nullptr);

    // Finishing hands the entity over to the manager: the id becomes findable, the data is
    // applied, and the reference lets go of its pointer.
    received.FinishObjectProcessing();
    EXPECT_TRUE(received.actor.GetReplicationResult());
    EXPECT_EQ(received.actor.GetPendingEntity(), nullptr);
    EXPECT_EQ(manager->GetObject(id), pending);
    EXPECT_STREQ(pending->GetObjectName(), "records\\actor.dbr");
    EXPECT_TRUE(pending->applied);
    EXPECT_EQ(hooks.placed, std::vector<Object*>{pending});
    EXPECT_EQ(pending->coords.GetOrigin(), WorldVec3(world.GetRegion(0), Vec3(10.0f, 1.5f, -4.0f)));
    EXPECT_EQ(pending->coords.GetZAxis(), Vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pending->simulated);
    EXPECT_EQ(pending->velocity, Vec3(1.0f, 2.0f, 3.0f));
    // Recorded as known to its creating host.
    FrustumEntry* creator = hooks.entityList->GetClient(2);
    ASSERT_NE(creator, nullptr);
    // A new entry starts at -1, as it does for entities that CheckObjects lists.
    EXPECT_EQ(creator->entities.at(hooks.AsEntity(pending)), -1);
    EXPECT_EQ(LiveEntities(), 1);
}

TEST_F(SmartObjectIdTest, SpawnForAnIdInUseKeepsTheObjectThatHasIt)
{
    RefPacket sent;
    RefActor* original = MakeActor(0x00000009);
    sent.actor = original->GetObjectId();
    sent.actor.MarkForReplication(true);
    RefPacket received;
    sent.DeliverTo(received, 0);
    // The original and the pending copy both exist until the packet is finished; then the copy is
    // dropped, without a report to the controller.
    EXPECT_EQ(LiveEntities(), 2);

    received.FinishObjectProcessing();
    EXPECT_FALSE(received.actor.GetReplicationResult());
    EXPECT_EQ(manager->GetObject(0x00000009), original);
    EXPECT_EQ(LiveEntities(), 1);
    EXPECT_TRUE(hooks.placed.empty());
    EXPECT_TRUE(hooks.controller.spawnFailed.empty());
}

TEST_F(SmartObjectIdTest, SendersCreateOnlyTheirOwnObjectsUnlessTheyAreTheServer)
{
    struct Case
    {
        int sender; // the host of the link the packet arrived on
        int claimed; // the host id written in the packet's header
        int creator;
        bool spawned;
    };
    // Host 0 is the server and may create objects that belong to others; another sender may create
    // only ids whose top bits name it; an unknown sender is refused.
    const Case cases[] = {
        {2, 2, 2, true},
        {2, 2, 3, false},
        {0, 0, 3, true},
        {5, 5, 0, false},
        // Only the link counts, never what the header claims.
        {5, 0, 3, false},
        {5, 0, 0, false},
        {0, 4, 3, true},
        {NetPacketHeader::kUnknownSender, 0, 0, false},
        {NetPacketHeader::kUnknownSender, 3, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sender " << c.sender << ", claimed " << c.claimed << ", creator "
                                        << c.creator);
        // Creator 3 gives 0x30000040. The low part is the same in each case, so only the creator's
        // bits can decide.
        const uint32_t id = static_cast<uint32_t>(c.creator) << 28 | 0x40;
        RefPacket sent;
        sent.actor = MakeActor(id)->GetObjectId();
        sent.actor.MarkForReplication(true);
        RefPacket received;
        hooks.controller.spawnFailed.clear();
        sent.DeliverTo(received, c.sender, c.claimed);
        EXPECT_EQ(received.GetHeader().hostId, c.claimed) << "the claim itself arrives unchanged";
        Forget(manager->GetObject(id));
        // A refusal is never silent: the controller hears of it and the rest of the packet
        // is not read.
        EXPECT_EQ(received.complete, c.spawned);
        EXPECT_EQ(received.trailer, c.spawned ? 0xCAFEF00Du : 0u);
        EXPECT_EQ(hooks.controller.spawnFailed, c.spawned ? std::vector<unsigned>{} : std::vector<unsigned>{id});

        received.FinishObjectProcessing();
        EXPECT_EQ(received.actor.GetReplicationResult(), c.spawned);
        EXPECT_EQ(manager->GetObject(id) != nullptr, c.spawned);
        EXPECT_EQ(hooks.entityList->GetClient(c.creator) != nullptr, c.spawned);
        EXPECT_EQ(LiveEntities(), c.spawned ? 1 : 0);
        Forget(manager->GetObject(id));
        // The old list's keys are addresses of entities destroyed by now, and a leftover entry for
        // a creator would upset the GetClient check of a later case.
        hooks.entityList = std::make_unique<NetworkEntityList>();
    }
}

TEST_F(SmartObjectIdTest, SpawnThatCannotBeMadeInvalidatesTheRestOfThePacket)
{
    struct Case
    {
        const char* record;
        std::vector<uint8_t> entityData; // written as they are, uncounted
    };
    // In the last case the number is 1 and the label claims 9 units, or 18 bytes, while only 'a'
    // and the four bytes of the trailer are left, 5 in all.
    const Case cases[] = {
        {"Records/Plain.dbr", {1, 2, 3}},                     // not an entity
        {"Records/Unknown.dbr", {1, 2, 3}},                   // no such class
        {"Records/Nowhere.dbr", {}},                          // not in the string table
        {"Records/Actor.dbr", {1, 0, 0, 0, 9, 0, 0, 0, 'a'}}, // an actor whose data comes short
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        hooks.controller.spawnFailed.clear();
        NetPacket packet(static_cast<PACKET_TYPE>(33));
        NetPacketOutBuffer out(&packet);
        const unsigned id = 0x77;
        const bool spawn = true;
        const WorldCoords coords(WorldVec3(world.GetRegion(0), Vec3(300.0f, 0.0f, 0.0f)), Vec3(1.0f, 0.0f, 0.0f),
                                 Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
        const Vec3 velocity(4.0f, 5.0f, 6.0f);
        const unsigned trailer = 0xCAFEF00D;
        out.Add(&id);
        // `spawn` is written twice: here as the mark, later as the byte that says a velocity
        // follows.
        out.Add(&spawn);
        out.AddFileName(c.record);
        out.Add(&coords);
        out.Add(&spawn);
        out.Add(&velocity);
        // The data has no length, so a reader that cannot create the entity cannot tell where it
        // ends; that is why the rest of the packet is given up.
        for (uint8_t byte : c.entityData)
            out.Add(reinterpret_cast<const char*>(&byte));
        out.Add(&trailer);
        const unsigned size = out.Done();

        NetPacketHeader header;
        NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()),
                             static_cast<int>(size));
        SmartObjectId reference(nullptr);
        in.Remove(&reference);
        EXPECT_FALSE(in.IsValid());
        // Starts at 1 so that the 0 below must come from the refused read.
        unsigned readTrailer = 1;
        in.Remove(&readTrailer);
        EXPECT_EQ(readTrailer, 0u) << "nothing after the reference is read";
        EXPECT_EQ(reference.GetId(), id);
        EXPECT_TRUE(reference.ShouldReplicate());
        EXPECT_FALSE(reference.GetReplicationResult());
        EXPECT_EQ(reference.GetPendingEntity(), nullptr);
        EXPECT_EQ(hooks.controller.spawnFailed, std::vector<unsigned>{id});
        EXPECT_EQ(LiveEntities(), 0);
        // Finishing a spawn that already failed makes no entity and sends no second report.
        reference.FinishReplication();
        EXPECT_EQ(manager->GetObject(id), nullptr);
        EXPECT_EQ(hooks.controller.spawnFailed.size(), 1u) << "told once";
    }
}

TEST_F(SmartObjectIdTest, RefusedResultReachesTheControllerAndDropsTheEntity)
{
    const uint32_t id = 0x30000001;
    RefPacket sent;
    sent.actor = MakeActor(id)->GetObjectId();
    sent.actor.MarkForReplication(true);
    RefPacket received;
    sent.DeliverTo(received, 3);
    Forget(manager->GetObject(id));

    // A spawn can still be refused between reading and finishing. Unlike an id already in use,
    // this is reported to the controller.
    received.actor.SetReplicationResult(false);
    received.FinishObjectProcessing();
    EXPECT_EQ(hooks.controller.spawnFailed, std::vector<unsigned>{id});
    EXPECT_EQ(manager->GetObject(id), nullptr);
    EXPECT_EQ(LiveEntities(), 0);
}

TEST_F(SmartObjectIdTest, CheckObjectsMarksEntitiesTheHostLacksAndListsThemForIt)
{
    Object* known = manager->CreateObjectFromFile("Records/Entity.dbr", 0x61);
    Object* fresh = MakeActor(0x62);
    Object* plain = manager->CreateObjectFromFile("Records/Plain.dbr", 0x63);
    ASSERT_NE(known, nullptr);
    ASSERT_NE(plain, nullptr);
    hooks.entityList->CreateNewClient(3);
    hooks.entityList->CreateNewClient(4);
    hooks.entityList->AddEntity(4, hooks.AsEntity(known), 250);

    RefPacket packet;
    packet.actor = fresh->GetObjectId();
    packet.target = known->GetObjectId();
    // Of these four only `fresh` is an entity: 0 is null, `plain` is of another kind and 0x64
    // names nothing.
    packet.list.AddIdList({0, fresh->GetObjectId(), plain->GetObjectId(), 0x64});
    // Set beforehand to show that the check also clears a mark when the host has the entity.
    packet.target.MarkForReplication(true);
    packet.list[2]->MarkForReplication(true);

    // Besides answering, the call sets or clears the marks for this host and enters new entities
    // in the host's list. The marks decide what is written, so the check belongs before the bytes
    // for that host are built.
    EXPECT_TRUE(packet.CheckObjects(4)) << "host 4 knows one of the entities";
    EXPECT_TRUE(packet.actor.ShouldReplicate());
    EXPECT_FALSE(packet.target.ShouldReplicate());
    EXPECT_TRUE(packet.list[1]->ShouldReplicate()) << "every reference to a new entity carries its spawn data";
    EXPECT_TRUE(packet.list[2]->ShouldReplicate()) << "a reference to no entity is left as it was";
    EXPECT_FALSE(packet.list[3]->ShouldReplicate());
    const FrustumEntry* client = hooks.entityList->GetClient(4);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->entities.size(), 2u);
    EXPECT_EQ(client->entities.at(hooks.AsEntity(fresh)), -1);
    EXPECT_EQ(client->entities.at(hooks.AsEntity(known)), 250) << "a listed entity keeps its time";

    // Sent again, the host has both: nothing travels with spawn data.
    EXPECT_TRUE(packet.CheckObjects(4));
    EXPECT_FALSE(packet.actor.ShouldReplicate());
    EXPECT_FALSE(packet.list[1]->ShouldReplicate());

    // Hosts that know none of the entities (with or without an entry) do not get the packet
    // and learn of nothing.
    for (int host : {3, 6})
    {
        SCOPED_TRACE(host);
        // The marks are set even though the answer is false; only the host's list stays untouched.
        EXPECT_FALSE(packet.CheckObjects(host));
        EXPECT_TRUE(packet.actor.ShouldReplicate());
        EXPECT_TRUE(packet.target.ShouldReplicate());
    }
    EXPECT_TRUE(hooks.entityList->GetClient(3)->entities.empty());
    EXPECT_EQ(hooks.entityList->GetClient(6), nullptr);

    // Without references a packet goes everywhere; with only a null reference, nowhere.
    ObjectInteractionPacket empty(static_cast<PACKET_TYPE>(33));
    EXPECT_TRUE(empty.CheckObjects(4));
    ObjectInteractionPacket nullOnly(static_cast<PACKET_TYPE>(33));
    SmartObjectIdNullable none(&nullOnly);
    none = 0;
    EXPECT_FALSE(nullOnly.CheckObjects(4));
    NetPacket plainPacket(static_cast<PACKET_TYPE>(33));
    EXPECT_TRUE(plainPacket.CheckObjects(4));
}

TEST_F(SmartObjectIdTest, CheckObjectsReachesEveryReferenceOfALongList)
{
    // Only the last of many references names an entity the host knows: the packet must
    // still go, and every earlier new entity must travel with its spawn data.
    Object* known = manager->CreateObjectFromFile("Records/Entity.dbr", 0x71);
    ASSERT_NE(known, nullptr);
    hooks.entityList->CreateNewClient(4);
    hooks.entityList->AddEntity(4, hooks.AsEntity(known), 250);
    std::vector<Object*> fresh;
    for (uint32_t i = 0; i < 12; ++i)
        fresh.push_back(MakeActor(0x80 + i));

    // Seven to thirteen references: some packets keep a few inside, the rest beside.
    for (const size_t count : {size_t(6), size_t(7), size_t(8), size_t(12)})
    {
        SCOPED_TRACE(count);
        RefPacket packet;
        // `actor` and `target` take the first two and `known` is added last, so a count of 6 gives
        // 7 references.
        packet.actor = fresh[0]->GetObjectId();
        packet.target = fresh[1]->GetObjectId();
        for (size_t i = 2; i < count; ++i)
            packet.list.AddId(fresh[i]->GetObjectId());
        packet.list.AddId(known->GetObjectId());
        EXPECT_TRUE(packet.CheckObjects(4));
        for (unsigned i = 0; i + 1 < packet.list.Size(); ++i)
            EXPECT_TRUE(packet.list[i]->ShouldReplicate()) << i;
        EXPECT_FALSE(packet.list[packet.list.Size() - 1]->ShouldReplicate());
        // The check entered the new actors for host 4; unless they are taken out, the next round
        // would see them as known and leave them unmarked.
        for (Object* object : fresh)
            hooks.entityList->RemoveEntity(4, hooks.AsEntity(object));
    }
}

TEST_F(SmartObjectIdTest, SpawnPacketAlwaysCarriesItsActorAndGoesToEveryHost)
{
    const uint32_t id = 0x20000009;
    SpawnActorPacket sent;
    sent.GetObjectReference() = MakeActor(id)->GetObjectId();
    hooks.entityList->CreateNewClient(4);
    hooks.entityList->AddEntity(4, hooks.AsEntity(manager->GetObject(id)), -1);
    EXPECT_TRUE(sent.CheckObjects(4)) << "even to a host that has the actor";
    EXPECT_TRUE(sent.CheckObjects(5));
    EXPECT_FALSE(sent.GetObjectReference().ShouldReplicate()) << "the check leaves the mark alone";

    // The mark is set here, whatever the host knows, and the actor must still exist because its
    // data is written now.
    const unsigned size = sent.PrepareOutBuffer();
    EXPECT_TRUE(sent.GetObjectReference().ShouldReplicate());
    Forget(manager->GetObject(id));
    SpawnActorPacket received;
    // Host 2 matches the top bits of 0x20000009, so the spawn is accepted.
    received.SetSenderHostID(2);
    received.CopyInbound(reinterpret_cast<const unsigned char*>(sent.GetOutBuffer()), static_cast<int>(size));
    EXPECT_EQ(received.GetPacketType(), SpawnActorPacket::kType);
    received.FinishObjectProcessing();

    auto* actor = DynamicCast<RefActor>(manager->GetObject(id));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->number, 77u);
    EXPECT_TRUE(actor->applied);
    EXPECT_EQ(LiveEntities(), 1);
}

TEST_F(SmartObjectIdTest, UnfinishedEntityDiesWithItsReference)
{
    const uint32_t id = 0x51;
    RefPacket sent;
    sent.actor = MakeActor(id)->GetObjectId();
    sent.actor.MarkForReplication(true);
    {
        RefPacket received;
        // Two are alive: the sender's actor and the pending one. Leaving the scope destroys the
        // packet unfinished, and the entity has to go with its reference, since it was never
        // registered with the manager.
        sent.DeliverTo(received, 0);
        EXPECT_EQ(LiveEntities(), 2);
    }
    EXPECT_EQ(LiveEntities(), 1);
}

} // namespace
} // namespace GAME
