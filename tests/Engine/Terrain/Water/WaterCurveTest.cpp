// Rivers and surf along Bézier segments: containment, rows and fades,
// wave quads and shore waves.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Terrain/Water/WaterWaveSet.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Support/WaterFixture.h"

namespace GAME {
namespace {

// A point on the X axis line z, its handle along +X.
ControlPoint Along(float x, float z, float handle, float width)
{
    ControlPoint point;
    point.position = Vec2(x, z);
    point.tangent = Vec2(handle, 0);
    // The normal is the handle's unit direction turned a quarter, (-z, x), so a handle along +X
    // gives +Z and a negative one gives -Z. A zero handle counts as positive.
    point.normal = Vec2(0, handle >= 0 ? 1.0f : -1.0f);
    point.width = width;
    return point;
}

TEST(WaterCurveGeometry, SegmentContainsPointsWithinItsWidthBetweenItsTangents)
{
    const ControlPoint a = Along(0, 0, 3, 2), b = Along(10, 0, 3, 2);
    struct Case
    {
        Vec2 point;
        bool inside;
    };
    // The width reaches to each side of the centre line: with width 2, an offset of 1.9 is inside
    // and 2.5 is outside, so the full band is 4 units wide.
    const Case cases[] = {
        {{5, 1.5f}, true}, {{5, -1.9f}, true}, {{5, 2.5f}, false},
        {{-0.5f, 0}, false}, // behind the first tangent, though within the width
        {{10.5f, 0}, false}, // beyond the last
        {{0.2f, 0}, true},
    };
    for (const Case& c : cases)
    {
        // Starting at -1 shows that the call writes the parameter even when it rejects the point,
        // because the points past either end must come back with 0.
        float t = -1.0f;
        EXPECT_EQ(SegmentContains(c.point, a, b, t), c.inside) << c.point.x << " " << c.point.y;
        // Only the misses past the ends have a fixed parameter. The sideways miss at (5, 2.5) is
        // left out because this test sets no value for it.
        if (!c.inside && (c.point.x < 0 || c.point.x > 10))
        {
            EXPECT_EQ(t, 0.0f);
        }
    }
    EXPECT_NEAR(BezierSegmentLength(a, b, 20), 10.0f, 1e-4f);
    // The segment is symmetric about x = 5, so the nearest parameter is 0.5 however far to the
    // side the point lies. The wide tolerance allows for a search in steps.
    EXPECT_NEAR(ClosestCurveParameter(Vec2(5, 3), WaterBezier(a, b)), 0.5f, 0.05f);
}

class WaterCurveTest : public WaterFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function leaves only that function, so this wrapper is
        // what stops the set-up here when the base fixture fails.
        ASSERT_NO_FATAL_FAILURE(WaterFixture::SetUp());
        // The type has to exist before a path is added, since AddWaterPath returns null for a type
        // name it does not know.
        WaterTypeManager::Get()->CreateWaterType("River");
        water = MakeWater(64, 64);
    }
    void TearDown() override
    {
        // The water goes before the base tears down what it was built on. Left to the member's
        // destructor, it would be released only after TearDown had finished.
        water.reset();
        WaterFixture::TearDown();
    }

    static std::vector<uint32_t> RowAlphas(const WaterSegment& segment)
    {
        std::vector<uint32_t> alphas;
        // A segment of n rows has n + 1 lines of ten vertices, hence the inclusive bound. The
        // alpha is the top byte of the colour, and the first vertex of a line stands for the whole
        // line.
        for (uint32_t row = 0; row <= segment.GetRows(); ++row)
            alphas.push_back(segment.GetVertices()[row * 10].color >> 24);
        return alphas;
    }

    std::unique_ptr<Water> water;
};

