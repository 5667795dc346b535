/*
 * Checks the server's record of its clients: the view each one last sent and the entities it knows
 * about. UpdateFrustum stores one view per client, and GetClientFrustumList gathers the stored
 * views. AddEntity works on a single client, while the search and the removal go through them all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Net/NetworkEntityList.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {
namespace {

// Three clients (5, 3, 7) of a world with two regions; entities are only
// compared by address, never used.
class NetworkEntityListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int host : {5, 3, 7})
            list.CreateNewClient(host);
    }

    static Entity* FakeEntity(int& storage) { return reinterpret_cast<Entity*>(&storage); }

    // The world has to be declared before the two regions, whose initializers call it.
    World world;
    Region* first = world.GetRegion(world.AddRegion("a.lvl", IntVec3(), ABBox(), RegionId(1, 0, 0, 0)));
    Region* second = world.GetRegion(world.AddRegion("b.lvl", IntVec3(), ABBox(), RegionId(2, 0, 0, 0)));
    NetworkEntityList list;
};

TEST_F(NetworkEntityListTest, ClientViewsAreAppendedInClientOrder)
{
    // Client 7 reports before client 5, yet 5 comes first in the list below.
    list.UpdateFrustum(7, WorldFrustum(second, Frustum()));
    list.UpdateFrustum(5, WorldFrustum(first, Frustum()));
    // An unknown host gets no entry, and a client without a view adds none.
    list.UpdateFrustum(9, WorldFrustum(first, Frustum()));
    EXPECT_EQ(list.GetClient(9), nullptr);

    // The one element already there shows that views are appended: 1 + 2 gives 3, and client 3,
    // which sent none, adds nothing.
    std::vector<WorldFrustum> frustums(1);
    list.GetClientFrustumList(frustums);
    ASSERT_EQ(frustums.size(), 3u);
    EXPECT_EQ(frustums[0].GetRegion(), nullptr);
    EXPECT_EQ(frustums[1].GetRegion(), first);
    EXPECT_EQ(frustums[2].GetRegion(), second);

    // A later view replaces the client's earlier one.
    list.UpdateFrustum(5, WorldFrustum(second, Frustum()));
    frustums.clear();
    list.GetClientFrustumList(frustums);
    ASSERT_EQ(frustums.size(), 2u);
    EXPECT_EQ(frustums[0].GetRegion(), second);
}

TEST_F(NetworkEntityListTest, EntitiesAreFoundAndForgottenOnEveryClient)
{
    // Three separate variables, so three distinct addresses; their values play no part.
    int a = 0, b = 0, c = 0;
    list.AddEntity(3, FakeEntity(a), -1);
    list.AddEntity(5, FakeEntity(a), 200);
    list.AddEntity(5, FakeEntity(b), -1);

    EXPECT_TRUE(list.DoesEntityExistOnAnyClient(FakeEntity(a)));
    EXPECT_TRUE(list.DoesEntityExistOnAnyClient(FakeEntity(b)));
    EXPECT_FALSE(list.DoesEntityExistOnAnyClient(FakeEntity(c)));

    list.RemoveEntityFromAllClients(FakeEntity(a));
    // Removing an entity that no client has changes nothing.
    list.RemoveEntityFromAllClients(FakeEntity(c));
    EXPECT_FALSE(list.DoesEntityExistOnAnyClient(FakeEntity(a)));
    // Client 3 stays registered after losing its only entity.
    EXPECT_TRUE(list.GetClient(3)->entities.empty());
    ASSERT_EQ(list.GetClient(5)->entities.size(), 1u);
    EXPECT_EQ(list.GetClient(5)->entities.count(FakeEntity(b)), 1u);
}

} // namespace
} // namespace GAME
