// The module's own saved forms: ground bytes and shape preprocesses, read back
// whole, and refused when foreign, altered or cut short.
#include "PathModuleFixture.h"

namespace GAME {
namespace {

std::string SaveGround(iMesh* mesh)
{
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void; a
    // failed save is reported and the bytes gathered so far are returned.
    ByteSink sink;
    EXPECT_TRUE(mesh->SaveGround("tok", true, &sink));
    return sink.bytes;
}

// A null path gives an empty list, so two meshes that both find no path compare as equal.
std::vector<PathEnginePosition> PathPoints(iPath* path)
{
    std::vector<PathEnginePosition> points;
    for (int32_t i = 0; path && i < path->Size(); ++i)
        points.push_back(path->Position(i));
    return points;
}

// Exact comparison without tolerance, cell included, so two meshes must agree on their cell values
// and not only on coordinates.
bool SamePoints(const std::vector<PathEnginePosition>& a, const std::vector<PathEnginePosition>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].cell != b[i].cell)
            return false;
    return true;
}

// Gives each test a sloped mesh of rooms with one burnt-in agent, plus 20 start and goal pairs for
// comparing paths between meshes.
class SavedBytesTest : public PathModuleTest
{
protected:
    void SetUp() override
    {
        // Must come first: loading the mesh needs the engine and placing the agent needs the
        // shapes.
        PathModuleTest::SetUp();
        plan = PathMeshGenerator::RoomsWithPillars(7, 2, 2, 9, 100, 2, 0.6);
        MeshTextOptions options;
        options.slopePercent = 10;
        options.userData = 4;
        options.sectionId = 2;
        mesh = Load(plan, options);
        ASSERT_NE(mesh, nullptr);
        // An agent burnt in, so that the ground carries more than its faces.
        iCollisionContext* context = mesh->NewContext();
        context->AddAgent(mesh->PlaceAgent(shapes[0], At(mesh, 450, 150, 100)));
        mesh->BurnContextIntoMesh(context);
        pairs = PathMeshGenerator::RandomPairs(plan, 7, 20);
    }
    // Keeps one entry per pair, in the order of pairs and empty where no path was found, so index
    // i means the same query on whichever mesh is passed. Positions are looked up on that mesh,
    // not carried over from another.
    std::vector<std::vector<PathEnginePosition>> AllPaths(iMesh* on, int shape)
    {
        std::vector<std::vector<PathEnginePosition>> all;
        for (const auto& pair : pairs)
        {
            iPath* path = on->FindShortestPath(shapes[shape], nullptr, At(on, pair[0], pair[1], 1000),
                                               At(on, pair[2], pair[3], 1000), nullptr);
            all.push_back(PathPoints(path));
            if (path)
                path->Destroy();
        }
        return all;
    }
    iMesh* LoadTok(const std::string& bytes)
    {
        return engine->LoadMeshFromBuffer("tok", bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    }

    CellPlan plan;
    iMesh* mesh = nullptr;
    std::vector<std::array<int32_t, 4>> pairs;
};

// Compares a mesh with one loaded from its saved ground in three ways: sampled corners and
// connections, the bytes of a second save, and the paths found.
TEST_F(SavedBytesTest, GroundRoundTripKeepsFacesAttributesAndPaths)
{
    const std::string bytes = SaveGround(mesh);
    iMesh* copy = LoadTok(bytes);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetNumberOfFaces(), mesh->GetNumberOfFaces());
    // Samples faces 0, 7, 14 and so on, with all three edges of each.
    for (int32_t face = 0; face < mesh->GetNumberOfFaces(); face += 7)
        for (int edge = 0; edge < 3; ++edge)
        {
            int32_t a[3], b[3];
            mesh->GetFaceCorner(face, edge, a[0], a[1], a[2]);
            copy->GetFaceCorner(face, edge, b[0], b[1], b[2]);
            // Vectors compare by value and print their contents on failure, where bare arrays
            // would not compare by element.
            EXPECT_EQ(std::vector<int32_t>(a, a + 3), std::vector<int32_t>(b, b + 3));
            EXPECT_EQ(copy->GetEdgeConnection(face, edge), mesh->GetEdgeConnection(face, edge));
        }
    // The 4 is the userData that SetUp put into the mesh options.
    EXPECT_EQ(copy->GetFaceAttribute(3, iMesh::kUserDataAttribute), 4);
    // Saving the copy must reproduce the bytes exactly, which also covers saved data that the
    // sampled faces miss.
    EXPECT_EQ(SaveGround(copy), bytes);
    const auto before = AllPaths(mesh, 0);
    const auto after = AllPaths(copy, 0);
    // Stops here on a mismatch, because the loop indexes after by the size of before.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(SamePoints(before[i], after[i])) << "pair " << i;
}

