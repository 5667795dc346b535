#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Writers/ArzWriter.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// Ids of deleted test objects, in deletion order.
std::vector<uint32_t>& DeletedIds()
{
    static std::vector<uint32_t> ids;
    return ids;
}

class OmThing : public Object
{
    GAME_DECLARE_CLASS(OmThing)

public:
    ~OmThing() override { DeletedIds().push_back(GetObjectId()); }
    void Load(const LoadTable& table) override { loadedValue = table.GetInt("value", -1); }

    int loadedValue = 0;
    // Queued for destruction when this object is deleted, as an entity's attachments are.
    Object* destroyWithMe = nullptr;
};

class OmOther : public Object
{
    GAME_DECLARE_CLASS(OmOther)
};

// Stands for an entity: the hooks below treat it as one and keep its attachment slots.
class OmEntity : public OmThing
{
    GAME_DECLARE_CLASS(OmEntity)

public:
    std::vector<Object*> slots;
    int destroyNotices = 0;
};

GAME_REGISTER_CLASS(OmThing, Object)
GAME_REGISTER_CLASS(OmOther, Object)
GAME_REGISTER_CLASS(OmEntity, OmThing)

class OmHooks : public ObjectManagerHooks
{
public:
    int GetObjectIdHost() override { return host; }
    DatabaseArchive* GetDatabaseArchive() override { return archive; }
    // The entity class is not part of these tests; an object's address stands in for it.
    Entity* AsEntity(Object* object) override
    {
        return DynamicCast<OmEntity>(object) != nullptr ? reinterpret_cast<Entity*>(object) : nullptr;
    }
    void OnDestroy(Object* object) override
    {
        ++static_cast<OmEntity*>(object)->destroyNotices;
        if (onDestroy)
            onDestroy(object);
    }
    int GetNumAttachments(Object* object) override { return static_cast<int>(static_cast<OmEntity*>(object)->slots.size()); }
    Object* GetAttachedEntity(Object* object, int slot) override { return static_cast<OmEntity*>(object)->slots[slot]; }
    void Detach(Object* object, Object* child) override
    {
        auto& slots = static_cast<OmEntity*>(object)->slots;
        std::replace(slots.begin(), slots.end(), child, static_cast<Object*>(nullptr));
    }

    int host = 0;
    DatabaseArchive* archive = nullptr;
    // What an entity's end does besides being counted (an entity leaving its world may take
    // other locks, send events and so on).
    std::function<void(Object*)> onDestroy;
};

class ObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeletedIds().clear();
        ArzWriter writer;
        writer.AddRecord("records\\thing.dbr", ArzRecord(writer).Strings("Class", {"OmThing"}).Ints("value", {7}));
        writer.AddRecord("records\\thing2.dbr", ArzRecord(writer).Strings("Class", {"OmThing"}).Ints("value", {8}));
        writer.AddRecord("records\\entity.dbr", ArzRecord(writer).Strings("Class", {"OmEntity"}));
        writer.AddRecord("records\\unknownclass.dbr", ArzRecord(writer).Strings("Class", {"OmNoSuchClass"}));
        writer.AddRecord("records\\noclass.dbr", ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        hooks.archive = &archive;
        Restart();
    }

    void TearDown() override
    {
        Shutdown();
        DeletedIds().clear();
    }

    // Drains the manager and builds a fresh one over the same records.
    void Restart()
    {
        Shutdown();
        manager = Singleton<ObjectManager>::Get();
        manager->SetHooks(&hooks);
        manager->GetTableDepot().SetDatabaseArchive(&archive);
    }

    void Shutdown()
    {
        if (!Singleton<ObjectManager>::HasInstantiated())
            return;
        std::vector<Object*> remaining;
        Singleton<ObjectManager>::Get()->GetObjectList(remaining);
        for (Object* object : remaining)
            Singleton<ObjectManager>::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        Singleton<ObjectManager>::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        Singleton<ObjectManager>::Destroy();
        manager = nullptr;
    }

    OmThing* MakeThing(uint32_t id = 0)
    {
        return static_cast<OmThing*>(manager->CreateObjectFromClassName("OmThing", id));
    }

    DatabaseArchive archive;
    OmHooks hooks;
    ObjectManager* manager = nullptr;
};

