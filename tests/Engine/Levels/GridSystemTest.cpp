// Grids with a system record: the pieces cells pick, their portals, their
// collision meshes and the grid's own references to them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Levels/GridPathMeshCalculator.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/GridSystem.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Ray.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Writers/ArzWriter.h"
#include "Support/TestSceneRenderer.h"
#include "Support/EngineFixture.h"
#include "Writers/GridFileWriter.h"
#include "Writers/MshWriter.h"
#include "Writers/PhysicsMeshWriter.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// Fifteen letters, each with a Base and a Mid key. "wallPieceMidDD" has its double D in the lookup
// too, as the test of the record expects, so shortening it here would leave that pattern without a
// mesh.
const char* const kPieceKeys[] = {
    "wallPieceBaseA", "wallPieceMidA", "wallPieceBaseB", "wallPieceMidB", "wallPieceBaseC", "wallPieceMidC",
    "wallPieceBaseD", "wallPieceMidDD", "wallPieceBaseE", "wallPieceMidE", "wallPieceBaseF", "wallPieceMidF",
    "wallPieceBaseG", "wallPieceMidG", "wallPieceBaseH", "wallPieceMidH", "wallPieceBaseI", "wallPieceMidI",
    "wallPieceBaseJ", "wallPieceMidJ", "wallPieceBaseK", "wallPieceMidK", "wallPieceBaseL", "wallPieceMidL",
    "wallPieceBaseM", "wallPieceMidM", "wallPieceBaseN", "wallPieceMidN", "wallPieceBaseO", "wallPieceMidO",
};

// The records, the mesh cache and the expectations all go through this one spelling, so a piece
// can be identified by comparing file names.
std::string MeshName(const std::string& key)
{
    return "meshes/" + key + ".msh";
}

// An engine with a grid record ("records/grid.dbr": cells 2 x 3 x 4, every
// piece a mesh named after its key, two features, walls fade to 0.25), a
// record of defaults, one of another class, and a world of one region.
class GridSystemTest : public InitializedEngineFixture
{
protected:
    // The archive must be in the table depot before a test creates a system, since the systems
    // read their values from it. The records are stored with backslashes and asked for with
    // forward slashes; both forms must find the same record.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        ArzWriter writer;
        ArzRecord grid(writer);
        // Three different spacings make a mix-up of axes visible in positions and boxes.
        grid.Strings("Class", {"GridSystem"})
            .Reals("cellSpacingX", {2.0f})
            .Reals("cellSpacingY", {3.0f})
            .Reals("cellSpacingZ", {4.0f})
            .Reals("minWallOpacity", {0.25f})
            .Strings("feature", {MeshName("feature0"), MeshName("feature1")});
        for (const char* key : kPieceKeys)
            grid.Strings(key, {MeshName(key)});
        writer.AddRecord("records\\grid.dbr", grid);
        // Apart from its class this record sets nothing, so whatever a system made from it reports
        // is a default.
        writer.AddRecord("records\\defaults.dbr", ArzRecord(writer).Strings("Class", {"GridSystem"}));
        writer.AddRecord("records\\other.dbr", ArzRecord(writer).Strings("Class", {"Billboard"}));
        bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        Objects().GetTableDepot().SetDatabaseArchive(&archive);
        world.AddRegion("levels/grid.lvl", IntVec3(), ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f)), RegionId());
        region = world.GetRegion(0);
    }

    void TearDown() override
    {
        // Levels and their grids go while the engine that holds their meshes
        // still exists.
        world.Unload();
        // Mesh() loads once per call and adds one entry, even for a repeated key, so each load is
        // matched by one unload.
        for (const GraphicsMesh* mesh : held)
            engine->GetGraphicsEngine()->UnloadMesh(mesh);
        Objects().DestroyPendingObjects(1000);
        // The depot holds a pointer to a member of this fixture and must let go of it before the
        // fixture is destroyed.
        Objects().GetTableDepot().SetDatabaseArchive(nullptr);
        EngineFixture::TearDown();
    }

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

    // The shared mesh of a key, open for filling in memory.
    GraphicsMesh& Mesh(const std::string& key)
    {
        // The engine hands out the shared mesh as const, and the cast lets a test add portals or
        // collision data to the object the cells will use. Fill it before the grid picks its
        // pieces, as the tests here do, because a cell's portal is made from what the mesh holds.
        const GraphicsMesh* mesh = engine->GetGraphicsEngine()->LoadMesh(MeshName(key));
        held.push_back(mesh);
        return const_cast<GraphicsMesh&>(*mesh);
    }

    // The caller owns the grid and must drop it before TearDown, which a local variable does by
    // itself. Its portals are opened in the fixture's region.
    std::unique_ptr<GridRegion> NewGrid(int x, int y, int z, const char* system = "records/grid.dbr")
    {
        auto grid = std::make_unique<GridRegion>(region);
        grid->SetSystem(system);
        grid->Resize(x, y, z);
        return grid;
    }

    // A cell without an instance and an instance without a mesh both give an empty string, which
    // never equals a MeshName.
    static std::string PieceAt(const GridRegion& grid, int x, int y, int z)
    {
        const GraphicsMeshInstance* instance = grid.GetCellInstance(x, y, z);
        return instance != nullptr && instance->GetMesh() != nullptr ? instance->GetMesh()->GetFileName() : "";
    }

    // Members are destroyed in reverse order, so these bytes outlive the archive that was loaded
    // from them.
    std::vector<uint8_t> bytes;
    DatabaseArchive archive;
    World world;
    Region* region = nullptr;
    std::vector<const GraphicsMesh*> held;
};

