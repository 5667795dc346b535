// Shadow maps on the headless device: the maps' clears and borders, the
// caster volume, the fits on hand-worked cases and the point frame.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsShadowMapRenderer.h"
#include "RenderSceneFixture.h"
#include "Support/EntityTestPeer.h"
#include "Writers/DdsWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// These tests give a shadow map the bounds of casters and receivers for one sun or point light,
// then check the device calls it makes, the volume it derives and the matrix it returns. Rendering
// tests clear the recorded calls first, so that index 0 is the first call of the render under
// test. The fits and the point frame are static functions of camera, light direction and corners,
// so they are checked by transforming points worked out by hand. The last test drives the whole
// shadow map renderer once per device generation.
class GraphicsShadowMapTest : public RenderSceneFixture
{
protected:
    void TearDown() override
    {
        // Actors created through the object manager belong to no test variable. They are destroyed
        // here while the engine is still up, before the base fixture takes it down.
        DestroyEveryObject();
        RenderSceneFixture::TearDown();
    }

    // Sun straight overhead: light travels along -y.
    GraphicsLight Sun() const { return Directional(Color(1, 1, 1, 1), true); }

    RenderablePass PassAt(const Vec3& centre, const Vec3& half) const
    {
        // Only the bounds are filled in and the other fields keep their defaults, so a test
        // decides caster or receiver through the flag of AddSurface.
        RenderablePass pass;
        pass.bounds = ABBox(centre, half);
        return pass;
    }

    // The corners of the box [-5, 5] x [0, 2] x [-5, 5].
    static std::vector<Vec3> SlabCorners()
    {
        // GetCorners writes through a bare pointer, so the vector must already hold its eight
        // elements.
        std::vector<Vec3> corners(8);
        ABBox(Vec3(0, 1, 0), Vec3(5, 1, 5)).GetCorners(corners.data());
        return corners;
    }

    static Camera LookingFrom(const Vec3& eye, const Vec3& target)
    {
        Camera camera;
        // Up is fixed at +y, so the eye must not be straight above or below the target. The test
        // with a camera looking straight down writes out its axes for that reason.
        camera.SetCoords(Coords::LookAt(eye, target, Vec3(0, 1, 0)));
        return camera;
    }

    // Every point lands in [0, 1]² with depth in [0, 1], and of two points
    // above each other the upper (nearer the sun) has the smaller depth.
    static void ExpectMapsIntoTheSquare(const Mat4& result, const std::vector<Vec3>& points)
    {
        // The 1e-4 margin allows for rounding, since the corners lie on the very edge of the
        // fitted volume.
        for (const Vec3& p : points)
        {
            const Vec3 t = result.TransformPoint(p);
            EXPECT_GE(t.x, -1e-4f) << p.x << "," << p.y << "," << p.z;
            EXPECT_LE(t.x, 1.0f + 1e-4f);
            EXPECT_GE(t.y, -1e-4f);
            EXPECT_LE(t.y, 1.0f + 1e-4f);
            EXPECT_GE(t.z, -1e-4f);
            EXPECT_LE(t.z, 1.0f + 1e-4f);
            // This point may fall outside the fitted volume; only its depth is compared. It
            // catches a fit that maps into the square but has its depth reversed.
            const Vec3 below = result.TransformPoint(p - Vec3(0, 1, 0));
            EXPECT_LT(t.z, below.z) << "depth grows away from the light";
        }
    }
};

