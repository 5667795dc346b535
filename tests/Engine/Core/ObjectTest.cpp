/*
 * Exercises the class registry, object names and their hashes, lazily built singletons, and the
 * list of services updated in turn. Small class trees registered at namespace scope are walked,
 * cast through and created from by name; further records are built and destroyed inside tests to
 * watch the tree change. Functions from a plugin library show that records and singletons are
 * shared across modules. Singletons outlive a single test, so the tests that use them destroy the
 * instance before and after.
 */
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/World/Entity.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Core/SingletonManager.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"

namespace GAME {

// Defined in the test-only PluginClasses shared library: the records of its
// classes PluginCreature (0, under Entity), PluginBoss (1, under
// PluginCreature) and PluginRecord (2, under Object).
const RTTI_ClassInfo& GetPluginClassRecord(int which);
// Also there: DecalTypeMgr::Get() as that library sees it; null when no
// instance exists and `create` is false.
DecalTypeMgr* GetPluginViewOfDecalTypeMgr(bool create);

namespace {

// A small tree under Object: Animal (abstract) -> Dog -> Puppy, Animal -> Cat.
class ObjectTestAnimal : public Object
{
    GAME_DECLARE_CLASS(ObjectTestAnimal)

public:
    // Pure virtual, so this class cannot be constructed and creating it by name must yield null.
    virtual const char* Sound() const = 0;
};

class ObjectTestDog : public ObjectTestAnimal
{
    GAME_DECLARE_CLASS(ObjectTestDog)

public:
    const char* Sound() const override { return "woof"; }
};

class ObjectTestCat : public ObjectTestAnimal
{
    GAME_DECLARE_CLASS(ObjectTestCat)

public:
    const char* Sound() const override { return "meow"; }
};

class ObjectTestPuppy : public ObjectTestDog
{
    // Inherits Sound from the dog, which lets the cast test call it through a dog pointer.
    GAME_DECLARE_CLASS(ObjectTestPuppy)
};

// Children register before their parents here, as they may across modules.
GAME_REGISTER_CLASS(ObjectTestPuppy, ObjectTestDog)
GAME_REGISTER_CLASS(ObjectTestCat, ObjectTestAnimal)
GAME_REGISTER_CLASS(ObjectTestDog, ObjectTestAnimal)
GAME_REGISTER_CLASS(ObjectTestAnimal, Object)

// A second root whose subtree holds a class registered as
// "BoundingVolumeSphere", kept apart from the engine's own classes.
class ObjectTestVolumeRoot : public Object
{
    GAME_DECLARE_CLASS(ObjectTestVolumeRoot)
};
// Registered without a parent, so a search that starts at Object does not reach this subtree.
GAME_REGISTER_ROOT_CLASS(ObjectTestVolumeRoot)

namespace volumes {
class BoundingVolumeSphere : public ObjectTestVolumeRoot
{
    GAME_DECLARE_CLASS(BoundingVolumeSphere)
};
// The record carries the bare class name without the namespace, as the creation test confirms.
GAME_REGISTER_CLASS(BoundingVolumeSphere, ObjectTestVolumeRoot)
} // namespace volumes

// Keeps the order of the child list, so comparing the result checks order as well as membership.
std::vector<std::string> ChildNames(const RTTI_ClassInfo& record)
{
    std::vector<std::string> names;
    for (int i = 0; i < record.GetChildCount(); ++i)
        names.push_back(record.GetChild(i)->GetName());
    return names;
}

// Factory for records built by hand. It makes a plain Object whatever the record is called, so the
// result does not tell which record made it.
Object* MakePlainObject()
{
    return new Object();
}

TEST(ClassRegistryTest, ChildRegisteredBeforeItsParentStaysInTheParentsList)
{
    // The dog precedes the cat although the cat's registration line stands above the dog's; the
    // puppy's line is the first of all and names the dog as its parent.
    EXPECT_EQ(ChildNames(ObjectTestAnimal::GetStaticClassInfo()),
              (std::vector<std::string>{"ObjectTestDog", "ObjectTestCat"}));
    EXPECT_EQ(ChildNames(ObjectTestDog::GetStaticClassInfo()), (std::vector<std::string>{"ObjectTestPuppy"}));
    EXPECT_EQ(ObjectTestPuppy::GetStaticClassInfo().GetParent(), &ObjectTestDog::GetStaticClassInfo());
    EXPECT_EQ(ObjectTestAnimal::GetStaticClassInfo().GetParent(), &Object::GetStaticClassInfo());
    EXPECT_EQ(Object::GetStaticClassInfo().GetParent(), nullptr);
    EXPECT_EQ(ObjectTestVolumeRoot::GetStaticClassInfo().GetParent(), nullptr);
}

TEST(ClassRegistryTest, IsAFollowsTheParentChainAndMatchesByName)
{
    const RTTI_ClassInfo& object = Object::GetStaticClassInfo();
    const RTTI_ClassInfo& animal = ObjectTestAnimal::GetStaticClassInfo();
    const RTTI_ClassInfo& dog = ObjectTestDog::GetStaticClassInfo();
    const RTTI_ClassInfo& cat = ObjectTestCat::GetStaticClassInfo();
    const RTTI_ClassInfo& puppy = ObjectTestPuppy::GetStaticClassInfo();
    const RTTI_ClassInfo& sphere = volumes::BoundingVolumeSphere::GetStaticClassInfo();
    // A record of another module that stands for the same class.
    const RTTI_ClassInfo dogElsewhere("ObjectTestDog", nullptr, nullptr);

    struct Case
    {
        const char* label;
        const RTTI_ClassInfo& record;
        const RTTI_ClassInfo& other;
        bool expected;
    };
    // The last two cases show that names are matched along the record's own chain. The puppy
    // reaches the name ObjectTestDog through its parent, but dogElsewhere has no parent and so
    // never arrives at the animal.
    const Case cases[] = {
        {"itself", puppy, puppy, true},
        {"parent", puppy, dog, true},
        {"grandparent", puppy, animal, true},
        {"root", puppy, object, true},
        {"sibling", dog, cat, false},
        {"descendant", dog, puppy, false},
        {"root against child", object, animal, false},
        {"other root", sphere, object, false},
        {"same name, other record", puppy, dogElsewhere, true},
        {"same-named record keeps its own chain", dogElsewhere, animal, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.record.IsA(c.other), c.expected);
    }
}

TEST(ClassRegistryTest, DynamicCastAcceptsTheClassAndItsDescendantsOnly)
{
    std::unique_ptr<Object> puppy(new ObjectTestPuppy());
    std::unique_ptr<Object> dog(new ObjectTestDog());

    ObjectTestDog* asDog = DynamicCast<ObjectTestDog>(puppy.get());
    ASSERT_NE(asDog, nullptr);
    // Converting back to the base must give the same object, not a copy.
    EXPECT_EQ(static_cast<Object*>(asDog), puppy.get());
    EXPECT_STREQ(asDog->Sound(), "woof");
    EXPECT_NE(DynamicCast<ObjectTestAnimal>(puppy.get()), nullptr);
    EXPECT_NE(DynamicCast<Object>(puppy.get()), nullptr);

    EXPECT_EQ(DynamicCast<ObjectTestCat>(puppy.get()), nullptr);
    EXPECT_EQ(DynamicCast<ObjectTestPuppy>(dog.get()), nullptr);
    // The static_cast gives the null a pointer type from which the template can deduce its source
    // class.
    EXPECT_EQ(DynamicCast<ObjectTestDog>(static_cast<Object*>(nullptr)), nullptr);

    // A const source goes through the same checks and gives a pointer to const.
    const Object* constPuppy = puppy.get();
    EXPECT_NE(DynamicCast<ObjectTestDog>(constPuppy), nullptr);
    EXPECT_EQ(DynamicCast<ObjectTestCat>(constPuppy), nullptr);
}

TEST(ClassRegistryTest, CreateObjectFindsExactNamesInTheSubtree)
{
    const std::string tooLong(600, 'x');
    struct Case
    {
        // The search covers this record and what lies below it: starting at Object finds Object
        // itself, while starting at the dog does not find the cat.
        const RTTI_ClassInfo& start;
        const char* name;
        const char* expectedClass; // null: nothing is made
    };
    // BoundingVolume is the one name here that yields a class of another name. It must match
    // exactly: lower case or a trailing space finds nothing.
    const Case cases[] = {
        {Object::GetStaticClassInfo(), "ObjectTestPuppy", "ObjectTestPuppy"},
        {Object::GetStaticClassInfo(), "ObjectTestCat", "ObjectTestCat"},
        {Object::GetStaticClassInfo(), "Object", "Object"},
        {Object::GetStaticClassInfo(), "ObjectTestAnimal", nullptr}, // abstract
        {Object::GetStaticClassInfo(), "objecttestpuppy", nullptr},
        {Object::GetStaticClassInfo(), "NoSuchClass", nullptr},
        {Object::GetStaticClassInfo(), "", nullptr},
        {Object::GetStaticClassInfo(), nullptr, nullptr},
        {Object::GetStaticClassInfo(), tooLong.c_str(), nullptr},
        {Object::GetStaticClassInfo(), "ObjectTestVolumeRoot", nullptr}, // under another root
        {ObjectTestDog::GetStaticClassInfo(), "ObjectTestPuppy", "ObjectTestPuppy"},
        {ObjectTestDog::GetStaticClassInfo(), "ObjectTestCat", nullptr},
        {ObjectTestVolumeRoot::GetStaticClassInfo(), "BoundingVolume", "BoundingVolumeSphere"},
        {ObjectTestVolumeRoot::GetStaticClassInfo(), "BoundingVolumeSphere", "BoundingVolumeSphere"},
        {ObjectTestVolumeRoot::GetStaticClassInfo(), "boundingvolume", nullptr},
        {ObjectTestVolumeRoot::GetStaticClassInfo(), "BoundingVolume ", nullptr},
    };
    for (const Case& c : cases)
    {
        // Building a std::string from null is undefined, hence the substitute text; the cut to 40
        // characters keeps the 600-character name out of the trace.
        SCOPED_TRACE(std::string(c.start.GetName()) + " / " + (c.name ? std::string(c.name).substr(0, 40) : "null"));
        // The factory returns a new object that belongs to the caller, so it is owned at once.
        std::unique_ptr<Object> created(c.start.CreateObject(c.name));
        if (c.expectedClass == nullptr)
        {
            EXPECT_EQ(created, nullptr);
            continue;
        }
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetRTTIClassInfo().GetName(), c.expectedClass);
        // The factory only constructs; id and name come from the caller.
        EXPECT_EQ(created->GetObjectId(), 0u);
        EXPECT_STREQ(created->GetObjectName(), "");
    }
}

TEST(ClassRegistryTest, ClassesOfAnotherLibraryAreCreatedByNameUnderEngineRecords)
{
    const RTTI_ClassInfo& entity = Entity::GetStaticClassInfo();
    const RTTI_ClassInfo& creature = GetPluginClassRecord(0);
    const RTTI_ClassInfo& boss = GetPluginClassRecord(1);
    const RTTI_ClassInfo& record = GetPluginClassRecord(2);
    EXPECT_EQ(creature.GetParent(), &entity);
    EXPECT_EQ(boss.GetParent(), &creature);
    EXPECT_EQ(record.GetParent(), &Object::GetStaticClassInfo());
    const std::vector<std::string> entityChildren = ChildNames(entity);
    // Looks for membership rather than comparing the full list, since other classes may sit under
    // Entity as well.
    EXPECT_NE(std::find(entityChildren.begin(), entityChildren.end(), "PluginCreature"), entityChildren.end());

    struct Case
    {
        const RTTI_ClassInfo& start;
        const char* name;
        const RTTI_ClassInfo& expected;
        bool isEntity;
    };
    const Case cases[] = {
        {Object::GetStaticClassInfo(), "PluginCreature", creature, true},
        {Object::GetStaticClassInfo(), "PluginBoss", boss, true},
        {Object::GetStaticClassInfo(), "PluginRecord", record, false},
        {entity, "PluginBoss", boss, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start.GetName()) + " / " + c.name);
        std::unique_ptr<Object> created(c.start.CreateObject(c.name));
        ASSERT_NE(created, nullptr);
        // Compares addresses, because IsA matches by name and would also accept another record
        // called the same.
        EXPECT_EQ(&created->GetRTTIClassInfo(), &c.expected);
        EXPECT_TRUE(created->GetRTTIClassInfo().IsA(Object::GetStaticClassInfo()));
        EXPECT_EQ(DynamicCast<Entity>(created.get()) != nullptr, c.isEntity);
    }
    // The search goes down only: PluginRecord hangs beside Entity's branch, and Entity is above
    // PluginCreature.
    EXPECT_EQ(entity.CreateObject("PluginRecord"), nullptr);
    EXPECT_EQ(creature.CreateObject("Entity"), nullptr);
}

