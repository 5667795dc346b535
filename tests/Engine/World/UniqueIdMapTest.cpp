/*
 * Pins down how UniqueIdMap pairs ids with entities: the first entry under an id wins, ids with
 * similar words stay apart, and destroying the map drops its entries. The tests share one map
 * through Get, so the fixture destroys it after a test to keep entries from reaching the next.
 */
#include <gtest/gtest.h>

#include "Engine/Core/UniqueId.h"
#include "Engine/World/Entity.h"
#include "Engine/World/UniqueIdMap.h"

namespace GAME {
namespace {

class UniqueIdMapTest : public ::testing::Test
{
protected:
    void TearDown() override { UniqueIdMap::Destroy(); }

    // The map holds the addresses of these members. gtest runs TearDown before it destroys the
    // fixture, so the map goes first.
    Entity first;
    Entity second;
};

TEST_F(UniqueIdMapTest, FirstEntityKeepsItsIdUntilRemoved)
{
    const UniqueId id(1, 2, 3, 4);
    UniqueIdMap* map = UniqueIdMap::Get();
    map->AddEntity(id, &first);
    map->AddEntity(id, &second);
    EXPECT_EQ(&first, map->GetEntity(id));
    EXPECT_EQ(1u, map->GetCount());

    map->RemoveEntity(id);
    EXPECT_EQ(nullptr, map->GetEntity(id));
    map->AddEntity(id, &second);
    EXPECT_EQ(&second, map->GetEntity(id));
    map->RemoveEntity(UniqueId(9, 9, 9, 9)); // unknown: nothing happens
    EXPECT_EQ(1u, map->GetCount());
}

TEST_F(UniqueIdMapTest, IdsWithEqualWordSumsAreDifferentKeys)
{
    // (1, 2, 0, 0) and (2, 1, 0, 0), or a sum that wraps: each id has its own entry.
    UniqueIdMap* map = UniqueIdMap::Get();
    map->AddEntity(UniqueId(1, 2, 0, 0), &first);
    map->AddEntity(UniqueId(2, 1, 0, 0), &second);
    EXPECT_EQ(&first, map->GetEntity(UniqueId(1, 2, 0, 0)));
    EXPECT_EQ(&second, map->GetEntity(UniqueId(2, 1, 0, 0)));
    // In 32 bits 0xffffffff + 1 wraps to 0, the word sum of the id looked up next.
    map->AddEntity(UniqueId(0xffffffffu, 1, 0, 0), &first);
    EXPECT_EQ(nullptr, map->GetEntity(UniqueId(0, 0, 0, 0)));
    EXPECT_EQ(3u, map->GetCount());
}

TEST_F(UniqueIdMapTest, DestroyLeavesAnEmptyMapForTheNextGet)
{
    UniqueIdMap::Get()->AddEntity(UniqueId(5, 0, 0, 0), &first);
    UniqueIdMap::Destroy();
    EXPECT_FALSE(UniqueIdMap::Exists());
    UniqueIdMap::Destroy(); // none left: harmless
    EXPECT_EQ(nullptr, UniqueIdMap::Get()->GetEntity(UniqueId(5, 0, 0, 0)));
    EXPECT_EQ(0u, UniqueIdMap::Get()->GetCount());
}

} // namespace
} // namespace GAME