TEST_F(WaterCurveTest, APathFadesInAndOutAtItsEnds)
{
    struct Case
    {
        float length;
        uint32_t rows;
        std::vector<uint32_t> alphas;
    };
    // Rows are the length divided by two, truncated and kept between 1 and 64: 3 units give 1 row
    // and 300 units stop at 64 instead of 150. An open end has alpha 0 on its outermost line and
    // 0x7F on the next, so with 2 rows both fades share the middle line.
    const Case cases[] = {
        {10.0f, 5, {0, 0x7F, 0xFF, 0xFF, 0x7F, 0}},
        {4.0f, 2, {0, 0x7F, 0}},
        {3.0f, 1, {0, 0x7F}},  // the first segment's rule comes last
        {1.0f, 1, {0, 0x7F}},  // shorter than two units: still one row
        {300.0f, 64, {}},
    };
    for (const Case& c : cases)
    {
        // Handles of a third of the length space the curve evenly along the straight line, so the
        // measured length is the one in the table.
        WaterPath* path = water->AddWaterPath("River", 1.0f, Along(1, 30, c.length / 3, 2));
        ASSERT_NE(path, nullptr);
        path->AddControlPoint(Along(1 + c.length, 30, c.length / 3, 2));
        ASSERT_EQ(path->GetNumSegments(), 1u);
        const WaterSegment& segment = *path->GetSegment(0);
        EXPECT_EQ(segment.GetRows(), c.rows) << c.length;
        EXPECT_EQ(segment.GetVertexCount(), 10 * (c.rows + 1));
        // The count fits one strip with 20 indices per row: 5 rows give 100 indices and therefore
        // 98 triangles.
        EXPECT_EQ(segment.GetTriangleCount(), 20 * c.rows - 2);
        // An empty list means that the fade is not compared, as for the long segment where only
        // the row limit matters.
        if (!c.alphas.empty())
        {
            EXPECT_EQ(RowAlphas(segment), c.alphas) << c.length;
        }
        water->RemoveWaterCurve(path);
    }
}

