// Grid entrances: the portal their model carries, made, moved and removed
// with the level, and the ids saved with them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Levels/GridEntrance.h"
#include "Engine/Levels/Level.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// Every number in these ids is different, so two fields swapped while reading or writing cannot go
// unnoticed.
const UniqueId kPortalId(1, 2, 3, 4);
const UniqueId kConnectedId(5, 6, 7, 8);
const RegionId kConnectedRegion(9, 10, 11, 12);

struct SavedIds
{
    UniqueId portal;
    UniqueId connected;
    RegionId region;
};

// Builds the bytes an entrance reads: its portal's id, the connected portal's id, then the
// connected region. The order has to match GridEntrance::Read, since nothing in the data marks the
// fields.
std::vector<uint8_t> Saved(const SavedIds& ids)
{
    BinaryWriter writer(64);
    writer.WriteUniqueId(ids.portal);
    writer.WriteUniqueId(ids.connected);
    ids.region.Write(writer);
    return writer.GetBytes();
}

// Writes the entrance and reads the result back in the same order as Saved, so a test can compare
// ids instead of bytes.
SavedIds Written(const GridEntrance& entrance)
{
    BinaryWriter writer(64);
    entrance.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // Three ids of 16 bytes each; anything more or less would shift whatever is stored after them.
    EXPECT_EQ(bytes.size(), 48u);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    SavedIds ids;
    ids.portal = reader.ReadUniqueId();
    ids.connected = reader.ReadUniqueId();
    ids.region.Read(reader);
    return ids;
}

// An engine whose meshes are filled in memory: "door" carries one portal of
// two triangles with a choke point, "double" two portals, "plain" none.
class GridEntranceTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        region = AddLoadedRegion(world, "crypt.lvl", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        GraphicsMesh& door = Mesh("door");
        // Three points make a triangle, and these six form a doorway 2 wide and 2 high.
        door.AddPortal({{Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(1, 2, 0), Vec3(-1, 0, 0), Vec3(1, 2, 0), Vec3(-1, 2, 0)}});
        AttachPoint choke;
        choke.name = Name::Create("ChokePoint");
        choke.coords = Coords::FromOrigin(Vec3(0.0f, 0.0f, 1.5f));
        // The name is used twice, as the key of the attach point and inside it.
        door.GetMIFData().attachPoints.Insert(choke.name, choke);
        GraphicsMesh& twoDoors = Mesh("double");
        // Empty portals will do, because for this mesh only their number matters.
        twoDoors.AddPortal(GraphicsMesh::Portal());
        twoDoors.AddPortal(GraphicsMesh::Portal());
        Mesh("plain");
    }

    void TearDown() override
    {
        // The world goes first, while the meshes its entities use are still held and the engine
        // they belong to still exists. Pending objects are destroyed before the engine as well.
        world.Unload();
        for (const GraphicsMesh* mesh : held)
            engine->GetGraphicsEngine()->UnloadMesh(mesh);
        ObjectManager::Get()->DestroyPendingObjects(1000);
        EngineFixture::TearDown();
    }

    // Each call takes a reference on the shared mesh and records it in held, so TearDown can
    // return exactly as many. The const_cast lets the tests fill in a mesh that the engine hands
    // out read-only.
    GraphicsMesh& Mesh(const std::string& name)
    {
        const GraphicsMesh* mesh = engine->GetGraphicsEngine()->LoadMesh("meshes/" + name + ".msh");
        held.push_back(mesh);
        return const_cast<GraphicsMesh&>(*mesh);
    }

    // Makes an entrance with its model, direction and ids set but not yet in the world, so it has
    // no portal. The caller adds it to the world and destroys it.
    GridEntrance* NewEntrance(const std::string& mesh, const SavedIds& ids, bool oneWay = false)
    {
        auto* entrance = DynamicCast<GridEntrance>(ObjectManager::Get()->CreateObjectFromClassName("GridEntrance"));
        if (entrance == nullptr)
            return nullptr;
        Mesh(mesh);
        // The entrance takes a reference of its own to the shared mesh.
        entrance->SetMesh(("meshes/" + mesh + ".msh").c_str());
        entrance->SetOneWay(oneWay);
        const std::vector<uint8_t> bytes = Saved(ids);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Goes through the same Read as a saved level would, so the ids arrive as stored data and
        // not through setters.
        entrance->Read(reader);
        return entrance;
    }

    WorldCoords At(const Vec3& position) const { return WorldCoords(region, Coords::FromOrigin(position)); }

    World world;
    Region* region = nullptr;
    std::vector<const GraphicsMesh*> held;
};

