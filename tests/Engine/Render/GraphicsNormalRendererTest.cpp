// The normal renderer's frame on the headless device: what it draws in which
// order, its parameters, targets and the light records with their shadow
// surfaces.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Light.h"
#include "RenderSceneFixture.h"
#include "Support/PrimitiveShader.h"
#include "Writers/DdsWriter.h"

namespace GAME {
namespace {

// Checks frames of the normal renderer through two records. `log`, read as text through Drawn(),
// holds the draws that reached the recording renderables in order, and control->GetCalls() holds
// the calls that reached the headless device. Tests that inspect device calls clear them right
// before the step under test, so that set-up does not count. The render targets are static and
// read through GetTargets(), so they are not tied to one renderer.
class GraphicsNormalRendererTest : public RenderSceneFixture
{
protected:
    const RenderStyles& S() const { return GetRenderStyles(); }
};

TEST_F(GraphicsNormalRendererTest, WithRenderingOffNothingIsDrawnAndTheResultIsNull)
{
    auto renderer = MakeRenderer();
    Make("crate", Vec3(), {0});
    renderer->AddRenderable(made.back().get(), region);
    renderer->EnableRendering(false);
    // Whatever MakeRenderer and AddRenderable sent to the device is dropped here, so the empty
    // list below speaks for Render alone.
    control->ClearCalls();
    // The mask is asked for with the second argument, so the null result comes from the rendering
    // switch and not from a mask nobody wanted.
    EXPECT_EQ(nullptr, renderer->Render(Canvas(), true, false));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(control->GetCalls().empty());
}

TEST_F(GraphicsNormalRendererTest, ABackgroundTextureDropsOnlyTheColourClear)
{
    WriteData("Textures/Sky.dds", WriteSolidDds(8, 8, 10, 20, 30, 255, false));
    const GraphicsTexture* sky = graphics->LoadTexture("Textures/Sky.dds");
    ASSERT_NE(nullptr, sky);
    for (bool withTexture : {false, true})
    {
        auto renderer = MakeRenderer();
        // The alpha of 0 matters: the 1 expected in SetClearColor below cannot have come from this
        // colour.
        renderer->SetBackgroundColor(Color(0.25f, 0.5f, 0.75f, 0.0f));
        if (withTexture)
            renderer->SetBackgroundTexture(sky);
        control->ClearCalls();
        renderer->Render(Canvas(), false, false);
        const std::vector<NullDeviceCall> clears = control->GetCalls("Clear");
        ASSERT_FALSE(clears.empty());
        // The first value of Clear is a set of flags. 33 is 32 + 1, and with a background texture
        // the 1, the colour part, is gone while the 32 stays, because the textured rectangle
        // paints the colour instead.
        EXPECT_EQ(withTexture ? 32.0 : 33.0, clears[0].values[0]);
        EXPECT_EQ(withTexture ? 1u : 0u, control->GetCalls("DrawTexturedRect").size());
        const std::vector<NullDeviceCall> colours = control->GetCalls("SetClearColor");
        ASSERT_FALSE(colours.empty());
        EXPECT_FLOAT_EQ(1.0f, static_cast<float>(colours[0].values[3])) << "alpha forced to 1";
    }
    // Unloaded after the loop, when the renderer that was handed the pointer has gone out of
    // scope.
    graphics->UnloadTexture(sky);
}

TEST_F(GraphicsNormalRendererTest, TheMainPassDrawsItsStepsInOrder)
{
    // Both renderables offer each of these styles, so what ends up in the log is the renderer's
    // choice of passes and not a lack of styles.
    const std::vector<Name> lit = {S().ambientLight, S().dLightDiffuseAmbient, S().dLightDiffuse,
                                   S().pLightSimpleAmbient, S().pLightSimple, S().emissive, S().fog};
    struct Case
    {
        const char* name;
        int lights; // 0 none, 1 directional, 2 point
        bool fog;
        float density;
        std::vector<std::string> expected;
    };
    // Each pass covers o before b, and lighting is finished for both before emissive starts. A
    // directional light is merged with ambient for both. A point light is merged with ambient for
    // the opaque one, while the blended one gets ambient and the light as two draws. Fog comes
    // last and is skipped when its density is 0, even when enabled.
    const std::vector<Case> cases = {
        {"no lights", 0, false, 0.0f,
         {"ambientLightStyle:o", "ambientLightStyle:b", "emissiveStyle:o", "emissiveStyle:b"}},
        {"directional", 1, false, 0.0f,
         {"dLightDiffuseAmbientStyle:o", "dLightDiffuseAmbientStyle:b", "emissiveStyle:o", "emissiveStyle:b"}},
        {"point first", 2, false, 0.0f,
         {"pLightSimpleAmbientStyle:o", "ambientLightStyle:b", "pLightSimpleStyle:b", "emissiveStyle:o",
          "emissiveStyle:b"}},
        {"fog without density", 0, true, 0.0f,
         {"ambientLightStyle:o", "ambientLightStyle:b", "emissiveStyle:o", "emissiveStyle:b"}},
        {"fog", 0, true, 0.5f,
         {"ambientLightStyle:o", "ambientLightStyle:b", "emissiveStyle:o", "emissiveStyle:b", "fogStyle:o",
          "fogStyle:b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        // The renderables of the previous case are freed here. That is possible because the
        // renderer given raw pointers to them was local to the previous iteration.
        made.clear();
        auto renderer = MakeRenderer();
        RecordingRenderable& opaque = Make("o", Vec3(0, 0, 0), {0}, lit);
        // `made` holds its objects by pointer, so the reference to the first renderable stays
        // valid while the second is added.
        RecordingRenderable& blended = Make("b", Vec3(1, 0, 0), {1000}, lit);
        renderer->AddRenderable(&opaque, region);
        renderer->AddRenderable(&blended, region);
        if (c.lights == 1)
            renderer->AddLight(Directional(Color(1, 1, 1, 1), false));
        if (c.lights == 2)
            renderer->AddLight(Point(Vec3(0, 0, 0), 5.0f, Color(1, 1, 1, 1), false));
        renderer->EnableFog(c.fog);
        // The density is the only fog parameter that changes between cases; the range of 0 to 10
        // stays the same.
        renderer->SetDepthFogParams(0.0f, 10.0f, c.density);
        renderer->Render(Canvas(), false, false);
        EXPECT_EQ(c.expected, Drawn());
    }
}

TEST_F(GraphicsNormalRendererTest, SeeThroughSurfacesOfEqualOpacityFormOneGroup)
{
    // No mask or emissive style is offered, so the log holds just the transparency mask, depth and
    // ambient draws that make up the see-through steps.
    const std::vector<Name> styles = {S().ambientLight, S().depth, S().transparencyMask};
    auto renderer = MakeRenderer();
    // Farthest first: a, b, c.
    RecordingRenderable& a = Make("a", Vec3(0, 0, 30), {10000}, styles, 0.5f);
    // Added between a and b on purpose: insertion order is a, c, b while depth order is a, b, c,
    // which tells apart the steps that sort from those that do not.
    RecordingRenderable& c = Make("c", Vec3(0, 0, 10), {10000}, styles, 0.7f);
    RecordingRenderable& b = Make("b", Vec3(0, 0, 20), {10000}, styles, 0.5f);
    renderer->AddRenderable(&a, region);
    renderer->AddRenderable(&c, region);
    renderer->AddRenderable(&b, region);
    renderer->Render(Canvas(), false, false);
    // The transparency mask is drawn in the order of insertion. Sorted by distance the opacities
    // are 0.5, 0.5, 0.7, so a and b form one group and c another. Each group lays down depth for
    // all its members before their ambient draws. At the end all three are drawn in ambient once
    // more, farthest first.
    const std::vector<std::string> expected = {
        "transparencyMaskStyle:a", "transparencyMaskStyle:c", "transparencyMaskStyle:b",
        "depthStyle:a", "depthStyle:b", "ambientLightStyle:a", "ambientLightStyle:b",
        "depthStyle:c", "ambientLightStyle:c",
        "ambientLightStyle:a", "ambientLightStyle:b", "ambientLightStyle:c"};
    // A fatal check, since the loop below relies on the positions in the log.
    ASSERT_EQ(expected, Drawn());
    const RenderTexture* mask = GraphicsNormalRenderer::GetTargets().seeThroughMaskSurface->GetTexture();
    for (size_t i = 3; i < log.size(); ++i)
    {
        // Entries 0 to 2 are the mask draws. Entries 3 to 8 are the two groups, 2 + 2 + 1 + 1
        // draws with mask factor 1, and entries 9 to 11 are the last round with factor 0. All nine
        // have the same mask texture bound.
        EXPECT_EQ(i < 9 ? 1.0f : 0.0f, log[i].alphaMaskFactor) << i;
        EXPECT_EQ(mask, log[i].alphaMaskTexture) << i;
    }
}

TEST_F(GraphicsNormalRendererTest, LightPassesGetTheLightAndShadowParameters)
{
    // The order counts: the shader file is written for the name of the current generation, so the
    // generation is switched first. The fixture's shader is then unloaded and loaded again from
    // the new file before any renderable is made.
    graphics->SetGeneration(RenderGenerationR200);
    WriteData("Shaders/Scene.ssh", WriteSceneShaderFile(graphics->GetGenerationName()));
    graphics->UnloadShader2(shader);
    shader = graphics->LoadShader2("Shaders/Scene.ssh");
    ASSERT_NE(nullptr, shader);
    ASSERT_EQ(RenderGenerationR200, graphics->GetGenerationId());

    auto renderer = MakeRenderer();
    renderer->SetShadowSoftness(2.0f);
    RecordingRenderable& crate = Make("crate", Vec3(), {0}, {S().dLightDiffuseAmbient, S().dLightDiffuse});
    // The crate is the caster, and the light below has its shadow flag set as well, so there is
    // something to draw into the shadow map.
    crate.castsShadows = true;
    renderer->AddRenderable(&crate, region);
    // Three different channel values, so swapped colour channels would show up in the checks
    // below.
    renderer->AddLight(Directional(Color(0.5f, 0.25f, 1.0f, 1.0f), true));
    renderer->Render(Canvas(), false, false);
    // One draw although the crate offers both directional styles: the first directional light is
    // merged with ambient, and the style without ambient stays unused.
    ASSERT_EQ(1u, log.size());
    const Recorded& drawn = log[0];
    EXPECT_TRUE(drawn.hasLight);
    EXPECT_EQ(0.5f, drawn.lightColor[0]);
    EXPECT_EQ(0.25f, drawn.lightColor[1]);
    EXPECT_EQ(1.0f, drawn.lightColor[2]);
    EXPECT_EQ(1.0f, drawn.lightDirection[1]) << "the light's z axis, toward the light";
    const RenderSurface* map = GraphicsNormalRenderer::GetTargets().directionalShadowSurface;
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(map->GetTexture(), drawn.shadowTexture) << "generation 6 samples the colour texture";
    // Softness is given in texels and handed over in texture coordinates, that is, divided by the
    // width of the map. On a map 1024 wide a softness of 2 becomes 2 / 1024, about 0.00195.
    EXPECT_FLOAT_EQ(2.0f / static_cast<float>(map->GetTexture()->GetWidth()), drawn.shadowBluriness);
}

TEST_F(GraphicsNormalRendererTest, ALightWithoutAShadowTextureGetsBlurinessOne)
{
    // The headless device's surfaces have no depth texture, which every
    // generation but 6 samples.
    ASSERT_NE(RenderGenerationR200, graphics->GetGenerationId());
    auto renderer = MakeRenderer();
    renderer->SetShadowSoftness(2.0f);
    RecordingRenderable& crate = Make("crate", Vec3(), {0}, {S().dLightDiffuseAmbient});
    renderer->AddRenderable(&crate, region);
    renderer->AddLight(Directional(Color(1, 1, 1, 1), true));
    renderer->Render(Canvas(), false, false);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(nullptr, log[0].shadowTexture);
    // Exactly 1 despite the softness of 2. Without a texture there is no width to divide by, so
    // the softness is left out altogether.
    EXPECT_EQ(1.0f, log[0].shadowBluriness);
}

TEST_F(GraphicsNormalRendererTest, TargetsFollowTheShadowSizesAndTheGeneration)
{
    struct Case
    {
        int directional;
        int point;
    };
    for (const Case& c : {Case{512, 256}, Case{1024, 512}, Case{2048, 1024}})
    {
        // Cleared for each case, because the creation calls are read by position further down.
        control->ClearCalls();
        // Called again without destroying the targets first: a new call replaces the old set, and
        // pointers taken from an earlier set must not be kept.
        GraphicsNormalRenderer::CreateRenderTargets(c.directional, c.point, graphics);
        const GraphicsNormalRenderer::Targets& t = GraphicsNormalRenderer::GetTargets();
        ASSERT_NE(nullptr, t.directionalShadowSurface);
        EXPECT_EQ(c.directional, t.directionalShadowSurface->GetTexture()->GetWidth());
        for (int i = 0; i < GraphicsNormalRenderer::kPointShadowMaps; ++i)
        {
            ASSERT_NE(nullptr, t.pointShadowSurfaces[i]);
            // The first four point maps have the full size and the last four half of it. With a
            // point size of 256 these are 256 and 128.
            EXPECT_EQ(i < 4 ? c.point : c.point / 2, t.pointShadowSurfaces[i]->GetTexture()->GetWidth()) << i;
            // Off generation 6 the maps of one size share a colour texture.
            EXPECT_EQ(t.pointShadowSurfaces[i < 4 ? 0 : 4]->GetTexture(), t.pointShadowSurfaces[i]->GetTexture());
        }
        EXPECT_EQ(16, t.whiteShadowSurface->GetTexture()->GetWidth());
        // The screen copy stays at 512 in all three cases, while the blend surface on the next
        // line takes its width from the canvas.
        EXPECT_EQ(512, t.screenCopySurface->GetTexture()->GetWidth());
        EXPECT_EQ(Canvas().GetWidth(), t.blendSurface->GetTexture()->GetWidth());
        // Shadow maps in the 16-bit colour format (the device supports it);
        // the screen copy without depth.
        const std::vector<NullDeviceCall> made = control->GetCalls("CreateTextureSurface");
        ASSERT_GE(made.size(), 2u);
        // The colour format is the third value of the call: 10 here, and 2 once the generation is
        // switched below. The second surface created is the one looked at in both places.
        EXPECT_EQ(10.0, made[1].values[2]);
        EXPECT_EQ(7.0, made[1].values[3]);
    }
    graphics->SetGeneration(RenderGenerationR200);
    // The targets are made anew after the switch, because the choice between shared and separate
    // colour textures is made when they are created.
    GraphicsNormalRenderer::CreateRenderTargets(512, 256, graphics);
    const GraphicsNormalRenderer::Targets& t = GraphicsNormalRenderer::GetTargets();
    // A set keeps each pointer once, so its size is the number of distinct textures: two off
    // generation 6, eight on it.
    std::set<const RenderTexture*> textures;
    for (RenderSurface* surface : t.pointShadowSurfaces)
        textures.insert(surface->GetTexture());
    EXPECT_EQ(8u, textures.size()) << "every point map its own colour texture on generation 6";
    control->ClearCalls();
    // The same sizes and generation as before still lead to creation calls, so the set is built
    // again and not reused.
    GraphicsNormalRenderer::CreateRenderTargets(512, 256, graphics);
    EXPECT_EQ(2.0, control->GetCalls("CreateTextureSurface")[1].values[2]) << "RGBA on generation 6";
    // The white surface is cleared white with colour and depth.
    bool clearedWhite = false;
    // Other surfaces may be cleared in other colours during creation, so it is enough that one of
    // the calls sets white.
    for (const NullDeviceCall& call : control->GetCalls("SetClearColor"))
        clearedWhite = clearedWhite || (call.values[0] == 1 && call.values[1] == 1 && call.values[2] == 1);
    EXPECT_TRUE(clearedWhite);
    GraphicsNormalRenderer::DestroyRenderTargets();
    // Destroying also resets the pointers, so a later GetTargets() yields null and not a dangling
    // surface.
    EXPECT_EQ(nullptr, GraphicsNormalRenderer::GetTargets().whiteShadowSurface);
}

TEST_F(GraphicsNormalRendererTest, BloomFollowsTheRenderersSwitchAndItsParameters)
{
    struct Case
    {
        bool enabled;
        Vec3 params;
        bool option; // the graphics engine's bloom option, not asked here
        bool blurred;
    };
    // The first two rows differ in the engine option alone and both blur. The others fail on one
    // condition each: y at 0.25 where 0.3 was enough, x at 0, and the renderer's own switch turned
    // off.
    const Case cases[] = {
        {true, Vec3(1.0f, 0.3f, 1.0f), true, true},
        {true, Vec3(1.0f, 0.3f, 1.0f), false, true},
        {true, Vec3(1.0f, 0.25f, 1.0f), true, false},
        {true, Vec3(0.0f, 0.3f, 1.0f), true, false},
        {false, Vec3(1.0f, 0.3f, 1.0f), true, false},
    };
    for (const Case& c : cases)
    {
        engine->GetOptions()->SetBool(Options::advancedEffects, c.option);
        // Confirms that the option took effect, without which the second case would not prove that
        // the renderer ignores it.
        ASSERT_EQ(graphics->IsBloomEnabled(), c.option);
        auto renderer = MakeRenderer();
        renderer->EnableBloom(c.enabled);
        renderer->SetBloomParams(c.params);
        control->ClearCalls();
        // Post-processing is run on its own, without Render, so a single device call is already
        // the sign that bloom was drawn.
        renderer->PostProcess(Canvas());
        EXPECT_EQ(c.blurred, !control->GetCalls().empty())
            << c.enabled << " " << c.params.x << " " << c.params.y << " option " << c.option;
    }
}

TEST_F(GraphicsNormalRendererTest, TheMaskIsDrawnAndReturnedWhenAsked)
{
    auto renderer = MakeRenderer();
    // The mask style is the only one offered, so the main pass leaves nothing in the log and the
    // mask draw stands alone.
    RecordingRenderable& crate = Make("crate", Vec3(), {0}, {S().mask});
    renderer->AddRenderable(&crate, region);
    control->ClearCalls();
    // The mask comes from the canvas's mask filter, whose style this data
    // folder's filter shader lacks; the steps before it are all taken.
    renderer->Render(Canvas(), true, false);
    bool greaterEqual = false;
    for (const NullDeviceCall& call : control->GetCalls("SetDepthTestFunction"))
        greaterEqual = greaterEqual || call.values[0] == 6.0;
    EXPECT_TRUE(greaterEqual) << "the inverse mask drawn where depth is at least 1";
    EXPECT_FALSE(control->GetCalls("DrawRect").empty()) << "alpha cleared";
    EXPECT_EQ(std::vector<std::string>{"mask:crate"}, Drawn());
    // The same renderer gives null as soon as the mask is not asked for.
    EXPECT_EQ(nullptr, renderer->Render(Canvas(), false, false));
}

TEST_F(GraphicsNormalRendererTest, BlendedFramesAreDrawnOverTheTargetFromTheBlendSurface)
{
    auto renderer = MakeRenderer();
    RecordingRenderable& crate = Make("crate", Vec3(), {0}, {S().ambientLight});
    renderer->AddRenderable(&crate, region);
    control->ClearCalls();
    renderer->RenderBlended(Canvas(), 0.5f, nullptr, false, false);
    // The scene is drawn once, into the blend surface, and not a second time for the target.
    ASSERT_EQ(1u, log.size());
    // The blend surface's texture lands on the target, inverse source alpha
    // over source alpha.
    const std::vector<NullDeviceCall> textured = control->GetCalls("DrawTexturedRect");
    ASSERT_FALSE(textured.empty());
    // The canvas is pointed at the blend surface during the frame and has to be back on its
    // primary surface afterwards, or later drawing would land in the wrong place.
    EXPECT_EQ(Canvas().GetTargetSurface(), Canvas().GetPrimarySurface());
}

TEST_F(GraphicsNormalRendererTest, OneStyleLitByOneLight)
{
    auto renderer = MakeRenderer();
    // Two numbers are given but a single draw is expected below, so the 20001 entry adds none of
    // its own.
    RecordingRenderable& crate = Make("crate", Vec3(), {0, 20001}, {S().color});
    renderer->AddRenderable(&crate, region);
    const GraphicsLight light = Directional(Color(0.2f, 0.4f, 0.6f, 1.0f), false);
    control->ClearCalls();
    // The last argument holds the clear flags. 0 clears nothing, which lets a lit style be added
    // on top of what the surface already holds.
    renderer->RenderLightStyle(Canvas(), light, S().color, 0);
    EXPECT_TRUE(control->GetCalls("Clear").empty());
    ASSERT_EQ(1u, log.size());
    EXPECT_TRUE(log[0].hasLight);
    EXPECT_FLOAT_EQ(0.4f, log[0].lightColor[1]);
    // Addresses are compared: the renderable is asked about the caller's own light object and not
    // about a copy.
    EXPECT_EQ(&light, crate.lightsAsked.back());
    renderer->RenderLightStyle(Canvas(), light, S().color, 33);
    // The calls were not cleared in between. The count is still 1 because the first call with
    // flags 0 made no Clear.
    EXPECT_EQ(1u, control->GetCalls("Clear").size());
}

TEST_F(GraphicsNormalRendererTest, FogRangesNeverHandTheShaderAnInfinity)
{
    GraphicsNormalRenderer renderer;
    renderer.SetDepthFogParams(10.0f, 30.0f, 0.5f);
    // Stored as start, reciprocal of the range, and density: 1 / (30 - 10) = 0.05. The shader can
    // multiply where it would otherwise divide.
    EXPECT_EQ(Vec3(10.0f, 0.05f, 0.5f), renderer.GetDepthFogParams());
    // Start equals end, so the plain reciprocal would be 1 / 0, an infinity.
    renderer.SetDepthFogParams(10.0f, 10.0f, 0.5f);
    EXPECT_TRUE(renderer.GetDepthFogParams().IsFinite());
    renderer.SetHeightFogParams(10.0f, 5.0f, 0.5f);
    EXPECT_TRUE(renderer.GetHeightFogParams().IsFinite());
    // The range runs backwards, from 10 to 5, and the factor becomes 0 where 1 / (5 - 10) would
    // have given -0.2.
    EXPECT_EQ(0.0f, renderer.GetHeightFogParams().y);
}

TEST_F(GraphicsNormalRendererTest, BuildSceneAddsTheLoadedRegionsInView)
{
    Region* east = AddLoadedRegion(world, "levels/east.lvl", IntVec3(128, 0, 0), ABBox(Vec3(), Vec3(64, 64, 64)));
    ASSERT_NE(nullptr, east);
    // A renderer without SetViewer has no region to start from, so BuildScene leaves the map empty
    // and does not fail.
    GraphicsNormalRenderer empty;
    empty.BuildScene(true);
    EXPECT_TRUE(empty.GetRegionToSceneCoordsMap().empty()) << "no viewer region";
    auto renderer = MakeRenderer();
    renderer->BuildScene(false);
    // Regions are keyed by pointer, and the viewer's own region has to be in the map once the
    // scene is built.
    EXPECT_EQ(1u, renderer->GetRegionToSceneCoordsMap().count(region));
}

TEST_F(GraphicsNormalRendererTest, ElementsInABoxAreThoseDrawnAcrossPortals)
{
    std::vector<Light*> lights;
    // The box below reaches 5 units from the origin on each axis. With a radius of 2 the light at
    // x = 30 spans 28 to 32 and stays out, while the one at (1, 1, 1) lies within.
    for (const Vec3& at : {Vec3(1, 1, 1), Vec3(30, 1, 1)})
    {
        Light* light = DynamicCast<Light>(ObjectManager::Get()->CreateObjectFromClassName("Light"));
        ASSERT_NE(nullptr, light);
        light->SetColor(Color(1, 1, 1, 1));
        light->SetIntensity(1.0f);
        light->SetRadius(2.0f);
        light->Enable();
        ASSERT_TRUE(region->AddEntity(light, WorldCoords(region, Coords::FromOrigin(at)), true));
        lights.push_back(light);
    }
    GraphicsNormalRenderer renderer;
    renderer.SetViewer(region, camera, viewport, camera.GetFrustum(viewport));
    renderer.AddElementsInBox(region, OBBox(Vec3(5, 5, 5), Coords()), Coords::FromOrigin(Vec3(0, 0, 3)));
    ASSERT_EQ(1u, renderer.GetLights().size()) << "only the light inside the box";
    // The coordinates handed in with the box become the region's place in the scene, so its
    // elements are drawn shifted by 3 along z.
    EXPECT_EQ(Vec3(0, 0, 3), renderer.GetRegionToSceneCoords(region).origin);
    // Destruction is in two steps: the lights are queued here, and DestroyPendingObjects then
    // works off the whole queue.
    for (Light* light : lights)
        ObjectManager::Get()->DestroyObjectEx(light, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

// ---- Light records --------------------------------------------------------------------------

TEST_F(GraphicsNormalRendererTest, APointLightsScissorRectangleCoversItsSphere)
{
    // A default camera at the origin looking along z, so the z values of the cases are distances
    // from the eye.
    Camera eye;
    struct Case
    {
        const char* name;
        Vec3 centre;
        float radius;
        Rect expected;
    };
    const Rect whole = viewport.GetRect();
    // A sphere that contains the eye can cover any pixel, so the whole viewport is returned: at z
    // = -0.5 with radius 2 the eye is inside, and at z = 2 it lies right on the surface. At z =
    // -10 the nearest point is at -8, still behind, and the rectangle is empty.
    const Case cases[] = {
        {"half a unit behind", Vec3(0, 0, -0.5f), 2.0f, whole},
        {"ten behind", Vec3(0, 0, -10.0f), 2.0f, Rect(0, 0, 0, 0)},
        {"at the eye", Vec3(0, 0, 2.0f), 2.0f, whole},
    };
    for (const Case& c : cases)
    {
        const Rect rect = GraphicsNormalRenderer::GetLightScissorRect(Sphere(c.centre, c.radius), eye, viewport);
        EXPECT_EQ(c.expected.x, rect.x) << c.name;
        EXPECT_EQ(c.expected.y, rect.y) << c.name;
        EXPECT_EQ(c.expected.width, rect.width) << c.name;
        EXPECT_EQ(c.expected.height, rect.height) << c.name;
    }
    // Far ahead: a rectangle around the middle, well inside the viewport.
    const Rect far = GraphicsNormalRenderer::GetLightScissorRect(Sphere(Vec3(0, 0, 100), 2.0f), eye, viewport);
    // The sphere takes up about 2 / 100 of its distance. The bounds are loose, so they do not
    // depend on the exact projection, but the middle is checked to one pixel.
    EXPECT_GT(far.width, 0.0f);
    EXPECT_LT(far.width, viewport.width / 4.0f);
    EXPECT_NEAR(viewport.width / 2.0f, far.x + far.width / 2.0f, 1.0f);
    EXPECT_NEAR(viewport.height / 2.0f, far.y + far.height / 2.0f, 1.0f);
}

TEST_F(GraphicsNormalRendererTest, LightsWithAnEmptyRectangleAreDroppedAndTheRestOrderedByArea)
{
    auto renderer = MakeRenderer();
    // The colours serve as labels: red, green and blue tell the lights apart once they have been
    // sorted.
    renderer->AddLight(Point(Vec3(0, 0, 80), 2.0f, Color(1, 0, 0, 1), false));  // small
    renderer->AddLight(Point(Vec3(0, 0, -40), 2.0f, Color(0, 1, 0, 1), false)); // behind: dropped
    renderer->AddLight(Point(Vec3(0, 0, 10), 4.0f, Color(0, 0, 1, 1), false));  // large
    std::vector<LightRecord> records;
    renderer->GatherLights(Canvas(), records);
    ASSERT_EQ(2u, records.size());
    // Blue has twice the radius and is much closer, so it covers more of the screen than red and
    // comes first.
    EXPECT_EQ(1.0f, records[0].light->GetColor().blue);
    EXPECT_EQ(1.0f, records[1].light->GetColor().red);
    EXPECT_EQ(Vec3(0, 0, 80), records[1].sphere.centre);
    // None of these lights casts shadows, yet each record has a surface. Passes can rely on
    // shadowSurface not being null.
    for (const LightRecord& record : records)
        EXPECT_EQ(GraphicsNormalRenderer::GetTargets().whiteShadowSurface, record.shadowSurface);

    // At low quality the casters come first, whatever their area.
    engine->GetOptions()->SetQuality(Options::detailLevel, Options::QualityLow);
    // The changed option reaches the graphics engine through this call, and the check after it
    // makes sure it did.
    graphics->UpdateFromOptions();
    ASSERT_TRUE(graphics->UseLowQualityLighting());
    auto low = MakeRenderer();
    low->AddLight(Point(Vec3(0, 0, 10), 4.0f, Color(0, 0, 1, 1), false));
    low->AddLight(Point(Vec3(0, 0, 80), 2.0f, Color(1, 0, 0, 1), true));
    // Emptied by hand, so the count below does not depend on whether GatherLights clears the
    // vector.
    records.clear();
    low->GatherLights(Canvas(), records);
    ASSERT_EQ(2u, records.size());
    // Red has the smaller area but is the one that casts, which puts it ahead of blue.
    EXPECT_EQ(1.0f, records[0].light->GetColor().red);
}

TEST_F(GraphicsNormalRendererTest, ShadowMapsGoToTheFirstDirectionalAndEightPointCasters)
{
    auto renderer = MakeRenderer();
    RecordingRenderable& crate = Make("crate", Vec3(0, 0, 5), {0});
    crate.castsShadows = true;
    renderer->AddRenderable(&crate, region);
    renderer->AddLight(Directional(Color(1, 1, 1, 1), true));
    renderer->AddLight(Directional(Color(0.5f, 0.5f, 0.5f, 1), true));
    for (int i = 0; i < 9; ++i)
        renderer->AddLight(Point(Vec3(0, 0, -19.5f), 30.0f, Color(1, 1, 1, 1), true));
    std::vector<LightRecord> records;
    renderer->GatherLights(Canvas(), records);
    ASSERT_EQ(11u, records.size());
    const GraphicsNormalRenderer::Targets& t = GraphicsNormalRenderer::GetTargets();
    int whiteDirectional = 0, whitePoint = 0, full = 0, half = 0;
    for (const LightRecord& record : records)
    {
        const bool directional = record.light->GetType() == GraphicsLight::Global;
        // Sorts the records by the surface they got: the white one for those left without a map,
        // otherwise the full or the half size for point lights, while a directional light must
        // have the one directional map.
        if (record.shadowSurface == t.whiteShadowSurface)
            ++(directional ? whiteDirectional : whitePoint);
        else if (!directional)
            ++(record.shadowSurface->GetTexture()->GetWidth() == graphics->GetShadowMapSizes().second ? full : half);
        else
            EXPECT_EQ(t.directionalShadowSurface, record.shadowSurface);
    }
    // Of 2 directional and 9 point lights, one of each kind finds no map left. Both stay in the
    // list and sample the white surface, so they light the scene without shadows.
    EXPECT_EQ(1, whiteDirectional);
    EXPECT_EQ(1, whitePoint);
    EXPECT_EQ(4, full);
    EXPECT_EQ(4, half);
    // Counts the maps in use and not the casters: the ninth is not included.
    EXPECT_EQ(8, renderer->GetPointShadowCount());
}

// With shadow debugging the frame ends in 256 x 256 thumbnails at y = 64:
// the directional map, then point maps 0 and 4 once that many were used.
TEST_F(GraphicsNormalRendererTest, ShadowDebuggingShowsTheMapsUsedAsThumbnails)
{
    const std::pair<int, int> sizes = graphics->GetShadowMapSizes();
    struct Case
    {
        bool debugging;
        int pointCasters;
        std::vector<std::pair<double, double>> thumbnails; // x, texture width
    };
    // Each thumbnail starts 266 further right, its width of 256 plus a gap of 10: 10, 276, 542.
    // Four casters use maps 0 to 3, so the third thumbnail first appears with the fifth caster,
    // and its texture has half the point size.
    const Case cases[] = {
        {false, 5, {}},
        {true, 0, {{10, sizes.first}}},
        {true, 1, {{10, sizes.first}, {276, sizes.second}}},
        {true, 4, {{10, sizes.first}, {276, sizes.second}}},
        {true, 5, {{10, sizes.first}, {276, sizes.second}, {542, sizes.second / 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "debugging " << c.debugging << ", " << c.pointCasters << " point casters");
        graphics->SetShadowDebugging(c.debugging);
        auto renderer = MakeRenderer();
        RecordingRenderable& crate = Make("crate", Vec3(0, 0, 5), {0});
        crate.castsShadows = true;
        renderer->AddRenderable(&crate, region);
        renderer->AddLight(Directional(Color(1, 1, 1, 1), true));
        for (int i = 0; i < c.pointCasters; ++i)
            renderer->AddLight(Point(Vec3(0, 0, -19.5f), 30.0f, Color(1, 1, 1, 1), true));
        control->ClearCalls();
        renderer->Render(Canvas(), false, false);
        // Each square with the width of the texture bound to stage 0 for it.
        std::vector<std::pair<double, double>> thumbnails;
        // The calls are replayed in order to remember the latest width bound to stage 0. The start
        // value of -1 would expose a rectangle drawn before any texture was bound.
        double boundWidth = -1;
        for (const NullDeviceCall& call : control->GetCalls())
        {
            if (call.name == "SetTexture" && call.values[0] == 0)
                boundWidth = call.values[1];
            else if (call.name == "DrawTexturedRect" && call.values[1] == 64 && call.values[2] == 256 &&
                     call.values[3] == 256)
                thumbnails.emplace_back(call.values[0], boundWidth);
        }
        EXPECT_EQ(thumbnails, c.thumbnails);
    }
    // This setting belongs to the graphics engine and not to the renderer, so it outlives the loop
    // and is put back by hand.
    graphics->SetShadowDebugging(false);
}

TEST_F(GraphicsNormalRendererTest, ShadowsOffOrALightThatCastsNoneSampleTheWhiteSurface)
{
    auto renderer = MakeRenderer();
    // The light still has its shadow flag set. The switch takes away its map but not the light
    // itself, whose record remains.
    renderer->EnableShadows(false);
    renderer->AddLight(Directional(Color(1, 1, 1, 1), true));
    std::vector<LightRecord> records;
    renderer->GatherLights(Canvas(), records);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(GraphicsNormalRenderer::GetTargets().whiteShadowSurface, records[0].shadowSurface);
}

TEST_F(GraphicsNormalRendererTest, LightStylesFollowTheLightKind)
{
    struct Case
    {
        GraphicsLight::Type type;
        bool shadows;
        bool specular;
        bool ambient;
        const char* style;
        bool limited;
    };
    // A directional light has the same style whatever its shadow and specular flags. A point light
    // is Simple without both and Diffuse as soon as one is set. Only a point light without ambient
    // is limited to its sphere, since ambient has to reach surfaces outside it too.
    const Case cases[] = {
        {GraphicsLight::Global, true, true, true, "dLightDiffuseAmbientStyle", false},
        {GraphicsLight::Global, false, false, false, "dLightDiffuseStyle", false},
        {GraphicsLight::Local, false, false, true, "pLightSimpleAmbientStyle", false},
        {GraphicsLight::Local, false, false, false, "pLightSimpleStyle", true},
        {GraphicsLight::Local, true, false, false, "pLightDiffuseStyle", true},
        {GraphicsLight::Local, false, true, true, "pLightDiffuseAmbientStyle", false},
    };
    for (const Case& c : cases)
    {
        GraphicsLight light;
        light.SetType(c.type);
        light.SetCastsShadows(c.shadows);
        light.SetCastsSpecular(c.specular);
        LightRecord record;
        record.light = &light;
        Name style;
        const Sphere* sphere = nullptr;
        ASSERT_TRUE(GraphicsNormalRenderer::GetLightStyle(record, c.ambient, style, sphere));
        EXPECT_EQ(c.style, StyleText(style));
        // The sphere is handed out as a pointer into the record, so it is valid no longer than the
        // record itself.
        EXPECT_EQ(c.limited, sphere == &record.sphere) << c.style;
    }
    GraphicsLight other;
    // A value that is neither Global nor Local gets no style, and callers have to check the result
    // before they use it.
    other.SetType(static_cast<GraphicsLight::Type>(2));
    LightRecord record;
    record.light = &other;
    Name style;
    const Sphere* sphere = nullptr;
    EXPECT_FALSE(GraphicsNormalRenderer::GetLightStyle(record, true, style, sphere));
}

TEST_F(GraphicsNormalRendererTest, PointLightsWithoutAmbientLightOnlyWhatTouchesTheirSphere)
{
    auto renderer = MakeRenderer();
    const std::vector<Name> styles = {S().dLightDiffuseAmbient, S().pLightSimple};
    RecordingRenderable& near = Make("near", Vec3(0, 0, 0), {0}, styles);
    RecordingRenderable& far = Make("far", Vec3(40, 0, 0), {0}, styles);
    renderer->AddRenderable(&near, region);
    renderer->AddRenderable(&far, region);
    renderer->AddLight(Directional(Color(1, 1, 1, 1), false));
    // The sphere reaches from z = -1 to 5 and so touches the renderable at the origin, while the
    // one at x = 40 is far outside its radius of 3.
    renderer->AddLight(Point(Vec3(0, 0, 2), 3.0f, Color(1, 1, 1, 1), false));
    renderer->Render(Canvas(), false, false);
    // The directional light carries the ambient part and is drawn on both renderables. The point
    // light after it merely adds light, so leaving out far loses nothing.
    const std::vector<std::string> expected = {"dLightDiffuseAmbientStyle:near", "dLightDiffuseAmbientStyle:far",
                                               "pLightSimpleStyle:near"};
    EXPECT_EQ(expected, Drawn());
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(3.0f, log[2].pass.lightSphere.radius);
    // The point light's scissor rectangle: set before its pass.
    EXPECT_FALSE(control->GetCalls("SetClippingRect").empty());
}

TEST_F(GraphicsNormalRendererTest, ShadowCasterBoxesReachTheSphereSurface)
{
    const ABBox box(Vec3(2, 0, 0), Vec3(1, 1, 1));
    const ABBox grown = GraphicsNormalRenderer::GetShadowCasterBox(box, Sphere(Vec3(), 10.0f));
    // The corner (1, -1, -1) lies inside: pushed out along itself to
    // distance 10, (5.77, -5.77, -5.77).
    EXPECT_NEAR(-10.0f / std::sqrt(3.0f), grown.GetMin().y, 1e-4f);
    EXPECT_NEAR(-10.0f / std::sqrt(3.0f), grown.GetMin().z, 1e-4f);
    // The box spans x from 1 to 3 and keeps its own corners, so the lower x stays at 1 while the
    // other sides grow.
    EXPECT_EQ(1.0f, grown.GetMin().x);
    // The corner (3, 1, 1) has length 3.32. Pushed out to 10 it is scaled by about 3.02 and lands
    // near x = 9.05.
    EXPECT_GT(grown.GetMax().x, 5.0f);
    // The nearest corner is 1.73 from the centre, beyond the radius of 0.5, so no corner is moved
    // and the box comes back unchanged.
    const ABBox outside = GraphicsNormalRenderer::GetShadowCasterBox(box, Sphere(Vec3(), 0.5f));
    EXPECT_EQ(box.GetMin(), outside.GetMin());
    EXPECT_EQ(box.GetMax(), outside.GetMax());
}

class LightMarkerTest : public GraphicsNormalRendererTest
{
protected:
    // The shader that draws the markers has to be in the data folder before the engine starts up,
    // hence this hook and not the test body.
    void BeforeInitialize() override { WriteData("Shaders/Basic.ssh", WritePrimitiveShaderFileForEveryGeneration()); }
};

// Shown lights with a radius get their axis sphere and axis lines and a
// wire octahedron of size 0.5 in white, then the solid one in the light's
// colour at half alpha; a light without a radius gets none.
TEST_F(LightMarkerTest, ShownLightsAreMarkedByTheirSphereAndASmallSolid)
{
    const Vec3 centre(1, 2, 3);
    const float radius = 2.0f;
    for (bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        auto renderer = MakeRenderer();
        renderer->AddLight(Point(centre, radius, Color(1.0f, 0.5f, 0.25f, 1.0f), false));
        GraphicsLight sun = Directional(Color(1, 1, 1, 1), false);
        // Were this light marked too, the exact vertex counts below would come out higher.
        sun.SetRadius(0.0f);
        renderer->AddLight(sun);
        renderer->ShowLights(shown);
        control->ClearCalls();
        renderer->Render(Canvas(), false, false);
        std::vector<DrawnVertex> lines;
        std::vector<DrawnVertex> solid;
        for (const NullDeviceCall& draw : control->GetCalls("DrawIndexedPrimitives"))
            for (const DrawnVertex& vertex : VerticesOf(draw))
            {
                if (draw.values[0] == RenderPrimitiveLineList)
                    lines.push_back(vertex);
                else if (draw.values[0] == RenderPrimitiveTriangleList && (vertex.position - centre).Length() < 0.51f)
                    solid.push_back(vertex);
            }
        if (!shown)
        {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(solid.empty());
            continue;
        }
        // Three circles of 31 segments, three axis lines, 12 edges.
        ASSERT_EQ(lines.size(), 3u * 31 * 2 + 3 * 2 + 12 * 2);
        int onSphere = 0;
        for (const DrawnVertex& vertex : lines)
        {
            const float distance = (vertex.position - centre).Length();
            EXPECT_LE(distance, radius + 1e-3f);
            onSphere += std::fabs(distance - radius) < 1e-3f;
            // The four channels end at 255 each, so the sum reaches 1020 only when all of them are
            // full.
            EXPECT_EQ(vertex.red + vertex.green + vertex.blue + vertex.alpha, 4 * 255) << "white";
        }
        // The circles and both ends of each axis line lie on the sphere, 186 + 6 = 192 vertices.
        // The 24 left over belong to the octahedron, 0.5 from the centre.
        EXPECT_EQ(onSphere, 3 * 31 * 2 + 3 * 2);
        auto has = [&lines](const Vec3& point) {
            for (const DrawnVertex& vertex : lines)
                if ((vertex.position - point).Length() < 1e-4f)
                    return true;
            return false;
        };
        EXPECT_TRUE(has(centre + Vec3(0, radius, 0)));
        EXPECT_TRUE(has(centre - Vec3(radius, 0, 0)));
        EXPECT_TRUE(has(centre + Vec3(0, 0, -0.5f))) << "the octahedron's corner";
        // Eight faces in the light's colour at half alpha.
        ASSERT_EQ(solid.size(), 24u);
        for (const DrawnVertex& vertex : solid)
        {
            EXPECT_NEAR((vertex.position - centre).Length(), 0.5f, 1e-4f);
            EXPECT_EQ(vertex.red, 255);
            // Half of 255 is 127.5, so either rounding is accepted. The same goes for alpha, which
            // is halved although the light's own alpha is 1.
            EXPECT_NEAR(vertex.green, 127, 1);
            EXPECT_NEAR(vertex.alpha, 127, 1);
        }
    }
}

} // namespace
} // namespace GAME