TEST(ClassRegistryTest, CreateObjectRejectsNamesOfFiveHundredTwelveBytes)
{
    // The boundary is exact: 511 characters plus a terminating null fill 512 bytes, and one
    // character more is refused.
    const std::string longest(511, 'a');
    const std::string tooLong(512, 'b');
    RTTI_ClassInfo root("ObjectTestLongRoot", nullptr, nullptr);
    // The constructor links the record under root. Both children are declared after root, so they
    // are destroyed before it.
    RTTI_ClassInfo longestRecord(longest.c_str(), &root, &MakePlainObject);
    RTTI_ClassInfo tooLongRecord(tooLong.c_str(), &root, &MakePlainObject);

    std::unique_ptr<Object> made(root.CreateObject(longest.c_str()));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(root.CreateObject(tooLong.c_str()), nullptr);
}

// Factories that say which record's factory ran: records of one name are told apart by it.
const RTTI_ClassInfo* lastFactoryRecord = nullptr;
// A factory takes no arguments and cannot know its record, so a test stores the address here after
// building the record and before asking for an object.
const RTTI_ClassInfo* firstTaggedRecord = nullptr;
const RTTI_ClassInfo* secondTaggedRecord = nullptr;
Object* MakeFirstTagged()
{
    lastFactoryRecord = firstTaggedRecord;
    return new Object();
}
Object* MakeSecondTagged()
{
    lastFactoryRecord = secondTaggedRecord;
    return new Object();
}
// The record whose factory made the object of that name, null when nothing was made.
const RTTI_ClassInfo* MakerOf(const RTTI_ClassInfo& start, std::string_view name)
{
    // Cleared first, so that the answer of an earlier call cannot pass for this one.
    lastFactoryRecord = nullptr;
    std::unique_ptr<Object> object(start.CreateObject(name));
    return object != nullptr ? lastFactoryRecord : nullptr;
}