// Moves both preprocesses of shape 1 from the original mesh to a copy and expects the same paths
// from each.
TEST_F(SavedBytesTest, PreprocessRoundTripGivesTheSamePaths)
{
    ByteSink collision, path;
    mesh->SaveCollisionPreprocessFor(shapes[1], &collision);
    mesh->SavePathfindPreprocessFor(shapes[1], &path);
    EXPECT_TRUE(engine->CollisionPreprocessVersionIsCompatible(collision.bytes.data(),
                                                               static_cast<uint32_t>(collision.bytes.size())));
    // The copy comes from the same ground bytes because a preprocess is refused by a different
    // mesh.
    iMesh* copy = LoadTok(SaveGround(mesh));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->LoadCollisionPreprocessFor(shapes[1], collision.bytes.data(),
                                                 static_cast<uint32_t>(collision.bytes.size())));
    ASSERT_TRUE(copy->LoadPathfindPreprocessFor(shapes[1], path.bytes.data(),
                                                static_cast<uint32_t>(path.bytes.size())));
    // Saved again, the loaded preprocess gives the same bytes.
    ByteSink again;
    copy->SavePathfindPreprocessFor(shapes[1], &again);
    EXPECT_EQ(again.bytes, path.bytes);
    const auto before = AllPaths(mesh, 1);
    const auto after = AllPaths(copy, 1);
    // Both lists hold one entry for each of the same pairs, so the index is valid in after as
    // well.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(SamePoints(before[i], after[i])) << "pair " << i;
}

// Every cut, and a changed byte anywhere, is refused without reading past the end.
TEST_F(SavedBytesTest, CutOrAlteredBytesAreRefused)
{
    ByteSink collision, path;
    mesh->SaveCollisionPreprocessFor(shapes[0], &collision);
    mesh->SavePathfindPreprocessFor(shapes[0], &path);
    const std::string ground = SaveGround(mesh);
    struct Saved
    {
        const char* name;
        // A reference, so the strings it is bound to must outlive the loop; they are locals of the
        // test.
        const std::string& bytes;
    };
    for (const Saved& saved : {Saved{"ground", ground}, Saved{"collision", collision.bytes}, Saved{"path", path.bytes}})
    {
        const size_t size = saved.bytes.size();
        std::vector<std::string> variants;
        // Each cut must be below size, since substr with a larger count returns the whole, valid
        // string and the refusals below would fail. The saved forms therefore have to be longer
        // than 11 bytes.
        for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(11), size / 2, size - 5, size - 1})
            variants.push_back(saved.bytes.substr(0, cut));
        for (size_t at : {size_t(0), size_t(4), size_t(9), size / 3, size - 1})
        {
            std::string changed = saved.bytes;
            // Flipping one bit changes the byte whatever it held: 0x41 becomes 0x01 and 0x00
            // becomes 0x40.
            changed[at] ^= 0x40;
            variants.push_back(changed);
        }
        // One byte too many must be refused as well as too few.
        variants.push_back(saved.bytes + "x");
        for (const std::string& bad : variants)
        {
            // A copy of exactly the bad bytes, so a read past them is caught by the sanitizers.
            std::vector<char> exact(bad.begin(), bad.end());
            // data() of an empty vector may be null, so the cut to zero bytes passes a valid
            // pointer with length 0.
            const char* data = exact.empty() ? "" : exact.data();
            const uint32_t length = static_cast<uint32_t>(exact.size());
            // Each variant goes to all four readers, not only the one for its own kind, so damaged
            // ground bytes are also offered as a preprocess and the other way round.
            EXPECT_EQ(engine->LoadMeshFromBuffer("tok", data, length, nullptr), nullptr) << saved.name;
            EXPECT_FALSE(mesh->LoadCollisionPreprocessFor(shapes[0], data, length)) << saved.name;
            EXPECT_FALSE(mesh->LoadPathfindPreprocessFor(shapes[0], data, length)) << saved.name;
            EXPECT_FALSE(engine->CollisionPreprocessVersionIsCompatible(data, length)) << saved.name;
        }
    }
    // The mesh still answers after all that.
    EXPECT_NE(mesh->FindShortestPath(shapes[0], nullptr, At(mesh, 150, 150, 100), At(mesh, 1850, 1850, 1000),
                                     nullptr),
              nullptr);
}