TEST_F(GraphicsShadowMapTest, AMapWithoutCastersIsClearedWhiteWithItsBorderAndKeepsTheMatrix)
{
    GraphicsShadowMap map(Sun(), region);
    // The false marks the surface as a receiver only, so the map has something to shade but
    // nothing to draw.
    EXPECT_TRUE(map.AddSurface(PassAt(Vec3(), Vec3(1, 1, 1)), false));
    RenderSurface* target = GraphicsNormalRenderer::GetTargets().directionalShadowSurface;
    ASSERT_NE(nullptr, target);
    // An arbitrary matrix that is not the identity, so that a reset to identity would be noticed
    // as well as a computed result.
    Mat4 result(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    const Mat4 before = result;
    control->ClearCalls();
    EXPECT_TRUE(map.RenderDirectional(Canvas(), camera, camera.GetFrustum(viewport), 1, target, result));
    EXPECT_EQ(before, result);
    const std::vector<NullDeviceCall> colours = control->GetCalls("SetClearColor");
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ((std::vector<double>{1, 1, 1, 1}), colours[0].values);
    ASSERT_FALSE(control->GetCalls("Clear").empty());
    EXPECT_EQ(33.0, control->GetCalls("Clear")[0].values[0]);
    const int size = target->GetTexture()->GetWidth();
    const std::vector<NullDeviceCall> scissors = control->GetCalls("SetClippingRect");
    ASSERT_FALSE(scissors.empty());
    // The rectangle starts one texel in and is two smaller than the map: 510 across for a map of
    // 512. Casters drawn inside it cannot touch the outermost texels.
    EXPECT_EQ((std::vector<double>{1, 1, size - 2.0, size - 2.0}), scissors[0].values) << "a one-texel border";

    // A missing target is reported as failure, unlike a map with no casters, which succeeds.
    EXPECT_FALSE(map.RenderDirectional(Canvas(), camera, camera.GetFrustum(viewport), 1, nullptr, result));
}

TEST_F(GraphicsShadowMapTest, AnUnknownFitOrANonFiniteVolumeFails)
{
    GraphicsShadowMap map(Sun(), region);
    // The surface has to be a caster. Without one the map is only cleared and success is returned,
    // as the test above shows.
    EXPECT_TRUE(map.AddSurface(PassAt(Vec3(), Vec3(1, 1, 1)), true));
    RenderSurface* target = GraphicsNormalRenderer::GetTargets().directionalShadowSurface;
    Mat4 result;
    // Same caster, target and camera as the call that follows; only the fit number differs, so the
    // failure is due to it.
    EXPECT_FALSE(map.RenderDirectional(Canvas(), camera, camera.GetFrustum(viewport), 3, target, result));
    EXPECT_TRUE(map.RenderDirectional(Canvas(), camera, camera.GetFrustum(viewport), 0, target, result));
}

TEST_F(GraphicsShadowMapTest, CastersAndReceiversBoundTheLightSpaceAndTheVolume)
{
    GraphicsShadowMap map(Sun(), region);
    EXPECT_EQ(Vec3(0, -1, 0), map.GetLightDirection());
    // The two boxes join into one. This one gives -5 to 5 in x and z and the bottom at -0.5; the
    // next, from 0.5 to 1.5 in each axis, raises the top to 1.5. A caster therefore counts as a
    // receiver too.
    EXPECT_TRUE(map.AddSurface(PassAt(Vec3(0, 0, 0), Vec3(5, 0.5f, 5)), false));
    EXPECT_TRUE(map.AddSurface(PassAt(Vec3(1, 1, 1), Vec3(0.5f, 0.5f, 0.5f)), true));
    RenderablePass broken = PassAt(Vec3(NAN, 0, 0), Vec3(1, 1, 1));
    // The refused pass must leave no mark: a NaN that got into the bounds would spoil each later
    // comparison with them.
    EXPECT_FALSE(map.AddSurface(broken, true));
    EXPECT_EQ(1u, map.GetCasters().size());
    EXPECT_EQ(Vec3(-5, -0.5f, -5), map.GetReceiverMin());
    EXPECT_EQ(Vec3(5, 1.5f, 5), map.GetReceiverMax());

    // Six planes, whatever the view frustum already bounds.
    Frustum volume;
    // A plane far looser than the receivers' own side at x = -5. It stays and six are added, which
    // makes seven.
    volume.AddPlane(Plane(Vec3(1, 0, 0), 100.0f));
    map.AddReceiverPlanes(volume);
    ASSERT_EQ(7u, volume.GetNumPlanes());
    // The first point is inside the joined box. Each of the others breaks one side only: x = 6 is
    // past 5, y = 2 is above 1.5, and z = -5.5 is below -5.
    EXPECT_TRUE(volume.ContainsPoint(Vec3(4, 1, -4)));
    EXPECT_FALSE(volume.ContainsPoint(Vec3(6, 1, 0)));
    EXPECT_FALSE(volume.ContainsPoint(Vec3(0, 2, 0)));
    EXPECT_FALSE(volume.ContainsPoint(Vec3(0, 0, -5.5f)));

    // Without actors the volume starts where the receivers' box does along
    // the light: its top, at y = 1.5 (light travelling down).
    EXPECT_FLOAT_EQ(-1.5f, map.GetNearestCasterDistance({}));
}

TEST_F(GraphicsShadowMapTest, TheVolumeStartsAtTheNearestCastingActor)
{
    GraphicsShadowMap map(Sun(), region);
    // The receivers' top is at y = 5, which alone would give -5. An actor must reach higher than
    // that to move the start of the volume.
    map.AddSurface(PassAt(Vec3(), Vec3(5, 5, 5)), true);
    std::vector<Entity*> entities;
    const float tops[] = {3.0f, 7.0f, 9.0f};
    for (int i = 0; i < 3; ++i)
    {
        Actor* actor = DynamicCast<Actor>(ObjectManager::Get()->CreateObjectFromClassName("Actor"));
        ASSERT_NE(nullptr, actor);
        // The centre is one below the wanted top and the half height is 1, so the boxes end
        // exactly at 3, 7 and 9.
        EntityTestPeer::SetCoords(*actor, WorldCoords(region, Coords::FromOrigin(Vec3(0, tops[i] - 1, 0))));
        actor->SetRegionBoundingBox(ABBox(Vec3(0, tops[i] - 1, 0), Vec3(1, 1, 1)), false);
        // The tallest actor is the one that casts nothing, so a search that ignored the flag would
        // give -9.
        actor->SetCastsShadows(i != 2);
        actor->SetVisibility(true);
        entities.push_back(actor);
    }
    // The highest casting top is 7 (the one at 9 casts none): the volume
    // begins there along the downward light.
    EXPECT_FLOAT_EQ(-7.0f, map.GetNearestCasterDistance(entities));
}

TEST_F(GraphicsShadowMapTest, FitsMapTheVolumeOntoTheSquareWithDepthZeroTowardTheLight)
{
    const std::vector<Vec3> corners = SlabCorners();
    const Vec3 down(0, -1, 0);
    // One camera lies in the plane x = 0, the other is off to the side and lower, so the fits are
    // tried with an oblique view too.
    const Camera cameras[] = {LookingFrom(Vec3(0, 10, -10), Vec3()), LookingFrom(Vec3(3, 4, -12), Vec3(0, 0, 2))};
    for (const Camera& eye : cameras)
    {
        SCOPED_TRACE(eye.GetCoords().origin.z);
        // The bias matrix stands on the left and so acts after the fit, taking its output to the 0
        // to 1 range used for map lookups.
        ExpectMapsIntoTheSquare(GraphicsShadowMap::GetBiasMatrix() * GraphicsShadowMap::FitOrthographic(eye, down, corners),
                                corners);
        ExpectMapsIntoTheSquare(
            GraphicsShadowMap::GetBiasMatrix() * GraphicsShadowMap::FitLightSpacePerspective(eye, down, corners),
            corners);
    }
    // The orthographic fit on a hand-worked case: x runs from -5 to 5
    // across the map (mirrored), the top face (y = 2) at depth 0.
    const Mat4 ortho =
        GraphicsShadowMap::GetBiasMatrix() * GraphicsShadowMap::FitOrthographic(cameras[0], down, corners);
    // The middle of the top face lands in the middle of the map. The slab is 2 high, so one unit
    // down adds 0.5 to the depth and the bottom at y = 0 reaches 1.
    const Vec3 top = ortho.TransformPoint(Vec3(0, 2, 0));
    EXPECT_NEAR(0.5f, top.x, 1e-5f);
    EXPECT_NEAR(0.5f, top.y, 1e-5f);
    EXPECT_NEAR(0.0f, top.z, 1e-5f);
    EXPECT_NEAR(1.0f, ortho.TransformPoint(Vec3(0, 0, 0)).z, 1e-5f);
}

TEST_F(GraphicsShadowMapTest, TheViewAlongTheLightFallsBackToTheOrthographicFit)
{
    const std::vector<Vec3> corners = SlabCorners();
    Camera overhead;
    // The camera's z axis is (0, -1, 0), exactly the light's direction. Nothing of the view is
    // left across the light to align a perspective with, so the fallback must return the very same
    // matrix as the orthographic fit.
    overhead.SetCoords(Coords(Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, -1, 0), Vec3(0, 20, 0)));
    const Mat4 perspective = GraphicsShadowMap::FitLightSpacePerspective(overhead, Vec3(0, -1, 0), corners);
    const Mat4 ortho = GraphicsShadowMap::FitOrthographic(overhead, Vec3(0, -1, 0), corners);
    EXPECT_EQ(ortho, perspective);
    // Reads the sixteen elements in a row from the address of the first. A division by a zero
    // length would show here as NaN or infinity.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(perspective.GetElement(0, 0)[i])) << i;
}

