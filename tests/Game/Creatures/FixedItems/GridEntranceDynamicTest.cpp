/*
 * Exercises an entrance whose portal to another region opens and closes, whether by a quest
 * command, from saved level state or from replication data. The fixture adds the second region and
 * puts a portal on a mesh that the entrance records share. A test calls Write for a record, Make
 * for an object with its ids, then Place to add it to the world and run its first update; restored
 * or replicated state goes in between Make and Place. Opening with an animation ends only when End
 * sends the callback, so tests choose that moment themselves. Sound plays collect in a static list
 * that is cleared before a fresh count.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Light.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Creatures/FixedItems/GridEntranceDynamic.h"
#include "Game/Rules/TriggerEvents.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

constexpr const char* kCaveMesh = "meshes/cave.msh";
constexpr const char* kCaveOpening = "Records/Sounds/CaveOpening.dbr";
constexpr const char* kCaveIdle = "Records/Sounds/CaveIdle.dbr";
constexpr const char* kCaveRumble = "Records/Sounds/CaveRumble.dbr";
constexpr const char* kCaveLight = "Records/Lights/CaveGlow.dbr";
// The two ids share no word and neither is null, so a test can tell them apart if they are swapped
// and can tell both from the null id of an entrance made without ids.
const UniqueId kCavePortalId(1, 2, 3, 4);
const UniqueId kCaveConnectedId(5, 6, 7, 8);

// Gives NetPacketOutBuffer a packet to write into. The test then copies the bytes out and reads
// them back under a separate header.
class GridEntranceReplicaPacket : public NetPacket
{
public:
    GridEntranceReplicaPacket() : NetPacket(static_cast<PACKET_TYPE>(5)) {}
};

// Registered from construction to destruction. The event manager is handed the raw address of this
// object, so the destructor must unregister it.
struct EntranceSpawnLog : EventHandlerInterface
{
    EntranceSpawnLog() { EventManager::Get()->Register(kDynGridEntranceSpawnEventId, this); }
    ~EntranceSpawnLog() override { EventManager::Get()->UnRegister(kDynGridEntranceSpawnEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast needs no type check because the handler is registered for this one event id.
        const auto* spawned = static_cast<const GameEvent_DynGridEntranceSpawn*>(event);
        seen.push_back(spawned->objectName + "#" + std::to_string(spawned->objectId));
    }
    const char* GetHandlerTypeName() const override { return "EntranceSpawnLog"; }
    std::vector<std::string> seen;
};

// Dynamic entrances on the movement world's floor whose model carries one portal, tied to a
// second region of the world ("cave"); their sounds note their plays.
class GridEntranceDynamicTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        World::SetCurrent(&world);
        // The cave needs both an id and a place in the world's list of regions: records carry the
        // id, while replication carries the index.
        cave = AddLoadedRegion(world, "cave.lvl", IntVec3(400, 0, 0), ABBox(Vec3(-50, -50, -50), Vec3(50, 50, 50)),
                               RegionId(9, 10, 11, 12));
        ASSERT_NE(cave, nullptr);
        mesh = animations.Get()->GetGraphicsEngine()->LoadMesh(kCaveMesh);
        ASSERT_NE(mesh, nullptr);
        // LoadMesh returns a const mesh, so the cast is needed to change it. Entrances whose
        // record names the same path then find the portal in their model. The six points are two
        // triangles that make a rectangle 2 wide and 2 high, from x = -1 to 1 and y = 0 to 2 in
        // the plane z = 0.
        const_cast<GraphicsMesh*>(mesh)->AddPortal(
            {{Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(1, 2, 0), Vec3(-1, 0, 0), Vec3(1, 2, 0), Vec3(-1, 2, 0)}});
        for (const char* sound : {kCaveOpening, kCaveIdle, kCaveRumble})
            records.Record(sound, {Text("Class", "RecordingSoundPak")});
        records.Record(kCaveLight, {Text("Class", "Light")});
        MakeGameEngine();
        RecordingSoundPak::Played().clear();
    }
    // The base goes first, because entrances left in the world may still use the mesh until then.
    // The unload pairs with the LoadMesh in SetUp.
    void TearDown() override
    {
        MovementWorldTest::TearDown();
        animations.Get()->GetGraphicsEngine()->UnloadMesh(mesh);
    }

    // An entrance record; `animated` gives it an opening animation (whose "sound1" rumbles).
    std::string Write(const std::string& name, const char* mode, bool animated, float fadeSeconds = 0.5f)
    {
        const std::string path = "Records/Caves/" + name + ".dbr";
        std::vector<GameRecordWriter::Field> fields{
            Text("Class", "GridEntranceDynamic"), Text("mesh", kCaveMesh),      Text("visibilityMode", mode),
            Text("openingSound", kCaveOpening),   Text("openIdleSound", kCaveIdle), Text("sound1", kCaveRumble),
            Text("openIdleAnimation", "anim.anm"), Text("lightName", kCaveLight), {"lightFadeInTime", fadeSeconds}};
        // openIdleAnimation is written in both cases, so it is the lack of openingAnimation alone
        // that makes an entrance open at once.
        if (animated)
            fields.push_back(Text("openingAnimation", "anim.anm"));
        records.Record(path, fields);
        return path;
    }
    // Made from the record with the portal ids a level gives (none when asked).
    GridEntranceDynamic* Make(const std::string& path, bool withIds = true)
    {
        // Write adds its record after SetUp has made the engine, so the records are mounted here
        // before an object is created from them.
        Mount();
        auto* entrance = ObjectManager::Get()->CreateObjectFromFile<GridEntranceDynamic>(path, 0, true);
        EXPECT_NE(entrance, nullptr);
        if (entrance == nullptr)
            return nullptr;
        // The order is fixed by what Read expects: portal id, connected portal id, connected
        // region id. Without ids the same three fields are written as null values, so Read still
        // gets a record of full length.
        BinaryWriter writer(64u);
        writer.WriteUniqueId(withIds ? kCavePortalId : UniqueId());
        writer.WriteUniqueId(withIds ? kCaveConnectedId : UniqueId());
        (withIds ? cave->GetId() : RegionId()).Write(writer);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        entrance->Read(reader);
        return entrance;
    }
    // Runs the first update as well, since the tests look at the portal and at restored or
    // replicated state only after it.
    void Place(GridEntranceDynamic& entrance)
    {
        EXPECT_TRUE(world.AddEntity(&entrance, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
        entrance.Update(1);
    }
    // Sends the callback that marks the end of the opening animation, so a test can act before or
    // after that point without stepping through the animation.
    static void End(GridEntranceDynamic& entrance) { entrance.AnimationCallback(0, Name::Create("End")); }
    static float LightIntensity(const GridEntranceDynamic& entrance)
    {
        const auto* light = ObjectManager::Get()->GetObject<Light>(entrance.GetLightId());
        // -1 matches none of the expected intensities (0, 0.5 and 1), so a missing light fails the
        // check and is not taken for a dark one.
        return light != nullptr ? light->GetIntensity() : -1.0f;
    }

    Region* cave = nullptr;
    const GraphicsMesh* mesh = nullptr;
};

// A closed entrance tells the triggers it exists; a quest's opening plays the opening sound and
// keeps the portal shut until the animation's "End" (asking again meanwhile does nothing); then
// the portal opens, the idle loop sounds and the light fades in. Closing shuts the portal and
// drops the light; closing an opening entrance wins over its later "End".
TEST_F(GridEntranceDynamicTest, TheQuestOpensThePortalAtTheAnimationsEndAndClosingWins)
{
    // Must exist before Place, or the spawn event would pass with nobody registered to note it.
    EntranceSpawnLog spawns;
    GridEntranceDynamic* entrance = Make(Write("Mouth", "", true));
    ASSERT_NE(entrance, nullptr);
    Place(*entrance);
    ASSERT_TRUE(entrance->DoesPortalExist());
    EXPECT_EQ(entrance->GetPortal()->GetConnectedRegionId(), cave->GetId());
    EXPECT_FALSE(entrance->GetPortal()->GetCastsShadows());
    EXPECT_EQ(entrance->GetState(), GridEntranceState_Closed);
    EXPECT_FALSE(entrance->GetPortalIsOpen());
    EXPECT_EQ(spawns.seen, std::vector<std::string>{std::string(entrance->GetObjectName()) + "#" +
                                                    std::to_string(entrance->GetObjectId())});

    rules->QuestCommandOpenDynGridEntrance(entrance->GetObjectId(), true);
    EXPECT_EQ(entrance->GetState(), GridEntranceState_Opening);
    EXPECT_FALSE(entrance->GetPortalIsOpen()) << "shut until the animation ends";
    entrance->AnimationCallback(0, Name::Create("sound1"));
    entrance->SetOpenClosedState(true);
    // The opening sound appears once although opening was asked for twice. The rumble comes from
    // the "sound1" callback, whose name matches the record field holding that sound.
    EXPECT_EQ(RecordingSoundPak::Played(), (std::vector<std::string>{kCaveOpening, kCaveRumble}));

    End(*entrance);
    EXPECT_EQ(entrance->GetState(), GridEntranceState_Open);
    EXPECT_TRUE(entrance->GetPortalIsOpen());
    EXPECT_EQ(RecordingSoundPak::Played().back(), kCaveIdle);
    ASSERT_NE(entrance->GetLightId(), 0u);
    EXPECT_FLOAT_EQ(LightIntensity(*entrance), 0.0f);
    // The fade takes the default 0.5 seconds, so 250 ms of 500 give an intensity of 0.5. The next
    // 300 ms bring the total to 550 ms, where the intensity stays at 1 and does not overshoot.
    entrance->Update(250);
    EXPECT_NEAR(LightIntensity(*entrance), 0.5f, 1e-4f);
    entrance->Update(300);
    EXPECT_FLOAT_EQ(LightIntensity(*entrance), 1.0f);

    // Saved before closing, because afterwards GetLightId returns 0 and the destroyed light could
    // no longer be looked up.
    const uint32_t light = entrance->GetLightId();
    rules->QuestCommandOpenDynGridEntrance(entrance->GetObjectId(), false);
    EXPECT_EQ(entrance->GetState(), GridEntranceState_Closed);
    EXPECT_FALSE(entrance->GetPortalIsOpen());
    EXPECT_EQ(entrance->GetLightId(), 0u);
    EXPECT_EQ(ObjectManager::Get()->GetObject<Light>(light), nullptr) << "the light is destroyed";

    // Closing comes while the entrance is still opening, and the animation's callback arrives only
    // afterwards. The callback must therefore check the state and not open the portal blindly.
    entrance->SetOpenClosedState(true);
    entrance->SetOpenClosedState(false);
    End(*entrance);
    EXPECT_EQ(entrance->GetState(), GridEntranceState_Closed) << "a later End no longer opens it";
    EXPECT_FALSE(entrance->GetPortalIsOpen());
}

// What shows and what opens, by the record: the visibility mode while closed and once the
// opening starts; without an opening animation the portal opens at once; without portal ids
// there is no portal, but the look and state still change.
TEST_F(GridEntranceDynamicTest, VisibilityAndOpeningFollowTheRecord)
{
    const struct
    {
        const char* what;
        const char* mode;
        bool animated;
        bool ids;
        bool visibleClosed;
        bool visibleOpening;
        GridEntranceDynamicState afterAsk;
    } cases[] = {
        {"always visible", "", true, true, true, true, GridEntranceState_Opening},
        {"visible when open", "VisibleWhenOpen", true, true, false, true, GridEntranceState_Opening},
        {"never visible", "NeverVisible", true, true, false, false, GridEntranceState_Opening},
        {"no opening animation", "VisibleWhenOpen", false, true, false, true, GridEntranceState_Open},
        {"no portal ids", "", false, false, true, true, GridEntranceState_Open},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The index makes a separate record path for each case, such as Case0 and Case1, so no
        // case reuses the record of another.
        GridEntranceDynamic* entrance = Make(Write("Case" + std::to_string(index++), c.mode, c.animated), c.ids);
        ASSERT_NE(entrance, nullptr);
        Place(*entrance);
        EXPECT_EQ(entrance->DoesPortalExist(), c.ids);
        EXPECT_EQ(entrance->IsVisible(), c.visibleClosed);
        entrance->SetOpenClosedState(true);
        EXPECT_EQ(entrance->IsVisible(), c.visibleOpening);
        EXPECT_EQ(entrance->GetState(), c.afterAsk);
        // Both conditions are needed. "always visible" has ids but is only Opening, so its portal
        // is shut; "no portal ids" reaches Open but has no portal to open.
        EXPECT_EQ(entrance->GetPortalIsOpen(), c.ids && c.afterAsk == GridEntranceState_Open);
        world.RemoveEntity(entrance);
        ObjectManager::Get()->DestroyObjectEx(entrance, __FILE__, __LINE__);
    }
}

// The level state: a saved closed entrance comes back closed with its ids, no light and the
// portal shut; a saved open one comes back open without a sound, its light (no fade-in time)
// full after 1 ms. A cut record leaves the entrance as its record made it.
TEST_F(GridEntranceDynamicTest, TheLevelStateBringsBackTheStateAndTheIds)
{
    const std::string path = Write("Saved", "", true, 0.0f);
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        GridEntranceDynamic* source = Make(path);
        ASSERT_NE(source, nullptr);
        Place(*source);
        if (open) {
            source->SetOpenClosedState(true);
            // The record has an opening animation, so without this the state saved would be
            // Opening and not Open.
            End(*source);
        }
        BinaryWriter writer(256u);
        source->SaveState(writer);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        world.RemoveEntity(source);
        ObjectManager::Get()->DestroyObjectEx(source, __FILE__, __LINE__);

        // Made with null ids, so the ids checked below can only have come from the saved state.
        GridEntranceDynamic* restored = Make(path, false);
        ASSERT_NE(restored, nullptr);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        restored->RestoreState(reader);
        // Nothing left over means RestoreState reads exactly as much as SaveState wrote. A field
        // added to one must be added to the other.
        EXPECT_EQ(reader.GetRemaining(), 0u);
        EXPECT_EQ(restored->GetPortalId(), kCavePortalId);
        EXPECT_EQ(restored->GetConnectedPortalId(), kCaveConnectedId);
        EXPECT_EQ(restored->GetConnectedRegionId(), cave->GetId());
        // The source played its opening and idle sounds in the open case. Clearing them leaves
        // only what the restored entrance plays when placed.
        RecordingSoundPak::Played().clear();
        Place(*restored);
        ASSERT_TRUE(restored->DoesPortalExist());
        EXPECT_EQ(restored->GetState(), open ? GridEntranceState_Open : GridEntranceState_Closed);
        EXPECT_EQ(restored->GetPortalIsOpen(), open);
        EXPECT_EQ(restored->GetLightId() != 0, open);
        EXPECT_TRUE(RecordingSoundPak::Played().empty()) << "restored silently";
        if (open) {
            EXPECT_TRUE(restored->AreSoundsSuppressed());
            restored->Update(1);
            EXPECT_FLOAT_EQ(LightIntensity(*restored), 1.0f);
        }

        // Every cut of the record: read to its end or not at all.
        for (size_t cut = bytes.size() - 44; cut < bytes.size(); cut += 3) {
            GridEntranceDynamic* partial = Make(path, false);
            ASSERT_NE(partial, nullptr);
            // The cuts leave the record 44, 41, 38 and so on down to 2 bytes short, so they fall
            // inside fields as well as between them.
            BinaryReader short_(bytes.data(), static_cast<uint32_t>(cut));
            partial->RestoreState(short_);
            // Holds for the open record too: a state or id that was read before the data ran out
            // must not be applied.
            EXPECT_EQ(partial->GetState(), GridEntranceState_Closed);
            EXPECT_TRUE(partial->GetPortalId().IsNull());
            // The partial entrance was never placed, so it is destroyed without a RemoveEntity
            // first.
            ObjectManager::Get()->DestroyObjectEx(partial, __FILE__, __LINE__);
        }
        world.RemoveEntity(restored);
        ObjectManager::Get()->DestroyObjectEx(restored, __FILE__, __LINE__);
    }
}

// A joining host receives ten words: both ids, the connected region's index in the world and the
// state; applied, it finds the region by that index and shows the state at its first update.
TEST_F(GridEntranceDynamicTest, TheReplicationCarriesTheIdsTheRegionIndexAndTheState)
{
    const std::string path = Write("Joined", "", true);
    GridEntranceDynamic* source = Make(path);
    ASSERT_NE(source, nullptr);
    Place(*source);
    source->SetOpenClosedState(true);
    End(*source);

    GridEntranceReplicaPacket packet;
    NetPacketOutBuffer out(&packet);
    source->WriteReplicationData(out);
    // Done finishes the writing and gives the size, so it comes before the bytes are copied out of
    // the packet.
    const unsigned size = out.Done();
    const auto* written = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    const std::vector<uint8_t> bytes(written, written + size);

    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    uint32_t visibility = 0; // the entity's own word comes first
    // GridEntranceReplica covers only the entrance's own words. If this one were left in, each
    // field after it would be read one word too early.
    in.Remove(&visibility);
    GridEntranceReplica replica;
    ASSERT_TRUE(replica.Read(in));
    // The ten words are four for each of the two ids, one for the region index and one for the
    // state.
    EXPECT_EQ(in.GetRemaining(), 0u) << "ten words after the base's";
    EXPECT_EQ(replica.regionIndex, world.GetRegionIndex(cave));
    EXPECT_EQ(replica.state, static_cast<uint32_t>(GridEntranceState_Open));

    GridEntranceDynamic* joined = Make(path, false);
    ASSERT_NE(joined, nullptr);
    NetPacketHeader againHeader;
    // The first buffer has been read to its end, so the same bytes are wrapped again for the
    // joining entrance.
    NetPacketInBuffer again(&againHeader, bytes.data(), static_cast<int>(bytes.size()));
    joined->ReadReplicationData(again);
    // Reading and applying are separate steps, and both come before Place so that the first update
    // already finds the ids and the state.
    joined->ApplyReplicationData();
    EXPECT_EQ(joined->GetPortalId(), kCavePortalId);
    EXPECT_EQ(joined->GetConnectedPortalId(), kCaveConnectedId);
    EXPECT_EQ(joined->GetConnectedRegionId(), cave->GetId());
    Place(*joined);
    EXPECT_EQ(joined->GetState(), GridEntranceState_Open);
    EXPECT_TRUE(joined->GetPortalIsOpen());

    // Cut short, nothing is taken.
    GridEntranceDynamic* cut = Make(path, false);
    ASSERT_NE(cut, nullptr);
    NetPacketHeader cutHeader;
    // Four bytes fewer cut off the last word while both ids are still whole. They must be refused
    // all the same, so the entrance keeps its null id.
    NetPacketInBuffer shortIn(&cutHeader, bytes.data(), static_cast<int>(bytes.size()) - 4);
    cut->ReadReplicationData(shortIn);
    cut->ApplyReplicationData();
    EXPECT_TRUE(cut->GetPortalId().IsNull());
    ObjectManager::Get()->DestroyObjectEx(cut, __FILE__, __LINE__);
}

// A one-way exit's portal is tied to nothing on the other side, and "invisibleInWorld" hides it.
TEST_F(GridEntranceDynamicTest, AOneWayExitLeadsNowhereAndCanHide)
{
    records.Record("Records/Caves/Exit.dbr",
                   {Text("Class", "GridExitOneWay"), Text("mesh", kCaveMesh), {"invisibleInWorld", true}});
    Mount();
    auto* exit = ObjectManager::Get()->CreateObjectFromFile<GridExitOneWay>("Records/Caves/Exit.dbr", 0, true);
    ASSERT_NE(exit, nullptr);
    // The exit is given real connected ids here. The null portal id and invalid region id checked
    // below thus show that the exit keeps them off its portal, and not that they were missing from
    // the data.
    BinaryWriter writer(64u);
    writer.WriteUniqueId(kCavePortalId);
    writer.WriteUniqueId(kCaveConnectedId);
    cave->GetId().Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    exit->Read(reader);
    ASSERT_TRUE(world.AddEntity(exit, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
    exit->Update(1);
    ASSERT_TRUE(exit->DoesPortalExist());
    EXPECT_TRUE(exit->GetPortal()->GetConnectedPortalId().IsNull());
    EXPECT_TRUE(exit->GetPortal()->GetConnectedRegionId().IsInvalid());
    EXPECT_FALSE(exit->IsVisible());
}

} // namespace
} // namespace GAME
