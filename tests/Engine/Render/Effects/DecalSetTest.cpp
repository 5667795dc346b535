/*
 * Covers how decal types are shared and how a DecalSet stores and draws decals of those types. The
 * type manager hands out one counted type per record; a set takes one reference for each type slot
 * it fills and returns it when the slot's last decal is overwritten or the set is destroyed.
 * Decals sit in a ring of 512 records, and after an Update the set draws them with one pass per
 * type. The lock and thread tests check that the counting holds when types are loaded and released
 * from several threads.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EffectDrawFixture.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Render/Effects/DecalSet.h"
#include "Engine/Render/Effects/DecalType.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"

namespace GAME {
namespace {

// One more than the manager accepts, so that type 64 has a valid record and can be refused for
// lack of room alone.
constexpr int kManyTypes = 65;

// Called while a ProbingDecalType loads, inside the object manager's creation.
std::function<void()> gOnProbingTypeLoad;

// Gives a test a moment in the middle of a load, then loads like any other type.
class ProbingDecalType : public DecalType
{
    GAME_DECLARE_CLASS(ProbingDecalType)

public:
    void Load(const LoadTable& table) override
    {
        if (gOnProbingTypeLoad)
            gOnProbingTypeLoad();
        DecalType::Load(table);
    }
};

// Tells, from inside a call into the object manager, whether another thread
// can take the type manager's lock: a loader thread that waits there while
// this thread waits for the object manager's lock would never wake. Every
// probe thread is joined once the lock is free again.
class TypeLockProbe
{
public:
    ~TypeLockProbe() { Join(); }

    // Starts a thread that needs the type lock and waits up to 2 s for it. If the caller's thread
    // holds that lock, the wait runs out and false is recorded. The promise is shared with the
    // thread because it may finish after this call has given up and returned.
    void Probe()
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        threads.emplace_back([done] {
            DecalTypeMgr::Get()->GetReferenceCount(nullptr);
            done->set_value();
        });
        results.push_back(finished.wait_for(std::chrono::seconds(2)) == std::future_status::ready);
    }

    // Must not be called while the type lock is held, since a blocked probe thread would then
    // never finish. It has to happen before the threads are destroyed, because destroying a
    // joinable std::thread ends the program; a second call finds the list empty.
    void Join()
    {
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }

    std::vector<bool> results;

private:
    std::vector<std::thread> threads;
};

// Probes once for every object the object manager queues for destruction.
class ProbingHooks : public ObjectManagerHooks
{
public:
    explicit ProbingHooks(TypeLockProbe& probe_) : probe(probe_) {}
    // The call itself is what counts here; null tells the object manager that the object is no
    // entity.
    Entity* AsEntity(Object*) override
    {
        probe.Probe();
        return nullptr;
    }

private:
    TypeLockProbe& probe;
};

std::string TypeRecord(int index)
{
    return "records/decals/type" + std::to_string(index) + ".dbr";
}

// Decal type records "records/decals/type0.dbr" … "type64.dbr" (type 0 is 2
// wide and 4 long), a footprint without texture or shader and a record of
// another class; the types' shader is the effect shader.
class DecalTest : public EffectDrawFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectDrawFixture::SetUp());
        WriteData("Shaders/Decal.ssh", EffectShader(graphics->GetGenerationName()));
        ArzWriter writer;
        for (int i = 0; i < kManyTypes; ++i) {
            std::string path = TypeRecord(i);
            // The archive gets its record names with backslashes, while the tests ask for them
            // with forward slashes.
            std::replace(path.begin(), path.end(), '/', '\\');
            ArzRecord record(writer);
            record.Strings("Class", {"DecalType"})
                .Strings("texture", {"Textures/decal.tex"})
                .Strings("shader", {"Shaders/Decal.ssh"});
            if (i == 0)
                record.Reals("width", {2.0f}).Reals("height", {4.0f});
            writer.AddRecord(path, record);
        }
        writer.AddRecord("records\\decals\\footprint.dbr", ArzRecord(writer).Strings("Class", {"DecalType"}));
        writer.AddRecord("records\\decals\\notadecal.dbr", ArzRecord(writer).Strings("Class", {"Billboard"}));
        writer.AddRecord("records\\decals\\probing.dbr", ArzRecord(writer).Strings("Class", {"ProbingDecalType"}));
        ASSERT_NO_FATAL_FAILURE(UseRecords(writer));
    }

    void TearDown() override
    {
        // Tests leave types loaded, and some check the exact number loaded, so the manager must go
        // before the next test. It goes ahead of the base teardown because it relies on the object
        // manager to destroy types.
        DecalTypeMgr::Destroy();
        EffectDrawFixture::TearDown();
    }

    static DecalTypeMgr& Types() { return *DecalTypeMgr::Get(); }

    // Loads type i, which the test then holds one reference to.
    const DecalType* Type(int index)
    {
        // A test that does not unload the type keeps this reference, so a count of 2 in the tests
        // below means the test's own and that of a set.
        const DecalType* type = Types().LoadDecalType(TypeRecord(index));
        EXPECT_NE(type, nullptr) << index;
        return type;
    }

    static Coords At(const Vec3& position) { return Coords::FromOrigin(position); }

    // The decals listed for drawing over all type slots.
    static int ListedUsers(const DecalSet& set)
    {
        int listed = 0;
        for (int i = 0; i < set.GetNumTypeSlotsInUse(); ++i)
            listed += set.GetTypeSlot(i).listed;
        return listed;
    }
};

TEST_F(DecalTest, TypesAreSharedByRecordNameIgnoringCaseAndSeparators)
{
    const DecalType* first = Types().LoadDecalType("records/decals/footprint.dbr");
    ASSERT_NE(first, nullptr);
    const DecalType* second = Types().LoadDecalType("RECORDS\\DECALS\\FOOTPRINT.DBR");
    EXPECT_EQ(second, first);
    EXPECT_EQ(Types().GetNumLoaded(), 1);
    EXPECT_EQ(Types().GetReferenceCount(first), 2);
    EXPECT_EQ(first->GetWidth(), 1.0f);
    EXPECT_EQ(first->GetHeight(), 1.0f);
    EXPECT_EQ(first->GetTexture(), nullptr) << "no texture key";

    EXPECT_TRUE(Types().ReferenceDecalType(first));
    EXPECT_EQ(Types().GetReferenceCount(first), 3);
    // Three references were taken, by two loads and one explicit call, so the third release is the
    // one that unloads the type.
    for (int left : {2, 1, 0})
    {
        Types().UnloadDecalType(first);
        EXPECT_EQ(Types().GetReferenceCount(first), left);
    }
    EXPECT_EQ(Types().GetNumLoaded(), 0);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    EXPECT_TRUE(objects.empty()) << "the last release destroys it";

    // The object is gone by now, so the pointer serves as a mere key: the manager has to answer
    // without reading through it.
    EXPECT_FALSE(Types().ReferenceDecalType(first)) << "no longer loaded";
    Types().UnloadDecalType(first); // nothing
    Types().UnloadDecalType(nullptr);
    // Failed loads return null and must not take up a place, which the final count of 0 confirms.
    EXPECT_EQ(Types().LoadDecalType(""), nullptr);
    EXPECT_EQ(Types().LoadDecalType("records/decals/notadecal.dbr"), nullptr);
    EXPECT_EQ(Types().LoadDecalType("records/decals/missing.dbr"), nullptr);
    EXPECT_EQ(Types().GetNumLoaded(), 0);
}

TEST_F(DecalTest, LoaderThreadsAndTheMainThreadCountTheSameType)
{
    // This reference is held throughout, so the count cannot reach 0 while the threads race. The
    // type is therefore never destroyed, and taking a reference through the bare pointer stays
    // valid. Each thread adds at most one more, so the count moves between 1 and 3.
    const DecalType* type = Type(5);
    ASSERT_NE(type, nullptr);
    constexpr int kRounds = 20000;
    std::thread loader([&] {
        for (int i = 0; i < kRounds; ++i)
            Types().UnloadDecalType(Types().LoadDecalType(TypeRecord(5)));
    });
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(Types().ReferenceDecalType(type));
        Types().UnloadDecalType(type);
    }
    loader.join();
    EXPECT_EQ(Types().GetReferenceCount(type), 1) << "no reference lost or gained";
    EXPECT_EQ(Types().GetNumLoaded(), 1);
}

// The object manager holds its lock while it deletes objects, and a deleted
// character releases its footprint type: so the type manager never holds its
// own lock while it calls the object manager, neither to make a type nor to
// destroy one.
TEST_F(DecalTest, TheObjectManagerIsCalledOutsideTheTypeLock)
{
    TypeLockProbe probe;
    gOnProbingTypeLoad = [&] { probe.Probe(); };
    const DecalType* type = Types().LoadDecalType("records/decals/probing.dbr");
    // The hook refers to the local probe, so it is emptied before the probe goes out of scope.
    gOnProbingTypeLoad = nullptr;
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(Types().GetReferenceCount(type), 1);

    // Declared after the probe that it refers to, so it is destroyed first.
    ProbingHooks hooks(probe);
    ObjectManagerHooks& previous = ObjectManager::Get()->GetHooks();
    ObjectManager::Get()->SetHooks(&hooks);
    Types().UnloadDecalType(type);
    // The previous hooks go back before the local ones are destroyed, otherwise the object manager
    // would keep a dangling pointer.
    ObjectManager::Get()->SetHooks(&previous);
    probe.Join();
    EXPECT_EQ(probe.results, (std::vector<bool>{true, true})) << "made, then destroyed";
    EXPECT_EQ(Types().GetNumLoaded(), 0);
}

// Two threads that load one record at once share one type; the one that
// made its type second hands it back.
TEST_F(DecalTest, ThreadsLoadingOneNewRecordShareOneType)
{
    constexpr int kRounds = 300;
    // Neither thread keeps a reference between rounds, so the type is made and destroyed over and
    // over and the threads can meet while it is not loaded. Both may then make an object for the
    // record, and the surplus one has to be destroyed as well.
    const auto loadAndRelease = [] {
        for (int i = 0; i < kRounds; ++i) {
            const DecalType* type = Types().LoadDecalType(TypeRecord(7));
            ASSERT_NE(type, nullptr);
            Types().UnloadDecalType(type);
        }
    };
    std::thread other(loadAndRelease);
    loadAndRelease();
    other.join();
    EXPECT_EQ(Types().GetNumLoaded(), 0);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    EXPECT_TRUE(objects.empty()) << "every type made was destroyed";
}

TEST_F(DecalTest, SixtyFourTypesAtMost)
{
    for (int i = 0; i < DecalTypeMgr::kMaxTypes; ++i)
        ASSERT_NE(Type(i), nullptr);
    EXPECT_EQ(Types().LoadDecalType(TypeRecord(64)), nullptr);
    // Type 3 now has two references, and the next line takes a third. All three must be released
    // before its place is free for type 64.
    EXPECT_NE(Types().LoadDecalType(TypeRecord(3)), nullptr) << "a loaded one is still shared";
    const DecalType* third = Types().LoadDecalType(TypeRecord(3));
    Types().UnloadDecalType(third);
    Types().UnloadDecalType(third);
    Types().UnloadDecalType(third);
    EXPECT_NE(Types().LoadDecalType(TypeRecord(64)), nullptr) << "room again";
}

TEST_F(DecalTest, TheRingOverwritesItsOldestAndFreesATypeItsLastUserHeld)
{
    const DecalType* rare = Type(1);
    const DecalType* common = Type(2);
    DecalSet set(region);
    ASSERT_TRUE(set.AddDecal(rare, At(Vec3(1, 0, 0)), 0));
    EXPECT_EQ(Types().GetReferenceCount(rare), 2) << "the set's slot holds one";
    // With the rare decal in record 0, these 511 fill records 1 to 511 and the next slot wraps
    // round to 0.
    for (int i = 1; i < DecalSet::kMaxDecals; ++i)
        ASSERT_TRUE(set.AddDecal(common, At(Vec3(2, 0, 0)), 0));
    EXPECT_EQ(set.GetNumDecals(), 512);
    EXPECT_EQ(set.GetNextSlot(), 0);
    EXPECT_EQ(set.GetTypeSlot(0).type, rare);
    EXPECT_EQ(set.GetTypeSlot(1).users, 511);
    EXPECT_EQ(Types().GetReferenceCount(common), 2) << "one reference however many users";

    // Takes over record 0. That was the only decal of the rare type, so type slot 0 is emptied and
    // its reference returned, leaving the test's own. The common type rises from 511 to 512 users.
    ASSERT_TRUE(set.AddDecal(common, At(Vec3(3, 0, 0)), 0));
    EXPECT_EQ(set.GetNumDecals(), 512);
    EXPECT_EQ(set.GetNextSlot(), 1);
    EXPECT_EQ(set.GetDecal(0).position, Vec3(3, 0, 0));
    EXPECT_EQ(set.GetTypeSlot(0).type, nullptr);
    EXPECT_EQ(set.GetTypeSlot(1).users, 512);
    EXPECT_EQ(Types().GetReferenceCount(rare), 1);

    // The freed slot is the first empty one.
    ASSERT_TRUE(set.AddDecal(rare, At(Vec3()), 0));
    EXPECT_EQ(set.GetTypeSlot(0).type, rare);
    // The decal overwritten this time was one of 512 common ones, so its type stays in use beside
    // the rare one.
    EXPECT_EQ(set.GetNumTypeSlotsInUse(), 2);
    EXPECT_FALSE(set.AddDecal(nullptr, At(Vec3()), 0));
}

TEST_F(DecalTest, OlderDecalsFadeOutInAFullRing)
{
    const DecalType* type = Type(1);
    DecalSet set(region);
    for (int i = 0; i < 256; ++i)
        set.AddDecal(type, At(Vec3()), 0);
    set.Update();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(set.GetDecal(i).color, 0xFFFFFFFFu) << "fewer than 257: all opaque";
    // Another 256 fill the ring without wrapping past its start, so record 0 stays the oldest and
    // a record's index equals its age.
    for (int i = 256; i < DecalSet::kMaxDecals; ++i)
        set.AddDecal(type, At(Vec3()), 0);
    set.Update();
    struct Case
    {
        int age; // 0 the oldest
        uint32_t alpha;
    };
    // In the full ring the alpha equals the age up to 255 and stays there: the oldest is invisible
    // at 0, the next has 1, and records 255 to 511 are opaque.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{254, 254}, Case{255, 255}, Case{511, 255}}) {
        const uint32_t color = set.GetDecal(c.age).color; // the ring starts at slot 0
        EXPECT_EQ(color >> 24, c.alpha) << "age " << c.age;
        EXPECT_EQ(color & 0xFFFFFFu, 0xFFFFFFu);
    }
    // Even the decal with an alpha of 0 is still listed for drawing.
    EXPECT_EQ(set.GetTypeSlot(0).listed, 512);
}

TEST_F(DecalTest, AThirtyThirdTypeIsRefusedAndItsRecordShowsNothing)
{
    std::vector<const DecalType*> types;
    for (int i = 0; i < 33; ++i)
        types.push_back(Type(i));
    DecalSet set(region);
    // 16 decals of each of 32 types fill the ring.
    for (int i = 0; i < DecalSet::kMaxDecals; ++i)
        ASSERT_TRUE(set.AddDecal(types[static_cast<size_t>(i % 32)], At(Vec3()), 0));
    EXPECT_EQ(set.GetNumTypeSlotsInUse(), 32);

    // The oldest record is given up before the type is refused: type 0 drops from 16 users to 15
    // and keeps its slot, so there is still no room. The next slot does not advance, which lets
    // the following decal fill the gap.
    EXPECT_FALSE(set.AddDecal(types[32], At(Vec3()), 0));
    EXPECT_EQ(Types().GetReferenceCount(types[32]), 1) << "never entered";
    EXPECT_EQ(set.GetNextSlot(), 0);
    EXPECT_EQ(set.GetDecal(0).flags & 0xFFFFu, 0u) << "the record lost its type and is out of use";
    EXPECT_EQ(set.GetDecal(0).typeSlot, -1);
    EXPECT_EQ(set.GetTypeSlot(0).users, 15);

    set.Update();
    // 512 records less the one out of use.
    EXPECT_EQ(ListedUsers(set), 511);
    for (int pass = 0; pass < set.GetNumRenderPasses(Name(), RenderGenerationId{}); ++pass) {
        ASSERT_NO_FATAL_FAILURE(Draw(set, pass));
        ASSERT_EQ(Draws().size(), 1u) << pass;
        // A decal is two triangles, so type 0 with its 15 remaining decals draws 30 and each other
        // type draws 16 × 2 = 32.
        EXPECT_EQ(Draws()[0].values[3], pass == 0 ? 30 : 32);
    }

    // The next decal takes the record.
    ASSERT_TRUE(set.AddDecal(types[1], At(Vec3()), 0));
    EXPECT_EQ(set.GetNextSlot(), 1);
    EXPECT_EQ(set.GetDecal(0).typeSlot, 1);
}

TEST_F(DecalTest, EachTypeDrawsItsDecalsAsOneBatchOfQuads)
{
    const DecalType* wide = Type(0); // 2 × 4
    DecalSet set(region);
    // Turned a quarter about y: x goes to -z, z to x.
    Coords turned = Coords::FromAxisAngle(Vec3(0, 1, 0), 1.5707964f);
    turned.origin = Vec3(10, 1, 20);
    struct Case
    {
        uint32_t flags;
        float u0;
        float u1;
    };
    // Both flags change the texture coordinates alone: one halves the span of u, the other starts
    // it at 0.5, and together they give 0.5 to 1. The quad keeps its full size in all four cases.
    const Case cases[] = {{0, 0, 1}, {DecalSet::kHalfWidth, 0, 0.5f}, {DecalSet::kStartAtMiddle, 0.5f, 1.5f},
                          {DecalSet::kHalfWidth | DecalSet::kStartAtMiddle, 0.5f, 1.0f}};
    for (const Case& c : cases)
        ASSERT_TRUE(set.AddDecal(wide, turned, c.flags | 0x1234u));
    set.Update();
    EXPECT_EQ(set.GetNumRenderPasses(Name(), RenderGenerationId{}), 1);
    EXPECT_EQ(set.GetRenderPassSortOrder(0, Name::Create("Effect"), RenderGenerationId{}), 1234);
    // The set has one type and so one pass; asking for pass 1 gives a sort order of 0 and no
    // shader.
    EXPECT_EQ(set.GetRenderPassSortOrder(1, Name::Create("Effect"), RenderGenerationId{}), 0);
    EXPECT_EQ(set.GetShader2(1, Name()), nullptr);

    ASSERT_NO_FATAL_FAILURE(Draw(set));
    ASSERT_EQ(Draws().size(), 1u);
    // Four quads in a single call: 4 × 4 = 16 vertices and 4 × 2 = 8 triangles.
    EXPECT_EQ(Draws()[0].values, (std::vector<double>{0, 0, 16, 8, 0, 0}));
    // A quad uses the index pattern 2 1 0, 0 3 2 on its own four vertices, so the second quad has
    // the same numbers plus 4.
    EXPECT_EQ(std::vector<uint32_t>(indices, indices + 12),
              (std::vector<uint32_t>{2, 1, 0, 0, 3, 2, 6, 5, 4, 4, 7, 6}));
    // Half of the width 2 and half of the height 4, as the corners lie on both sides of the
    // origin.
    const Vec3 x = turned.xAxis * 1.0f;
    const Vec3 z = turned.zAxis * 2.0f;
    const Vec3 corners[4] = {turned.origin - x - z, turned.origin + x - z, turned.origin + x + z,
                             turned.origin - x + z};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        for (int corner = 0; corner < 4; ++corner) {
            // A vertex takes 48 bytes: position at 0, x axis at 12, z axis at 24, u at 36, v at 40
            // and colour at 44. Corner 2 of quad 1, for example, starts at 48 × 6 = 288.
            const uint8_t* at = vertices + 48 * (4 * k + corner);
            const Vec3 position(FloatAt(at, 0), FloatAt(at, 4), FloatAt(at, 8));
            EXPECT_NEAR((position - corners[corner]).Length(), 0.0f, 1e-5f) << corner;
            EXPECT_EQ(Vec3(FloatAt(at, 12), FloatAt(at, 16), FloatAt(at, 20)), turned.xAxis);
            EXPECT_EQ(Vec3(FloatAt(at, 24), FloatAt(at, 28), FloatAt(at, 32)), turned.zAxis);
            // Corners 1 and 2 lie on the +x side and take the end of the u span; corners 0 and 1
            // lie on the -z side and have v = 0.
            const bool right = corner == 1 || corner == 2;
            EXPECT_EQ(FloatAt(at, 36), right ? cases[k].u1 : cases[k].u0) << corner;
            EXPECT_EQ(FloatAt(at, 40), corner < 2 ? 0.0f : 1.0f);
            EXPECT_EQ(WordAt(at, 44), 0xFFFFFFFFu);
        }
    }
    // Byte 768 is the first one after the 16 vertices of 48 bytes, so the batch must not have
    // written to it.
    EXPECT_EQ(vertices[16 * 48], 0xEE);
}

TEST_F(DecalTest, TheSetJoinsTheSceneOnlyWithDetailObjects)
{
    DecalSet set(region);
    set.AddDecal(Type(1), At(Vec3()), 0);
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail);
        // The option is read when the set is added to a scene, so the same set can be tried with
        // both values.
        engine->GetOptions()->SetBool(Options::detailObjects, detail);
        TestSceneRenderer scene;
        scene.Admit(region);
        set.AddToScene(scene, Frustum());
        EXPECT_EQ(scene.GetNumRenderables(), detail ? 1 : 0);
    }
}

TEST_F(DecalTest, ADestroyedSetReleasesItsTypes)
{
    const DecalType* type = Type(1);
    {
        DecalSet set(region);
        set.AddDecal(type, At(Vec3()), 0);
        set.AddDecal(Type(2), At(Vec3()), 0);
        EXPECT_EQ(Types().GetReferenceCount(type), 2);
    }
    EXPECT_EQ(Types().GetReferenceCount(type), 1);
    // The set gives back just its own references; the test still holds one to each type, so both
    // stay loaded.
    EXPECT_EQ(Types().GetNumLoaded(), 2);
}

} // namespace

// Lets the class name in the probing record lead to this type, with DecalType as its parent, so
// that loading it through the type manager runs the hook.
GAME_REGISTER_CLASS(ProbingDecalType, DecalType)

} // namespace GAME
