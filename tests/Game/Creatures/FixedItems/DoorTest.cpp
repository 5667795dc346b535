#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemDoor.h"
#include "Game/Creatures/FixedItems/FixedItemDoorSwapping.h"
#include "Game/Items/Player.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Writers/MshWriter.h"

namespace GAME {
namespace {

// An animated door with one collision box across the path (no mesh is loaded here).
class BoxedKindDoor : public FixedItemDoor
{
    GAME_DECLARE_CLASS(BoxedKindDoor)

public:
    int GetNumCollisionBoxes() const override { return 1; }
    OBBox GetCollisionBox(int /*index*/) const override
    {
        return OBBox(Vec3(1.0f, 1.0f, 1.0f), GetCoords().GetRegionCoords());
    }
};

constexpr const char* kDoorOpenSound = "Records/Sounds/DoorOpen.dbr";
constexpr const char* kDoorCloseSound = "Records/Sounds/DoorClose.dbr";
constexpr const char* kDoorOpenLoop = "Records/Sounds/OpenHum.dbr";
constexpr const char* kDoorClosedLoop = "Records/Sounds/ClosedHum.dbr";

// Real doors on the movement world's floor, facing +z at (10, 10), and the real hero.
class DoorTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        for (const char* sound : {kDoorOpenSound, kDoorCloseSound, kDoorOpenLoop, kDoorClosedLoop})
            records.Record(sound, {Text("Class", "RecordingSoundPak")});
        RecordingSoundPak::Played().clear();
    }

    // A door of that class and fields; placed and given its first update unless asked not to.
    template <typename T = FixedItemDoorBase>
    T* Make(const std::string& name, const char* className, std::vector<GameRecordWriter::Field> fields,
            bool place = true)
    {
        fields.insert(fields.begin(), Text("Class", className));
        records.Record("Records/Doors/" + name + ".dbr", fields);
        Mount();
        auto* made = ObjectManager::Get()->CreateObjectFromFile<T>("Records/Doors/" + name + ".dbr", 0, true);
        EXPECT_NE(made, nullptr);
        if (made != nullptr && place) {
            EXPECT_TRUE(world.AddEntity(made, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
            made->Update(1);
        }
        return made;
    }
    // The door's queued changes run at once here (no network); the controller's own update
    // follows the door.
    static void Step(FixedItem& door, int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame)
            door.Update(100);
    }
};

// Quests ask doors to open and close: an open request turns auto-close off even where the
// record has it; a close request on a door with "autoCloseOnQuestClose" only arms auto-close,
// and the controller then closes the door once nobody stands in the doorway.
TEST_F(DoorTest, QuestRequestsAndAutoClose)
{
    const struct
    {
        const char* name;
        bool autoClose;
        bool autoCloseOnQuestClose;
        FixedItem_State start;
        FixedItem_State request;
        FixedItem_State shown;
        bool autoCloseAfter;
    } cases[] = {
        {"quest open on an auto-closing door", true, false, FixedItemState_DoorClosed, FixedItemState_QuestOpen,
         FixedItemState_DoorOpen, false},
        {"quest close", false, false, FixedItemState_DoorOpen, FixedItemState_QuestClose, FixedItemState_DoorClosed,
         false},
        {"quest close arming auto-close", false, true, FixedItemState_DoorOpen, FixedItemState_QuestClose,
         FixedItemState_DoorOpen, true},
    };
    MakeGameEngine();
    Character* hero = Spawn(kHero, Vec3(10, 0, 12));
    ASSERT_NE(hero, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* door = Make(std::string("Quest") + std::to_string(&c - cases), "FixedItemDoor",
                          {{"autoClose", c.autoClose}, {"autoCloseOnQuestClose", c.autoCloseOnQuestClose}});
        ASSERT_NE(door, nullptr);
        ASSERT_EQ(door->GetFixedItemState(), FixedItemState_DoorClosed);
        if (c.start == FixedItemState_DoorOpen)
            door->SetFixedItemState(FixedItemState_QuestOpen, 0, false, true);
        door->SetFixedItemState(c.request, 0, false, true);
        EXPECT_EQ(door->GetFixedItemState(), c.shown);
        EXPECT_EQ(door->IsAutoCloseEnabled(), c.autoCloseAfter);
        if (c.autoCloseAfter) {
            // The hero stands in the doorway: the door waits for it to leave.
            Step(*door, 3);
            EXPECT_EQ(door->GetFixedItemState(), FixedItemState_DoorOpen);
            world.SetCoords(hero, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 19))));
            Step(*door);
            EXPECT_EQ(door->GetFixedItemState(), FixedItemState_DoorClosed);
            world.SetCoords(hero, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 12))));
        }
        world.RemoveEntity(door);
        ObjectManager::Get()->DestroyObjectEx(door, __FILE__, __LINE__);
    }
}