// Tests the system directly, without a grid. Its feature indices start at 0, while a cell stores 0
// for no feature and 1 for the first; an index out of range gives null or an empty name.
TEST_F(GridSystemTest, ReadsItsRecord)
{
    GridSystem* system = Objects().CreateObjectFromFile<GridSystem>("records/grid.dbr");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetCellSpacing(), Vec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(system->GetMinWallOpacity(), 0.25f);
    ASSERT_EQ(system->GetNumFeatures(), 2);
    EXPECT_EQ(system->GetFeatureName(1), MeshName("feature1"));
    EXPECT_EQ(system->GetFeatureMesh(2), nullptr);
    EXPECT_EQ(system->GetFeatureName(-1), "");

    struct Case
    {
        const char* corners;
        const char* edges;
        bool base;
        const char* key; // null: no piece
        int rotation;
    };
    // The corners form the high four bits and the edges the low four, with 'x' counting as 0.
    // "1100" and "1xxx" are 1100 1000 = 200; moving each half one place to the left, with wrap,
    // gives 1001 0001 = 145, the A piece, and the one shift is reported as rotation 3. "0010"
    // needs two shifts to reach 1000 and gives rotation 2.
    const Case cases[] = {
        {"1100", "1xxx", true, "wallPieceBaseA", 3}, // 200 at no turn, 145 after one
        {"1111", "1111", false, "wallPieceMidN", 0},
        {"1111", "0111", false, "wallPieceMidDD", 0},
        {"0000", "xxxx", true, "wallPieceBaseI", 0},
        {"0010", "xxxx", false, "wallPieceMidF", 2},
        {"0000", "1000", true, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.corners) + " " + c.edges);
        int rotation = -1;
        const GraphicsMesh* mesh = system->GetMeshForCell(c.corners, c.edges, c.base, rotation);
        EXPECT_EQ(mesh != nullptr ? mesh->GetFileName() : "", c.key != nullptr ? MeshName(c.key) : "");
        // Rotation is written even when no piece matches: the last case starts from -1 and must
        // come back as 0.
        EXPECT_EQ(rotation, c.rotation);
    }

    GridSystem* defaults = Objects().CreateObjectFromFile<GridSystem>("records/defaults.dbr");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetCellSpacing(), Vec3(8.0f, 8.0f, 8.0f));
    EXPECT_EQ(defaults->GetMinWallOpacity(), 0.0f);
    EXPECT_EQ(defaults->GetNumFeatures(), 0);
    int rotation = -1;
    // All corners and edges set is a valid pattern, so the null comes from the missing mesh key
    // and not from the lookup.
    EXPECT_EQ(defaults->GetMeshForCell("1111", "1111", true, rotation), nullptr);
    // The test created both systems itself, so no grid will release them.
    Objects().DestroyObjectEx(system, __FILE__, __LINE__);
    Objects().DestroyObjectEx(defaults, __FILE__, __LINE__);
}