TEST_F(ObjectManagerTest, IdsCarryTheCreatingHostInTheTopFourBits)
{
    struct Case
    {
        int host;
        uint32_t first;
        uint32_t second;
    };
    const Case cases[] = {{0, 1, 2}, {3, 0x30000001, 0x30000002}, {15, 0xF0000001, 0xF0000002}, {17, 0x10000001, 0x10000002}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host);
        hooks.host = c.host;
        Restart();
        EXPECT_EQ(manager->CreateObjectID(), c.first);
        EXPECT_EQ(manager->CreateObjectID(), c.second);
    }
    hooks.host = 0;
    Restart();
    uint32_t hundredth = 0;
    for (int i = 0; i < 100; ++i)
        hundredth = manager->CreateObjectID();
    EXPECT_EQ(hundredth, 100u);
}

TEST_F(ObjectManagerTest, CounterWrapSkipsIdsStillInUse)
{
    MakeThing();
    MakeThing();
    OmThing* third = MakeThing();
    ASSERT_EQ(third->GetObjectId(), 3u);
    manager->DestroyObjectEx(MakeThing(), __FILE__, __LINE__); // id 4 is free again

    manager->SetIdCounter(0x0FFFFFFE);
    EXPECT_EQ(manager->CreateObjectID(), 0x0FFFFFFEu);
    // The wrap gives 0 first on host 0: that creation fails and spends the id.
    EXPECT_EQ(manager->CreateObjectFromFile("Records/Thing.dbr"), nullptr);
    EXPECT_EQ(manager->CreateObjectID(), 4u);
    EXPECT_EQ(manager->CreateObjectID(), 5u);

    hooks.host = 3;
    Restart();
    MakeThing(0x30000000);
    manager->SetIdCounter(0x0FFFFFFF);
    EXPECT_EQ(manager->CreateObjectID(), 0x30000001u);
}

TEST_F(ObjectManagerTest, IdsAreUniqueAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kIdsEach = 2000;
    std::vector<std::vector<uint32_t>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIdsEach; ++i)
                made[t].push_back(manager->CreateObjectID());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> unique;
    for (const auto& ids : made)
        unique.insert(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kIdsEach));
}

// Look-ups by id take no lock: while one thread adds and removes thousands of objects (the
// table grows, its arrays move, chains form and break up), other threads keep finding every
// object that stays registered.
TEST_F(ObjectManagerTest, LookUpsFromOtherThreadsFindStableObjectsWhileTheTableChanges)
{
    // They share a bucket while the table has its first 101 buckets.
    std::vector<uint32_t> stable;
    for (uint32_t id = 5; stable.size() < 8; id += 101)
    {
        ASSERT_NE(MakeThing(id), nullptr);
        stable.push_back(id);
    }
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done.load())
                for (uint32_t id : stable)
                {
                    Object* object = manager->GetObject(id);
                    if (object == nullptr || object->GetObjectId() != id)
                        ++misses;
                }
        });
    for (uint32_t round = 0; round < 4; ++round)
    {
        std::vector<Object*> churn;
        // Ids that fall into the stable objects' buckets as well as elsewhere.
        for (uint32_t i = 0; i < 5000; ++i)
            churn.push_back(manager->CreateObjectFromClassName("OmOther", 1000 + round * 5000 + i * (i % 2 == 0 ? 101 : 1)));
        for (Object* object : churn)
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
        manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(manager->GetNumObjects(), stable.size());
}