// A one-way door opens only from one side: the side its forward axis points to, or the other
// side when reversed; from the wrong side it is locked and the hero says so.
TEST_F(DoorTest, AOneWayDoorOpensFromOneSideOnly)
{
    const struct
    {
        const char* name;
        bool reversed;
        float heroZ; // the door faces +z from z = 10
        bool opens;
    } cases[] = {
        {"forward, from in front", false, 12.0f, true},
        {"forward, from behind", false, 8.0f, false},
        {"reversed, from behind", true, 8.0f, true},
        {"reversed, from in front", true, 12.0f, false},
    };
    MakeGameEngine();
    auto* hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 12)));
    ASSERT_NE(hero, nullptr);
    hero->SetIsControllingCharacter(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(5000); // the hero's voice rests between cues
        world.SetCoords(hero, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, c.heroZ))));
        auto* door = Make(std::string("OneWay") + std::to_string(&c - cases), "FixedItemDoor",
                          {{"oneWayDoor", true}, {"reverseOneWayDirection", c.reversed}});
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->IsAlternateLock(hero->GetObjectId()), !c.opens);
        EXPECT_TRUE(door->IsAlternateLock(0)) << "nobody is no character";
        const int voices = hero->GetLockedVoxCount();
        door->RequestToUse(hero->GetObjectId());
        EXPECT_EQ(door->GetFixedItemState(), c.opens ? FixedItemState_DoorOpen : FixedItemState_DoorClosed);
        EXPECT_EQ(hero->GetLockedVoxCount(), voices + (c.opens ? 0 : 1));
        world.RemoveEntity(door);
        ObjectManager::Get()->DestroyObjectEx(door, __FILE__, __LINE__);
    }
}

// The real path finder: a closed door blocks the way; an open door with
// "RemoveObstaclesWhileOpen" frees it and blocks it again once closed; one without keeps it
// blocked. The one-shot sounds play on each change and the state's loop plays while in it.
TEST_F(DoorTest, ObstaclesAndLoopsFollowTheDoor)
{
    Mount();
    const auto reachable = [&]() {
        std::unique_ptr<Path> path(finder->FindPath(0, At(10, 7), At(10, 10), Vec3(), 1.0f, 0.5f, 0.5f, 0.0f, 100000));
        return path != nullptr;
    };
    ASSERT_TRUE(reachable());
    MakeGameEngine();
    for (bool removes : {true, false}) {
        SCOPED_TRACE(removes ? "removes its obstacles" : "keeps its obstacles");
        RecordingSoundPak::Played().clear();
        auto* door = Make<BoxedKindDoor>(removes ? "Removing" : "Keeping", "BoxedKindDoor",
                                         {{"RemoveObstaclesWhileOpen", removes}, Text("openSound", kDoorOpenSound),
                                          Text("closeSound", kDoorCloseSound), Text("openSoundLoop", kDoorOpenLoop),
                                          Text("closedSoundLoop", kDoorClosedLoop)});
        ASSERT_NE(door, nullptr);
        Step(*door, 2);
        EXPECT_FALSE(reachable()) << "closed";
        EXPECT_EQ(RecordingSoundPak::Played().back(), kDoorClosedLoop);
        door->RequestToUse(0);
        Step(*door, 2);
        EXPECT_EQ(reachable(), removes) << "open";
        EXPECT_EQ(door->GetNumPathObstacles(), removes ? 0u : 1u);
        EXPECT_EQ(RecordingSoundPak::Played().back(), kDoorOpenLoop);
        door->SetFixedItemState(FixedItemState_DoorClosed, 0, false, true);
        Step(*door, 2);
        EXPECT_FALSE(reachable()) << "closed again";
        const std::vector<std::string>& played = RecordingSoundPak::Played();
        EXPECT_EQ(std::count(played.begin(), played.end(), kDoorOpenSound), 1);
        EXPECT_EQ(std::count(played.begin(), played.end(), kDoorCloseSound), 1);
        world.RemoveEntity(door);
        ObjectManager::Get()->DestroyObjectEx(door, __FILE__, __LINE__);
        EXPECT_TRUE(reachable()) << "gone";
    }
}