// A preprocess is for one mesh and one shape only.
TEST_F(SavedBytesTest, PreprocessOfAnotherMeshOrShapeIsRefused)
{
    ByteSink collision, path;
    mesh->SaveCollisionPreprocessFor(shapes[0], &collision);
    mesh->SavePathfindPreprocessFor(shapes[0], &path);
    const auto size = [](const ByteSink& sink) { return static_cast<uint32_t>(sink.bytes.size()); };
    // Right mesh, wrong shape: the bytes were saved for shape 0.
    EXPECT_FALSE(mesh->LoadCollisionPreprocessFor(shapes[1], collision.bytes.data(), size(collision)));
    EXPECT_FALSE(mesh->LoadPathfindPreprocessFor(shapes[1], path.bytes.data(), size(path)));
    // Right mesh and shape, wrong kind: pathfind bytes are offered to the collision reader.
    EXPECT_FALSE(mesh->LoadCollisionPreprocessFor(shapes[0], path.bytes.data(), size(path)));
    iMesh* other = Load(PathMeshGenerator::Grid(3, 5, 5, 100, 0.2));
    ASSERT_NE(other, nullptr);
    // Right shape and kind, wrong mesh.
    EXPECT_FALSE(other->LoadCollisionPreprocessFor(shapes[0], collision.bytes.data(), size(collision)));
    EXPECT_FALSE(other->LoadPathfindPreprocessFor(shapes[0], path.bytes.data(), size(path)));
    EXPECT_FALSE(mesh->SaveGround("xml", true, nullptr));
}

// Leaves a mesh, an agent and a context undestroyed on purpose, so that DeleteAllObjects alone has
// to free them.
TEST_F(SavedBytesTest, DeleteAllObjectsFreesEverything)
{
    iMesh* copy = LoadTok(SaveGround(mesh));
    ASSERT_NE(copy, nullptr);
    copy->PlaceAgent(shapes[2], At(copy, 450, 450, 1000));
    copy->NewContext();
    // From here the fixture's mesh and shapes pointers dangle and must not be used; the engine
    // itself stays usable, as the new shape shows.
    engine->DeleteAllObjects();
    // New objects can be made afterwards; leaks show under the address sanitizer.
    iShape* shape = engine->NewShape(8, kAgentOutlines[0].data());
    EXPECT_NE(shape, nullptr);
    // With engine null, TearDown skips its own cleanup, so the shape made above is freed by the
    // call on the next line, which fetches the engine from the library again.
    engine = nullptr;
    library.GetPathEngine()->DeleteAllObjects();
}

} // namespace
} // namespace GAME
