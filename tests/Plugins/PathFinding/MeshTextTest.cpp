// Reading the XML text form: connections, attributes, heights, and refusals.
#include "PathModuleFixture.h"

namespace GAME {
namespace {

// Two clockwise triangles sharing the diagonal of the square 0..100; the
// second names the first, the first does not name the second.
const char* const kTwoFaces =
    "<mesh>\n<mesh3D>\n<verts>\n"
    "<vert x=\"0\" y=\"0\" z=\"0\" />\n<vert x=\"0\" y=\"100\" z=\"0\" />\n<vert x=\"100\" y=\"100\" z=\"50\" />\n"
    "<vert x=\"0\" y=\"0\" z=\"0\" />\n<vert x=\"100\" y=\"100\" z=\"50\" />\n<vert x=\"100\" y=\"0\" z=\"50\" />\n"
    "</verts>\n<tris>\n"
    "<tri userData=\"7\" edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\" />\n"
    "<tri userData=\"3\" sectionID=\"0\" edge0StartVert=\"3\" edge1StartVert=\"4\" edge2StartVert=\"5\" "
    "edge0Connection=\"0\" />\n"
    "</tris>\n</mesh3D>\n</mesh>\n";

// The diagonal is edge 0 of face 1, from (0, 0) to (100, 100), and edge 2 of face 0, running back.
// Only face 1 names its neighbour, and the faces use separate vertices for the same corners, so
// the matching edge has to be found by position, not by vertex index.
TEST_F(PathModuleTest, OneSidedConnectionsAreMadeTwoSided)
{
    iMesh* mesh = Load(kTwoFaces);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumberOfFaces(), 2);
    EXPECT_EQ(mesh->GetEdgeConnection(0, 2), 1);
    EXPECT_EQ(mesh->GetEdgeConnection(1, 0), 0);
    // -1 means no neighbour; a face number past the end, such as 5 below, gets the same answer.
    EXPECT_EQ(mesh->GetEdgeConnection(0, 0), -1);
    EXPECT_EQ(mesh->GetEdgeConnection(5, 0), -1);
    EXPECT_EQ(mesh->GetFaceAttribute(0, iMesh::kUserDataAttribute), 7);
    EXPECT_EQ(mesh->GetFaceAttribute(1, iMesh::kUserDataAttribute), 3);
    EXPECT_EQ(mesh->GetFaceAttribute(1, 4), -1);
    int32_t x = 0, y = 0, z = 0;
    // Corner 2 of face 1 is its edge2StartVert, vertex 5 at (100, 0, 50).
    ASSERT_TRUE(mesh->GetFaceCorner(1, 2, x, y, z));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 50);
    EXPECT_FALSE(mesh->GetFaceCorner(2, 0, x, y, z));
}

// A terrain at height 500, far above the mesh's own 0 to 50, so a result shows at once which
// source it came from. Both queries count, so the test need not know which of them the mesh uses.
class FlatTerrain : public iTerrainCallback
{
public:
    virtual ~FlatTerrain() = default;
    float GetHeightAt(int32_t, int32_t) override
    {
        ++calls;
        return 500;
    }
    float GetHeightAtWithPrecision(int32_t, int32_t, float, float) override
    {
        ++calls;
        return 500;
    }
    int calls = 0;
};

// Heights come from the face's plane, or from its section's terrain callback once one is set.
TEST_F(PathModuleTest, HeightsFromPlanesOrTheSectionsTerrain)
{
    iMesh* mesh = Load(kTwoFaces);
    ASSERT_NE(mesh, nullptr);
    // Where y is greater than x lies face 0; its plane gives 50 * 20 / 100 = 10 here.
    const PathEnginePosition onFirst = At(mesh, 20, 60, 100);
    ASSERT_EQ(onFirst.cell, 0);
    EXPECT_EQ(mesh->HeightAtPosition(onFirst), 10); // z rises 50 over x 0..100
    // On the other side of the diagonal lies face 1: 50 * 80 / 100 = 40.
    const PathEnginePosition onSecond = At(mesh, 80, 20, 100);
    ASSERT_EQ(onSecond.cell, 1);
    EXPECT_EQ(mesh->HeightAtPosition(onSecond), 40);
    FlatTerrain terrain;
    // Face 1 gives sectionID 0 and face 0 gives none, which is why the position on face 0 keeps
    // its height of 10.
    mesh->SetTerrainCallback(0, &terrain);
    EXPECT_EQ(mesh->HeightAtPosition(onSecond), 500);
    EXPECT_EQ(mesh->HeightAtPosition(onFirst), 10);
    EXPECT_GT(terrain.calls, 0);
    // The point lookup looks down: below the terrain the second face is not found.
    EXPECT_FALSE(At(mesh, 80, 20, 100).IsValid());
    EXPECT_EQ(At(mesh, 80, 20, 600).cell, 1);
    // Taking the callback away brings back the plane's height. The mesh was handed a pointer to a
    // local object, so it must not go on using it after this test.
    mesh->SetTerrainCallback(0, nullptr);
    EXPECT_EQ(mesh->HeightAtPosition(onSecond), 40);
}