// The level state keeps auto-close after the fixed item's; a door restored open shows the
// open state at its first update, silently, with the saved auto-close. A cut state reads as
// far as it goes and changes nothing it could not read.
TEST_F(DoorTest, ARestoredOpenDoorKeepsItsAutoClose)
{
    MakeGameEngine();
    auto* door = Make("Saved", "FixedItemDoor",
                      {{"autoClose", true}, Text("openSound", kDoorOpenSound), Text("closeSound", kDoorCloseSound)});
    ASSERT_NE(door, nullptr);
    door->SetFixedItemState(FixedItemState_QuestOpen, 0, false, true);
    ASSERT_FALSE(door->IsAutoCloseEnabled());
    BinaryWriter writer(256u);
    door->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    RecordingSoundPak::Played().clear();

    auto* restored = Make("Saved", "FixedItemDoor", {{"autoClose", true}, Text("openSound", kDoorOpenSound),
                                                     Text("closeSound", kDoorCloseSound)},
                          false);
    ASSERT_NE(restored, nullptr);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    restored->RestoreState(reader);
    EXPECT_TRUE(reader.IsValid());
    ASSERT_TRUE(world.AddEntity(restored, WorldCoords(region, Coords::FromOrigin(Vec3(12, 0, 10))), true));
    restored->Update(1);
    EXPECT_EQ(restored->GetFixedItemState(), FixedItemState_DoorOpen);
    EXPECT_FALSE(restored->IsAutoCloseEnabled());
    Step(*restored, 3);
    EXPECT_EQ(restored->GetFixedItemState(), FixedItemState_DoorOpen) << "no auto-close";
    EXPECT_TRUE(RecordingSoundPak::Played().empty());

    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 4, std::size_t{3}}) {
        SCOPED_TRACE(cut);
        auto* partial = Make("Saved", "FixedItemDoor", {{"autoClose", true}}, false);
        ASSERT_NE(partial, nullptr);
        BinaryReader short_(bytes.data(), static_cast<uint32_t>(cut));
        partial->RestoreState(short_);
        EXPECT_TRUE(partial->IsAutoCloseEnabled()) << "the record's";
        ObjectManager::Get()->DestroyObjectEx(partial, __FILE__, __LINE__);
    }
}