// The grid keeps the name it was given even when the record yields no system, and otherwise
// behaves like a grid without one: unit cells, opacity limit 0 and no pieces.
TEST_F(GridSystemTest, ARecordOfAnotherClassLeavesNoSystem)
{
    auto grid = NewGrid(1, 1, 1, "records/other.dbr");
    EXPECT_EQ(grid->GetSystem(), nullptr);
    EXPECT_EQ(grid->GetSystemFileName(), "records/other.dbr");
    EXPECT_EQ(grid->GetCellSpacing(), Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(grid->GetMinWallOpacity(), 0.0f);
    EXPECT_EQ(grid->GetCellInstance(0, 0, 0), nullptr);
    // The grid already has its size here, so setting a system must pick the pieces of existing
    // cells at once, without another Resize.
    grid->SetSystem("records/grid.dbr");
    EXPECT_NE(grid->GetSystem(), nullptr);
    EXPECT_EQ(grid->GetMinWallOpacity(), 0.25f);
    EXPECT_EQ(PieceAt(*grid, 0, 0, 0), MeshName("wallPieceMidI"));
}

// A cell's piece follows from its four corners, its four edges and its floor mark. An edit must
// refresh each cell that touches the changed point, which is why one corner is checked from four
// sides.
TEST_F(GridSystemTest, CellsPickTheirPieceFromTheMarksAroundThem)
{
    auto grid = NewGrid(2, 1, 2);
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(PieceAt(*grid, x, 0, z), MeshName("wallPieceMidI"));

    // The shared corner is a different corner of each of the four cells.
    grid->SetLatticeValue(2, 0, 2, 1);
    grid->SetLatticeValue(5, 0, 0, 1); // outside: ignored
    // A floor mark switches this one cell from the Mid to the Base variant of the same letter.
    grid->SetCellFloor(1, 0, 1, 1);
    struct Case
    {
        int x, z;
        const char* key;
        int rotation;
    };
    // Corner 0 is the south-west one. The mark at (2, 2) is that corner for cell (1, 1), so no
    // turn is needed, and the opposite corner, number 2, for cell (0, 0), hence two steps.
    const Case cases[] = {
        {0, 0, "wallPieceMidF", 2},
        {1, 0, "wallPieceMidF", 1},
        {0, 1, "wallPieceMidF", 3},
        {1, 1, "wallPieceBaseF", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PieceAt(*grid, c.x, 0, c.z), MeshName(c.key));
        EXPECT_EQ(grid->GetCellRotation(c.x, 0, c.z), c.rotation);
        const Coords placement = grid->GetCellInstance(c.x, 0, c.z)->GetObjectToRegionCoords();
        // Pieces stand at the cell's centre: with cells 2 wide and 4 deep, cell (1, 1) lies at (2
        // + 1, 0, 4 + 2) = (3, 0, 6). The rotation does not move the origin.
        EXPECT_EQ(placement.origin, Vec3(2.0f * c.x + 1.0f, 0.0f, 4.0f * c.z + 2.0f));
    }
    // A quarter turn about the vertical axis per rotation step.
    const Coords turned = grid->GetCellCoords(0, 0, 0, 1);
    // The sign fixes the direction of the turn: one step takes +x to -z. The tolerance allows for
    // rounding in the sine and cosine.
    EXPECT_NEAR(turned.TransformVector(Vec3(1.0f, 0.0f, 0.0f)).z, -1.0f, 1e-6f);

    // An edge counts only between two equal wall corners.
    grid->SetLatticeValue(2, 0, 2, 0);
    grid->SetLatticeValue(1, 0, 0, 1);
    EXPECT_EQ(PieceAt(*grid, 0, 0, 0), MeshName("wallPieceMidI"));
}

TEST_F(GridSystemTest, FeaturesReplaceThePieceAndAreClamped)
{
    auto grid = NewGrid(3, 1, 1);
    grid->SetCellFeature(1, 0, 0, 2, 1);
    EXPECT_EQ(PieceAt(*grid, 1, 0, 0), MeshName("feature1"));
    EXPECT_EQ(grid->GetCellRotation(1, 0, 0), 1);
    // Both values are too high: feature 9 becomes 2, the last of the two, and rotation 7 becomes
    // 3.
    grid->SetCellFeature(0, 0, 0, 9, 7);
    int rotation = 0;
    EXPECT_EQ(grid->GetCellFeature(0, 0, 0, &rotation), 2);
    EXPECT_EQ(rotation, 3);
    // Feature 0 means none, so the cell goes back to the piece its marks call for.
    grid->SetCellFeature(1, 0, 0, 0, 0);
    EXPECT_EQ(PieceAt(*grid, 1, 0, 0), MeshName("wallPieceMidI"));

    // Turning the grid turns each feature a step further.
    grid->Rotate();
    // Cell (0, 0) has its centre at lattice point (1, 1), which the turn of a grid 3 cells wide
    // takes to (1, 6 - 1) = (1, 5), the centre of cell (0, 2). Unlike a value that is set, the
    // rotation wraps here: 3 + 1 gives 0.
    EXPECT_EQ(grid->GetCellFeature(0, 0, 2, &rotation), 2);
    EXPECT_EQ(rotation, 0);
    EXPECT_EQ(PieceAt(*grid, 0, 0, 2), MeshName("feature1"));
}

// A cell opens a portal in the region only if its mesh has exactly one. The portal follows the
// piece: it goes when the cell changes to another mesh and when the grid is destroyed.
TEST_F(GridSystemTest, APieceWithOnePortalOpensOneInTheRegion)
{
    GraphicsMesh& doorway = Mesh("wallPieceMidF");
    doorway.AddPortal({{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}});
    AttachPoint choke;
    // The choke point of a portal is taken from the attach point with this name, in the
    // coordinates of the piece.
    choke.name = Name::Create("ChokePoint");
    choke.coords = Coords::FromOrigin(Vec3(0.0f, 0.0f, 1.5f));
    doorway.GetMIFData().attachPoints.Insert(choke.name, choke);
    GraphicsMesh& twoDoors = Mesh("wallPieceMidE");
    twoDoors.AddPortal(GraphicsMesh::Portal());
    twoDoors.AddPortal(GraphicsMesh::Portal());

    auto grid = NewGrid(2, 1, 2);
    grid->SetLatticeValue(2, 0, 2, 1);
    // The single mark at the shared corner gives all four cells the F piece, so each of them opens
    // one portal.
    EXPECT_EQ(region->GetNumPortals(), 4);
    const Portal* portal = grid->GetCellPortal(1, 0, 1);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->GetCoords().origin, Vec3(3.0f, 0.0f, 6.0f));
    EXPECT_EQ(portal->GetTriangles().size(), 1u);
    EXPECT_EQ(portal->GetLocalChokePoint().origin, Vec3(0.0f, 0.0f, 1.5f));

    // Corners 0 and 2 of cell (0, 0) give pattern 160, the two-portal piece.
    grid->SetLatticeValue(0, 0, 0, 1);
    EXPECT_EQ(PieceAt(*grid, 0, 0, 0), MeshName("wallPieceMidE"));
    EXPECT_EQ(grid->GetCellPortal(0, 0, 0), nullptr);
    EXPECT_EQ(region->GetNumPortals(), 3);

    grid.reset();
    EXPECT_EQ(region->GetNumPortals(), 0);
}

