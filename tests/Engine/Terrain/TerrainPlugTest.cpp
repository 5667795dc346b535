/*
 * Builds terrain plugs, loose lists of triangles with the layers painted on them, and checks their
 * outlines, rays, contacts, render passes and device buffers. Records go out through TerrainWriter
 * and come back through TerrainPlug::Load, so those cases cover the stored form as well as the
 * object. BuildDeviceBuffers is the step with most side effects: it sets the counts Save writes
 * and replaces the bounding box, so it matters whether a case reads them before or after it. Cases
 * that need real buffers run on the engine fixture with its null device, while the plain ones run
 * without a device. Two later cases load a whole TerrainRT to see a plug and a tile working inside
 * their ground.
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/Terrain/TerrainPieceRendering.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// The distance a ray query leaves in its Intersection when it hits nothing.
const float kInf = std::numeric_limits<float>::infinity();

// Arguments come in plan order, x and z and then the height, unlike a region position, where the
// height is the middle value. The normal points straight up, so two corners from here differ as
// records only by place or height.
PlanarGraphVertex PV(float x, float z, float height)
{
    return PlanarGraphVertex(Vec2(x, z), height, Vec3(0, 1, 0));
}

// The ground triangle over (0, 0), (0, 1), (1, 1) in the run-time corner order.
TerrainPlug::Triangle Upper(float height = 0.0f)
{
    return {PV(0, 0, height), PV(0, 1, height), PV(1, 1, height)};
}

// Takes the record through bytes and Load, as a level would. Layer numbers at or past layerCount
// are dropped by Load. A failed load is reported but does not stop the caller, which still gets a
// plug. The bytes go away on return, so the plug may not lean on them.
std::unique_ptr<TerrainPlug> Read(const TerrainWriter::Plug& record, unsigned layerCount)
{
    const std::vector<uint8_t> bytes = TerrainWriter::PlugRecord(record);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto plug = std::make_unique<TerrainPlug>();
    EXPECT_TRUE(plug->Load(reader, layerCount));
    return plug;
}

// An edge is dropped when another triangle runs along it the other way. The square has 3 + 3
// edges, and its diagonal appears as (1, 1) to (0, 0) in one triangle and (0, 0) to (1, 1) in the
// other, so both go and 4 are left.
TEST(TerrainPlug, OutlinesAreTheEdgesWithoutTheirReverse)
{
    TerrainPlug single;
    single.AddTriangle(Upper());
    single.BuildOutline();
    EXPECT_EQ(single.GetOutline().size(), 3u);

    TerrainPlug square;
    square.AddTriangle(Upper());
    square.AddTriangle({PV(1, 1, 0), PV(1, 0, 0), PV(0, 0, 0)});
    square.BuildOutline();
    EXPECT_EQ(square.GetOutline().size(), 4u);

    TerrainPlug differentNormals;
    differentNormals.AddTriangle(Upper());
    TerrainPlug::Triangle other = {PV(1, 1, 0), PV(1, 0, 0), PV(0, 0, 0)};
    // Corner (0, 0) keeps its place and gets another normal. The diagonal then no longer matches
    // its reverse, so nothing cancels and all 3 + 3 edges stay.
    other[2].normal = Vec3(0, 0, 1);
    differentNormals.AddTriangle(other);
    differentNormals.BuildOutline();
    EXPECT_EQ(differentNormals.GetOutline().size(), 6u) << "corners match as whole records";
}

// Each stored corner is x, z, height and then the normal, so the first one, 1, 2, 3, must come out
// of ToRegion as (1, 3, 2).
TEST(TerrainPlug, AStoredVertexLiesAtXHeightZAndRaysHitOnlyFromAbove)
{
    TerrainWriter::Plug record;
    // Counter-clockwise in (X, Z), as the mesher makes them: facing up.
    record.triangles.push_back({1, 2, 3, 0, 1, 0, 2, 2, 3, 0, 1, 0, 2, 4, 3, 0, 1, 0});
    auto plug = Read(record, 1);
    ASSERT_EQ(plug->GetTriangles().size(), 1u);
    const Vec3 corner = TerrainPlug::ToRegion(plug->GetTriangles()[0][0]);
    EXPECT_EQ(corner.x, 1.0f);
    EXPECT_EQ(corner.y, 3.0f);
    EXPECT_EQ(corner.z, 2.0f);
    plug->ComputeBoundingBox();
    EXPECT_FLOAT_EQ(plug->GetBoundingBox().centre.y, 3.0f);
    EXPECT_FLOAT_EQ(plug->GetBoundingBox().GetMax().z, 4.0f);

    Intersection hit;
    // At x = 1.8 the triangle covers z from 2 to 3.6, so z = 2.5 is well inside it. From height 10
    // down to 3 the distance is 7.
    plug->GetIntersection(Ray(Vec3(1.8f, 10, 2.5f), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
    EXPECT_FLOAT_EQ(hit.point.y, 3.0f);
    // The same hit is passed again while it still holds distance 7, so this also shows that a miss
    // resets it instead of leaving the old answer.
    plug->GetIntersection(Ray(Vec3(1.8f, -10, 2.5f), Vec3(0, 1, 0)), hit, PhysicsSurface::None);
    EXPECT_EQ(hit.distance, kInf);
}

// A loaded plug must save to the same bytes as its record, apart from the layers Load dropped. The
// expected record therefore gets layers 0 and 3 before the comparison.
TEST(TerrainPlug, SavedPlugsReadBackAndCutRecordsFail)
{
    TerrainWriter::Plug record;
    record.triangles.push_back({0, 0, 1, 0, 1, 0, 0, 1, 2, 0, 1, 0, 1, 1, 3, 0, 1, 0});
    record.triangles.push_back({1, 1, 3, 0, 1, 0, 1, 0, 4, 0, 1, 0, 0, 0, 1, 0, 1, 0});
    record.layers = {0, 3, 9};
    auto plug = Read(record, 4);
    EXPECT_EQ(plug->GetLayers(), (std::vector<unsigned>{0, 3})) << "layer 9 is past the count";
    plug->BuildDeviceBuffers(); // sets the counts Save writes, even without a device
    EXPECT_EQ(plug->GetNumFaces(), 2u);
    BinaryWriter writer(256u);
    plug->Save(writer);
    const std::vector<uint8_t> saved = writer.GetBytes();
    record.layers = {0, 3};
    EXPECT_EQ(saved, TerrainWriter::PlugRecord(record));

    // Each shorter length on a four-byte step is tried, from no data at all up to one word
    // missing. The full length is left out because it would load. Load has to report the missing
    // data instead of keeping part of a plug.
    for (std::size_t cut = 0; cut < saved.size(); cut += 4)
    {
        BinaryReader reader(saved.data(), static_cast<uint32_t>(cut));
        TerrainPlug damaged;
        EXPECT_FALSE(damaged.Load(reader, 4)) << cut;
    }
}

// With layers 0 and 3, a reflection has one pass for each layer, in stored order. Other styles
// have one more: pass 0 belongs to no layer and answers -1, then the layers follow from the last
// to the first, so pass 1 is layer 3 and pass 2 is layer 0.
TEST(TerrainPlug, LayersGoToPassesInOrderForReflectionsAndFromTheTopOtherwise)
{
    TerrainWriter::Plug record;
    record.triangles.push_back({});
    record.layers = {0, 3};
    auto plug = Read(record, 4);
    const Name reflection = Name::Create("reflectionStyle");
    EXPECT_EQ(plug->GetNumRenderPasses(reflection, RenderGenerationUnknown), 2);
    EXPECT_EQ(plug->GetNumRenderPasses(Name::Create("ambientLightStyle"), RenderGenerationUnknown), 3);
    EXPECT_EQ(plug->GetPassLayer(0, true), 0);
    EXPECT_EQ(plug->GetPassLayer(1, true), 3);
    EXPECT_EQ(plug->GetPassLayer(0, false), -1);
    EXPECT_EQ(plug->GetPassLayer(1, false), 3);
    EXPECT_EQ(plug->GetPassLayer(2, false), 0);
    EXPECT_EQ(plug->GetRenderPassSortOrder(0, reflection, RenderGenerationUnknown), -1);
    EXPECT_EQ(plug->GetRenderPassSortOrder(2, reflection, RenderGenerationUnknown), 3);
}

// Pass 0 draws in a style chosen from the style asked for, the quality and whether the light casts
// shadows. The diffuse styles take a shadow filter at high quality, their ambient partners at low
// quality. Plugs and tiles agree in this table except for fog, which a plug draws in pass 0 and a
// tile does not.
TEST(TerrainPlug, PassZeroStylesFollowQualityAndShadows)
{
    GraphicsLight shadowless;
    shadowless.SetCastsShadows(false);
    const struct
    {
        // The style the renderer asks for, followed by the two conditions and then the style
        // expected for a plug and for a tile.
        const char* asked;
        bool low;
        bool shadows;
        const char* plug;
        const char* tile;
    } cases[] = {
        {"ambientLightStyle", true, true, "depthStyle", "depthStyle"},
        {"ambientLightStyle", false, false, "depthStyle", "depthStyle"},
        {"dLightDiffuseStyle", true, true, "depthStyle", "depthStyle"},
        {"dLightDiffuseStyle", false, true, "dShadowFilterStyle", "dShadowFilterStyle"},
        {"dLightDiffuseStyle", false, false, "alphaStyle", "alphaStyle"},
        {"pLightDiffuseStyle", true, false, "depthStyle", "depthStyle"},
        {"pLightDiffuseStyle", false, true, "pShadowFilterStyle", "pShadowFilterStyle"},
        {"pLightSimpleStyle", true, true, "depthStyle", "depthStyle"},
        {"pLightSimpleStyle", false, true, "alphaStyle", "alphaStyle"},
        {"dLightDiffuseAmbientStyle", true, true, "dShadowFilterStyle", "dShadowFilterStyle"},
        {"dLightDiffuseAmbientStyle", true, false, "depthStyle", "depthStyle"},
        {"dLightDiffuseAmbientStyle", false, true, "depthStyle", "depthStyle"},
        {"pLightDiffuseAmbientStyle", true, true, "pShadowFilterStyle", "pShadowFilterStyle"},
        {"pLightSimpleAmbientStyle", true, true, "pShadowFilterStyle", "pShadowFilterStyle"},
        {"pLightSimpleAmbientStyle", false, false, "depthStyle", "depthStyle"},
        {"fogStyle", true, true, "fogStyle", "None"},
        {"fogStyle", false, true, "fogStyle", "None"},
        {"glowStyle", false, true, "None", "None"},
        {"glowStyle", true, false, "depthStyle", "depthStyle"},
        {"glowStyle", false, false, "alphaStyle", "alphaStyle"},
    };
    for (const auto& c : cases)
    {
        // No light at all counts as one that casts shadows: at high quality dLightDiffuseStyle
        // gives the shadow filter for null and alphaStyle for the shadowless light.
        const GraphicsLight* light = c.shadows ? nullptr : &shadowless;
        const Name asked = Name::Create(c.asked);
        EXPECT_TRUE(MapTerrainPieceStyle(0, asked, light, c.low, true) == Name::Create(c.plug))
            << c.asked << " low " << c.low << " shadows " << c.shadows;
        EXPECT_TRUE(MapTerrainPieceStyle(0, asked, light, c.low, false) == Name::Create(c.tile))
            << c.asked << " low " << c.low << " shadows " << c.shadows;
    }
    // The mapping above is for pass 0. In a later pass a plug gets no fog, since pass 0 has drawn
    // it, while glow keeps its own style even at low quality.
    EXPECT_TRUE(MapTerrainPieceStyle(1, Name::Create("fogStyle"), nullptr, false, true) == Name::Create("None"));
    EXPECT_TRUE(MapTerrainPieceStyle(2, Name::Create("glowStyle"), nullptr, true, true) == Name::Create("glowStyle"));
}

// Four equal triangles give equal numbers of contacts, so a maximum of all / 4 + 1 falls just
// after the first triangle's share. The query must then stop between two contacts of the second
// triangle, which a check made once per triangle would miss.
TEST(TerrainPlug, TheBoxQueryStopsAtTheMaximumInsideTheTriangleList)
{
    TerrainPlug plug;
    for (int i = 0; i < 4; ++i)
        plug.AddTriangle(Upper());
    CollisionContact contacts[32];
    // The first vector holds half sizes, so the box spans heights -0.15 to 0.35 and the triangles
    // at height 0 pass through it.
    const OBBox box(Vec3(0.5f, 0.25f, 0.5f), Coords::FromOrigin(Vec3(0.5f, 0.1f, 0.5f)));
    const int all = plug.FindCollisions(nullptr, box, contacts, 32, PhysicsSurface::None);
    ASSERT_GT(all, 4);
    EXPECT_EQ(plug.FindCollisions(nullptr, box, contacts, all / 4 + 1, PhysicsSurface::None), all / 4 + 1);
    std::vector<CollisionBox> boxes = {CollisionBox(box, 10.0f)};
    // The plug's box has to fit its triangles before the list query, which is given no maximum by
    // the caller and stops at the room each CollisionBox has for contacts.
    plug.ComputeBoundingBox();
    plug.FindCollisions(nullptr, boxes, PhysicsSurface::None);
    EXPECT_EQ(boxes[0].contactCount, CollisionBox::kMaxContacts);
}

// The engine fixture supplies the null device. Without one BuildDeviceBuffers makes no buffers, so
// cases that expect them must use this class and not a plain TEST.
class TerrainPlugDeviceTest : public InitializedEngineFixture
{
};

// An empty plug ends with a small box, 0.1 in centre and half size, and not with a box at infinity
// or of no size.
TEST_F(TerrainPlugDeviceTest, BuffersHoldRegionPositionsAndAnEmptyPlugKeepsNone)
{
    TerrainPlug empty;
    empty.BuildDeviceBuffers();
    EXPECT_FALSE(empty.HasDeviceBuffers());
    EXPECT_FLOAT_EQ(empty.GetBoundingBox().centre.x, 0.1f);
    EXPECT_FLOAT_EQ(empty.GetBoundingBox().halfExtents.y, 0.1f);

    TerrainPlug plug;
    plug.AddTriangle(Upper(5.0f));
    plug.BuildDeviceBuffers();
    ASSERT_TRUE(plug.HasDeviceBuffers());
    EXPECT_EQ(plug.GetNumVertices(), 3u);
    EXPECT_FLOAT_EQ(plug.GetBoundingBox().centre.y, 5.0f);
    // A device reset drops the buffers first and makes them again afterwards. This works because
    // the triangles stay in the plug, and the second step builds from them.
    plug.PreDeviceReset();
    EXPECT_FALSE(plug.HasDeviceBuffers());
    plug.PostDeviceReset();
    EXPECT_TRUE(plug.HasDeviceBuffers());
}

// A flat ground 16 cells square with sample (12, 3) cut away, and one plug
// of two triangles at height 6 over (11.5 .. 14.5, 2.5 .. 5.5).
std::unique_ptr<TerrainRT> GroundWithAPlugBesideACut()
{
    TerrainWriter::RunTime form = TerrainWriter::Heights(17, 17, std::vector<float>(17 * 17, 0.0f));
    // Without layers one byte per sample is enough, and its lowest bit marks the sample visible.
    // Samples are stored row by row, so (12, 3) is entry 3 * 17 + 12 = 63.
    form.bits.assign(17 * 17, 1);
    form.bits[3 * 17 + 12] = 0;
    TerrainWriter::Plug plug;
    plug.triangles.push_back({11.5f, 2.5f, 6, 0, 1, 0, 14.5f, 2.5f, 6, 0, 1, 0, 14.5f, 5.5f, 6, 0, 1, 0});
    plug.triangles.push_back({11.5f, 2.5f, 6, 0, 1, 0, 14.5f, 5.5f, 6, 0, 1, 0, 11.5f, 5.5f, 6, 0, 1, 0});
    form.plugs = {plug};
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto terrain = std::make_unique<TerrainRT>(nullptr);
    EXPECT_TRUE(terrain->Load(reader, 13));
    return terrain;
}

// Picks the plug out of all the ground's objects by class, since blocks are listed beside it. It
// returns null when there is none, so callers must check, and a second plug is reported as a
// failure.
const TerrainPlug* OnlyPlug(const TerrainBase& terrain)
{
    std::vector<TerrainObject*> all;
    terrain.GetAllObjects(all);
    const TerrainPlug* found = nullptr;
    for (const TerrainObject* object : all)
        if (object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo())) {
            EXPECT_EQ(found, nullptr) << "one plug";
            found = static_cast<const TerrainPlug*>(object);
        }
    return found;
}

// The plug's box is its triangles' alone; the rim cells beside the cut, over
// which it answers rays, widen only the reach it is filed by, so box queries
// meet the plug only over its triangles while rays over the rim still land.
TEST_F(TerrainPlugDeviceTest, ThePlugsBoxIsItsTrianglesAndTheRimCellsOnlyWidenItsRayReach)
{
    const std::unique_ptr<TerrainRT> terrain = GroundWithAPlugBesideACut();
    const TerrainPlug* plug = OnlyPlug(*terrain);
    ASSERT_NE(plug, nullptr);
    ASSERT_TRUE(plug->HasDeviceBuffers());
    const ABBox& box = plug->GetBoundingBox();
    // The box is the plain span of the corners: x 11.5 to 14.5 gives centre 13 and half size 1.5,
    // z 2.5 to 5.5 gives centre 4, and the single height 6 leaves no thickness.
    EXPECT_FLOAT_EQ(box.centre.x, 13.0f);
    EXPECT_FLOAT_EQ(box.centre.y, 6.0f);
    EXPECT_FLOAT_EQ(box.centre.z, 4.0f);
    EXPECT_FLOAT_EQ(box.halfExtents.x, 1.5f);
    EXPECT_FLOAT_EQ(box.halfExtents.y, 0.0f);
    EXPECT_FLOAT_EQ(box.halfExtents.z, 1.5f);
    EXPECT_FLOAT_EQ(plug->GetRenderPassBoundingBox().halfExtents.x, 1.5f);
    ASSERT_FALSE(plug->GetRimCells().empty());
    // The triangles start at x = 11.5, so bounds that go back to 11 must come from the rim cells.
    // In the same way the reach goes down to the ground at 0 although the plug lies at 6.
    EXPECT_LE(plug->GetRimBounds().GetMin().x, 11.0f) << "the rim answer keeps its own bounds";
    EXPECT_LE(plug->GetReachBox().GetMin().y, 0.0f);

    const struct
    {
        float x, z;
        float distance;     // of a ray down from height 20
        bool plugInBox;     // a small box around the point at the plug's height
    } cases[] = {
        {13.0f, 4.0f, 14.0f, true},   // on the plug
        {11.25f, 2.25f, 20.0f, false}, // rim cell (11, 2): the ground beside the cut
        {12.25f, 2.25f, 20.0f, false}, // rim cell (12, 2)
        {12.5f, 3.5f, 14.0f, true},   // cell (12, 3), cut away, under the plug
        {8.5f, 8.5f, 20.0f, false},   // open ground
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        Intersection hit;
        terrain->GetIntersection(Ray(Vec3(c.x, 20, c.z), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
        // From height 20 a distance of 14 means the plug at 6 and a distance of 20 the ground at
        // 0, so the number tells which surface answered.
        EXPECT_FLOAT_EQ(hit.distance, c.distance);
        std::vector<TerrainObject*> found;
        // The box covers heights 5.9 to 6.1, away from the ground. Around (11.25, 2.25) it ends at
        // x = 11.35, short of the plug's edge at 11.5, so finding the plug there would mean it was
        // tested by its wider reach. Comparing the count with 1 also rejects a plug listed twice.
        terrain->GetObjectsInBox(found, ABBox(Vec3(c.x, 6.0f, c.z), Vec3(0.1f, 0.1f, 0.1f)));
        EXPECT_EQ(std::count(found.begin(), found.end(), plug) == 1, c.plugInBox);
    }

    // A collision box over the rim meets neither the plug's box nor its triangles.
    std::vector<CollisionBox> boxes = {
        CollisionBox(OBBox(Vec3(0.2f, 0.2f, 0.2f), Coords::FromOrigin(Vec3(11.25f, 6.0f, 2.25f))), 1.0f)};
    // This box ends at x = 11.45 and z = 2.45, just short of the plug on both axes.
    plug->FindCollisions(terrain.get(), boxes, PhysicsSurface::None);
    EXPECT_EQ(boxes[0].contactCount, 0u);
}

// With no vertex buffer the plug keeps no buffers and the small box of an
// empty plug, whether the device refused the buffer or there is no device.
TEST_F(TerrainPlugDeviceTest, APlugWithoutAVertexBufferHasTheSmallBox)
{
    TerrainPlug refused;
    refused.AddTriangle(Upper(5.0f));
    // The declaration, then the vertex buffer.
    GetNullDevice()->FailBuffers(2);
    refused.BuildDeviceBuffers();
    // Zero lets buffers succeed again, which the second build below depends on.
    GetNullDevice()->FailBuffers(0);
    EXPECT_FALSE(refused.HasDeviceBuffers());
    // The face count is set even though no buffer was made, so it can't be used to tell whether
    // the plug can be drawn.
    EXPECT_EQ(refused.GetNumFaces(), 1u);
    for (float value : {refused.GetBoundingBox().centre.x, refused.GetBoundingBox().centre.y,
                        refused.GetBoundingBox().centre.z, refused.GetBoundingBox().halfExtents.x,
                        refused.GetBoundingBox().halfExtents.y, refused.GetBoundingBox().halfExtents.z})
        EXPECT_FLOAT_EQ(value, 0.1f);
    // The refused build left the triangles alone, so calling it again is enough to recover, box
    // included.
    refused.BuildDeviceBuffers();
    EXPECT_TRUE(refused.HasDeviceBuffers());
    EXPECT_FLOAT_EQ(refused.GetBoundingBox().centre.y, 5.0f) << "built again, the box is its triangle's";
}

// The order matters here: ComputeBoundingBox first gives the true box at height 5, and
// BuildDeviceBuffers then replaces it with the small one.
TEST(TerrainPlug, WithoutADeviceAPlugHasTheSmallBox)
{
    TerrainPlug plug;
    plug.AddTriangle(Upper(5.0f));
    plug.ComputeBoundingBox();
    EXPECT_FLOAT_EQ(plug.GetBoundingBox().centre.y, 5.0f);
    plug.BuildDeviceBuffers();
    EXPECT_FALSE(plug.HasDeviceBuffers());
    EXPECT_FLOAT_EQ(plug.GetBoundingBox().centre.y, 0.1f);
    EXPECT_FLOAT_EQ(plug.GetBoundingBox().halfExtents.x, 0.1f);
}

// The ground has three layers and the tile takes all of them, so a reflection has 3 passes and fog
// 4. Outside reflections pass 1 is the topmost layer, number 2.
TEST_F(TerrainPlugDeviceTest, TilesTakeTheLayersUnderThemAndPassOneMoreThanReflections)
{
    TerrainWriter::RunTime form = TerrainWriter::Heights(33, 33, {});
    form.layerTypes = {"", "", ""};
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    TerrainRT terrain(nullptr);
    ASSERT_TRUE(terrain.Load(reader, 13));
    TerrainTile* tile = terrain.CreateTile(Coords::FromOrigin(Vec3(10, 0, 10)), nullptr);
    EXPECT_EQ(tile->GetLayers(), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(tile->GetNumRenderPasses(Name::Create("reflectionStyle"), RenderGenerationUnknown), 3);
    EXPECT_EQ(tile->GetNumRenderPasses(Name::Create("fogStyle"), RenderGenerationUnknown), 4);
    EXPECT_EQ(tile->GetPassLayer(1, false), 2);
    EXPECT_EQ(tile->GetNumContours(), 0);
    // The list starts with three entries so that the check can tell a cleared list from one left
    // untouched. The tile has no mesh and so no contour 0 to give.
    std::vector<PlanarGraphVertex> contour(3);
    tile->GetContour(contour, 0);
    EXPECT_TRUE(contour.empty());
    // The terrain made the tile and takes it back, so the test must not delete it.
    terrain.DestroyTile(tile);
}

} // namespace
} // namespace GAME