// A swapping door shows "openMesh" while open and "closedMesh" while closed, its own mesh
// where a name is missing.
TEST_F(DoorTest, ASwappingDoorShowsItsTwoMeshes)
{
    MakeGameEngine();
    auto* door = Make<FixedItemDoorSwapping>("Swapping", "FixedItemDoorSwapping",
                                             {Text("mesh", "Meshes/Gate.msh"), Text("openMesh", "Meshes/GateOpen.msh"),
                                              Text("closedMesh", "Meshes/GateShut.msh")});
    auto* plain = Make<FixedItemDoorSwapping>("Plain", "FixedItemDoorSwapping", {Text("mesh", "Meshes/Gate.msh")});
    ASSERT_TRUE(door && plain);
    EXPECT_EQ(door->GetShownMesh(), "Meshes/GateShut.msh");
    door->RequestToUse(0);
    EXPECT_EQ(door->GetShownMesh(), "Meshes/GateOpen.msh");
    door->SetFixedItemState(FixedItemState_DoorClosed, 0, false, true);
    EXPECT_EQ(door->GetShownMesh(), "Meshes/GateShut.msh");
    EXPECT_EQ(plain->GetOpenMesh(), "Meshes/Gate.msh");
    EXPECT_EQ(plain->GetClosedMesh(), "Meshes/Gate.msh");
    plain->RequestToUse(0);
    EXPECT_EQ(plain->GetFixedItemState(), FixedItemState_DoorOpen);
    EXPECT_EQ(plain->GetShownMesh(), "Meshes/Gate.msh");
}

// A gate of two leaves, 4 wide and 1 tall: shut across its opening (z within 0.15 of its
// origin), or open, swung in (z from -2 to 0). Each a mesh of bounds only.
void DoorTestWriteGateMeshes(AnimationEngine& animations)
{
    for (const auto& [name, low, high] : {std::tuple{"Meshes/GateShut.msh", Vec3(-2, 0, -0.15f), Vec3(2, 1, 0.15f)},
                                          std::tuple{"Meshes/GateOpen.msh", Vec3(-2, 0, -2), Vec3(2, 1, 0)}}) {
        MshMesh mesh;
        mesh.hasBounds = true;
        mesh.boundsMin = low;
        mesh.boundsMax = high;
        animations.WriteFile(name, WriteMsh(mesh));
    }
}

// The swapped mesh is the door's shape at once, for the world's clicks and its box: straight
// down onto the gate (10, 9) meets the open leaves' top at height 1 and the shut gate not at
// all, and 5 units off the gate nothing of it is met in either state. A mesh not yet loaded
// would stand in as a box 10 units each way around the door.
TEST_F(DoorTest, ASwappingDoorIsMetWhereItsShownMeshIs)
{
    DoorTestWriteGateMeshes(animations);
    MakeGameEngine();
    auto* door = Make<FixedItemDoorSwapping>("Gate", "FixedItemDoorSwapping",
                                             {Text("mesh", "Meshes/Gate.msh"), Text("openMesh", "Meshes/GateOpen.msh"),
                                              Text("closedMesh", "Meshes/GateShut.msh")});
    ASSERT_NE(door, nullptr);
    const auto heightMetAt = [&](float x, float z) {
        Intersection hit;
        door->GetIntersection(Ray(Vec3(x, 20, z), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
        return hit.IsHit() ? hit.point.y : -1.0f;
    };
    struct Case
    {
        const char* what;
        FixedItem_State state;
        float onGate;
        float depth;
    };
    for (const Case& step : {Case{"shut", FixedItemState_DoorClosed, -1.0f, 0.15f},
                             Case{"opened", FixedItemState_DoorOpen, 1.0f, 1.0f},
                             Case{"shut again", FixedItemState_DoorClosed, -1.0f, 0.15f}}) {
        SCOPED_TRACE(step.what);
        door->SetFixedItemState(step.state, 0, false, false);
        Step(*door);
        EXPECT_NEAR(heightMetAt(10, 9), step.onGate, 0.01f);
        EXPECT_EQ(heightMetAt(15, 15), -1.0f) << "met 5 units off the gate";
        EXPECT_EQ(heightMetAt(10, 14), -1.0f) << "met 4 units in front of the gate";
        const ABBox& box = door->GetRegionBoundingBox(false);
        EXPECT_NEAR(box.halfExtents.x, 2.0f, 0.01f);
        EXPECT_NEAR(box.halfExtents.z, step.depth, 0.01f);
    }
}

} // namespace

GAME_REGISTER_CLASS(BoxedKindDoor, FixedItemDoor)

} // namespace GAME