// The file stores portal ids by cell. Portals themselves are made from the pieces again, after
// which the saved ids are put back on them.
TEST_F(GridSystemTest, SavedPortalIdsReturnAfterLoading)
{
    Mesh("wallPieceMidF").AddPortal({{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}});
    auto grid = NewGrid(2, 1, 2);
    grid->SetLatticeValue(2, 0, 2, 1);
    Portal* portal = grid->GetCellPortal(1, 0, 0);
    ASSERT_NE(portal, nullptr);
    portal->SetId(UniqueId(1, 2, 3, 4));
    portal->SetConnectedPortalId(UniqueId(5, 6, 7, 8));
    BinaryWriter writer(256);
    grid->Save(writer);
    const std::vector<uint8_t> saved = writer.GetBytes();
    // The first grid must be gone before the next one opens its portals in the same region.
    grid.reset();

    auto loaded = std::make_unique<GridRegion>(region);
    BinaryReader reader(saved.data(), static_cast<uint32_t>(saved.size()));
    ASSERT_TRUE(loaded->Load(reader));
    // The portals are looked up only after PostLoad, the step that follows Load for a grid.
    loaded->PostLoad();
    ASSERT_NE(loaded->GetCellPortal(1, 0, 0), nullptr);
    EXPECT_EQ(loaded->GetCellPortal(1, 0, 0)->GetId(), UniqueId(1, 2, 3, 4));
    EXPECT_EQ(loaded->GetCellPortal(1, 0, 0)->GetConnectedPortalId(), UniqueId(5, 6, 7, 8));

    // Records for cells outside the grid are ignored.
    GridFileWriter::SavedPortal outside;
    // This record is written ahead of the good one, so skipping it must not stop the reading of
    // the rest. Cell x = 7 does not exist in a grid of one cell.
    outside.id[0] = 9;
    outside.x = 7;
    GridFileWriter::SavedPortal inside;
    inside.id[0] = 11;
    const std::vector<uint8_t> file =
        GridFileWriter(1, 1, 1, "records/grid.dbr").Lattice(2, 0, 2, 1).Portal(outside).Portal(inside).Write();
    auto other = std::make_unique<GridRegion>(region);
    BinaryReader otherReader(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_TRUE(other->Load(otherReader));
    other->PostLoad();
    ASSERT_NE(other->GetCellPortal(0, 0, 0), nullptr);
    EXPECT_EQ(other->GetCellPortal(0, 0, 0)->GetId(), UniqueId(11, 0, 0, 0));
}

// Takes the grid through the whole level file, so lattice, feature and portal id have to survive
// the level's own Load and PostLoad, in that order.
TEST_F(GridSystemTest, ALevelKeepsItsGridThroughItsFile)
{
    Mesh("wallPieceMidF").AddPortal({{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}});
    Level level(region);
    level.NewGrid(2, 1, 2);
    GridRegion* grid = level.GetGridRegion();
    ASSERT_NE(grid, nullptr);
    grid->SetSystem("records/grid.dbr");
    grid->SetLatticeValue(2, 0, 2, 1);
    // The feature sits on cell (0, 1) and the portal id on cell (1, 0), because a feature replaces
    // the wall piece and with it the portal of that piece.
    grid->SetCellFeature(0, 0, 1, 1, 2);
    grid->GetCellPortal(1, 0, 0)->SetId(UniqueId(4, 3, 2, 1));
    const std::vector<uint8_t> file = level.SaveToMemory(false);

    Level loaded(region);
    ASSERT_TRUE(loaded.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    ASSERT_TRUE(loaded.PostLoad(false));
    const GridRegion* copy = loaded.GetGridRegion();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLatticeValue(2, 0, 2), 1);
    int rotation = 0;
    EXPECT_EQ(copy->GetCellFeature(0, 0, 1, &rotation), 1);
    EXPECT_EQ(rotation, 2);
    EXPECT_EQ(PieceAt(*copy, 0, 0, 1), MeshName("feature0"));
    ASSERT_NE(copy->GetCellPortal(1, 0, 0), nullptr);
    EXPECT_EQ(copy->GetCellPortal(1, 0, 0)->GetId(), UniqueId(4, 3, 2, 1));

    // A grid the level file cannot hold fails the level.
    std::vector<uint8_t> broken = file;
    const std::vector<uint8_t> name = {'r', 'e', 'c', 'o', 'r', 'd', 's', '/', 'g', 'r', 'i', 'd', '.', 'd', 'b', 'r'};
    // The X count directly follows the record name in the file, so finding the name finds the byte
    // to spoil without relying on a fixed offset.
    const auto at = std::search(broken.begin(), broken.end(), name.begin(), name.end());
    ASSERT_NE(at, broken.end());
    at[static_cast<long>(name.size())] = 0x7f; // X far past the chunk
    Level refused(region);
    EXPECT_FALSE(refused.Load(broken.data(), static_cast<uint32_t>(broken.size()), false));
}

TEST_F(GridSystemTest, CollisionMeshesBoundTheGridAndStopRays)
{
    // A floor tile 3 units each way, one unit below the cell's origin.
    const std::vector<uint8_t> floor = PhysicsMeshWriter().Square(-1.0f, 3.0f, 1).Leaf(0, 2).Write();
    ASSERT_TRUE(Mesh("wallPieceMidI").LoadPhysicsMesh(floor.data(), floor.size()));
    auto grid = NewGrid(1, 1, 1);
    const ABBox box = grid->GetBoundingBox();
    // The box joins the cell itself, (0, 0, 0) to (2, 3, 4), with the collision mesh around the
    // centre (1, 0, 2). The tile reaches from -2 to 4 in x and from -1 to 5 in z and lies at y =
    // -1; the top at 3 comes from the cell height.
    EXPECT_EQ(box.GetMin(), Vec3(-2.0f, -1.0f, -1.0f));
    EXPECT_EQ(box.GetMax(), Vec3(4.0f, 3.0f, 5.0f));

    Intersection hit;
    grid->GetIntersection(Ray(Vec3(1.0f, 5.0f, 2.0f), Vec3(0.0f, -1.0f, 0.0f)), hit, PhysicsSurface::None);
    ASSERT_TRUE(hit.IsHit());
    // From y = 5 down to the tile at y = -1.
    EXPECT_FLOAT_EQ(hit.distance, 6.0f);
    EXPECT_EQ(hit.point, Vec3(1.0f, -1.0f, 2.0f));
    // The same hit is passed in again, so a ray that misses must also clear the earlier result. At
    // x = 9 it passes well beyond the tile's edge at 4.
    grid->GetIntersection(Ray(Vec3(9.0f, 5.0f, 2.0f), Vec3(0.0f, -1.0f, 0.0f)), hit, PhysicsSurface::None);
    EXPECT_FALSE(hit.IsHit());

    std::vector<const GraphicsMeshInstance*> found;
    // This box stays above the tile at y = -1 and still has to find the cell's piece, so a match
    // does not depend on touching the collision faces.
    grid->GetCellMeshesInBox(ABBox(Vec3(1.0f, 0.0f, 2.0f), Vec3(0.5f, 0.5f, 0.5f)), found);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    grid->GetCellMeshesInBox(ABBox(Vec3(20.0f, 0.0f, 20.0f), Vec3(0.5f, 0.5f, 0.5f)), found);
    EXPECT_TRUE(found.empty());
}

TEST_F(GridSystemTest, WalkableFacesOfThePiecesBecomePathFaces)
{
    // Two walkable faces and one that is not.
    PhysicsMeshWriter writer;
    // The square takes vertices 0 to 3 and two faces, so the extra triangle starts at vertex 4 and
    // the leaf spans three faces. Its last argument, 0 where the square has 1, makes it the face
    // that cannot be walked on.
    writer.Square(-1.0f, 3.0f, 1)
        .Vertex(Vec3(0, 5, 0))
        .Vertex(Vec3(1, 5, 0))
        .Vertex(Vec3(0, 5, 1))
        .Face(4, 5, 6, 0)
        .Leaf(0, 3);
    const std::vector<uint8_t> data = writer.Write();
    ASSERT_TRUE(Mesh("wallPieceMidI").LoadPhysicsMesh(data.data(), data.size()));

    const ABBox bounds(Vec3(), Vec3(50.0f, 50.0f, 50.0f));
    // The region without a grid comes first in the list below, which gives the cave index 1 and
    // shows that the index counts skipped regions as well.
    Region* plain = AddLoadedRegion(world, "levels/plain.lvl", IntVec3(0, 0, 0), bounds);
    Region* cave = AddLoadedRegion(world, "levels/cave.lvl", IntVec3(100, 0, 0), bounds);
    ASSERT_NE(cave->GetLevelPtr(), nullptr);
    cave->GetLevelPtr()->NewGrid(1, 1, 1);
    cave->GetLevelPtr()->GetGridRegion()->SetSystem("records/grid.dbr");

    std::vector<PathFace> faces;
    const IntSpaceBox box(IntVec3(101, 0, 2), IntVec3(10, 10, 10));
    GridPathMeshCalculator::CreateNavigationMesh({plain, cave}, box, faces);
    ASSERT_EQ(faces.size(), 2u);
    for (const PathFace& face : faces)
    {
        // The index refers to the list passed in, not to the order of regions in the world.
        EXPECT_EQ(face.regionIndex, 1);
        EXPECT_TRUE(face.onGeometry);
        EXPECT_EQ(face.neighbours[0], -1);
        EXPECT_EQ(face.neighbours[2], -1);
        // The cell's centre (1, 0, 2) lies at world (101, 0, 2), the box's
        // centre, 10 units from each side of it.
        for (const Vec3& corner : face.corners)
        {
            // Corners are measured from the low corner of the box, which lies at -10 in y: the
            // tile at -1 becomes 9. In x and z the centre is at 10 and the tile reaches 3 either
            // way, hence 7 and 13.
            EXPECT_EQ(corner.y, 9.0f);
            EXPECT_TRUE(corner.x == 7.0f || corner.x == 13.0f);
            EXPECT_TRUE(corner.z == 7.0f || corner.z == 13.0f);
        }
    }
    // A box away from the grid finds nothing.
    faces.clear();
    GridPathMeshCalculator::CreateNavigationMesh({cave}, IntSpaceBox(IntVec3(0, 0, 40), IntVec3(5, 5, 5)), faces);
    EXPECT_TRUE(faces.empty());
}

TEST_F(GridSystemTest, PiecesInTheFrustumAreDrawnWhenTheRendererAsks)
{
    auto grid = NewGrid(2, 1, 1);
    Frustum all;
    // A point is inside when the plane's normal times the point plus the distance is not negative.
    // This one plane therefore lets through everything from x = -1000 up, far more than the grid.
    all.AddPlane(Plane(Vec3(1.0f, 0.0f, 0.0f), 1000.0f));
    const GraphicsMeshInstance* piece = grid->GetCellInstance(1, 0, 0);

    // Grid pieces are drawn only when the renderer asks for them.
    TestSceneRenderer renderer;
    renderer.Admit(region);
    renderer.SetFlags(0);
    // With no flags set the grid must add nothing, even though both cells are in view.
    grid->AddToScene(renderer, all, &all);
    EXPECT_EQ(renderer.GetNumRenderables(), 0);
    renderer.SetFlags(RenderFlagGridTiles);
    grid->AddToScene(renderer, all, &all);
    ASSERT_EQ(renderer.GetNumRenderables(), 2);
    // The pieces are added in order of x, so the second element is cell (1, 0, 0).
    EXPECT_EQ(renderer.GetElements()[1].renderable, piece);
    EXPECT_EQ(renderer.GetElements()[1].region, region);
    // A frustum that holds nothing draws nothing.
    Frustum none;
    none.AddPlane(Plane(Vec3(1.0f, 0.0f, 0.0f), -1000.0f));
    // The first renderer still holds its two pieces, so the empty result needs one of its own.
    TestSceneRenderer empty;
    empty.Admit(region);
    empty.SetFlags(RenderFlagGridTiles);
    grid->AddToScene(empty, none, nullptr);
    EXPECT_EQ(empty.GetNumRenderables(), 0);
}

TEST_F(GridSystemTest, WallsFadeNoLowerThanTheSystemAllows)
{
    auto grid = NewGrid(3, 1, 1);
    for (int lx = 0; lx <= 6; ++lx)
        grid->SetLatticeValue(lx, 0, 0, 1);
    // The target is the middle of the centre cell and the camera stands south of the grid. An
    // elapsed 1000 would take off 5, so the limit of 0.25 from the record decides the result, at
    // the outer corner as well as at the facing edge.
    grid->UpdateTransparency(Vec3(3.0f, 5.0f, -10.0f), Vec3(3.0f, 0.0f, 2.0f), 1000.0f);
    EXPECT_EQ(grid->GetTransparency(3, 0, 0), 0.25f);
    EXPECT_EQ(grid->GetTransparency(0, 0, 0), 0.25f);
}

TEST_F(GridSystemTest, OnlyWallsInTheTransparencyFrustumAreMarkedToFade)
{
    // Every cell of an empty lattice takes "wallPieceMidI": here one wall
    // section around the piece's origin.
    MshMesh wall;
    wall.AddPositions({Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0), Vec3(0, 1, 0)});
    // One triangle, one face set and one section keep the mesh minimal; the section has index 0,
    // the one asked about at the end.
    wall.indices = {0, 1, 2};
    MshFaceSet set;
    set.faceCount = 1;
    set.boxCentre = Vec3(0, 0.5f, 0);
    set.boxHalfExtents = Vec3(0.5f, 0.5f, 0.1f);
    wall.faceSets = {set};
    wall.sections = {"Wall"};
    wall.materials = {MshMaterial{"Shaders/none.ssh", {}}};
    wall.hasBounds = true;
    // The wall reaches 0.5 to each side, so the two cells cover x from 0.5 to 1.5 and from 2.5 to
    // 3.5. The limit at x = 2 runs between them and cuts neither.
    wall.boundsMin = Vec3(-0.5f, 0, -0.1f);
    wall.boundsMax = Vec3(0.5f, 1, 0.1f);
    // The mesh goes to disk under the piece's name before any grid asks for it, so the engine
    // loads it in the normal way instead of having it filled in memory.
    WriteData(MeshName("wallPieceMidI"), WriteMsh(wall));

    Region* cave = AddLoadedRegion(world, "levels/cave.lvl", IntVec3(), ABBox(Vec3(), Vec3(50, 50, 50)));
    Level* level = cave->GetLevelPtr();
    ASSERT_NE(level, nullptr);
    // Two cells side by side: centres (1, 0, 2) and (3, 0, 2).
    level->NewGrid(2, 1, 1);
    level->GetGridRegion()->SetSystem("records/grid.dbr");
    // Both pointers belong to the grid, so the grid must not be edited while they are in use.
    const GraphicsMeshInstance* near = level->GetGridRegion()->GetCellInstance(0, 0, 0);
    const GraphicsMeshInstance* far = level->GetGridRegion()->GetCellInstance(1, 0, 0);
    ASSERT_TRUE(near != nullptr && far != nullptr);

    Frustum view;
    view.AddPlane(Plane(Vec3(1.0f, 0.0f, 0.0f), 1000.0f));
    // Only x <= 2 lies in the transparency frustum, given from a region 100
    // units west, where that is x <= 102.
    Region* west = AddLoadedRegion(world, "levels/west.lvl", IntVec3(-100, 0, 0), ABBox(Vec3(), Vec3(50, 50, 50)));
    Frustum fade;
    fade.AddPlane(Plane(Vec3(-1.0f, 0.0f, 0.0f), 102.0f));
    // A WorldFrustum pairs the planes with the region they are given in, so the level has to
    // convert them to its own region before testing its pieces.
    const WorldFrustum transparency(west, fade);

    TestSceneRenderer renderer;
    renderer.SetFlags(RenderFlagGridTiles);
    renderer.Admit(cave);
    level->AddToScene(renderer, view, nullptr); // the pieces load and pose
    EXPECT_FALSE(near->IsSectionMarked(0)) << "no transparency frustum: nothing fades";
    EXPECT_FALSE(far->IsSectionMarked(0));
    level->AddToScene(renderer, view, &transparency);
    // The view holds both cells in either pass, so the difference between them can only come from
    // the transparency frustum.
    EXPECT_TRUE(near->IsSectionMarked(0));
    EXPECT_FALSE(far->IsSectionMarked(0)) << "outside the transparency frustum";
}

} // namespace
} // namespace GAME