TEST_F(WaterCurveTest, AddingAPointTakesTheEndFadeOffThePreviousSegment)
{
    WaterPath* path = water->AddWaterPath("River", 1.0f, Along(1, 30, 3, 2));
    // One control point makes no segment, so the ray straight down onto it meets nothing.
    EXPECT_EQ(path->GetNumSegments(), 0u);
    Intersection hit;
    EXPECT_FALSE(water->GetIntersection(Ray(Vec3(1, 5, 30), Vec3(0, -1, 0)), hit, PhysicsSurface::None));
    path->AddControlPoint(Along(11, 30, 3, 2));
    path->AddControlPoint(Along(21, 30, 3, 2));
    ASSERT_EQ(path->GetNumSegments(), 2u);
    // When it was built, this segment was also the last one and ended in 0x7F, 0. The third point
    // must rewrite those two lines to 0xFF, or the river would show a gap at the joint.
    EXPECT_EQ(RowAlphas(*path->GetSegment(0)), (std::vector<uint32_t>{0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(RowAlphas(*path->GetSegment(1)), (std::vector<uint32_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0}));
    // The ray lies 1 unit beside the centre line at z = 30, within the width of 2. It starts at
    // height 5 over a surface at height 1, which makes the distance 4.
    EXPECT_TRUE(water->GetIntersection(Ray(Vec3(15, 5, 31), Vec3(0, -1, 0)), hit, PhysicsSurface::None));
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    // The surface plane covers both segments at the path's height.
    EXPECT_EQ(path->GetReflectionPlane().GetBounds().centre.y, 1.0f);
    // The segments run from x = 1 to x = 21, so the middle of the shared plane is 11.
    EXPECT_NEAR(path->GetReflectionPlane().GetBounds().centre.x, 11.0f, 1e-4f);

    // Taking the last point away removes the segment from x = 11 to 21, and the ray at x = 15 that
    // hit before now passes.
    path->RemoveEndControlPoint();
    EXPECT_EQ(path->GetNumSegments(), 1u);
    EXPECT_FALSE(water->GetIntersection(Ray(Vec3(15, 5, 31), Vec3(0, -1, 0)), hit, PhysicsSurface::None));
}

TEST_F(WaterCurveTest, SegmentVerticesSpanTheWidthWithTheirDepthAndFlow)
{
    // Flat ground at -1.5 under a surface at height 1 gives the same water depth of 2.5 at every
    // vertex.
    auto ground = Ground(65, [](float, float) { return -1.5f; });
    auto deep = MakeWater(64, 64, ground.get());
    WaterPath* path = deep->AddWaterPath("River", 1.0f, Along(1, 30, 3, 2));
    path->AddControlPoint(Along(11, 30, 3, 2));
    const WaterSegment& segment = *path->GetSegment(0);
    // Vertices 20 and 29 are the first and last of the third line. The first lies on the side of
    // the normal, z = 30 + 2, and the last opposite it at 30 - 2.
    const WaterVertex& left = segment.GetVertices()[20];
    const WaterVertex& right = segment.GetVertices()[29];
    EXPECT_NEAR(left.position.z, 32.0f, 1e-4f);
    EXPECT_NEAR(right.position.z, 28.0f, 1e-3f);
    // The low 16 bits carry the depth of 2.5: the whole units, 2, in the upper byte and the
    // fraction in the lower one, 0.5 * 255 truncated to 0x7F.
    EXPECT_EQ(left.color & 0xFFFFu, 0x027Fu);
    // The direction pair is the row's direction turned a quarter: (d.z, -d.x).
    EXPECT_NEAR(left.direction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(left.direction.y, -1.0f, 1e-5f);
    // Reading the device buffer back shows that the vertices kept in memory are also the ones that
    // were uploaded.
    const std::vector<WaterVertex> stored = ReadVertices(segment.GetVertexBuffer(), segment.GetVertexCount());
    ASSERT_EQ(stored.size(), segment.GetVertexCount());
    EXPECT_EQ(stored[20].position, left.position);
}

TEST_F(WaterCurveTest, ShoreWavesNeedBothWidthsAboveOneAndRowsStayWithinLimits)
{
    struct Case
    {
        float length;
        float widthA, widthB;
        uint32_t rows;
        uint32_t sheet;
    };
    // Here a row is about one unit long, kept between 8 and 50: 4 units still give 8 rows and 70
    // units give 50. The sheet has four vertices per line, so 9 lines make 36 and 51 make 204. A
    // width of exactly 1 at either end leaves the sheet out.
    const Case cases[] = {
        {4.0f, 3, 3, 8, 36},      // short: 9 rows
        {70.0f, 3, 3, 50, 204},   // long: 51 rows
        {20.0f, 1, 3, 20, 0},     // one width exactly 1
        {20.0f, 1, 1, 20, 0},
    };
    for (const Case& c : cases)
    {
        ControlPoint a = Along(0, 5, c.length / 3, c.widthA), b = Along(c.length, 5, c.length / 3, c.widthB);
        WaterWaveSet* set = water->AddWaveSet(1.0f, a);
        set->AddControlPoint(b);
        const WaterWaveSegment& segment = *set->GetSegment(0);
        EXPECT_EQ(segment.GetRows(), c.rows) << c.length;
        EXPECT_EQ(segment.GetSheetVertexCount(), c.sheet) << c.length;
        // Each quad has its own four vertices, while the sheet and the foam are stored twice, once
        // for each of the two shore waves.
        EXPECT_EQ(segment.GetVertexCount(),
                  4 * segment.GetQuadCount() + 2 * (segment.GetSheetVertexCount() + segment.GetFoamVertexCount()));
        water->RemoveWaterCurve(set);
    }
}

TEST_F(WaterCurveTest, WaveAnimationDrawsItsRandomsInOrderAndCapsTheStepAtASecond)
{
    // The draws are recorded first so that each value in the segment can be traced to its place in
    // the sequence: 100 quad phases first, then the values of the shore wave.
    SeedRand15(77);
    std::vector<float> draws;
    for (int i = 0; i < 105; ++i)
        draws.push_back(static_cast<float>(Rand15()) / 32767.0f);

    // Seeding again makes the segment consume the very draws recorded above. Any other Rand15 call
    // between here and AddControlPoint would shift them all.
    SeedRand15(77);
    WaterWaveSet* slow = water->AddWaveSet(1.0f, Along(0, 5, 4, 3));
    slow->AddControlPoint(Along(12, 5, 4, 3));
    WaterWaveSegment& a = *slow->GetSegment(0);
    EXPECT_FLOAT_EQ(a.GetQuadPhase(0), draws[0] * 2);
    EXPECT_FLOAT_EQ(a.GetQuadPhase(99), draws[99] * 2);
    const float v = draws[100] * 2 - 1;
    // The length falls between 0.6 and 1, and the start is a share of what remains. With a length
    // of 0.8 the start is at most 0.2, so start plus length never passes 1.
    EXPECT_FLOAT_EQ(a.GetShoreLength(0), draws[101] * 0.39999998f + 0.6f);
    EXPECT_FLOAT_EQ(a.GetShoreStart(0), (1 - a.GetShoreLength(0)) * draws[102]);
    EXPECT_FLOAT_EQ(a.GetShorePhase(0), v);
    // Half a cycle apart, wrapped into -1 .. 1.
    EXPECT_FLOAT_EQ(std::abs(a.GetShorePhase(1) - a.GetShorePhase(0)), 1.0f);

    // The same seed gives the second set the same starting phases, so after the updates only the
    // treatment of the step can make them differ.
    SeedRand15(77);
    WaterWaveSet* fast = water->AddWaveSet(1.0f, Along(0, 5, 4, 3));
    fast->AddControlPoint(Along(12, 5, 4, 3));
    WaterWaveSegment& b = *fast->GetSegment(0);
    a.UpdateWaves(1000);
    // A step of 5000 ms must move the waves no further than one of 1000 ms, so a long pause
    // between frames does not make them jump.
    b.UpdateWaves(5000);
    for (uint32_t k = 0; k < a.GetQuadCount(); ++k)
        EXPECT_FLOAT_EQ(a.GetQuadPhase(k), b.GetQuadPhase(k)) << k;
    EXPECT_FLOAT_EQ(a.GetShorePhase(0), b.GetShorePhase(0));
    // Without this check the comparisons above would also hold if neither update had moved
    // anything.
    EXPECT_NE(a.GetShorePhase(0), v);
}

TEST_F(WaterCurveTest, FlagsChooseTheWavePassesAndWaveSetsAreNeverHit)
{
    WaterWaveSet* set = water->AddWaveSet(1.0f, Along(0, 5, 4, 3));
    set->AddControlPoint(Along(12, 5, 4, 3));
    WaterWaveSegment& segment = *set->GetSegment(0);
    // A wave segment has no owning path and no water type, so code that handles segments in
    // general must accept null for both.
    EXPECT_EQ(segment.GetOwner(), nullptr);
    EXPECT_EQ(segment.GetWaterType(), nullptr);
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    struct Case
    {
        uint32_t flags;
        size_t draws[3];
    };
    // Bit 2 turns on passes 0 and 1 together, and bit 1 turns on pass 2 alone. The two draws of
    // pass 1 are one per shore wave, which this set has because both widths are 3.
    const Case cases[] = {{3, {6, 2, 1}}, {2, {6, 2, 0}}, {1, {0, 0, 1}}, {0, {0, 0, 0}}};
    for (const Case& c : cases)
    {
        // The flags are read while rendering, so changing them takes effect without rebuilding the
        // segment.
        set->GetWaveParams()->flags = c.flags;
        for (int pass = 0; pass < 3; ++pass)
        {
            // The log is emptied before each pass, so the count belongs to one Render call.
            control->ClearCalls();
            segment.Render(*water->GetDevice(), pass);
            EXPECT_EQ(control->GetCalls("DrawIndexedPrimitives").size(), c.draws[pass]) << c.flags << " " << pass;
        }
    }
    set->GetWaveParams()->flags = 3;
    control->ClearCalls();
    segment.Render(*water->GetDevice(), 1);
    const std::vector<NullDeviceCall> foam = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_EQ(foam.size(), 2u);
    const double quads = 4.0 * segment.GetQuadCount(), sheet = segment.GetSheetVertexCount();
    const double perWave = sheet + segment.GetFoamVertexCount();
    // The vertices lie in the order quads, sheet, foam of the first wave, then sheet, foam of the
    // second. The second foam therefore starts after the quads, one whole wave and one more sheet,
    // which is the fifth value.
    EXPECT_EQ(foam[1].values, (std::vector<double>{1, 906, double(segment.GetFoamVertexCount()),
                                                   double(segment.GetStripTriangleCount()), quads + sheet + perWave, 0}));

    Intersection hit;
    // The ray goes straight down through the middle of the surf strip and still reports nothing.
    EXPECT_FALSE(water->GetIntersection(Ray(Vec3(6, 5, 5), Vec3(0, -1, 0)), hit, PhysicsSurface::None));
}

TEST_F(WaterCurveTest, SpacingIsKeptBetweenOneAndTenWhenLoaded)
{
    struct Case
    {
        float stored, loaded;
    };
    // NaN takes the lower limit, 1. The loaded spacing also decides the number of quads below: 3
    // gives 20 / 1.5 = 13.3, truncated to 13, while 1 gives 40 and 10 gives 4.
    const Case cases[] = {{10, 10}, {0.5f, 1}, {12, 10}, {NAN, 1}, {3, 3}};
    for (const Case& c : cases)
    {
        WaterWriter::Data data;
        WaterWriter::WaveSet set;
        set.spacing = c.stored;
        set.points = {WaterWriter::StraightPoint(0, 5, 4, 3), WaterWriter::StraightPoint(20, 5, 4, 3)};
        data.waveSets = {set};
        bool loaded = false;
        auto surf = LoadWater(WaterWriter::WaterData(data), 64, 64, &loaded);
        ASSERT_TRUE(loaded);
        ASSERT_NE(surf->GetWaveSet(0), nullptr);
        EXPECT_EQ(surf->GetWaveSet(0)->GetWaveParams()->spacing, c.loaded) << c.stored;
        // Quads lie about spacing / 2 apart along the 20 units.
        EXPECT_EQ(surf->GetWaveSet(0)->GetSegment(0)->GetQuadCount(),
                  static_cast<uint32_t>(std::min(100.0f, std::trunc(20.0f / (c.loaded * 0.5f)))));
    }
}

TEST_F(WaterCurveTest, PickingNamesThePartOfAPointTheRayMeets)
{
    WaterPath* path = water->AddWaterPath("River", 1.0f, Along(10, 10, 3, 2));
    path->AddControlPoint(Along(30, 10, 3, 2));
    // Looking along +Z from above.
    const WorldCoords camera(nullptr, Coords(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3()));
    struct Case
    {
        Vec2 at;
        WaterCurve::SelectionType selection;
        unsigned point;
    };
    // A pick within 0.5 of a point means its centre, and the ring from there to 1 means its width,
    // split by the view direction. The handle ends lie at x = 13 and x = 7, so 13.6 and 6.4 are
    // just beyond them. The order matters: the second case has to bring the current point back
    // from 1 to 0.
    const Case cases[] = {
        {{30.2f, 10}, WaterCurve::SelectCentre, 1},
        {{10.7f, 10}, WaterCurve::SelectWidthAcross, 0},   // beside the point, across the view
        {{10, 10.7f}, WaterCurve::SelectWidthAlong, 0},    // along the view
        {{13.6f, 10}, WaterCurve::SelectTangentFront, 0},  // past the handle's end
        {{6.4f, 10}, WaterCurve::SelectTangentBack, 0},
        {{20, 14}, WaterCurve::SelectNone, 0}, // a miss leaves the current point
    };
    for (const Case& c : cases)
    {
        // The selection is an output as well, so it is reset to keep one case from passing on the
        // result of the last.
        WaterCurve::SelectionType selection = WaterCurve::SelectNone;
        WaterCurve* found = water->SelectCurve(Ray(Vec3(c.at.x, 10, c.at.y), Vec3(0, -1, 0)), selection, camera);
        EXPECT_EQ(selection, c.selection) << c.at.x << " " << c.at.y;
        EXPECT_EQ(found, c.selection == WaterCurve::SelectNone ? nullptr : path);
        EXPECT_EQ(path->GetCurrentPointIndex(), c.point) << c.at.x << " " << c.at.y;
    }
}

TEST_F(WaterCurveTest, EditorDrawingOutlinesTheSegmentsHandlesAndSelectionPoints)
{
    WriteData("Shaders/Editing.ssh", WritePrimitiveShaderFileForEveryGeneration());
    GraphicsShader2* shader = engine->GetGraphicsEngine()->LoadShader2("Shaders/Editing.ssh");
    ASSERT_NE(shader, nullptr);
    NullDeviceControl* control = GetNullDevice();
    // The test reads vertices out of the logged draw calls, so recording has to be on before the
    // first drawing. It is switched off again at the end.
    control->SetRecording(true);
    const Vec3 offset(100, 0, 200);
    // The vertices drawn, in order.
    const auto drawn = [&](const std::function<void(GraphicsPrimitiveDrawer&)>& draw) {
        control->ClearCalls();
        {
            // The drawer lives in its own scope so that whatever it issues up to its destruction
            // is in the log before the calls are read.
            GraphicsPrimitiveDrawer drawer(*engine->GetGraphicsEngine()->GetCanvas());
            drawer.SetShader(shader);
            draw(drawer);
        }
        std::vector<DrawnVertex> vertices;
        for (const NullDeviceCall& call : control->GetCalls("DrawIndexedPrimitives"))
            for (const DrawnVertex& vertex : VerticesOf(call))
                vertices.push_back(vertex);
        return vertices;
    };
    // Per segment: its ends and the curve points between them at k / n,
    // an even count of them; per point its handle and a circle of 16 lines
    // beyond each end, in blue.
    struct Case
    {
        float length;
        uint32_t rows;
        size_t segmentVertices;
    };
    // The inner points are the rows less one, rounded down to an even number, and the two ends are
    // added: 10 rows give 8 + 2 = 10, 9 rows also 8 + 2, and 2 rows 0 + 2. An odd total could not
    // be split into lines of two vertices.
    const Case cases[] = {{20, 10, 10}, {18, 9, 10}, {14, 7, 8}, {4, 2, 2}, {2.5f, 1, 2}};
    for (const Case& c : cases)
    {
        WaterPath* path = water->AddWaterPath("River", 1.0f, Along(10, 10, c.length / 3, 2));
        path->AddControlPoint(Along(10 + c.length, 10, c.length / 3, 2));
        ASSERT_EQ(path->GetSegment(0)->GetRows(), c.rows) << c.length;
        const std::vector<DrawnVertex> lines = drawn([&](GraphicsPrimitiveDrawer& d) { path->DrawEditing(d, offset); });
        // Each point adds 2 vertices for its handle and 2 * 16 * 2 = 64 for its circles, 66 in
        // all. With two points, the 20 unit segment comes to 10 + 132 = 142 vertices.
        ASSERT_EQ(lines.size(), c.segmentVertices + 2 * (2 + 2 * 16 * 2)) << c.length;
        // The offset is added to world positions, so the point (10, 1, 10) is drawn at (110, 1,
        // 210).
        EXPECT_EQ(lines.front().position, Vec3(110, 1, 210)) << c.length;
        EXPECT_EQ(lines[c.segmentVertices - 1].position, Vec3(110 + c.length, 1, 210)) << c.length;
        EXPECT_NEAR(lines.front().alpha, 229, 1) << "white, 0.9 opaque";
        EXPECT_EQ(lines[c.segmentVertices].blue, 255) << "the handles in blue";
        EXPECT_EQ(lines[c.segmentVertices].red, 0);
        // The first handle, from its end to its start through the point.
        EXPECT_EQ(lines[c.segmentVertices].position, Vec3(110 + c.length / 3, 1, 210)) << c.length;
        EXPECT_EQ(lines[c.segmentVertices + 1].position, Vec3(110 - c.length / 3, 1, 210)) << c.length;
        water->RemoveWaterCurve(path);
    }

    // Around each point two circles of 20 lines (radius 0.5 and 1) and a
    // cross of two unit lines.
    WaterPath* path = water->AddWaterPath("River", 1.0f, Along(10, 10, 3, 2));
    path->AddControlPoint(Along(30, 10, 3, 2));
    const std::vector<DrawnVertex> points =
        drawn([&](GraphicsPrimitiveDrawer& d) { water->DrawCurveSelectionPoints(d, offset, WaterCurve::CurvePath); });
    // A point takes 84 vertices: 40 for each circle and 4 for the cross. The small circle
    // therefore starts at 0, the large one at 40, the cross at 80 and the next point at 84.
    ASSERT_EQ(points.size(), 2u * 2 * (20 + 20 + 2));
    EXPECT_NEAR((points[0].position - Vec3(110, 1, 210)).Length(), 0.5f, 1e-4f);
    EXPECT_NEAR((points[40].position - Vec3(110, 1, 210)).Length(), 1.0f, 1e-4f);
    EXPECT_EQ(points[80].position, Vec3(109.5f, 1, 210));
    EXPECT_EQ(points[81].position, Vec3(110.5f, 1, 210));
    EXPECT_EQ(points[84].position, Vec3(130, 1, 210) + Vec3(0.5f, 0, 0));
    EXPECT_TRUE(drawn([&](GraphicsPrimitiveDrawer& d) {
                    water->DrawCurveSelectionPoints(d, offset, WaterCurve::CurveWaveSet);
                }).empty())
        << "no wave set";
    control->SetRecording(false);
    // The shader is released last, when each drawer that used it is gone.
    engine->GetGraphicsEngine()->UnloadShader2(shader);
}

TEST_F(WaterCurveTest, MirroringMovesThePointsTurnsTheirHandlesAndRebuilds)
{
    WaterPath* path = water->AddWaterPath("River", 1.0f, Along(10, 10, 3, 2));
    ControlPoint bent = Along(30, 14, 3, 2);
    // Only the handle is bent here, and the normal stays at (0, 1). The values expected after
    // mirroring thus show that the normal is worked out anew from the handle.
    bent.tangent = Vec2(3, 4);
    path->AddControlPoint(bent);
    // Mirroring X about 32 takes 10 to 2 * 32 - 10 = 54 and turns the handle to (-3, 4). A quarter
    // turn of that, divided by its length 5, gives the normal (-0.8, -0.6).
    water->Mirror(Vec3(32, 0, 32), true, false, false);
    EXPECT_EQ(path->GetControlPoint(0).position, Vec2(54, 10));
    EXPECT_EQ(path->GetControlPoint(1).tangent, Vec2(-3, 4));
    EXPECT_NEAR(path->GetControlPoint(1).normal.x, -0.8f, 1e-6f);
    EXPECT_NEAR(path->GetControlPoint(1).normal.y, -0.6f, 1e-6f);
    // The segment follows: its box now lies on the mirrored side.
    EXPECT_NEAR(path->GetSegment(0)->GetBox().centre.x, 64.0f - 20.0f, 1.5f);

    // The last flag swaps X and Z about the given centre, here the origin, so (54, 10) becomes
    // (10, 54) and the handle (-3, 4) becomes (4, -3).
    water->Mirror(Vec3(0, 0, 0), false, false, true);
    EXPECT_EQ(path->GetControlPoint(0).position, Vec2(10, 54));
    EXPECT_EQ(path->GetControlPoint(1).tangent, Vec2(4, -3));

    // The plane stores the negated height as its distance, and the boxes of the segments have to
    // move along with it.
    path->UpdateHeight(3.0f);
    EXPECT_EQ(path->GetReflectionPlane().GetPlane().distance, -3.0f);
    EXPECT_EQ(path->GetSegment(0)->GetBox().centre.y, 3.0f);
}

} // namespace
} // namespace GAME