TEST_F(ObjectManagerTest, CreatesRegistersAndLoadsByTheRecordsClass)
{
    Object* object = manager->CreateObjectFromFile("Records/Thing.dbr");
    OmThing* thing = DynamicCast<OmThing>(object);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetObjectId(), 1u);
    EXPECT_STREQ(thing->GetObjectName(), "Records/Thing.dbr");
    EXPECT_EQ(thing->loadedValue, 7);
    EXPECT_EQ(manager->GetObject(1), object);
    EXPECT_EQ(manager->GetObject<OmThing>(1), thing);
    EXPECT_EQ(manager->GetObject<OmOther>(1), nullptr);
    EXPECT_EQ(manager->GetObjectByNameHash(thing->GetObjectNameHash()), object);

    auto* unloaded = static_cast<OmThing*>(manager->CreateObjectFromFile("Records/Thing2.dbr", 500, false));
    ASSERT_NE(unloaded, nullptr);
    EXPECT_EQ(unloaded->GetObjectId(), 500u);
    EXPECT_EQ(unloaded->loadedValue, 0);
    EXPECT_TRUE(manager->LoadObjectData(unloaded));
    EXPECT_EQ(unloaded->loadedValue, 8);
    EXPECT_FALSE(manager->LoadObjectData(nullptr));
    EXPECT_EQ(manager->GetNumObjects(), 2u);
}

