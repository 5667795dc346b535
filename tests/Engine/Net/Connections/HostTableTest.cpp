/*
 * Checks how the host table hands out ids, holds its limit and lets hosts go. Ids start at 0 and
 * the lowest free one is given first, while the limit counts only live hosts. Removal takes two
 * steps: marking hides the host from lookups, and a later purge drops the entry and deletes the
 * link if the table owns it. Most tests pass null links, since only the last one is about what
 * happens to the link.
 */
#include <gtest/gtest.h>

#include "Engine/Net/Connections/HostTable.h"
#include "Engine/Net/Transport/NetworkConnection.h"

namespace GAME {
namespace {

// A link that counts its own deletion.
class CountedConnection : public NetworkConnection
{
public:
    explicit CountedConnection(int& deleted) : deleted(deleted) {}
    ~CountedConnection() override { ++deleted; }

private:
    // Held by reference, so the counter has to outlive every link that counts into it, including
    // one on the stack that is destroyed as the test returns.
    int& deleted;
};

TEST(HostTableTest, TheLiveLimitHoldsEvenBesideARemovedEntryWithAFreeId)
{
    HostTable table;
    table.SetMaxHosts(7);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(table.Add(nullptr, true, false, 100 + i), i);
    ASSERT_TRUE(table.MarkRemoved(6));
    // Seven were added and one marked, so six are live and the new limit is already reached,
    // although id 6 is free.
    table.SetMaxHosts(6);

    EXPECT_EQ(table.Add(nullptr, true, false, 200), -1) << "six live hosts";
    EXPECT_EQ(table.GetEntries().size(), 7u) << "a refused add purges nothing";

    HostTable four;
    four.SetMaxHosts(4);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(four.Add(nullptr, true, false, i), i);
    EXPECT_EQ(four.Add(nullptr, true, false, 9), -1);
}

TEST(HostTableTest, IdsAreReusedLowestFirstOnlyAfterThePurge)
{
    HostTable table;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(table.Add(nullptr, true, false, 10 + i), i);
    ASSERT_TRUE(table.MarkRemoved(2));
    EXPECT_FALSE(table.MarkRemoved(2)) << "already gone for every lookup";

    // Marked, not gone: no lookup finds it, but its entry stays until the next purge.
    EXPECT_EQ(table.FindLive(2), nullptr);
    EXPECT_EQ(table.FindByTag(12), nullptr);
    EXPECT_EQ(table.GetLinkState(2), HOST_LINK_NONE);
    ASSERT_EQ(table.GetEntries().size(), 4u);
    EXPECT_TRUE(table.GetEntries()[2]->removed);
    EXPECT_EQ(table.GetLiveCount(), 3u);

    // With 0, 1 and 3 live, the next host gets 2; then 4.
    EXPECT_EQ(table.Add(nullptr, true, false, 20), 2);
    EXPECT_EQ(table.Add(nullptr, true, false, 21), 4);
    EXPECT_EQ(table.FindByTag(20)->hostId, 2);
    // Four entries, less the purged one, plus two new ones: 4 - 1 + 2 = 5.
    EXPECT_EQ(table.GetEntries().size(), 5u);
}

TEST(HostTableTest, TheLimitIsHeldToFourteenSoEveryIdFitsFourBits)
{
    struct Case
    {
        unsigned asked;
        unsigned held;
    };
    // Up to 14 the limit is held as asked; 15 and 40 are lowered to 14 rather than refused.
    const Case cases[] = {{4, 4}, {6, 6}, {14, 14}, {15, 14}, {40, 14}};
    for (const Case& c : cases)
    {
        HostTable table;
        table.SetMaxHosts(c.asked);
        EXPECT_EQ(table.GetMaxHosts(), c.held) << c.asked;
    }

    HostTable full;
    full.SetMaxHosts(99);
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(full.Add(nullptr, true, false, i), i);
    EXPECT_EQ(full.Add(nullptr, true, false, 99), -1);
}

TEST(HostTableTest, AddStampsTheLinkAndRemovingDeletesOnlyOwnedLinks)
{
    int deleted = 0;
    auto* owned = new CountedConnection(deleted);
    CountedConnection borrowed(deleted);
    {
        HostTable table;
        // The third argument tells the table whether it owns the link: false for the stack object,
        // true for the heap one that it must delete.
        ASSERT_EQ(table.Add(&borrowed, true, false, 1), 0);
        ASSERT_EQ(table.Add(owned, true, true, 2), 1);
        EXPECT_EQ(owned->GetHostID(), 1) << "what the link reads names host 1 as its sender";
        EXPECT_EQ(table.FindByConnection(owned)->hostId, 1);

        table.MarkRemoved(1);
        EXPECT_EQ(deleted, 0) << "a marked entry keeps its link until the purge";
        table.PurgeRemoved();
        EXPECT_EQ(deleted, 1);
        table.MarkRemoved(0);
        table.PurgeRemoved();
        EXPECT_EQ(deleted, 1) << "a borrowed link survives its entry";
    }
    // Both entries were purged before the table went out of scope, so its destruction adds
    // nothing.
    EXPECT_EQ(deleted, 1);
}

} // namespace
} // namespace GAME