// Creation by name answers from the tree as it is now: a class that joins after its name was
// asked for, one that leaves, and a second record of a name that takes over all count at
// once, from each starting record and on every thread.
TEST(ClassRegistryTest, CreateObjectFollowsTheTreeAsItChanges)
{
    RTTI_ClassInfo root("ObjectTestChangingRoot", nullptr, nullptr);
    // Held by pointer so that the test can destroy the record, and thereby take it out of the
    // tree, at a chosen moment.
    auto branch = std::make_unique<RTTI_ClassInfo>("ObjectTestBranch", &root, &MakePlainObject);

    // Asks before the class exists: if this miss were remembered, the same question after the
    // class joins would fail.
    EXPECT_EQ(MakerOf(root, "ObjectTestLate"), nullptr);
    auto late = std::make_unique<RTTI_ClassInfo>("ObjectTestLate", branch.get(), &MakeFirstTagged);
    firstTaggedRecord = late.get();
    EXPECT_EQ(MakerOf(root, "ObjectTestLate"), late.get());
    EXPECT_EQ(MakerOf(*branch, "ObjectTestLate"), late.get());
    // Up to the first null character, as before.
    EXPECT_EQ(MakerOf(root, std::string_view("ObjectTestLate\0tail", 19)), late.get());
    // The branch is the parent of this record, and creation does not look upwards.
    EXPECT_EQ(std::unique_ptr<Object>(late->CreateObject("ObjectTestBranch")), nullptr);

    // A second record of the name, later in the walk, takes over when the first leaves.
    auto twin = std::make_unique<RTTI_ClassInfo>("ObjectTestLate", &root, &MakeSecondTagged);
    secondTaggedRecord = twin.get();
    // The walk goes depth first: late sits under root's first child and so comes ahead of twin,
    // root's second child, although twin is nearer to root.
    EXPECT_EQ(MakerOf(root, "ObjectTestLate"), late.get());
    late.reset();
    EXPECT_EQ(MakerOf(root, "ObjectTestLate"), twin.get());
    // The twin hangs from root directly, so a search from the branch no longer finds the name.
    EXPECT_EQ(MakerOf(*branch, "ObjectTestLate"), nullptr);

    // Another thread that asked before each change sees it too.
    std::vector<const RTTI_ClassInfo*> seen;
    // Two meetings frame each change: at the first the other thread has finished asking, at the
    // second the change is complete and it may ask again.
    std::barrier step(2);
    std::thread other([&] {
        for (int ask = 0; ask < 3; ++ask) {
            if (ask > 0) {
                step.arrive_and_wait(); // the change may start
                step.arrive_and_wait(); // it is made
            }
            // The factory globals are plain variables, so the main thread calls MakerOf again only
            // after the join. The same join makes this vector ready to read.
            seen.push_back(MakerOf(root, "ObjectTestLate"));
        }
    });
    step.arrive_and_wait();
    twin.reset();
    step.arrive_and_wait();
    step.arrive_and_wait();
    auto again = std::make_unique<RTTI_ClassInfo>("ObjectTestLate", branch.get(), &MakeFirstTagged);
    // Must be set before the barrier below, because the other thread's factory reads it right
    // after.
    firstTaggedRecord = again.get();
    step.arrive_and_wait();
    other.join();
    // One answer for each state: the twin before it left, nothing while the name was gone, then
    // the new record.
    EXPECT_EQ(seen, (std::vector<const RTTI_ClassInfo*>{secondTaggedRecord, nullptr, again.get()}));
    EXPECT_EQ(MakerOf(root, "ObjectTestLate"), again.get());

    // A parent that leaves takes its subtree out of the walk.
    branch.reset();
    // The record itself still exists, but with its parent gone no path leads to it from root.
    EXPECT_EQ(MakerOf(root, "ObjectTestLate"), nullptr);
    EXPECT_EQ(std::unique_ptr<Object>(root.CreateObject("ObjectTestBranch")), nullptr);
}

