/*
 * Exercises UISceneView on a headless device: what SetParameters copies for a given bit mask, how
 * the light and camera axes are derived, which clicks a view takes, how it holds its textures and
 * when it draws at all. SetUp registers the textures and records first, starts the engine and then
 * loads an empty region for the drawing test. Most tests run a table of cases with a new view for
 * each, so that no state carries over from one case to the next.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/World/World.h"
#include "Main/Widgets/InGame/Scene/UISceneView.h"
#include "Main/Widgets/InGame/WidgetFixture.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

::testing::AssertionResult NearVector(const Vec3& actual, const Vec3& expected)
{
    // A NaN in either vector makes this comparison false, so it ends as a failure and not as a
    // match.
    if ((actual - expected).Length() < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Scene views on the headless device, over an empty loaded region of their
// own world; textures told apart by name.
class SceneViewTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        Texture("UI/MaskA.tex", 64, 64);
        Texture("UI/MaskB.tex", 32, 32);
        Texture("UI/Sky.tex", 8, 8);
        // Has no light direction, which is what the test of the fallback loads it for.
        records.Record("Records/UI/NoLight.dbr", {{"xSize", 64}, {"ySize", 64}, {"cameraFov", 30.0f}});
        // Names a mask but no background, so loading it over a view that already holds a mask
        // shows the exchange.
        records.Record("Records/UI/Masked.dbr", {Text("maskTexture", "UI/MaskB.tex"), {"lightDirection.x", 1.0f}});
        ASSERT_NO_FATAL_FAILURE(Start());
        region = AddLoadedRegion(world, "levels/view.lvl", IntVec3(), ABBox(Vec3(), Vec3(16, 16, 16)));
        ASSERT_NE(region, nullptr);
    }

    // The references the engine holds on the texture of that name.
    unsigned References(const std::string& name) const
    {
        std::vector<ResourceReference> list;
        engine->GetGraphicsEngine()->GetTextureManager()->AppendResourceList(list);
        for (const ResourceReference& entry : list)
            if (entry.resource != nullptr && entry.resource->GetFileName() == name)
                return entry.referenceCount;
        return 0;
    }

    World world;
    Region* region = nullptr;
};

// Each bit is set alone on a new view, and then every check runs on it: the bit's own has to hold
// and all the others have to fail. That works because each value below differs from what an
// untouched view reports; a value equal to a default would make its check hold for the wrong bits.
// At the end all bits together have to pass every check.
TEST_F(SceneViewTest, ParametersCopyOnlyThePartsTheirBitsName)
{
    UISceneViewParams params;
    params.rect = Rect(5, 6, 70, 80);
    params.backgroundTextureName = "UI/Sky.tex";
    params.maskTextureName = "UI/MaskA.tex";
    params.targetPoint = Vec3(1, 2, 3);
    params.targetOffset = Vec3(4, 5, 6);
    // Given in degrees and read back in radians: 90 becomes about 1.5707964.
    params.fieldOfView = 90.0f;
    params.nearPlane = 0.5f;
    params.farPlane = 50.0f;
    // Length 2 on purpose: the view has to normalise it, so the check expects z = 1.
    params.lightDirection = Vec3(0, 0, 2);
    // The colours are given with alpha 0.5, yet `rgb` expects 1: the view keeps red, green and
    // blue and makes each colour opaque.
    params.backgroundColor = Color(0.1f, 0.2f, 0.3f, 0.5f);
    params.lightColor = Color(0.4f, 0.5f, 0.6f, 0.5f);
    params.skyAmbientColor = Color(0.7f, 0.8f, 0.9f, 0.5f);
    params.groundAmbientColor = Color(0.15f, 0.25f, 0.35f, 0.5f);

    using Check = std::function<bool(UISceneView&)>;
    struct Case
    {
        uint32_t bit;
        Check changed;
    };
    // Exact comparison is enough because the same float literals go in and come out without
    // arithmetic.
    const auto rgb = [](const Color& c, float r, float g, float b) {
        return c.red == r && c.green == g && c.blue == b && c.alpha == 1.0f;
    };
    const std::vector<Case> cases = {
        {0x1, [](UISceneView& v) { return v.GetViewRect().x == 5 && v.GetViewRect().height == 80; }},
        {0x2, [](UISceneView& v) { return v.GetBackgroundTexture() != nullptr; }},
        {0x4, [](UISceneView& v) { return v.GetMaskTexture() != nullptr; }},
        {0x8, [](UISceneView& v) { return v.GetTargetPoint().z == 3; }},
        {0x10, [](UISceneView& v) { return v.GetTargetOffset().z == 6; }},
        {0x20, [](UISceneView& v) { return std::fabs(v.GetFieldOfView() - 1.5707964f) < 1e-6f; }},
        {0x40, [](UISceneView& v) { return v.GetNearPlane() == 0.5f; }},
        {0x80, [](UISceneView& v) { return v.GetFarPlane() == 50.0f; }},
        {0x100, [](UISceneView& v) { return v.GetLightDirection().z == 1.0f; }},
        {0x200, [&](UISceneView& v) { return rgb(v.GetBackgroundColor(), 0.1f, 0.2f, 0.3f); }},
        {0x400, [&](UISceneView& v) { return rgb(v.GetLightColor(), 0.4f, 0.5f, 0.6f); }},
        {0x800, [&](UISceneView& v) { return rgb(v.GetSkyAmbientColor(), 0.7f, 0.8f, 0.9f); }},
        {0x1000, [&](UISceneView& v) { return rgb(v.GetGroundAmbientColor(), 0.15f, 0.25f, 0.35f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        UISceneView view;
        view.SetParameters(params, c.bit);
        for (const Case& other : cases)
            EXPECT_EQ(other.changed(view), other.bit == c.bit) << "bit " << other.bit;
    }
    UISceneView all;
    // 0x1fff is the union of the bits in the table, 0x1 to 0x1000.
    all.SetParameters(params, 0x1fff);
    for (const Case& c : cases)
        EXPECT_TRUE(c.changed(all)) << c.bit;
}

// Three ways to end up without a direction: a view never configured, a record that lacks one and
// an explicit zero vector, which can't be normalised. Each has to give (0, -1, 0).
TEST_F(SceneViewTest, AViewWithoutAUsableLightDirectionLightsFromAbove)
{
    UISceneView fresh;
    UISceneView fromRecord;
    fromRecord.LoadFromRecord("Records/UI/NoLight.dbr");
    UISceneView zero;
    UISceneViewParams params;
    params.lightDirection = Vec3();
    // Sets the light direction and the light, sky and ground colours, which are the values checked
    // below.
    zero.SetParameters(params, 0x100 | 0x400 | 0x800 | 0x1000);
    for (UISceneView* view : {&fresh, &fromRecord, &zero}) {
        EXPECT_TRUE(NearVector(view->GetLightDirection(), Vec3(0, -1, 0)));
        EXPECT_TRUE(NearVector(view->GetLightCoords().zAxis, Vec3(0, -1, 0)));
        // A side axis built from a reference parallel to the light would have length 0, and
        // normalising it would give NaN. Straight down is parallel to (0, 1, 0), so this is the
        // direction at risk.
        EXPECT_FALSE(std::isnan(view->GetLightCoords().xAxis.x));
        for (const Color* color : {&view->GetLightColor(), &view->GetSkyAmbientColor(), &view->GetGroundAmbientColor()})
            EXPECT_EQ(color->alpha, 1.0f);
    }
}

// The expected axes are side = reference × direction and up = direction × side. For the steep
// light, (1, 0, 0) × (0, 1, 0) = (0, 0, 1), and (0, 1, 0) × (0, 0, 1) = (1, 0, 0). The flat light
// gives (0, 1, 0) × (1, 0, 0) = (0, 0, -1). Reversing either product would flip the sign of an
// axis.
TEST_F(SceneViewTest, TheLightBuildsItsSidesFromAReferenceFarFromItsDirection)
{
    struct Case
    {
        Vec3 direction;
        Vec3 side;
        Vec3 up;
    };
    // (1, 0, 0) is the reference for a steep light, (0, 1, 0) for a flat one.
    for (const Case& c : {Case{Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
                          Case{Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)}}) {
        UISceneViewParams params;
        params.lightDirection = c.direction;
        UISceneView view;
        view.SetParameters(params, 0x100);
        const Coords coords = view.GetLightCoords();
        EXPECT_TRUE(NearVector(coords.zAxis, c.direction));
        EXPECT_TRUE(NearVector(coords.xAxis, c.side));
        EXPECT_TRUE(NearVector(coords.yAxis, c.up));
    }
}

TEST_F(SceneViewTest, RotationHalfATurnPutsTheCameraOnTheFarSideAndTurnsTheLight)
{
    UISceneViewParams params;
    params.targetOffset = Vec3(0, 2, -5);
    params.lightDirection = Vec3(1, 0, 0);
    UISceneView view;
    view.SetParameters(params, 0x10 | 0x100);
    const Vec3 target(1, 0, 1);
    // Target plus offset: (1, 0, 1) + (0, 2, -5).
    EXPECT_TRUE(NearVector(view.GetCameraCoords(target).origin, Vec3(1, 2, -4)));
    EXPECT_TRUE(NearVector(view.GetLightCoords().zAxis, Vec3(1, 0, 0)));
    // In radians, about the vertical axis: the offset turns from (0, 2, -5) to (0, 2, 5) and keeps
    // its height, which puts the camera at (1, 2, 6). The small error of a float half turn stays
    // well within NearVector's tolerance.
    view.SetRotation(3.14159265f);
    const Coords camera = view.GetCameraCoords(target);
    EXPECT_TRUE(NearVector(camera.origin, Vec3(1, 2, 6)));
    // Still looking at the target.
    EXPECT_TRUE(NearVector(camera.zAxis, Vec3(0, -2, -5) * (1.0f / std::sqrt(29.0f))));
    EXPECT_TRUE(NearVector(view.GetLightCoords().zAxis, Vec3(-1, 0, 0)));
}

// The circle includes its edge and the square excludes its right one. (220, 180) is exactly 50
// from the centre, so the round view takes it, while the square one ends at 120 + 100 = 220 and
// does not. (122, 132) is 48 off on both axes, about 67.9 away: outside the circle, inside the
// square.
TEST_F(SceneViewTest, ACircularViewTakesClicksWithinHalfItsWidthOfItsCentre)
{
    struct Case
    {
        const char* name;
        bool circular;
        float x;
        float y;
        bool hit;
    };
    // A view 100 wide at (20, 30) in a window at (100, 100): centre (170, 180).
    for (const Case& c : {Case{"on the circle", true, 220, 180, true}, Case{"in the corner", true, 122, 132, false},
                          Case{"corner of a square view", false, 122, 132, true},
                          Case{"right edge of a square view", false, 220, 180, false}}) {
        SCOPED_TRACE(c.name);
        UISceneViewParams params;
        params.rect = Rect(20, 30, 100, 100);
        UISceneView view;
        view.SetParameters(params, 0x1);
        view.SetCircular(c.circular);
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeLeftDown;
        event.x = c.x;
        event.y = c.y;
        UIWidget* taker = nullptr;
        EXPECT_EQ(view.HandleMouseEvent(event, Vec2(100, 100), &taker), c.hit);
        // A miss has to leave the taker null as well as return false.
        EXPECT_EQ(taker, c.hit ? &view : nullptr);
    }
}

TEST_F(SceneViewTest, ATextureReplacedByARecordOrParametersIsGivenBackFirst)
{
    UISceneViewParams params;
    params.maskTextureName = "UI/MaskA.tex";
    params.backgroundTextureName = "UI/Sky.tex";
    {
        // The block ends the view's life before the last check, which shows that the destructor
        // gives back the mask taken just above it.
        UISceneView view;
        view.SetParameters(params, 0x2 | 0x4);
        EXPECT_EQ(References("UI/MaskA.tex"), 1u);
        EXPECT_EQ(References("UI/Sky.tex"), 1u);
        view.LoadFromRecord("Records/UI/Masked.dbr");
        EXPECT_EQ(References("UI/MaskA.tex"), 0u);
        EXPECT_EQ(References("UI/MaskB.tex"), 1u);
        // A null name whose bit is set means no texture, so the one held is released; without the
        // bit the name would not be looked at.
        params.maskTextureName = nullptr;
        params.backgroundTextureName = nullptr;
        view.SetParameters(params, 0x2 | 0x4);
        EXPECT_EQ(References("UI/MaskB.tex"), 0u);
        EXPECT_EQ(References("UI/Sky.tex"), 0u);
        params.maskTextureName = "UI/MaskA.tex";
        view.SetParameters(params, 0x4);
    }
    EXPECT_EQ(References("UI/MaskA.tex"), 0u);
}

TEST_F(SceneViewTest, OnlyAViewWithARegionAndASizeDraws)
{
    struct Case
    {
        const char* name;
        bool region;
        Rect rect;
        bool masked;
        bool draws;
    };
    // The sizes that must not draw include a height of 0.5, which is above 0 but less than one
    // unit, so a plain test for 0 would let it through.
    for (const Case& c : {Case{"plain", true, Rect(0, 0, 64, 64), false, true},
                          Case{"masked", true, Rect(0, 0, 64, 64), true, true},
                          Case{"no region", false, Rect(0, 0, 64, 64), false, false},
                          Case{"masked without width", true, Rect(0, 0, 0, 64), true, false},
                          Case{"masked without height", true, Rect(0, 0, 64, 0.5f), true, false}}) {
        SCOPED_TRACE(c.name);
        UISceneViewParams params;
        params.rect = c.rect;
        params.maskTextureName = c.masked ? "UI/MaskA.tex" : nullptr;
        UISceneView view;
        view.SetParameters(params, 0x1 | 0x4);
        view.SetRegion(c.region ? region : nullptr);
        // The cases share one canvas, so the count is taken right before the draw and compared for
        // growth, not against a fixed number.
        const int surfaces = Canvas().GetTemporarySurfaceCount();
        Clear();
        view.RenderScene(Canvas(), Vec2(10, 10));
        // A view that draws clears its target, so a recorded Clear call stands for drawing. A
        // masked view also has to take a temporary surface; a plain one must not.
        EXPECT_EQ(control->GetCalls("Clear").empty(), !c.draws);
        EXPECT_EQ(Canvas().GetTemporarySurfaceCount() > surfaces, c.draws && c.masked);
    }
}

} // namespace
} // namespace GAME