TEST_F(ObjectManagerTest, RecordsThatMakeNoObjectGiveNull)
{
    struct Case
    {
        const char* path;
        uint32_t nextId; // an empty path fails before an id is made; the others spend theirs
    };
    const Case cases[] = {
        {"", 1}, {"Records/UnknownClass.dbr", 2}, {"Records/NoClass.dbr", 2}, {"Records/Missing.dbr", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Restart();
        EXPECT_EQ(manager->CreateObjectFromFile(c.path), nullptr);
        EXPECT_EQ(manager->CreateObjectFromFilePartial(c.path), nullptr);
        EXPECT_EQ(manager->GetNumObjects(), 0u);
        EXPECT_EQ(manager->CreateObjectID(), c.nextId);
    }
    EXPECT_EQ(manager->CreateObjectFromClassName("OmNoSuchClass"), nullptr);
}

// The class a record names is kept with the record's table: records read again after the
// depot's cache is cleared make objects of the class they name now, both ways.
TEST_F(ObjectManagerTest, RecordsReadAgainMakeTheClassTheyNowName)
{
    ASSERT_NE(DynamicCast<OmThing>(manager->CreateObjectFromFile("Records/Thing.dbr")), nullptr);
    EXPECT_EQ(manager->CreateObjectFromFile("Records/NoClass.dbr"), nullptr);
    ArzWriter writer;
    writer.AddRecord("records\\thing.dbr", ArzRecord(writer).Strings("Class", {"OmOther"}));
    writer.AddRecord("records\\noclass.dbr", ArzRecord(writer).Strings("Class", {"OmThing"}));
    const std::vector<uint8_t> bytes = writer.Build();
    DatabaseArchive changed;
    ASSERT_TRUE(changed.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    TableDepot& depot = manager->GetTableDepot();
    depot.SetDatabaseArchive(&changed);
    depot.ClearCache();
    EXPECT_NE(DynamicCast<OmOther>(manager->CreateObjectFromFile("Records/Thing.dbr")), nullptr);
    EXPECT_NE(DynamicCast<OmThing>(manager->CreateObjectFromFile("Records/NoClass.dbr")), nullptr);
    // The first records again, before the changed ones go.
    depot.SetDatabaseArchive(&archive);
    depot.ClearCache();
    EXPECT_NE(DynamicCast<OmThing>(manager->CreateObjectFromFile("Records/Thing.dbr")), nullptr);
    EXPECT_EQ(manager->CreateObjectFromFile("Records/NoClass.dbr"), nullptr);
}

TEST_F(ObjectManagerTest, TypedCreationDestroysAnObjectOfAnotherClass)
{
    EXPECT_EQ(manager->CreateObjectFromFile<OmOther>("Records/Thing.dbr"), nullptr);
    EXPECT_EQ(manager->GetNumObjects(), 0u);
    EXPECT_EQ(manager->GetNumDeletedObjects(), 1u);
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(DeletedIds(), std::vector<uint32_t>{1});

    EXPECT_NE(manager->CreateObjectFromFile<OmThing>("Records/Thing.dbr"), nullptr);
}

TEST_F(ObjectManagerTest, PartialObjectsAndClassNameObjectsRegisterWithoutTheRestOfCreation)
{
    std::unique_ptr<Object> owned(manager->CreateObjectFromFilePartial("Records/Thing.dbr"));
    auto* partial = static_cast<OmThing*>(owned.get());
    ASSERT_NE(partial, nullptr);
    EXPECT_STREQ(partial->GetObjectName(), "Records/Thing.dbr");
    EXPECT_EQ(partial->GetObjectId(), 0u);
    EXPECT_EQ(partial->loadedValue, 0);
    EXPECT_EQ(manager->GetNumObjects(), 0u);

    EXPECT_FALSE(manager->FinishCreateObjectFromFilePartial(partial, 0));
    EXPECT_FALSE(manager->FinishCreateObjectFromFilePartial(nullptr, 42));
    EXPECT_EQ(manager->GetNumObjects(), 0u);
    EXPECT_TRUE(manager->FinishCreateObjectFromFilePartial(owned.release(), 42));
    EXPECT_EQ(manager->GetObject(42), partial);
    EXPECT_EQ(partial->loadedValue, 7);

    OmThing* byClass = MakeThing();
    ASSERT_NE(byClass, nullptr);
    EXPECT_EQ(manager->GetObject(byClass->GetObjectId()), byClass);
    EXPECT_STREQ(byClass->GetObjectName(), "");
    EXPECT_EQ(byClass->loadedValue, 0);
}

// An id names one object: every way of creating a second object under an id in
// use fails, and the second object is entered in no index (not even under its
// own record's name, which no other object holds).
TEST_F(ObjectManagerTest, AnIdInUseMakesNoSecondObject)
{
    Object* first = manager->CreateObjectFromFile("Records/Thing.dbr", 42);
    ASSERT_NE(first, nullptr);
    std::unique_ptr<Object> partial(manager->CreateObjectFromFilePartial("Records/Thing2.dbr"));
    ASSERT_NE(partial, nullptr);
    const uint32_t secondName = partial->GetObjectNameHash();

    EXPECT_EQ(manager->CreateObjectFromFile("Records/Thing2.dbr", 42), nullptr);
    EXPECT_EQ(manager->CreateObjectFromFile<OmThing>("Records/Thing2.dbr", 42), nullptr);
    EXPECT_EQ(manager->CreateObjectFromClassName("OmThing", 42), nullptr);
    EXPECT_FALSE(manager->FinishCreateObjectFromFilePartial(partial.get(), 42));
    EXPECT_EQ(partial->GetObjectId(), 0u) << "the caller's, as it was";
    EXPECT_EQ(static_cast<OmThing*>(partial.get())->loadedValue, 0);
    EXPECT_EQ(manager->GetObject(42), first);
    EXPECT_EQ(manager->GetObjectByNameHash(secondName), nullptr);
    EXPECT_EQ(manager->GetNumObjects(), 1u);
    EXPECT_EQ(manager->GetNumDeletedObjects(), 0u);
    EXPECT_EQ(DeletedIds(), (std::vector<uint32_t>{42, 42, 42})) << "the refused ones are gone at once";

    // Once its holder is destroyed the id is free again.
    manager->DestroyObjectEx(first, __FILE__, __LINE__);
    EXPECT_TRUE(manager->FinishCreateObjectFromFilePartial(partial.get(), 42));
    EXPECT_EQ(manager->GetObject(42), partial.release());
    EXPECT_NE(manager->GetObjectByNameHash(secondName), nullptr);
}

TEST_F(ObjectManagerTest, DestroyingUnregistersAtOnceAndQueuesOnce)
{
    OmThing* thing = MakeThing();
    const uint32_t id = thing->GetObjectId();
    manager->DestroyObjectEx(thing, __FILE__, __LINE__);
    manager->DestroyObjectEx(thing, nullptr, 0);
    manager->DestroyObjectEx(nullptr, nullptr, 0);

    EXPECT_EQ(manager->GetObject(id), nullptr);
    EXPECT_TRUE(manager->IsObjectOnDeletedList(thing));
    EXPECT_EQ(manager->GetNumDeletedObjects(), 1u);
    EXPECT_EQ(manager->GetNumObjects(), 0u);
    EXPECT_TRUE(DeletedIds().empty());

    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(DeletedIds(), std::vector<uint32_t>{id});
    EXPECT_EQ(manager->GetNumDeletedObjects(), 0u);
}

TEST_F(ObjectManagerTest, PendingDeletionsTakeTheNewestWithinTheBudget)
{
    for (uint32_t id = 1; id <= 25; ++id)
        manager->DestroyObjectEx(MakeThing(id), __FILE__, __LINE__);

    manager->DestroyPendingObjects(20);
    std::vector<uint32_t> expected;
    for (uint32_t id = 6; id <= 25; ++id)
        expected.push_back(id);
    EXPECT_EQ(DeletedIds(), expected);
    EXPECT_EQ(manager->GetNumDeletedObjects(), 5u);

    DeletedIds().clear();
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(DeletedIds(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ObjectManagerTest, IdsSharingABucketStayFindableAsTheirNeighboursGo)
{
    // 101 buckets at first: these ids share one, in this order.
    const uint32_t ids[] = {5, 106, 207, 308};
    std::vector<OmThing*> things;
    for (uint32_t id : ids)
        things.push_back(MakeThing(id));
    struct Step
    {
        size_t destroyed;
        std::vector<uint32_t> remaining; // in walk order
    };
    const Step steps[] = {
        {0, {106, 207, 308}}, // the bucket's own entry goes: the next one takes its place
        {2, {106, 308}},      // an entry inside the chain
        {3, {106}},           // the chain's last entry
        {1, {}},
    };
    for (const Step& step : steps)
    {
        manager->DestroyObjectEx(things[step.destroyed], __FILE__, __LINE__);
        EXPECT_EQ(manager->GetObject(ids[step.destroyed]), nullptr);
        std::vector<Object*> listed;
        manager->GetObjectList(listed);
        std::vector<uint32_t> listedIds;
        for (Object* object : listed)
            listedIds.push_back(object->GetObjectId());
        EXPECT_EQ(listedIds, step.remaining) << "after " << ids[step.destroyed];
        for (uint32_t id : step.remaining)
            EXPECT_NE(manager->GetObject(id), nullptr) << id;
    }
    // The freed places are used again.
    MakeThing(409);
    MakeThing(5);
    EXPECT_EQ(manager->GetObject(409)->GetObjectId(), 409u);
    EXPECT_EQ(manager->GetObject(5)->GetObjectId(), 5u);
    EXPECT_EQ(manager->GetNumObjects(), 2u);
}

TEST_F(ObjectManagerTest, QueuedObjectsStayKnownAcrossPartialDrains)
{
    // Enough objects that the pending bookkeeping grows several times, then drained a
    // budget at a time: whatever is still queued is still known and still queued once.
    std::vector<OmThing*> queued;
    for (uint32_t id = 1; id <= 500; ++id)
    {
        queued.push_back(MakeThing(id));
        manager->DestroyObjectEx(queued.back(), __FILE__, __LINE__);
    }
    while (!queued.empty())
    {
        for (OmThing* thing : queued)
        {
            ASSERT_TRUE(manager->IsObjectOnDeletedList(thing)) << thing->GetObjectId();
            manager->DestroyObjectEx(thing, __FILE__, __LINE__);
        }
        ASSERT_EQ(manager->GetNumDeletedObjects(), queued.size());
        manager->DestroyPendingObjects(37);
        queued.resize(queued.size() > 37 ? queued.size() - 37 : 0);
    }
    EXPECT_EQ(DeletedIds().size(), 500u);

    // A new object that takes a freed object's place is not taken for a queued one.
    OmThing* fresh = MakeThing(900);
    EXPECT_FALSE(manager->IsObjectOnDeletedList(fresh));
    manager->DestroyObjectEx(fresh, __FILE__, __LINE__);
    EXPECT_EQ(manager->GetNumDeletedObjects(), 1u);
}

TEST_F(ObjectManagerTest, ObjectsQueuedByDestructorsShareTheBudget)
{
    // 1's destructor queues 2, whose destructor queues 3.
    class Chain : public OmThing
    {
    public:
        ~Chain() override
        {
            if (next != nullptr)
                Singleton<ObjectManager>::Get()->DestroyObjectEx(next, __FILE__, __LINE__);
        }
        Object* next = nullptr;
    };
    auto* first = new Chain();
    auto* second = new Chain();
    auto* third = new Chain();
    first->SetObjectId(1);
    second->SetObjectId(2);
    third->SetObjectId(3);
    first->next = second;
    second->next = third;

    manager->DestroyObjectEx(first, __FILE__, __LINE__);
    manager->DestroyPendingObjects(2);
    EXPECT_EQ(DeletedIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(manager->IsObjectOnDeletedList(third));
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(DeletedIds(), (std::vector<uint32_t>{1, 2, 3}));
}

// A destructor may wait for another thread that makes an object meanwhile: a destroyed
// player unregistering its handlers waits for the event manager's lock, held by a delivery
// whose handler spawns an entity. The deletion pass holds none of the manager's locks while
// the destructors run, so the maker registers its object and lets the destructor go on.
TEST_F(ObjectManagerTest, DestructorsMayWaitForAThreadThatMakesAnObject)
{
    struct Meeting
    {
        std::mutex lock;
        std::condition_variable changed;
        bool destructorRunning = false;
        bool made = false;
        bool destructorSawIt = false;
    } meeting;
    class Waiting : public OmThing
    {
    public:
        explicit Waiting(Meeting& meeting) : meeting(meeting) {}
        ~Waiting() override
        {
            std::unique_lock<std::mutex> held(meeting.lock);
            meeting.destructorRunning = true;
            meeting.changed.notify_all();
            // Bounded only so that a failing run ends: the maker is quick once it can register.
            meeting.destructorSawIt =
                meeting.changed.wait_for(held, std::chrono::seconds(30), [this] { return meeting.made; });
        }
        Meeting& meeting;
    };
    auto* waiting = new Waiting(meeting);
    waiting->SetObjectId(77);

    Object* made = nullptr;
    std::thread maker([&] {
        {
            std::unique_lock<std::mutex> held(meeting.lock);
            if (!meeting.changed.wait_for(held, std::chrono::seconds(30), [&] { return meeting.destructorRunning; }))
                return;
        }
        made = Singleton<ObjectManager>::Get()->CreateObjectFromClassName("OmOther");
        std::lock_guard<std::mutex> held(meeting.lock);
        meeting.made = true;
        meeting.changed.notify_all();
    });
    manager->DestroyObjectEx(waiting, __FILE__, __LINE__);
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    maker.join();

    EXPECT_TRUE(meeting.destructorSawIt);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager->GetObject(made->GetObjectId()), made);
    EXPECT_EQ(DeletedIds(), std::vector<uint32_t>{77});
}

// An entity's end (leaving its world, ending its skills) may wait on a thread that makes an
// object meanwhile; and while the end runs on one thread, the queue is not emptied under it by
// another.
TEST_F(ObjectManagerTest, AnEntitysEndMayWaitForAThreadThatMakesAnObjectAndIsNotDeletedUnderIt)
{
    struct Meeting
    {
        std::mutex lock;
        std::condition_variable changed;
        bool endRunning = false;
        bool made = false;
        bool endSawIt = false;
        bool mayEnd = false;
    } meeting;
    auto* entity = static_cast<OmEntity*>(manager->CreateObjectFromFile("Records/Entity.dbr"));
    ASSERT_NE(entity, nullptr);
    const uint32_t entityId = entity->GetObjectId();
    hooks.onDestroy = [&](Object*) {
        std::unique_lock<std::mutex> held(meeting.lock);
        meeting.endRunning = true;
        meeting.changed.notify_all();
        // Bounded only so that a failing run ends.
        meeting.endSawIt = meeting.changed.wait_for(held, std::chrono::seconds(30), [&] { return meeting.made; });
        meeting.changed.wait_for(held, std::chrono::seconds(30), [&] { return meeting.mayEnd; });
    };
    std::thread ending([&] { manager->DestroyObjectEx(entity, __FILE__, __LINE__); });
    {
        std::unique_lock<std::mutex> held(meeting.lock);
        ASSERT_TRUE(meeting.changed.wait_for(held, std::chrono::seconds(30), [&] { return meeting.endRunning; }));
    }
    Object* made = manager->CreateObjectFromClassName("OmOther");
    {
        std::lock_guard<std::mutex> held(meeting.lock);
        meeting.made = true;
        meeting.changed.notify_all();
    }
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    const bool deletedWhileEnding = !DeletedIds().empty();
    {
        std::lock_guard<std::mutex> held(meeting.lock);
        meeting.mayEnd = true;
        meeting.changed.notify_all();
    }
    ending.join();
    hooks.onDestroy = nullptr;

    EXPECT_TRUE(meeting.endSawIt);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager->GetObject(made->GetObjectId()), made);
    EXPECT_FALSE(deletedWhileEnding) << "deleted while its end ran on another thread";
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(DeletedIds(), std::vector<uint32_t>{entityId});
}

TEST_F(ObjectManagerTest, DestroyingAnEntityQueuesItsAttachments)
{
    auto* parent = static_cast<OmEntity*>(manager->CreateObjectFromFile("Records/Entity.dbr"));
    auto* left = static_cast<OmEntity*>(manager->CreateObjectFromFile("Records/Entity.dbr"));
    auto* right = static_cast<OmEntity*>(manager->CreateObjectFromFile("Records/Entity.dbr"));
    ASSERT_TRUE(parent && left && right);
    parent->slots = {left, nullptr, right};

    manager->DestroyObjectEx(parent, __FILE__, __LINE__);
    EXPECT_EQ(manager->GetNumDeletedObjects(), 3u);
    EXPECT_EQ(manager->GetNumObjects(), 0u);
    EXPECT_EQ(parent->slots, (std::vector<Object*>{nullptr, nullptr, nullptr}));
    EXPECT_EQ(parent->destroyNotices, 1);
    EXPECT_EQ(left->destroyNotices, 1);
    EXPECT_EQ(right->destroyNotices, 1);
}

// Whoever keeps an object found by id may use it again while the count of
// objects that left the id index stands still: it moves exactly when an id
// stops naming its object, and when the manager goes with all of them.
TEST_F(ObjectManagerTest, TheUnregistrationCountMovesWhenAnIdStopsNamingItsObject)
{
    OmThing* kept = MakeThing();
    OmThing* other = MakeThing();
    Object* stray = nullptr;
    const struct
    {
        const char* step;
        std::function<void()> run;
        uint64_t moves;
    } steps[] = {
        {"an object made", [&] { MakeThing(); }, 0},
        {"another object destroyed", [&] { manager->DestroyObjectEx(other, __FILE__, __LINE__); }, 1},
        {"the same destroyed again", [&] { manager->DestroyObjectEx(other, __FILE__, __LINE__); }, 0},
        {"the queue drained", [&] { manager->DestroyPendingObjects(ObjectManager::kNoLimit); }, 0},
        {"a stray under the kept id destroyed",
         [&] {
             stray = manager->CreateObjectFromFilePartial("Records/Thing.dbr");
             stray->SetObjectId(kept->GetObjectId());
             manager->DestroyObjectEx(stray, __FILE__, __LINE__);
         },
         0},
        {"the kept object destroyed", [&] { manager->DestroyObjectEx(kept, __FILE__, __LINE__); }, 1},
        // The object made first leaves, then the manager itself.
        {"the manager rebuilt with one object left", [&] { Restart(); }, 2},
    };
    for (const auto& s : steps) {
        const uint64_t before = ObjectManager::GetUnregistrations();
        s.run();
        EXPECT_EQ(ObjectManager::GetUnregistrations() - before, s.moves) << s.step;
    }
}

TEST_F(ObjectManagerTest, DestroyingLeavesOtherObjectsIndexEntriesAlone)
{
    // Two objects of one record share a name hash; the first holds the name entry.
    Object* first = manager->CreateObjectFromFile("Records/Thing.dbr");
    Object* second = manager->CreateObjectFromFile("Records/Thing.dbr");
    const uint32_t hash = first->GetObjectNameHash();
    ASSERT_EQ(manager->GetObjectByNameHash(hash), first);
    manager->DestroyObjectEx(second, __FILE__, __LINE__);
    EXPECT_EQ(manager->GetObjectByNameHash(hash), first);

    // An object never registered, carrying a live object's id, takes nothing from it.
    Object* stray = manager->CreateObjectFromFilePartial("Records/Thing.dbr");
    stray->SetObjectId(first->GetObjectId());
    manager->DestroyObjectEx(stray, __FILE__, __LINE__);
    EXPECT_EQ(manager->GetObject(first->GetObjectId()), first);
    EXPECT_EQ(manager->GetObjectByNameHash(hash), first);

    manager->DestroyObjectEx(first, __FILE__, __LINE__);
    EXPECT_EQ(manager->GetObjectByNameHash(hash), nullptr);
}

TEST_F(ObjectManagerTest, DumpsListTheRegisteredObjects)
{
    // The dumps are written to the current folder.
    const TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Root());

    manager->CreateObjectFromFile("Records/Thing2.dbr", 0x1A);
    manager->CreateObjectFromFile("Records/Entity.dbr", 0xF0000002);
    manager->CreateObjectFromFile("Records/Thing.dbr", 3);
    manager->DestroyObjectEx(manager->CreateObjectFromFile("Records/Thing.dbr", 4), __FILE__, __LINE__);
    std::vector<Object*> listed = {nullptr};
    manager->GetObjectList(listed);
    EXPECT_EQ(listed.size(), 4u);

    manager->DumpObjectList();
    manager->DumpDetailedObjectList();
    const std::string sorted = folder.ReadText("objects.txt");
    const std::string detailed = folder.ReadText("detailedObjects.txt");
    std::filesystem::current_path(previous);

    EXPECT_EQ(sorted, "Records/Entity.dbr\nRecords/Thing.dbr\nRecords/Thing2.dbr\n");
    std::multiset<std::string> lines;
    std::istringstream stream(detailed);
    for (std::string line; std::getline(stream, line);)
        lines.insert(line);
    EXPECT_EQ(lines, (std::multiset<std::string>{"[0x0000001a] Records/Thing2.dbr", "[0xf0000002] Records/Entity.dbr",
                                                  "[0x00000003] Records/Thing.dbr"}));
}

TEST_F(ObjectManagerTest, RecordLookUpsGoThroughTheDepotByExactPath)
{
    const LoadTable* loaded = manager->LoadTableFile("Records/Thing.dbr");
    EXPECT_EQ(manager->LoadTableFile("Records/Thing.dbr"), loaded);
    EXPECT_EQ(&manager->GetLoadTable("Records/Thing.dbr"), loaded);
    EXPECT_EQ(loaded->GetInt("value", 0), 7);
    // Another spelling was never loaded: the empty fallback answers.
    EXPECT_EQ(manager->GetLoadTable("records\\thing.dbr").GetInt("value", -5), -5);
    manager->ClearCache();
    EXPECT_EQ(manager->GetLoadTable("Records/Thing.dbr").GetInt("value", -5), -5);
}

} // namespace
} // namespace GAME