TEST(ClassRegistryTest, RecordsLeaveTheTreeWhenDestroyed)
{
    auto parent = std::make_unique<RTTI_ClassInfo>("ObjectTestParent", nullptr, nullptr);
    auto first = std::make_unique<RTTI_ClassInfo>("First", parent.get(), nullptr);
    auto second = std::make_unique<RTTI_ClassInfo>("Second", parent.get(), nullptr);
    auto third = std::make_unique<RTTI_ClassInfo>("Third", parent.get(), nullptr);
    ASSERT_EQ(ChildNames(*parent), (std::vector<std::string>{"First", "Second", "Third"}));

    // Takes out the middle child, which shows that the others keep their order.
    second.reset();
    EXPECT_EQ(ChildNames(*parent), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(parent->GetChildCount(), 2);
    // Two children remain at indexes 0 and 1; an index past the end gives null.
    EXPECT_EQ(parent->GetChild(2), nullptr);

    const RTTI_ClassInfo stranger("Stranger", nullptr, nullptr);
    // Removing a record that is not a child changes nothing.
    parent->RemoveChild(&stranger);
    EXPECT_EQ(ChildNames(*parent), (std::vector<std::string>{"First", "Third"}));

    // A parent that goes first leaves its children as roots, not dangling.
    parent.reset();
    EXPECT_EQ(first->GetParent(), nullptr);
    // IsA follows parent links, so a link left pointing to the destroyed parent would be read
    // here.
    EXPECT_FALSE(first->IsA(stranger));
}

TEST(ObjectTest, NameIdAndTheirCopies)
{
    const std::string path = "records/creatures/monster/dog.dbr";
    ObjectTestDog dog;
    dog.SetObjectId(0x10000005u);
    dog.SetObjectName(path);

    EXPECT_STREQ(dog.GetObjectName(), path.c_str());
    EXPECT_EQ(dog.GetObjectNameHash(), Name::Create(path.c_str()).Hash());
    EXPECT_EQ(dog.GetObjectId(), 0x10000005u);
    // Just a lower bound, since a string may reserve more than its length.
    EXPECT_GE(dog.CalculateAllocatedMemory(), path.size() - 1);
    EXPECT_EQ(dog.CalculateMemoryUsage(), sizeof(Object) + dog.CalculateAllocatedMemory());

    // Copying and assigning carry over the id along with the name, so an id alone does not tell a
    // copy from its source.
    ObjectTestDog copy(dog);
    ObjectTestDog assigned;
    assigned = dog;
    for (const ObjectTestDog* other : {&copy, &assigned})
    {
        EXPECT_STREQ(other->GetObjectName(), path.c_str());
        EXPECT_EQ(other->GetObjectNameHash(), dog.GetObjectNameHash());
        EXPECT_EQ(other->GetObjectId(), dog.GetObjectId());
    }

    // An empty name hashes as the digest of empty text, whose first word is not zero.
    dog.SetObjectName("");
    EXPECT_EQ(dog.GetObjectNameHash(), Name::Create("").Hash());
}

// Many objects share each name, and a name's hash is remembered: whatever names came between,
// and on whichever thread, an object's hash is its own name's.
TEST(ObjectTest, EveryNameGetsItsOwnHashWhateverCameBefore)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("records/items/kind" + std::to_string(i % 7) + "/item" + std::to_string(i) + ".dbr");
    // The explicit length keeps the part after the null: 12 characters, the null and 7 more make
    // 20. Without it the string would end at the null.
    names.push_back(std::string("records/with\0nul.dbr", 20)); // hashed up to the null, as a text
    names.push_back("");
    // Collects failures in a list owned by the calling thread, so no lock is needed and the checks
    // can wait until both are done.
    auto checkAll = [&](bool backwards, std::vector<std::string>& wrong) {
        // One object takes the names in turn, so a hash left over from the previous name would
        // show.
        Object object;
        for (size_t n = 0; n < names.size(); ++n) {
            // Going backwards gives each name a different predecessor; with 302 names, n = 0 picks
            // index 301.
            const std::string& name = names[backwards ? names.size() - 1 - n : n];
            object.SetObjectName(name);
            if (object.GetObjectNameHash() != Name::Create(name.c_str()).Hash())
                wrong.push_back(name);
        }
    };
    std::vector<std::string> wrongHere;
    std::vector<std::string> wrongThere;
    // The second and third passes meet names that were hashed before, in another order.
    for (bool backwards : {false, true, false})
        checkAll(backwards, wrongHere);
    // Starts once the passes above are over, so it shows a new thread meeting names first hashed
    // elsewhere, not two threads hashing at the same time.
    std::thread other([&] {
        for (bool backwards : {true, false})
            checkAll(backwards, wrongThere);
    });
    other.join();
    EXPECT_EQ(wrongHere, std::vector<std::string>());
    EXPECT_EQ(wrongThere, std::vector<std::string>());
}