// The expected point is read only when found is true; rows that expect nothing leave it at 0.
struct NearCase
{
    int32_t x, y, z, horizontal, vertical;
    bool found;
    int32_t expectX, expectY;
};

TEST_F(PathModuleTest, PositionNearAPointKeepsWithinItsRanges)
{
    // Four by four cells of 100, so the mesh covers 0 to 400 in x and y.
    iMesh* mesh = Load(PathMeshGenerator::Grid(1, 4, 4, 100, 0.0));
    ASSERT_NE(mesh, nullptr);
    // The vertical range includes its end: a point 30 above is found with 30 but not with 20. The
    // horizontal range applies to x and y separately: (430, 430) is 30 off on each axis and is
    // found with a range of 40, although the corner is about 42 away in a straight line.
    const NearCase cases[] = {
        {150, 150, 0, 0, 0, true, 150, 150},     // on the mesh
        {150, 150, 30, 10, 20, false, 0, 0},     // too far above
        {150, 150, 30, 10, 30, true, 150, 150},  // within the vertical range
        {-20, 150, 0, 30, 0, true, 0, 150},      // off the edge, pulled on
        {-20, 150, 0, 10, 0, false, 0, 0},       // beyond the horizontal range
        {430, 430, 0, 40, 5, true, 400, 400},    // off a corner
    };
    for (const NearCase& c : cases)
    {
        const int32_t point[3] = {c.x, c.y, c.z};
        const PathEnginePosition p = mesh->PositionNear3DPoint(point, c.horizontal, c.vertical);
        EXPECT_EQ(p.IsValid(), c.found) << c.x << "," << c.y << "," << c.z;
        if (p.IsValid() && c.found)
        {
            EXPECT_EQ(p.x, c.expectX) << c.x << "," << c.y;
            EXPECT_EQ(p.y, c.expectY) << c.x << "," << c.y;
            // The mesh works out the face from the position and must agree with the cell stored in
            // it.
            EXPECT_EQ(mesh->GetFaceOf(p), p.cell);
        }
    }
    EXPECT_FALSE(At(mesh, 450, 150).IsValid());
}

TEST_F(PathModuleTest, TextsThatDoNotMakeAMeshAreRefused)
{
    const std::string good = kTwoFaces;
    // Replaces the first occurrence only. The searched text has to occur in the good one: without
    // a match find returns npos and replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The six vertices are 0 to 5, so 6 is the first index out of range. Swapping two start
    // vertices turns face 0 counter-clockwise. Edge 1 of face 1 runs from (100, 100) to (100, 0),
    // which face 0 does not have. The unterminated value is cut right after the 7, before its
    // closing quote.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no triangles", "<mesh><mesh3D><verts><vert x=\"0\" y=\"0\" /></verts></mesh3D></mesh>"},
        {"missing start vertex", replaced(" edge2StartVert=\"2\"", "")},
        {"vertex out of range", replaced("edge2StartVert=\"2\"", "edge2StartVert=\"6\"")},
        {"negative vertex", replaced("edge2StartVert=\"2\"", "edge2StartVert=\"-1\"")},
        {"not a number", replaced("x=\"100\" y=\"0\"", "x=\"1e2\" y=\"0\"")},
        {"number too big", replaced("x=\"100\" y=\"0\"", "x=\"99999999999\" y=\"0\"")},
        {"counter-clockwise face", replaced("edge0StartVert=\"0\" edge1StartVert=\"1\" edge2StartVert=\"2\"",
                                            "edge0StartVert=\"0\" edge1StartVert=\"2\" edge2StartVert=\"1\"")},
        {"connection without a shared edge", replaced("edge0Connection=\"0\"", "edge1Connection=\"0\"")},
        {"connection to itself", replaced("edge0Connection=\"0\"", "edge0Connection=\"1\"")},
        {"connection out of range", replaced("edge0Connection=\"0\"", "edge0Connection=\"9\"")},
        {"unterminated value", good.substr(0, good.find("userData=\"7") + 11)},
        {"unterminated comment", "<!-- " + good},
        {"stray text", "mesh " + good},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(Load(text), nullptr) << name;
    // The text itself is good, so it is the format name that is refused.
    EXPECT_EQ(engine->LoadMeshFromBuffer("obj", good.data(), static_cast<uint32_t>(good.size()), nullptr), nullptr);
    // A null buffer is refused even though the length says ten bytes.
    EXPECT_EQ(engine->LoadMeshFromBuffer("xml", nullptr, 10, nullptr), nullptr);
    // Comments, a declaration and two-sided connections are fine.
    EXPECT_NE(Load("<?xml version=\"1.0\"?><!-- floor -->" + good), nullptr);
    EXPECT_NE(Load(PathMeshGenerator::MeshText(PathMeshGenerator::Grid(5, 6, 6, 100, 0.3), {0, -1, -1, false})),
              nullptr);
}

