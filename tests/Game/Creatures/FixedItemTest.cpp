#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Game/Creatures/FixedItem.h"
#include "Support/EngineFixture.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingFixedItem.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

constexpr uint32_t kChestId = 0x00000301u;
constexpr uint32_t kCopyId = 0x00000302u;

// Remembers every fixed item spawn event it hears.
class FixedItemSpawnListener : public EventHandlerInterface
{
public:
    FixedItemSpawnListener() { EventManager::Get()->Register(kFixedItemSpawnEventId, this); }
    ~FixedItemSpawnListener() override { EventManager::Get()->UnRegister(kFixedItemSpawnEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        const auto* spawned = static_cast<const GameEvent_FixedItemSpawn*>(event);
        heard.push_back({spawned->objectId, spawned->objectName});
    }
    const char* GetHandlerTypeName() const override { return "FixedItemSpawnListener"; }

    std::vector<std::pair<uint32_t, std::string>> heard;
};

class FixedItemTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        records.Record("Records/Items/Chest.dbr", {Text("Class", "RecordingFixedItem")});
        records.Record("Records/Items/LockedChest.dbr", {Text("Class", "RecordingFixedItem"), {"locked", true}});
        ASSERT_TRUE(records.Mount());
    }

    // The item's replication data as it travels: the packet's bytes after its header.
    static std::vector<uint8_t> Replicate(FixedItem& from, FixedItem& to)
    {
        NetPacket packet(static_cast<PACKET_TYPE>(5));
        NetPacketOutBuffer out(&packet);
        from.WriteReplicationData(out);
        const unsigned size = out.Done();
        const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
        NetPacketHeader header;
        NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(size));
        to.ReadReplicationData(in);
        EXPECT_TRUE(in.IsValid());
        EXPECT_EQ(in.GetRemaining(), 0u);
        to.ApplyReplicationData();
        return std::vector<uint8_t>(bytes + NetPacketHeader::kSize, bytes + size);
    }

    GameRecordWriter records;
};

// The item travels as the entity's visibility, then one byte: the state in the low 7 bits and
// the lock in bit 7. The copy takes the lock at once and shows the state, without animation or
// sound, at its first update.
TEST_F(FixedItemTest, ReplicationCarriesTheStateAndTheLockToTheCopy)
{
    const struct
    {
        const char* name;
        const char* record;
        FixedItem_State shown;   // the state the item shows
        FixedItem_State pending; // a state it was given and shows at its first update, or none
        bool lock;               // locked after loading
        uint8_t byte;
    } cases[] = {
        {"a locked closed container", "Records/Items/LockedChest.dbr", FixedItemState_Closed, FixedItemState_None, true,
         0x81},
        {"an unlocked open door", "Records/Items/Chest.dbr", FixedItemState_DoorOpen, FixedItemState_None, false, 0x0A},
        {"a pending state over the shown one", "Records/Items/Chest.dbr", FixedItemState_Idle, FixedItemState_Active,
         false, 0x05},
        {"nothing yet", "Records/Items/Chest.dbr", FixedItemState_None, FixedItemState_None, false, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFixedItem* item = RecordingFixedItem::FromRecord(c.record, kChestId);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IsLocked(), c.lock);
        item->SetCurrentState(c.shown);
        if (c.pending != FixedItemState_None) {
            // A state comes pending the way a copy gets it: from replication.
            RecordingFixedItem* source = RecordingFixedItem::FromRecord("Records/Items/Chest.dbr", 0x00000399u);
            ASSERT_NE(source, nullptr);
            source->SetCurrentState(c.pending);
            Replicate(*source, *item);
            ObjectManager::Get()->DestroyObjectEx(source, __FILE__, __LINE__);
        }

        RecordingFixedItem* copy = RecordingFixedItem::FromRecord("Records/Items/Chest.dbr", kCopyId);
        ASSERT_NE(copy, nullptr);
        const std::vector<uint8_t> wire = Replicate(*item, *copy);
        const auto visibility = static_cast<uint8_t>(item->GetVisibility());
        EXPECT_EQ(wire, (std::vector<uint8_t>{visibility, 0, 0, 0, c.byte})) << "visibility, then the item's byte";
        EXPECT_EQ(copy->GetVisibility(), item->GetVisibility());
        EXPECT_EQ(copy->IsLocked(), c.lock);
        const FixedItem_State expected = c.pending != FixedItemState_None ? c.pending : c.shown;
        EXPECT_EQ(copy->GetPendingState(), expected);
        EXPECT_TRUE(copy->stateChanges.empty()) << "nothing shows before the first update";

        FixedItemSpawnListener listener;
        copy->InitialUpdate();
        std::vector<RecordingFixedItem::StateChange> shown;
        if (expected != FixedItemState_None)
            shown.push_back({expected, 0, true, false});
        EXPECT_EQ(copy->stateChanges, shown);
        EXPECT_EQ(copy->GetPendingState(), FixedItemState_None);
        EXPECT_EQ(listener.heard, (std::vector<std::pair<uint32_t, std::string>>{{kCopyId, copy->GetObjectName()}}));
        ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }
}