class CountedSingleton : public Singleton<CountedSingleton>
{
    // The constructor and destructor are private, so the base needs friendship to build and delete
    // the instance.
    friend class Singleton<CountedSingleton>;

public:
    // Atomic because racing threads could run the constructor at once, and a lost increment would
    // hide a second build.
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> destroyed{0};

private:
    CountedSingleton()
    {
        // Widens the window in which racing first callers could both build.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++constructed;
    }
    ~CountedSingleton() { ++destroyed; }
};

class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Destroying comes before the counters are zeroed: an instance left from earlier would
        // otherwise add one to destroyed after the reset.
        CountedSingleton::Destroy();
        CountedSingleton::constructed = 0;
        CountedSingleton::destroyed = 0;
    }
    void TearDown() override { CountedSingleton::Destroy(); }
};

TEST_F(SingletonTest, GetBuildsOnceAndDestroyAllowsAFreshStart)
{
    EXPECT_FALSE(CountedSingleton::HasInstantiated());

    CountedSingleton* first = CountedSingleton::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(CountedSingleton::HasInstantiated());
    EXPECT_EQ(CountedSingleton::Get(), first);
    EXPECT_EQ(CountedSingleton::constructed, 1);

    CountedSingleton::Destroy();
    EXPECT_FALSE(CountedSingleton::HasInstantiated());
    EXPECT_EQ(CountedSingleton::destroyed, 1);
    // With no instance left this does nothing, so the count stays at 1.
    CountedSingleton::Destroy();
    EXPECT_EQ(CountedSingleton::destroyed, 1);

    EXPECT_NE(CountedSingleton::Get(), nullptr);
    // Counts constructions instead of comparing addresses, because the new instance may land where
    // the old one was.
    EXPECT_EQ(CountedSingleton::constructed, 2);
}