TEST_F(PathModuleTest, ConflictingConnectionsAreRefused)
{
    // A third face over the second one's place claims the diagonal the first two already share.
    std::string text = kTwoFaces;
    // The good text ends with vertex 5, so these three become 6, 7 and 8, at the same x and y as
    // face 1's corners.
    text.insert(text.find("</verts>"), "<vert x=\"0\" y=\"0\" /><vert x=\"100\" y=\"100\" /><vert x=\"100\" y=\"0\" />");
    // Its edge 0 names face 0, whose diagonal already belongs to face 1. An edge can have one
    // neighbour, so the whole text is refused.
    text.insert(text.find("</tris>"),
                "<tri edge0StartVert=\"6\" edge1StartVert=\"7\" edge2StartVert=\"8\" edge0Connection=\"0\" />");
    EXPECT_EQ(Load(text), nullptr);
}

// Coordinates are x, y pairs in one flat list, so four corners take eight numbers.
struct ShapeCase
{
    const char* name;
    std::vector<int32_t> coordinates;
    bool valid;
};

TEST_F(PathModuleTest, ShapesMustBeConvexAroundTheOrigin)
{
    // Either winding is accepted. The dented row keeps the origin inside and fails for its corner
    // at (0, -2). The twice round row bends the same way at each corner, so a check of the bends
    // alone would let it pass. In the last row each value fits a signed 32-bit integer, but a side
    // length of 4000000000 does not.
    const ShapeCase cases[] = {
        {"clockwise square", {-10, -10, -10, 10, 10, 10, 10, -10}, true},
        {"counter-clockwise square", {-10, -10, 10, -10, 10, 10, -10, 10}, true},
        {"triangle", {0, 10, 10, -10, -10, -10}, true},
        {"two points", {0, 0, 10, 10}, false},
        {"all on a line", {-10, 0, 0, 0, 10, 0}, false},
        {"dented", {-10, -10, 0, -2, 10, -10, 10, 10, -10, 10}, false},
        {"twice round", {0, 10, 10, -10, -10, 0, 10, 0, -10, -10}, false},
        {"origin outside", {20, 20, 30, 20, 30, 30, 20, 30}, false},
        {"too large", {-2000000000, -2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 2000000000, -2000000000},
         false},
    };
    for (const ShapeCase& c : cases)
    {
        const int32_t count = static_cast<int32_t>(c.coordinates.size() / 2);
        // The check and the factory must agree: NewShape returns null for the outlines
        // ShapeIsValid turns down.
        EXPECT_EQ(engine->ShapeIsValid(count, c.coordinates.data()), c.valid) << c.name;
        iShape* shape = engine->NewShape(count, c.coordinates.data());
        EXPECT_EQ(shape != nullptr, c.valid) << c.name;
        if (shape)
        {
            EXPECT_EQ(shape->GetVertexCount(), count);
            int32_t x = 0, y = 0;
            shape->GetVertex(count - 1, x, y);
            // The last corner's x sits at 2 * count - 2, which is index 6 for four corners.
            EXPECT_EQ(x, c.coordinates[2 * count - 2]);
            shape->Destroy();
        }
    }
}