TEST_F(GridEntranceTest, IsATileMadeByItsClassName)
{
    const RTTI_ClassInfo& info = GridEntrance::GetStaticClassInfo();
    EXPECT_STREQ(info.GetName(), "GridEntrance");
    EXPECT_TRUE(info.IsA(Tile::GetStaticClassInfo()));
    EXPECT_TRUE(Tile::GetStaticClassInfo().IsA(Actor::GetStaticClassInfo()));
    Tile* tile = DynamicCast<Tile>(ObjectManager::Get()->CreateObjectFromClassName("Tile"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetPhysicsType(), PhysicsTypeNone);
    // The tile was never added to the world, so it has to be destroyed here directly.
    ObjectManager::Get()->DestroyObjectEx(tile, __FILE__, __LINE__);
}

TEST_F(GridEntranceTest, PortalFollowsTheEntranceThroughTheLevel)
{
    GridEntrance* entrance = NewEntrance("door", {kPortalId, kConnectedId, kConnectedRegion});
    ASSERT_NE(entrance, nullptr);
    EXPECT_TRUE(entrance->IsPortalInfoValid());
    // Valid ids alone make no portal; it appears when the entrance is added to a level.
    EXPECT_FALSE(entrance->DoesPortalExist());
    ASSERT_TRUE(world.AddEntity(entrance, At(Vec3(3, 0, 4)), true));

    ASSERT_EQ(region->GetNumPortals(), 1);
    Portal* portal = entrance->GetPortal();
    ASSERT_EQ(portal, region->GetPortal(0));
    EXPECT_EQ(portal->GetId(), kPortalId);
    EXPECT_EQ(portal->GetConnectedPortalId(), kConnectedId);
    EXPECT_EQ(portal->GetConnectedRegionId(), kConnectedRegion);
    // The mesh's six points, taken three at a time.
    EXPECT_EQ(portal->GetTriangles().size(), 2u);
    // The choke point stays relative to the portal, while the portal's own coordinates follow the
    // entrance's position in the region.
    EXPECT_EQ(portal->GetLocalChokePoint().origin, Vec3(0.0f, 0.0f, 1.5f));
    EXPECT_EQ(portal->GetCoords().origin, Vec3(3, 0, 4));

    EXPECT_TRUE(entrance->GetPortalIsOpen());
    entrance->SetPortalIsOpen(false);
    EXPECT_FALSE(entrance->GetPortalIsOpen());
    entrance->SetPortalCastsShadows(false);
    // Read from the portal itself, to show that the entrance passes the setting on.
    EXPECT_FALSE(portal->GetCastsShadows());

    // Added again (as a loaded level does after loading): still one portal
    // with the same id.
    entrance->OnAddToLevel(region->GetLevel(false));
    // A second portal here would mean that adding again does not replace or reuse the first.
    ASSERT_EQ(region->GetNumPortals(), 1);
    EXPECT_EQ(entrance->GetPortal()->GetId(), kPortalId);

    world.SetCoords(entrance, At(Vec3(7, 1, -2)));
    // Asks the entrance for its portal again instead of relying on the pointer taken before it was
    // added a second time.
    EXPECT_EQ(entrance->GetPortal()->GetCoords().origin, Vec3(7, 1, -2));

    // Saved ids come from the live portal.
    entrance->GetPortal()->SetConnectedPortalId(UniqueId(21, 22, 23, 24));
    const SavedIds saved = Written(*entrance);
    EXPECT_EQ(saved.portal, kPortalId);
    EXPECT_EQ(saved.connected, UniqueId(21, 22, 23, 24));
    EXPECT_EQ(saved.region, kConnectedRegion);
    // The entrance still reports the id it read; the change was made on the portal and shows only
    // in what is saved.
    EXPECT_EQ(entrance->GetConnectedPortalId(), kConnectedId);

    world.RemoveEntity(entrance);
    EXPECT_EQ(region->GetNumPortals(), 0);
    EXPECT_FALSE(entrance->DoesPortalExist());
    EXPECT_FALSE(entrance->GetPortalIsOpen());
    // With no live portal left there are no ids to take, so a null one is written, although the
    // entrance was read with a valid one.
    EXPECT_EQ(Written(*entrance).portal, UniqueId());
    ObjectManager::Get()->DestroyObjectEx(entrance, __FILE__, __LINE__);
}

TEST_F(GridEntranceTest, PortalDependsOnTheModelAndTheIdsRead)
{
    const SavedIds full{kPortalId, kConnectedId, kConnectedRegion};
    // The last two fields are the expected results: whether a portal is made, and whether it is
    // connected to the ids read. Only a model with exactly one portal makes one. A one-way
    // entrance gets its portal but no connection, and a null portal id is replaced by a new one.
    const struct
    {
        const char* what;
        const char* mesh;
        bool oneWay;
        SavedIds read;
        bool portal;
        bool connected;
    } cases[] = {
        {"one portal", "door", false, full, true, true},
        {"two portals", "double", false, full, false, false},
        {"no portal", "plain", false, full, false, false},
        {"one way", "door", true, full, true, false},
        {"null portal id", "door", false, {UniqueId(), kConnectedId, kConnectedRegion}, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GridEntrance* entrance = NewEntrance(c.mesh, c.read, c.oneWay);
        ASSERT_NE(entrance, nullptr);
        ASSERT_TRUE(world.AddEntity(entrance, At(Vec3(1, 0, 1)), true));
        EXPECT_EQ(entrance->DoesPortalExist(), c.portal);
        // Each round removes its entrance at the end, so the region's count belongs to the current
        // case alone.
        EXPECT_EQ(region->GetNumPortals(), c.portal ? 1 : 0);
        const SavedIds saved = Written(*entrance);
        if (c.portal)
        {
            const Portal* portal = entrance->GetPortal();
            EXPECT_TRUE(entrance->GetPortalIsOpen());
            EXPECT_FALSE(portal->GetId().IsNull());
            // The id can be compared only if one was read; for the null case it is enough that the
            // portal's id is not null.
            if (!c.read.portal.IsNull())
            {
                EXPECT_EQ(portal->GetId(), c.read.portal);
            }
            EXPECT_EQ(saved.portal, portal->GetId());
            EXPECT_EQ(portal->GetConnectedPortalId(), c.connected ? kConnectedId : UniqueId());
            // For a one-way entrance both the connected portal and the connected region stay null,
            // though valid ids were read.
            EXPECT_EQ(portal->GetConnectedRegionId(), c.connected ? kConnectedRegion : RegionId());
            EXPECT_EQ(saved.connected, portal->GetConnectedPortalId());
            EXPECT_EQ(saved.region, portal->GetConnectedRegionId());
        }
        else
        {
            EXPECT_FALSE(entrance->GetPortalIsOpen());
            // Without a portal, null ids are saved even though all three ids read were valid.
            EXPECT_EQ(saved.portal, UniqueId());
            EXPECT_EQ(saved.connected, UniqueId());
            EXPECT_TRUE(saved.region.IsInvalid());
        }
        // What was read stays, whatever the model.
        EXPECT_EQ(entrance->GetConnectedPortalId(), c.read.connected);
        world.RemoveEntity(entrance);
        EXPECT_EQ(region->GetNumPortals(), 0);
        ObjectManager::Get()->DestroyObjectEx(entrance, __FILE__, __LINE__);
    }
}

TEST_F(GridEntranceTest, PortalInfoNeedsBothIdsAndTheRegion)
{
    // The first case is complete and each of the others lacks one of the three ids, so every id is
    // shown to be needed.
    const struct
    {
        SavedIds ids;
        bool valid;
    } cases[] = {
        {{kPortalId, kConnectedId, kConnectedRegion}, true},
        {{UniqueId(), kConnectedId, kConnectedRegion}, false},
        {{kPortalId, UniqueId(), kConnectedRegion}, false},
        {{kPortalId, kConnectedId, RegionId()}, false},
    };
    for (const auto& c : cases)
    {
        // The model has no portal and the entrance never enters the world: validity depends on the
        // ids read and nothing else.
        GridEntrance* entrance = NewEntrance("plain", c.ids);
        ASSERT_NE(entrance, nullptr);
        EXPECT_EQ(entrance->IsPortalInfoValid(), c.valid);
        // Has no result to compare; it is called to show that it also runs with null ids.
        entrance->DumpIds();
        ObjectManager::Get()->DestroyObjectEx(entrance, __FILE__, __LINE__);
    }
}

} // namespace
} // namespace GAME