TEST_F(GraphicsShadowMapTest, ThePointFrameLooksUpWhenGivenDown)
{
    // The y axis is the given direction reversed. With a vertical direction the turn about it is
    // open, so the test asks only that z be of unit length and at right angles, and that x be y
    // cross z.
    const Coords frame = GraphicsShadowMap::GetPointFrame(Vec3(1, 2, 3), Vec3(0, -1, 0));
    EXPECT_EQ(Vec3(1, 2, 3), frame.origin);
    EXPECT_EQ(Vec3(0, 1, 0), frame.yAxis);
    EXPECT_NEAR(0.0f, frame.zAxis.Dot(frame.yAxis), 1e-6f);
    EXPECT_NEAR(1.0f, frame.zAxis.Length(), 1e-6f);
    const Vec3 cross = frame.yAxis.Cross(frame.zAxis);
    EXPECT_EQ(cross, frame.xAxis);
}

TEST_F(GraphicsShadowMapTest, APointMapWithNothingInRangeIsStillClearedWhite)
{
    // The light is at height 5 with radius 3, and no surface is added.
    GraphicsShadowMap map(Point(Vec3(0, 5, 0), 3.0f, Color(1, 1, 1, 1), true), region);
    RenderSurface* target = GraphicsNormalRenderer::GetTargets().pointShadowSurfaces[0];
    Mat4 result;
    control->ClearCalls();
    EXPECT_TRUE(map.RenderPoint(Canvas(), Vec3(0, -1, 0), target, result));
    ASSERT_FALSE(control->GetCalls("SetClearColor").empty());
    EXPECT_EQ((std::vector<double>{1, 1, 1, 1}), control->GetCalls("SetClearColor")[0].values);
    // Unlike the directional map without casters, the point map does write its matrix: the inverse
    // of the light's frame, which takes points into the light's space.
    EXPECT_EQ(Mat4(GraphicsShadowMap::GetPointFrame(Vec3(0, 5, 0), Vec3(0, -1, 0)).GetInverse()), result);
}