TEST_F(PathModuleTest, VersionAndInterface)
{
    EXPECT_EQ(engine->GetInterfaceMajorVersion(), 2);
    EXPECT_EQ(engine->GetInterfaceMinorVersion(), 42);
    EXPECT_EQ(library.GetRelease(), 1);
    EXPECT_EQ(library.GetMinorRelease(), 0);
}

// A shape destroyed by its maker lives on while an agent stands on it.
TEST_F(PathModuleTest, AgentsKeepTheirShapeAndGoWithTheirMesh)
{
    iMesh* mesh = Load(PathMeshGenerator::Grid(1, 4, 4, 100, 0.0));
    ASSERT_NE(mesh, nullptr);
    const int32_t square[] = {-30, -30, -30, 30, 30, 30, 30, -30};
    iShape* shape = engine->NewShape(4, square);
    iAgent* agent = mesh->PlaceAgent(shape, At(mesh, 200, 200));
    ASSERT_NE(agent, nullptr);
    // The test gives up its own hold here; the agent alone has to keep the shape alive from now
    // on.
    shape->Destroy();
    EXPECT_EQ(agent->GetShape()->GetVertexCount(), 4);
    EXPECT_EQ(agent->GetMesh(), mesh);
    // A default position is not a valid one, so no agent is placed.
    EXPECT_EQ(mesh->PlaceAgent(shapes[0], PathEnginePosition{}), nullptr);
    // The test releases neither the context nor the agent; both end with the mesh and must not be
    // used after it.
    iCollisionContext* context = mesh->NewContext();
    context->AddAgent(agent);
    context->AddAgent(agent);
    EXPECT_EQ(context->GetNumberOfAgents(), 1);
    EXPECT_EQ(context->GetAgent(0), agent);
    EXPECT_EQ(context->GetAgent(1), nullptr);
    // The agent's square reaches to x 230 and the point is at 260, so the hit comes from the
    // extent of the tested shape, not from the point alone.
    EXPECT_TRUE(mesh->TestPointCollision(shapes[0], context, At(mesh, 260, 200)));
    // The mesh takes its agents, contexts and paths with it.
    mesh->Destroy();
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// Section -1 accepts a mesh of any section; another value has to match the mesh's own.
struct OutlineCase
{
    const char* name;
    int32_t section, x, y;
    bool found;
    int32_t expectX, expectY;
};

// An obstacle outline (a 100 x 60 box about its centre) gets a position on the
// mesh under it: its centre, or the nearest point of the mesh the outline covers.
TEST_F(PathModuleTest, PositionForAnOutlineLiesUnderIt)
{
    MeshTextOptions options;
    options.sectionId = 3;
    iMesh* mesh = Load(PathMeshGenerator::Grid(1, 4, 4, 100, 0.0), options);
    ASSERT_NE(mesh, nullptr);
    // Corners are relative to the centre passed with each query.
    const int32_t box[] = {-50, -30, -50, 30, 50, 30, 50, -30};
    // With its centre at x 430 the box spans 380 to 480 and still covers the mesh's edge at 400,
    // so the position is pulled to (400, 200). At 460 it starts at 410 and misses. At (-40, -20)
    // it reaches to (10, 10) and so covers the corner (0, 0).
    const OutlineCase cases[] = {
        {"centre on the mesh", -1, 200, 200, true, 200, 200},
        {"in its section", 3, 200, 200, true, 200, 200},
        {"in another section", 4, 200, 200, false, 0, 0},
        {"centre off the edge", -1, 430, 200, true, 400, 200},
        {"outline off the mesh", -1, 460, 200, false, 0, 0},
        {"off a corner", -1, -40, -20, true, 0, 0},
    };
    for (const OutlineCase& c : cases)
    {
        const PathEnginePosition p = mesh->PositionForOutline(c.section, c.x, c.y, 4, box);
        EXPECT_EQ(p.IsValid(), c.found) << c.name;
        if (p.IsValid() && c.found)
        {
            EXPECT_EQ(p.x, c.expectX) << c.name;
            EXPECT_EQ(p.y, c.expectY) << c.name;
        }
    }
    // Two corners enclose no area, so the outline is refused even at a centre that worked above.
    EXPECT_FALSE(mesh->PositionForOutline(-1, 200, 200, 2, box).IsValid());
}

} // namespace
} // namespace GAME
