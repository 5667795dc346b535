/*
 * Checks light entities from creation to the entry they leave in a scene. A light is created by
 * class name, placed in a region, set up by setters or by a text record, and handed a scene
 * through AddToScene; the test then reads the scene's light list. Other tests cover picking and
 * filtering, which work only in editor mode, and night lights, which take their intensity from the
 * ambience manager on Update. Engine options, the debug queue and the editor filter are shared
 * state, so tests set or clear them before relying on them.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/NightLight.h"
#include "Engine/Text/TextParser.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/TestSceneRenderer.h"
#include "Support/AmbianceManagerTestPeer.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/FakeClock.h"
#include "Support/WorldRegions.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The distance in a new Intersection, and so the sign that a query hit nothing.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Lights placed in a region of a world of their own, beside a running engine
// on the headless device.
class LightTest : public InitializedEngineFixture
{
protected:
    // The engine comes first because the ambience manager is taken from it. Both regions have a
    // box of the same size and differ in place and in the grid given to the cave. Lights in the
    // cave take the underground scale in the night light test.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        const ABBox box(Vec3(), Vec3(100.0f, 100.0f, 100.0f));
        region = AddLoadedRegion(world, "levels/open.lvl", IntVec3(), box);
        cave = AddLoadedRegion(world, "levels/cave.lvl", IntVec3(1000, 0, 0), box);
        cave->GetLevelPtr()->NewGrid(1, 1, 1);
        ambiance = engine->GetAmbianceManager();
        ASSERT_NE(ambiance, nullptr);
    }

    // Lights go first, while the engine and their region still exist. The editor filter is
    // destroyed too, so that its settings and registered objects do not reach the next test.
    void TearDown() override
    {
        DestroyEveryObject();
        EditorFilter::Destroy();
        InitializedEngineFixture::TearDown();
    }

    // Creates the object through its registered class name, as a level would, and sets its
    // coordinates directly. The result is null if the object is not a T, so callers check it
    // before use. The object manager keeps the object, and TearDown destroys it.
    template <class T = Light>
    T* Make(const char* className, Region* in, const Vec3& at)
    {
        T* light = DynamicCast<T>(ObjectManager::Get()->CreateObjectFromClassName(className));
        if (light != nullptr)
            EntityTestPeer::SetCoords(*light, WorldCoords(in, Coords::FromOrigin(at)));
        return light;
    }

    // Takes a record as text, with a key, a comma, its value and a comma on each line, and loads
    // it the way a stored record is loaded.
    static void LoadText(Light& light, const std::string& text)
    {
        LoadTable table;
        BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
        table.Deserialize(parser);
        light.Load(table);
    }

    // Changing the option is not enough; the graphics engine takes it over in UpdateFromOptions. A
    // failed assertion here leaves only this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void SetLowQualityLighting(bool low)
    {
        engine->GetOptions()->SetQuality(Options::detailLevel, low ? Options::QualityLow : Options::QualityHigh);
        engine->GetGraphicsEngine()->UpdateFromOptions();
        ASSERT_EQ(engine->GetGraphicsEngine()->UseLowQualityLighting(), low);
    }

    // The regions below are loaded into this world, so the pointers to them are valid only as long
    // as it is.
    World world;
    Region* region = nullptr;
    Region* cave = nullptr;
    AmbianceManager* ambiance = nullptr;
};

// A frustum of one plane: everything with x above `x` is inside.
Frustum InsideAbove(float x)
{
    Frustum frustum;
    // A point's signed distance is its x minus the given x. With 5 given, a point at 5 has
    // distance 0 and still counts as inside.
    frustum.AddPlane(Plane(Vec3(1, 0, 0), -x));
    return frustum;
}

TEST_F(LightTest, ClassesAreRegisteredUnderTheirParentsWithTheirDefaults)
{
    Light* light = Make("Light", region, Vec3());
    NightLight* night = Make<NightLight>("NightLight", region, Vec3());
    ASSERT_NE(light, nullptr);
    ASSERT_NE(night, nullptr);
    EXPECT_STREQ(light->GetRTTIClassInfo().GetParent()->GetName(), "Entity");
    EXPECT_STREQ(night->GetRTTIClassInfo().GetParent()->GetName(), "Light");

    // The entity says Global by default, but what it adds to a scene is Local, as the intensity
    // test shows.
    EXPECT_EQ(light->GetType(), GraphicsLight::Global);
    EXPECT_EQ(light->GetRadius(), 10.0f);
    EXPECT_EQ(light->GetIntensity(), 1.0f);
    EXPECT_TRUE(light->IsEnabled());
    EXPECT_FALSE(light->GetShadowCasting());
    EXPECT_FALSE(night->GetUseInterpolatedEnvironment());
    EXPECT_TRUE(light->GetShouldRenderAcrossPortals());
    // The light's own minimap query says yes; the entity's const one is kept.
    EXPECT_TRUE(light->IncludeInMinimap());
    EXPECT_EQ(static_cast<const Entity*>(light)->IncludeInMinimap(), Entity().IncludeInMinimap());
}

TEST_F(LightTest, RecordKeysAndMissingRadius)
{
    NightLight* night = Make<NightLight>("NightLight", region, Vec3(5, 0, 0));
    ASSERT_NE(night, nullptr);
    // Values other than 0 and 1 in each channel tell a channel that was read from one that was
    // left alone. Green drops from 0.9 to 0 because its key is missing, while alpha keeps 0.25
    // although the text gives 0.75.
    night->SetColor(Color(0.9f, 0.9f, 0.9f, 0.25f));
    LoadText(*night, "radius,7.5,\ncolor.r,0.5,\ncolor.b,0.25,\ncastsShadows,1,\nuseInterpolatedEnvironment,1,\n"
                     "color.a,0.75,\n");
    EXPECT_EQ(night->GetRadius(), 7.5f);
    EXPECT_EQ(night->GetColor().red, 0.5f);
    EXPECT_EQ(night->GetColor().green, 0.0f) << "a missing channel reads 0";
    EXPECT_EQ(night->GetColor().blue, 0.25f);
    EXPECT_EQ(night->GetColor().alpha, 0.25f) << "alpha is not read";
    EXPECT_TRUE(night->GetShadowCasting());
    EXPECT_TRUE(night->GetUseInterpolatedEnvironment());

    // Without "radius" the light is a point: its box is empty, and any
    // frustum not holding its position culls it.
    Light* point = Make("Light", region, Vec3(5, 0, 0));
    ASSERT_NE(point, nullptr);
    LoadText(*point, "color.r,1,\n");
    // A record without a radius sets 0; the default of 10 does not survive the load.
    EXPECT_EQ(point->GetRadius(), 0.0f);
    EXPECT_FALSE(point->GetShadowCasting());
    point->Update(0);
    const ABBox& box = point->GetRegionBoundingBox(false);
    EXPECT_EQ(box.centre.x, 5.0f);
    EXPECT_EQ(box.halfExtents.x, 0.0f);
    TestSceneRenderer scene;
    // The light's x is 5, so this plane has it 0.001 outside, more than its radius of 0 allows.
    // The plane at exactly 5 below gives distance 0 and keeps it.
    const Frustum beside = InsideAbove(5.001f);
    point->AddToScene(scene, &beside);
    EXPECT_TRUE(scene.GetLights().empty());
    const Frustum holding = InsideAbove(5.0f);
    point->AddToScene(scene, &holding);
    EXPECT_EQ(scene.GetLights().size(), 1u);
}

TEST_F(LightTest, IntensityIsClampedAndScalesTheColourOnly)
{
    Light* light = Make("Light", region, Vec3(1, 2, 3));
    ASSERT_NE(light, nullptr);
    // NaN has to end as 0. It compares false with everything, so a clamp that only tests for below
    // 0 and above 1 would store it unchanged.
    const struct
    {
        float given;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.3f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},
                 {std::nanf(""), 0.0f}, {kInf, 1.0f}, {-kInf, 0.0f}};
    for (const auto& c : cases)
    {
        light->SetIntensity(c.given);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.given;
    }

    light->SetColor(Color(0.8f, 0.4f, 1.0f, 0.1f));
    // Halves the three colour channels, 0.8 to 0.4 for red, while radius and shadow intensity
    // reach the scene as set. Alpha arrives as 1 whatever the light's own alpha is, here 0.1.
    light->SetIntensity(0.5f);
    light->SetShadowIntensity(0.3f);
    light->SetRadius(6.0f);
    light->SetType(GraphicsLight::Global);
    TestSceneRenderer scene;
    light->AddToScene(scene, nullptr);
    ASSERT_EQ(scene.GetLights().size(), 1u);
    const GraphicsLight& added = scene.GetLights()[0];
    EXPECT_EQ(added.GetType(), GraphicsLight::Local) << "the scene light is always local";
    EXPECT_FLOAT_EQ(added.GetColor().red, 0.4f);
    EXPECT_FLOAT_EQ(added.GetColor().green, 0.2f);
    EXPECT_FLOAT_EQ(added.GetColor().blue, 0.5f);
    EXPECT_EQ(added.GetColor().alpha, 1.0f);
    EXPECT_EQ(added.GetRadius(), 6.0f);
    EXPECT_EQ(added.GetShadowIntensity(), 0.3f);
    EXPECT_EQ(added.GetObjectToWorldCoords(), light->GetCoords());
    // SetRadius refreshed the box at once.
    EXPECT_EQ(light->GetRegionBoundingBox(false).halfExtents.y, 6.0f);
    EXPECT_EQ(light->GetRegionBoundingBox(false).centre.z, 3.0f);
}

TEST_F(LightTest, SpecularAndShadowsFollowTheLightingQuality)
{
    struct Case
    {
        bool lowQuality;
        bool castsShadows;
        bool force;
        bool simple;
        bool specular;
        bool shadows;
    };
    // Specular needs high quality and no simple mode. Shadows need a light that casts them, no
    // simple mode, and either high quality or the force flag. In the fourth case low quality takes
    // the specular away but force keeps the shadows; in the fifth, force alone does not make a
    // light cast them.
    const Case cases[] = {
        {false, false, false, false, true, false}, {false, true, false, false, true, true},
        {true, true, false, false, false, false},  {true, true, true, false, false, true},
        {true, false, true, false, false, false},  {true, true, true, true, false, false},
        {false, true, true, true, false, false},
    };
    Light* light = Make("Light", region, Vec3());
    ASSERT_NE(light, nullptr);
    for (const Case& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(SetLowQualityLighting(c.lowQuality));
        light->SetShadowCasting(c.castsShadows);
        light->SetForceShadows(c.force);
        light->SetSimpleMode(c.simple);
        // A new scene for each case, so that entry 0 is the light just added.
        TestSceneRenderer scene;
        // A scene keeps a light's shadows only with shadows on for its view.
        scene.SetViewer(region, Camera(), Viewport(0, 0, 64, 64), Frustum());
        // If the scene had shadows off, the cases that expect none would pass for the wrong
        // reason.
        ASSERT_TRUE(scene.AreShadowsEnabled());
        light->AddToScene(scene, nullptr);
        ASSERT_EQ(scene.GetLights().size(), 1u);
        const std::string at = "low " + std::to_string(c.lowQuality) + " casts " + std::to_string(c.castsShadows) +
                               " force " + std::to_string(c.force) + " simple " + std::to_string(c.simple);
        EXPECT_EQ(scene.GetLights()[0].GetCastsSpecular(), c.specular) << at;
        EXPECT_EQ(scene.GetLights()[0].GetCastsShadows(), c.shadows) << at;
    }
}

TEST_F(LightTest, DisabledAndCulledLightsAddNothing)
{
    Light* light = Make("Light", region, Vec3(10, 0, 0));
    ASSERT_NE(light, nullptr);
    light->SetRadius(2.0f);
    TestSceneRenderer scene;
    // Markers are queued only with this flag, so it has to be on for the zero counts below to mean
    // anything.
    scene.SetFlags(RenderFlagBoundingBoxes);
    DebugRenderManager* debug = DebugRenderManager::Get();
    // The debug queue is shared, so lines left by earlier work would spoil the counts.
    debug->ClearQueue();

    light->Disable();
    light->AddToScene(scene, nullptr);
    EXPECT_TRUE(scene.GetLights().empty());
    EXPECT_EQ(debug->GetQueuedCount(), 0u) << "no marker for a disabled light";
    light->Enable();

    // The sphere reaching into the frustum by its radius is kept; wholly
    // outside one plane it is dropped. A frustum without planes hides nothing.
    const Frustum touching = InsideAbove(11.9f);
    const Frustum outside = InsideAbove(12.1f);
    const Frustum empty;
    light->AddToScene(scene, &outside);
    EXPECT_TRUE(scene.GetLights().empty());
    EXPECT_EQ(debug->GetQueuedCount(), 0u);
    light->AddToScene(scene, &touching);
    light->AddToScene(scene, &empty);
    // The scene keeps its lights between calls, so these are the touching and the empty frustum
    // together.
    EXPECT_EQ(scene.GetLights().size(), 2u);
    EXPECT_EQ(debug->GetQueuedCount(), 2u) << "one marker sphere a light added";

    // Without bounding boxes shown the light adds no marker.
    scene.SetFlags(0);
    light->AddToScene(scene, nullptr);
    EXPECT_EQ(scene.GetLights().size(), 3u);
    EXPECT_EQ(debug->GetQueuedCount(), 2u);
    debug->ClearQueue();
}

TEST_F(LightTest, OnlyTheEditorPicksLightsByTheirSphere)
{
    Light* light = Make("Light", region, Vec3(0, 0, 10));
    ASSERT_NE(light, nullptr);
    light->SetRadius(2.0f);
    // The sphere has radius 2 around z = 10, so this ray enters it at z = 8. The other ray starts
    // at z = 9, already inside, and is expected to hit at distance 0.
    const Ray towards(Vec3(), Vec3(0, 0, 1));
    const Ray inside(Vec3(0, 0, 9), Vec3(1, 0, 0));

    Intersection hit;
    light->GetIntersection(towards, hit, PhysicsSurface::None);
    EXPECT_EQ(hit.distance, kInf) << "outside the editor";

    engine->SetEditorMode(true);
    // Each query gets a new Intersection, so a distance from an earlier hit cannot be taken for a
    // result of this one.
    hit = Intersection();
    // Surface 0 is not the same as PhysicsSurface::None: None still finds the light below, while 0
    // finds nothing.
    light->GetIntersection(towards, hit, static_cast<PhysicsSurface>(0));
    EXPECT_EQ(hit.distance, kInf) << "surface 0 asks for nothing";

    hit = Intersection();
    light->GetIntersection(towards, hit, PhysicsSurface::None);
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    EXPECT_FLOAT_EQ(hit.point.z, 8.0f);
    // A hit writes surface 0, whereas a new Intersection holds None. The last check of this test
    // uses that difference to show that a miss writes nothing.
    EXPECT_EQ(static_cast<uint32_t>(hit.surface), 0u);

    hit = Intersection();
    light->GetIntersection(inside, hit, PhysicsSurface::Stone);
    EXPECT_EQ(hit.distance, 0.0f);

    hit = Intersection();
    // Along the x axis the ray comes no closer than 10 units to the centre, far outside the
    // radius.
    light->GetIntersection(Ray(Vec3(), Vec3(1, 0, 0)), hit, PhysicsSurface::Stone);
    EXPECT_EQ(hit.distance, kInf);
    EXPECT_EQ(static_cast<uint32_t>(hit.surface), static_cast<uint32_t>(PhysicsSurface::None)) << "a miss sets no point";
}

TEST_F(LightTest, TheEditorFiltersLightsAsCategoryFourUntilDestroyed)
{
    // The fake clock must exist before the time system is started again, so that the time system
    // runs on it.
    FakeClock clock;
    ResetTimeSystem();
    InitializeTimeSystem();

    Light* before = Make("Light", region, Vec3());
    ASSERT_NE(before, nullptr);
    // A light registers with the filter on its first update, and only in editor mode. This one has
    // its first update before the mode is switched on, so it stays unregistered.
    before->Update(0);
    engine->SetEditorMode(true);
    Light* light = Make("Light", region, Vec3());
    ASSERT_NE(light, nullptr);
    // Kept apart because the light itself is gone when its id is looked up again.
    const uint32_t id = light->GetObjectId();
    EditorFilter* filter = EditorFilter::Get();
    // Clears whatever categories were set, so that category 4 is the only one that can hide a
    // light.
    filter->SetFilterNone();
    filter->SetFilter(4, true);
    light->Update(0);
    // Sync depends on elapsed time, so the clock moves on and UpdateTime passes that to the time
    // system before it is called.
    clock.Advance(501);
    UpdateTime();
    filter->Sync();
    EXPECT_TRUE(filter->IsObjectFiltered(id));
    EXPECT_FALSE(light->IsVisible());
    EXPECT_FALSE(filter->IsObjectFiltered(before->GetObjectId())) << "first updated outside the editor";

    ObjectManager::Get()->DestroyObjectEx(light, __FILE__, __LINE__);
    // The call above only marks the light for destruction. Its destructor, which takes it out of
    // the filter, runs here.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_FALSE(filter->IsObjectFiltered(id)) << "unregistered by its destructor";
    // Runs while the fake clock is still alive, so the time system does not keep using it after
    // the test.
    ResetTimeSystem();
}

TEST_F(LightTest, NightLightsFollowTheAmbienceOfTheirRegion)
{
    // All the scales differ from one another and from the default of 1, so an intensity below
    // shows which source it came from.
    AmbianceManagerTestPeer::SetShadowIntensity(*ambiance, 0.4f);
    AmbianceManagerTestPeer::SetNightLightScale(*ambiance, AmbianceManager::Underground, 0.2f);
    AmbianceManagerTestPeer::SetNightLightScale(*ambiance, AmbianceManager::AboveGround, 0.6f);
    AmbianceManagerTestPeer::SetOutdoorBlend(*ambiance, 0.25f);

    struct Case
    {
        bool underground;
        bool interpolated;
        float intensity;
    };
    const Case cases[] = {
        {false, false, 0.6f},
        {true, false, 0.2f},
        {true, true, 0.3f},  // 0.2 + 0.25 x (0.6 - 0.2), wherever the light is
        {false, true, 0.3f},
    };
    for (const Case& c : cases)
    {
        NightLight* night = Make<NightLight>("NightLight", c.underground ? cave : region, Vec3());
        ASSERT_NE(night, nullptr);
        night->SetUseInterpolatedEnvironment(c.interpolated);
        // The ambience values reach the light in Update; until then it has its own intensity.
        night->Update(16);
        // The region chooses the scale only when interpolation is off. With it on, the cave and
        // the open region both give 0.3.
        EXPECT_FLOAT_EQ(night->GetIntensity(), c.intensity) << c.underground << c.interpolated;
        EXPECT_EQ(night->GetShadowIntensity(), 0.4f);
    }

    // Scales beyond the light's range are clamped like any intensity.
    AmbianceManagerTestPeer::SetNightLightScale(*ambiance, AmbianceManager::AboveGround, 3.0f);
    // A new light starts with intensity 1, so this one shows that a scale of 3 does not push it
    // higher.
    NightLight* night = Make<NightLight>("NightLight", region, Vec3());
    ASSERT_NE(night, nullptr);
    night->Update(16);
    EXPECT_EQ(night->GetIntensity(), 1.0f);
    // Reset drops the scales, the blend and the shadow intensity set above, so the interpolated
    // scale is 1 again.
    ambiance->Reset();
    EXPECT_EQ(ambiance->GetInterpolatedNightLightScale(), 1.0f);
    EXPECT_EQ(ambiance->GetShadowIntensity(), 1.0f);
}

} // namespace
} // namespace GAME