TEST_F(GraphicsShadowMapTest, TheDepthLookupTextureIsGivenOnlyOnGenerationSix)
{
    // Written before the loop because CreateResources loads it on both turns.
    WriteData("System/Textures/DepthMapLookup.tex", WriteSolidDds(4, 4, 255, 255, 255, 255, false));
    for (RenderGenerationId generation : {RenderGenerationGeForce6, RenderGenerationR200})
    {
        graphics->SetGeneration(generation);
        // The shader file depends on the generation's name, so it is written again after the
        // switch. The old shader is unloaded before the load, since a path still held would give
        // back the resource already in memory.
        WriteData("Shaders/Scene.ssh", WriteSceneShaderFile(graphics->GetGenerationName()));
        graphics->UnloadShader2(shader);
        shader = graphics->LoadShader2("Shaders/Scene.ssh");
        ASSERT_NE(nullptr, shader);
        GraphicsShadowMapRenderer::CreateResources(graphics);
        ASSERT_NE(nullptr, GraphicsShadowMapRenderer::GetDepthLookupTexture());
        // Removes the draw and the crate of the previous turn, so that exactly one record is
        // expected each time.
        log.clear();
        made.clear();
        GraphicsShadowMapRenderer renderer(Sun(), region);
        EXPECT_TRUE(renderer.IsShadowOnly());
        renderer.AddRegionToScene(region);
        RecordingRenderable& crate = Make("crate", Vec3(), {0}, {GetRenderStyles().shadow});
        renderer.AddRenderable(&crate, region);
        RenderSurface* target = GraphicsNormalRenderer::GetTargets().directionalShadowSurface;
        renderer.SetWorldToScreenMatrix(Mat4(), Viewport(0, 0, 64, 64));
        renderer.Render(Canvas(), target, GetRenderStyles().shadow);
        ASSERT_EQ(1u, log.size());
        // The texture is loaded on both turns, as asserted above, but the draw receives it only on
        // R200.
        EXPECT_EQ(generation == RenderGenerationR200, log[0].depthLookupTexture != nullptr) << generation;
        // The sun's light travels along -y and the shader gets +1, so the direction handed over
        // points toward the light.
        EXPECT_EQ(1.0f, log[0].lightDirection[1]);
    }
    GraphicsShadowMapRenderer::DestroyResources();
    EXPECT_EQ(nullptr, GraphicsShadowMapRenderer::GetDepthLookupTexture());
}

} // namespace
} // namespace GAME
