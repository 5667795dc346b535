/*
 * Checks groups of entities that are held by the one InstanceGroupManager. A group's type name
 * decides which classes it accepts, and for each member the group records an id, a region and a
 * position, from which its centre follows. The tests build groups either through the manager or as
 * bytes from InstanceGroupWriter, then load, save, reorder, link and pick them. Group positions in
 * the manager's list matter, since deletion and ray selection work with indices.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/WorldRay.h"
#include "LevelsFixture.h"
#include "Writers/InstanceGroupWriter.h"

namespace GAME {
namespace {

class InstanceGroupTest : public LevelsFixture
{
protected:
    void SetUp() override
    {
        LevelsFixture::SetUp();
        // The type names must be known before a test filters by them; a name that was never added
        // accepts no entity.
        Manager().AddGroupAffiliation("Probes", &BoxProbe::GetStaticClassInfo());
        Manager().AddGroupAffiliation("Any Entity", &Entity::GetStaticClassInfo());
    }
    static InstanceGroupManager& Manager() { return *InstanceGroupManager::Get(); }

    // With append the loaded groups join those already present; without it they replace them.
    static bool LoadGroups(const std::vector<uint8_t>& bytes, bool append)
    {
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return Manager().Load(reader, append);
    }
};

TEST_F(InstanceGroupTest, TypesFilterByClassAndKnowTheirPlace)
{
    Entity* plain = DynamicCast<Entity>(Objects().CreateObjectFromClassName("Entity"));
    BoxProbe* probe = NewProbe(Vec3(1, 0, 1));
    EXPECT_TRUE(Manager().FilterEntity("Probes", probe));
    EXPECT_FALSE(Manager().FilterEntity("Probes", plain));
    EXPECT_TRUE(Manager().FilterEntity("Any Entity", plain)); // derived classes count
    EXPECT_FALSE(Manager().FilterEntity("Unknown", probe));
    // The index follows the sorted names and not the order of adding: "Any Entity" was added
    // second but comes first. An unknown name gives -1.
    EXPECT_EQ(Manager().GetKeyIndex("Any Entity"), 0);
    EXPECT_EQ(Manager().GetKeyIndex("Probes"), 1);
    EXPECT_EQ(Manager().GetKeyIndex("Patrollers"), -1);
    InstanceGroup* group = Manager().CreateNewGroup();
    EXPECT_EQ(group->GetName(), "New Group");
    EXPECT_EQ(group->GetTypeString(), "Any Entity");
}

TEST_F(InstanceGroupTest, MembersCentreAndOrder)
{
    InstanceGroup group("Probes");
    BoxProbe* a = NewProbe(Vec3(0, 0, 0));
    BoxProbe* b = NewProbe(Vec3(10, 2, 4));
    Entity* plain = DynamicCast<Entity>(Objects().CreateObjectFromClassName("Entity"));
    group.AddEntity(a);
    group.AddEntity(b);
    group.AddEntity(a);     // already a member
    group.AddEntity(plain); // not accepted by the type
    ASSERT_EQ(group.GetNumID(), 2);
    // An entity that the type refuses is not given an id, so a failed add leaves no mark on it.
    EXPECT_FALSE(plain->HasUniqueID());
    EXPECT_EQ(group.GetCenter().GetRegion(), region);
    // The mean of (0, 0, 0) and (10, 2, 4). Had the second add of a counted, the centre would lie
    // closer to a.
    EXPECT_EQ(group.GetCenter().GetRegionPosition(), Vec3(5, 1, 2));
    EXPECT_EQ(group.GetEntityData(b->GetUniqueID())->position, Vec3(10, 2, 4));
    EXPECT_EQ(group.GetEntityData(0)->region, region->GetId());

    struct Case
    {
        bool up;
        int index;
        bool moved;
    };
    // With two members, the first cannot go up, the last cannot go down, and 2 and -1 are outside
    // the list. The last two cases swap the members and swap them back, so the order is a, b again
    // afterwards.
    const Case cases[] = {{true, 0, false}, {false, 1, false}, {true, 2, false}, {false, -1, false},
                          {true, 1, true},  {false, 0, true}};
    for (const Case& c : cases)
    {
        const UniqueId first = group.GetID(0);
        EXPECT_EQ(c.up ? group.MoveEntityUp(c.index) : group.MoveEntityDown(c.index), c.moved);
        // With two members a move always changes who is first, so the first id must differ exactly
        // when the call reports a move.
        EXPECT_EQ(group.GetID(0) != first, c.moved);
    }

    group.RemoveEntity(b);
    EXPECT_EQ(group.GetNumID(), 1);
    // Removal recomputes the centre, which is now the position of a alone.
    EXPECT_EQ(group.GetCenter().GetRegionPosition(), Vec3(0, 0, 0));
    group.SetType("Any Entity"); // a new type drops the members
    EXPECT_EQ(group.GetNumID(), 0);
}

TEST_F(InstanceGroupTest, StoredVersionsLoadAsTheyShould)
{
    InstanceGroupWriter writer;
    InstanceGroupWriter::Group empty;
    empty.version = 0;
    InstanceGroupWriter::Group one;
    // A version 1 group carries a name, a type and members but no group id or children, hence the
    // checks on those two below.
    one.version = 1;
    one.name = "Route";
    one.type = "Patrol Points";
    one.members.push_back({UniqueId(1, 2, 3, 4), {5, 6, 7, 8}, Vec3(1, 2, 3)});
    writer.groups = {empty, one};
    ASSERT_TRUE(LoadGroups(writer.Build(), false));
    ASSERT_EQ(Manager().GetNumGroups(), 2);
    EXPECT_EQ(Manager().GetGroup(0)->GetTypeString(), "Temporary");
    EXPECT_EQ(Manager().GetGroup(0)->GetNumID(), 0);
    const InstanceGroup* route = Manager().GetGroup(std::string("Route"));
    ASSERT_NE(route, nullptr);
    EXPECT_FALSE(route->GetGroupID().IsNull()); // the constructor's
    EXPECT_EQ(route->GetNumChildren(), 0);
    EXPECT_EQ(route->GetEntityData(UniqueId(1, 2, 3, 4))->position, Vec3(1, 2, 3));
    // The region id is kept as four words; the last one read back is the 8 of {5, 6, 7, 8}.
    EXPECT_EQ(route->GetEntityData(UniqueId(1, 2, 3, 4))->region.GetData(3), 8u);

    // Version 2 round trip through the manager, appended to what is there.
    InstanceGroup* parent = Manager().CreateNewGroup();
    parent->SetName("Parent");
    // The route pointer was taken before CreateNewGroup added another group, so this relies on
    // groups staying where they are when the list grows. The same child is added twice, yet one
    // link is expected after the reload.
    parent->AddChild(*route);
    parent->AddChild(*route);
    ChunkedBinaryWriter saved;
    Manager().Save(saved);
    const std::vector<uint8_t> bytes = saved.GetBytes();
    ASSERT_TRUE(LoadGroups(bytes, true));
    // Three groups were present and the three saved ones are appended: 3 + 3 = 6.
    EXPECT_EQ(Manager().GetNumGroups(), 6);
    ASSERT_TRUE(LoadGroups(bytes, false));
    ASSERT_EQ(Manager().GetNumGroups(), 3);
    // The load without append replaced the groups, so they are looked up afresh rather than
    // through the earlier pointers.
    const InstanceGroup* copy = Manager().GetGroup(std::string("Parent"));
    ASSERT_EQ(copy->GetNumChildren(), 1);
    // Children are linked by group id, so the link holds only if the id of Route came through the
    // save unchanged.
    EXPECT_EQ(copy->GetChildId(0), Manager().GetGroup(std::string("Route"))->GetGroupID());

    // Deleting a group removes the links to it.
    std::vector<int> routes;
    // The result holds list indices, which is what DeleteGroup takes.
    Manager().GetGroupsOfType("Patrol Points", routes);
    ASSERT_EQ(routes.size(), 1u);
    Manager().DeleteGroup(routes[0]);
    EXPECT_EQ(Manager().GetGroup(std::string("Parent"))->GetNumChildren(), 0);
}

TEST_F(InstanceGroupTest, DamagedListsKeepWhatCameBefore)
{
    InstanceGroupWriter writer;
    InstanceGroupWriter::Group one;
    one.name = "Kept";
    InstanceGroupWriter::Group many;
    many.name = "Cut";
    many.members.resize(3);
    writer.groups = {one, many};
    std::vector<uint8_t> bytes = writer.Build();
    // The missing bytes belong to the second group, which is dropped as a whole while the first
    // one stays.
    bytes.resize(bytes.size() - 10);
    EXPECT_FALSE(LoadGroups(bytes, false));
    ASSERT_EQ(Manager().GetNumGroups(), 1);
    EXPECT_EQ(Manager().GetGroup(0)->GetName(), "Kept");

    // A name whose length cannot be taken (2,000,000 bytes claimed, a type
    // and no members following) fails the load rather than misreading on.
    InstanceGroupWriter::Group unnamed;
    unnamed.type = "Probes";
    writer.groups = {one, unnamed};
    bytes = writer.Build();
    // The name length of the second group lies past the 8 bytes before the first group, the first
    // group itself and the 4 bytes that precede the name in the second.
    const std::size_t nameLength = 8 + InstanceGroupWriter::BuildGroup(one).size() + 4;
    const uint32_t claimed = 2000000;
    std::memcpy(bytes.data() + nameLength, &claimed, 4);
    EXPECT_FALSE(LoadGroups(bytes, false));
    ASSERT_EQ(Manager().GetNumGroups(), 1);
    EXPECT_EQ(Manager().GetGroup(0)->GetName(), "Kept");

    // A count far beyond the data and an unknown version are refused.
    std::vector<uint8_t> huge = InstanceGroupWriter().Build();
    // Bytes 4 to 7 hold the group count, low byte first, so this makes it 0x7F0000FF, over two
    // billion yet still positive as a signed number.
    huge[4] = 0xFF;
    huge[7] = 0x7F;
    EXPECT_FALSE(LoadGroups(huge, false));
    InstanceGroupWriter::Group future;
    future.version = 3;
    writer.groups = {future};
    EXPECT_FALSE(LoadGroups(writer.Build(), false));
}

TEST_F(InstanceGroupTest, RaySelectsTheFirstGroupWhoseCentreItMeets)
{
    InstanceGroup* near = Manager().CreateNewGroup();
    InstanceGroup* far = Manager().CreateNewGroup();
    // Despite the names, near is centred at z = 20 and far at z = 10. The ray meets far first, but
    // index 0 is expected, so list order decides and not distance.
    near->AddEntity(NewProbe(Vec3(0, 0, 20)));
    far->AddEntity(NewProbe(Vec3(0, 0, 10)));
    const WorldRay along(WorldVec3(region, Vec3()), Vec3(0, 0, 1));
    EXPECT_EQ(Manager().WorldGroupSelection(along), 0);
    // Passing 0.6 to the side misses both centres, which bounds the size of the target around a
    // centre.
    const WorldRay past(WorldVec3(region, Vec3(0.6f, 0, 0)), Vec3(0, 0, 1));
    EXPECT_EQ(Manager().WorldGroupSelection(past), -1);
    EXPECT_EQ(Manager().WorldGroupSelection(WorldRay()), -1);
}

} // namespace
} // namespace GAME