TEST_F(SingletonTest, RacingFirstCallersShareOneInstance)
{
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    // Sized before the threads start, so each can write its own slot without a lock and without
    // the storage moving.
    std::vector<CountedSingleton*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([&, i] {
            // Holds the threads until all have been created. Otherwise the first could finish
            // building before the last one starts, and there would be no race to test.
            while (!go)
                std::this_thread::yield();
            seen[std::size_t(i)] = CountedSingleton::Get();
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(CountedSingleton::constructed, 1);
    for (CountedSingleton* instance : seen)
        EXPECT_EQ(instance, CountedSingleton::Get());
}

TEST(SingletonAcrossLibrariesTest, EveryModuleSeesTheSameInstance)
{
    // Clears an instance that earlier code in the process may have left, so the plugin's view must
    // start out null.
    DecalTypeMgr::Destroy();
    EXPECT_EQ(GetPluginViewOfDecalTypeMgr(false), nullptr);

    // Built from the plugin's side first. If each library kept its own static pointer, the
    // engine's Get below would return a different object.
    DecalTypeMgr* fromPlugin = GetPluginViewOfDecalTypeMgr(true);
    ASSERT_NE(fromPlugin, nullptr);
    EXPECT_TRUE(DecalTypeMgr::HasInstantiated());
    EXPECT_EQ(DecalTypeMgr::Get(), fromPlugin);

    DecalTypeMgr::Destroy();
    EXPECT_EQ(GetPluginViewOfDecalTypeMgr(false), nullptr);
    // Now the other direction: the engine builds the instance and the plugin must see it without
    // creating one.
    DecalTypeMgr* again = DecalTypeMgr::Get();
    EXPECT_EQ(GetPluginViewOfDecalTypeMgr(false), again);
    DecalTypeMgr::Destroy();
}

// Writes its id and the elapsed time to a log shared by several services, so the log shows who was
// called and in what order. The log is held by reference and must outlive the service.
class RecordingService : public SingletonInterface
{
public:
    RecordingService(char id, std::vector<std::pair<char, int>>& log) : id(id), log(log) {}

    void Update(int elapsedMilliseconds) override
    {
        log.emplace_back(id, elapsedMilliseconds);
        // Calling an empty std::function throws, hence the test. The hook runs after the log
        // entry, so a service that removes itself is still recorded for that round.
        if (onUpdate)
            onUpdate();
    }

    std::function<void()> onUpdate;

private:
    char id;
    std::vector<std::pair<char, int>>& log;
};

using UpdateLog = std::vector<std::pair<char, int>>;

TEST(SingletonManagerTest, UpdatesInRegistrationOrderAndUnRegistersTheFirstMatch)
{
    UpdateLog log;
    RecordingService a('a', log), b('b', log), c('c', log), stranger('s', log);
    SingletonManager manager;
    manager.Register(&a);
    manager.Register(&b);
    manager.Register(&c);
    // The same service registered twice holds two places and is called twice per round.
    manager.Register(&a);

    manager.Update(16);
    EXPECT_EQ(log, (UpdateLog{{'a', 16}, {'b', 16}, {'c', 16}, {'a', 16}}));

    log.clear();
    // Removes the earlier of the two entries, leaving b, c, a; removing the later one would leave
    // a, b, c.
    manager.UnRegister(&a);
    // A service that was never registered is ignored, so three entries remain.
    manager.UnRegister(&stranger);
    manager.Update(5);
    EXPECT_EQ(log, (UpdateLog{{'b', 5}, {'c', 5}, {'a', 5}}));
    EXPECT_EQ(manager.GetCount(), 3);
}

TEST(SingletonManagerTest, ServiceRemovedDuringUpdateIsNotCalledAndNoneIsSkipped)
{
    UpdateLog log;
    RecordingService a('a', log), b('b', log), c('c', log), d('d', log);
    SingletonManager manager;
    for (RecordingService* service : {&a, &b, &c, &d})
        manager.Register(service);
    // Removes the running service and the one after it. If the list simply closed up, d would move
    // from index 3 to index 1 and a loop going on at index 2 would skip it.
    b.onUpdate = [&] {
        manager.UnRegister(&b);
        manager.UnRegister(&c);
    };

    manager.Update(1);
    EXPECT_EQ(log, (UpdateLog{{'a', 1}, {'b', 1}, {'d', 1}}));
    EXPECT_EQ(manager.GetCount(), 2);

    log.clear();
    // The next round walks the shortened list; b is gone, so its hook does not run again.
    manager.Update(2);
    EXPECT_EQ(log, (UpdateLog{{'a', 2}, {'d', 2}}));
}

} // namespace
} // namespace GAME