// What another machine sends is checked: a state no kind knows is dropped (the lock still
// counts), and a byte that is missing leaves the read failed.
TEST_F(FixedItemTest, AnUnknownOrMissingReplicatedStateChangesNothing)
{
    RecordingFixedItem* copy = RecordingFixedItem::FromRecord("Records/Items/Chest.dbr", kCopyId);
    ASSERT_NE(copy, nullptr);
    // The visibility, then the item's byte when there is one.
    const auto arriving = [](NetPacket& packet, bool withByte) {
        NetPacketOutBuffer out(&packet);
        const unsigned visibility = 2;
        out.Add(&visibility);
        const char byte = static_cast<char>(0x80 | 0x7F);
        if (withByte)
            out.Add(&byte);
        return out.Done();
    };
    NetPacketHeader header;

    NetPacket unknown(static_cast<PACKET_TYPE>(5));
    const unsigned unknownSize = arriving(unknown, true);
    NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(unknown.GetOutBuffer()),
                         static_cast<int>(unknownSize));
    copy->ReadReplicationData(in);
    EXPECT_TRUE(in.IsValid());
    copy->ApplyReplicationData();
    EXPECT_TRUE(copy->IsLocked());
    EXPECT_EQ(copy->GetPendingState(), FixedItemState_None);
    copy->InitialUpdate();
    EXPECT_TRUE(copy->stateChanges.empty());

    NetPacket cut(static_cast<PACKET_TYPE>(5));
    const unsigned cutSize = arriving(cut, false);
    NetPacketInBuffer shortIn(&header, reinterpret_cast<const unsigned char*>(cut.GetOutBuffer()),
                              static_cast<int>(cutSize));
    copy->ReadReplicationData(shortIn);
    EXPECT_FALSE(shortIn.IsValid());
    ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
}

// A fixed item whose one collision box, as a mesh's hit box would, stands two units wide on its
// place.
class BoxedFixedItem : public FixedItem
{
    GAME_DECLARE_CLASS(BoxedFixedItem)

public:
    int GetNumCollisionBoxes() const override { return 1; }
    OBBox GetCollisionBox(int /*index*/) const override
    {
        return OBBox(Vec3(1.0f, 1.0f, 1.0f), GetCoords().GetRegionCoords());
    }
};

class FixedItemObstacleTest : public MovementWorldTest
{
};

// Walkers go round the item where it stands, from the time it enters the level until it leaves.
TEST_F(FixedItemObstacleTest, ItsObstaclesFollowItThroughTheLevel)
{
    BuildFloor([](int, int) { return false; });
    records.Record("Records/Items/Boxed.dbr", {Text("Class", "BoxedFixedItem")});
    Mount();
    const auto reachable = [&](float x, float z) {
        std::unique_ptr<Path> path(finder->FindPath(0, At(3, 10), At(x, z), Vec3(), 1.0f, 0.5f, 0.5f, 0.0f, 100000));
        return path != nullptr;
    };
    ASSERT_TRUE(reachable(15, 10));
    ASSERT_TRUE(reachable(15, 4));

    auto* item = ObjectManager::Get()->CreateObjectFromFile<BoxedFixedItem>("Records/Items/Boxed.dbr", 0, true);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(world.AddEntity(item, WorldCoords(region, Coords::FromOrigin(Vec3(15, 0, 10))), true));
    EXPECT_EQ(item->GetNumPathObstacles(), 1u);
    EXPECT_FALSE(reachable(15, 10));

    world.SetCoords(item, WorldCoords(region, Coords::FromOrigin(Vec3(15, 0, 4))));
    EXPECT_EQ(item->GetNumPathObstacles(), 1u);
    EXPECT_TRUE(reachable(15, 10));
    EXPECT_FALSE(reachable(15, 4));

    world.RemoveEntity(item);
    EXPECT_EQ(item->GetNumPathObstacles(), 0u);
    EXPECT_TRUE(reachable(15, 4));
}

} // namespace

GAME_REGISTER_CLASS(BoxedFixedItem, FixedItem)

} // namespace GAME
