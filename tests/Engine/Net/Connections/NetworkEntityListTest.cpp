/*
 * Checks the per-host record of which entities each host has, with a time for each entity, where
 * -1 means that no timeout runs. The plain list only stores and looks up. The server's list also
 * gives new entities to every client it has, counts their times down in Update and collects the
 * views of active clients. The client's list files an entity under the host that created it and
 * keeps the level's network list in step. Time comes from a fake clock, so the limits can be
 * tested to the millisecond.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Net/Connections/ClientEntityList.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Connections/ServerEntityList.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Support/EntityTestPeer.h"
#include "Support/FakeClock.h"

namespace GAME {
namespace {

// Gives each test a newly started time system, a world with two regions and three unregistered
// entities to use as keys. Members are constructed before SetUp runs, so the clock exists when the
// time system starts.
class NetworkEntityListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
    }
    void TearDown() override
    {
        ResetTimeSystem();
        // One test makes the member world current. The pointer is cleared here, before the fixture
        // destroys that world, so that no later test finds it.
        World::SetCurrent(nullptr);
        Singleton<ObjectManager>::Destroy();
    }

    // Moves the clock on and samples it, as a frame does.
    void Pass(int milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
    }

    FakeClock clock;
    World world;
    // Both regions are made from the world while the fixture is constructed, so the world has to
    // stay declared above them.
    Region* first = world.GetRegion(world.AddRegion("a.lvl", IntVec3(), ABBox(), RegionId(1, 0, 0, 0)));
    Region* second = world.GetRegion(world.AddRegion("b.lvl", IntVec3(), ABBox(), RegionId(2, 0, 0, 0)));
    Entity a, b, c;
};

TEST_F(NetworkEntityListTest, EntitiesAreListedPerHostAndKeepTheirFirstTime)
{
    NetworkEntityList list;
    for (int host : {5, 3, 7})
        list.CreateNewClient(host);
    // Host 3 already has an entry, so the whole call is dropped, its view included.
    list.CreateNewClient(3, WorldFrustum(first, Frustum()));
    EXPECT_EQ(list.GetClient(3)->frustum.GetRegion(), nullptr) << "a second entry is not made";

    list.AddEntity(3, &a, -1);
    list.AddEntity(5, &a, 200);
    list.AddEntity(5, &b, 300);
    list.AddEntity(5, &a, 900);  // duplicate: keeps 200
    list.AddEntity(9, &c, 100);  // unknown host: nothing
    EXPECT_EQ(list.GetClient(5)->entities.at(&a), 200);
    EXPECT_EQ(list.GetClient(9), nullptr);
    EXPECT_TRUE(list.IsEntityExistOnClient(3, &a));
    EXPECT_FALSE(list.IsEntityExistOnClient(3, &b));
    EXPECT_FALSE(list.IsEntityExistOnClient(9, &a));
    EXPECT_TRUE(list.DoesEntityExistOnAnyClient(&b));
    EXPECT_FALSE(list.DoesEntityExistOnAnyClient(&c));

    // Host 5 lists b, whose 300 becomes -1. It does not list c, and clearing a timeout must not
    // add it.
    list.RemoveTimeout(5, &b);
    list.RemoveTimeout(5, &c);
    EXPECT_EQ(list.GetClient(5)->entities.at(&b), -1);
    EXPECT_EQ(list.GetClient(5)->entities.count(&c), 0u);

    // Removing b twice, or anything from the unknown host 9, has to pass without effect.
    list.RemoveEntity(5, &b);
    list.RemoveEntity(5, &b);
    list.RemoveEntity(9, &a);
    EXPECT_FALSE(list.IsEntityExistOnClient(5, &b));
    list.RemoveEntityFromAllClients(&a);
    EXPECT_FALSE(list.DoesEntityExistOnAnyClient(&a));

    // The plain list neither spreads entities nor keeps views.
    list.AddEntityToAllClients(&c);
    list.HandleCreatedEntity(&c);
    list.UpdateFrustum(3, WorldFrustum(first, Frustum()));
    // Host 3 is made active so that an inactive client cannot be the reason why no view comes
    // back.
    list.ActivateClient(3);
    std::vector<WorldFrustum> views;
    list.GetClientFrustumList(views);
    EXPECT_FALSE(list.DoesEntityExistOnAnyClient(&c));
    EXPECT_TRUE(views.empty());
    EXPECT_TRUE(list.IsClientActive(3));
    EXPECT_FALSE(list.IsClientActive(5));
    EXPECT_FALSE(list.IsClientActive(9));

    list.RemoveClient(3);
    EXPECT_EQ(list.GetClient(3), nullptr);
    list.RemoveAllClients();
    EXPECT_EQ(list.GetClient(5), nullptr);
}

TEST_F(NetworkEntityListTest, EntriesCanBeTakenOutAndPutBack)
{
    NetworkEntityList list;
    list.CreateNewClient(2);
    list.CreateNewClient(4);
    list.AddEntity(2, &a, -1);
    // Stealing hands the entry to the caller without destroying it. Until it is returned, the list
    // does not know host 2.
    FrustumEntry* taken = list.StealFrustumEntryOfHost(2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.GetClient(2), nullptr);
    EXPECT_EQ(list.StealFrustumEntryOfHost(2), nullptr);
    taken->frustum = WorldFrustum(second, Frustum());
    list.ReturnFrustumEntry(taken);
    // The same object is filed under host 2 again though no id is passed, so the entry itself
    // carries its host. The entities listed before the steal are still in it.
    ASSERT_EQ(list.GetClient(2), taken);
    EXPECT_EQ(taken->entities.count(&a), 1u);
}

TEST_F(NetworkEntityListTest, ServerGivesNewEntitiesLongerDuringAJoin)
{
    ServerEntityList list;
    // Sized once and not grown, because the list keys its records by entity address and a
    // reallocation would move the entities.
    std::vector<Entity> entities(4);
    list.CreateNewClient(1);  // at 0: the join extension starts
    Pass(19999);
    // An update of 0 ms lets the list look at the clock without counting any entity's time down,
    // so the times given can be compared exactly below.
    list.Update(0);
    list.HandleCreatedEntity(&entities[0]);
    Pass(1);
    list.Update(0);  // 20 s: the extension ends
    list.HandleCreatedEntity(&entities[1]);
    list.CreateNewClient(2);  // a second join restarts it
    // The second join came at 20,000 ms, so its extension lasts until 40,000. At 39,999 a new
    // entity still gets 15,000 ms, and one millisecond later only 1,000.
    Pass(19999);
    list.Update(0);
    list.HandleCreatedEntity(&entities[2]);
    Pass(1);
    list.Update(0);
    list.HandleCreatedEntity(&entities[3]);

    const FrustumEntry* one = list.GetClient(1);
    EXPECT_EQ(one->entities.at(&entities[0]), 15000);
    EXPECT_EQ(one->entities.at(&entities[1]), 1000);
    // The longer time goes to every client, not just the one joining: host 1 gets it for an entity
    // created during host 2's join.
    EXPECT_EQ(one->entities.at(&entities[2]), 15000);
    EXPECT_EQ(one->entities.at(&entities[3]), 1000);
    const FrustumEntry* two = list.GetClient(2);
    EXPECT_EQ(two->entities.count(&entities[0]), 0u) << "joined later";
    EXPECT_EQ(two->entities.at(&entities[2]), 15000);
}

TEST_F(NetworkEntityListTest, ServerForgetsWhatIsNotAcknowledgedInTime)
{
    ServerEntityList list;
    list.CreateNewClient(1);
    list.CreateNewClient(2);
    list.AddEntity(1, &a, 1000);
    list.AddEntity(1, &b, 1000);
    list.AddEntity(2, &a, 1500);
    list.RemoveTimeout(1, &b);

    // Each host counts on its own. For host 1, 1000 - 999 leaves 1 and the next millisecond
    // removes a; for host 2, 1500 - 1000 leaves 500.
    list.Update(999);
    EXPECT_TRUE(list.IsEntityExistOnClient(1, &a));
    list.Update(1);
    EXPECT_FALSE(list.IsEntityExistOnClient(1, &a)) << "reached 0";
    EXPECT_TRUE(list.IsEntityExistOnClient(2, &a));
    EXPECT_EQ(list.GetClient(2)->entities.at(&a), 500);
    // Far more than the 500 left. Overshooting has to remove the entity as reaching 0 does, and
    // not leave a negative time that could pass for no timeout.
    list.Update(100000);
    EXPECT_FALSE(list.IsEntityExistOnClient(2, &a));
    EXPECT_TRUE(list.IsEntityExistOnClient(1, &b)) << "acknowledged: never removed";
}

TEST_F(NetworkEntityListTest, ServerUsesOnlyActiveViewsThatLieInARegion)
{
    ServerEntityList list;
    list.CreateNewClient(4);
    list.UpdateFrustum(7, WorldFrustum(second, Frustum()));  // unknown: an inactive entry
    list.UpdateFrustum(4, WorldFrustum(first, Frustum()));
    ASSERT_NE(list.GetClient(7), nullptr);
    EXPECT_FALSE(list.IsClientActive(7));

    // Starts with one view, so the size check shows that the call does not clear the caller's
    // vector.
    std::vector<WorldFrustum> views(1);
    list.GetClientFrustumList(views);
    EXPECT_EQ(views.size(), 1u) << "nothing active yet; what was there stays";

    list.ActivateClient(7);
    list.ActivateClient(4);
    list.CreateNewClient(9);
    list.ActivateClient(9);  // active, but without a view in a region
    views.clear();
    list.GetClientFrustumList(views);
    // Host 9 is skipped for want of a region, and host 4 comes before host 7 although 7 was
    // activated first.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].GetRegion(), first);
    EXPECT_EQ(views[1].GetRegion(), second);
}

TEST_F(NetworkEntityListTest, ClientFilesEntitiesUnderTheirCreatingHost)
{
    World::SetCurrent(&world);
    Level* level = new Level(first);
    first->SetLevel(level);
    Entity created;
    // The top four bits of an object id name the creating host: 0x20000005 >> 28 is 2. The list
    // makes the entry for host 2 itself, as no client was created beforehand.
    created.SetObjectId(0x20000005);
    EntityTestPeer::SetCoords(created, WorldCoords(first, Coords()));

    ClientEntityList list;
    list.HandleCreatedEntity(&created);
    const FrustumEntry* two = list.GetClient(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->entities.at(&created), -1);
    EXPECT_TRUE(level->IsInNetworkList(&created));

    list.RemoveEntity(2, &created);
    EXPECT_FALSE(level->IsInNetworkList(&created));
    // Listed again, so that the other way of removing is checked from the same state.
    list.HandleCreatedEntity(&created);
    list.RemoveEntityFromAllClients(&created);
    EXPECT_FALSE(level->IsInNetworkList(&created));
    EXPECT_FALSE(list.DoesEntityExistOnAnyClient(&created));
    // The local entity goes before the fixture's region and level do, so it is first detached from
    // them.
    EntityTestPeer::SetCoords(created, WorldCoords());
}

TEST_F(NetworkEntityListTest, ValidityCountsListedEntitiesPendingDestruction)
{
    ObjectManager* manager = Singleton<ObjectManager>::Get();
    Object* doomed = manager->CreateObjectFromClassName("Entity", 0x10);
    Object* kept = manager->CreateObjectFromClassName("Entity", 0x11);
    ASSERT_NE(doomed, nullptr);
    ASSERT_NE(kept, nullptr);
    auto* doomedEntity = static_cast<Entity*>(doomed);
    NetworkEntityList list;
    list.CreateNewClient(1);
    list.CreateNewClient(2);
    list.AddEntity(1, doomedEntity, -1);
    list.AddEntity(2, doomedEntity, 500);
    list.AddEntity(2, static_cast<Entity*>(kept), -1);
    EXPECT_EQ(list.TestListValidity(), 0u);
    // This only marks the object; it is freed by the pending pass further down, so the list can
    // still look at it. The count is 2 because two hosts list it: listings are counted, not
    // entities.
    manager->DestroyObjectEx(doomed, __FILE__, __LINE__);
    EXPECT_EQ(list.TestListValidity(), 2u);
    // Taken off the lists before the pending pass frees it, so that no entry is left pointing at
    // it.
    list.RemoveEntityFromAllClients(doomedEntity);
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    manager->DestroyObjectEx(kept, __FILE__, __LINE__);
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
}

} // namespace
} // namespace GAME
