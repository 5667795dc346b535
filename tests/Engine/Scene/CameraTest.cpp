/*
 * Checks the camera's geometry against values worked out by hand: frustum planes, rays and image
 * points, projection, and the camera-to-screen matrices. Most tests set a simple lens, often 90
 * degrees so that the view reaches as far sideways as it is deep, and compare planes by index or
 * probe points with Inside. Two conventions run through the numbers: plane normals point into the
 * frustum, and image u grows toward the camera's -x side. Plane order is part of what is tested,
 * so reordering the planes breaks these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Plane.h"
#include "Engine/Scene/Camera.h"

namespace GAME {
namespace {

// A point on a plane counts as inside. A frustum without planes contains everything, so tests that
// expect an empty one check GetNumPlanes instead.
bool Inside(const Frustum& frustum, const Vec3& point)
{
    for (unsigned index = 0; index < frustum.GetNumPlanes(); ++index)
        if (frustum.GetPlane(index).GetSignedDistance(point) < 0.0f)
            return false;
    return true;
}

// A plane is the set of points where normal · p + distance = 0, so its distance is minus the
// normal's dot product with a point on it.
void ExpectPlane(const Plane& plane, const Vec3& normal, float distance)
{
    EXPECT_NEAR(plane.normal.x, normal.x, 1e-5f);
    EXPECT_NEAR(plane.normal.y, normal.y, 1e-5f);
    EXPECT_NEAR(plane.normal.z, normal.z, 1e-5f);
    EXPECT_NEAR(plane.distance, distance, 1e-4f);
}

TEST(PlaneConstruction, FromPointsAndFromNormalAndPoint)
{
    Plane plane;
    // The edges (2, 0, 0) and (0, 3, 0) have the cross product (0, 0, 6), which is normalised to
    // (0, 0, 1). The order of the points decides which way it faces.
    plane.SetFromPoints(Vec3(0, 0, 5), Vec3(2, 0, 5), Vec3(0, 3, 5));
    ExpectPlane(plane, Vec3(0, 0, 1), -5.0f);
    // Here the normal keeps its length of 2, so the distance is -(2 * 1) = -2 and signed distances
    // come out doubled.
    plane.SetFromNormalAndPoint(Vec3(0, 2, 0), Vec3(7, 1, 7));
    ExpectPlane(plane, Vec3(0, 2, 0), -2.0f);
}

TEST(CameraTest, DefaultsAndThePerspectiveFrustum)
{
    Camera camera;
    EXPECT_EQ(camera.GetType(), Camera::Perspective);
    EXPECT_FLOAT_EQ(camera.GetFOV(), DegreesToRadians(60.0f));
    EXPECT_FLOAT_EQ(camera.GetNearPlane(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetFarPlane(), 100.0f);
    EXPECT_FLOAT_EQ(camera.GetCameraAspect(), 1.0f);

    const Viewport square(0, 0, 100, 100);
    const Frustum frustum = camera.GetFrustum(square);
    ASSERT_EQ(frustum.GetNumPlanes(), 5u);
    // Plane 4 is the far plane, after the four sides: 100 - z is not negative up to depth 100.
    ExpectPlane(frustum.GetPlane(4), Vec3(0, 0, -1), 100.0f);
    // tan 30° ≈ 0.577: at depth 50 the view reaches about 28.9 to each side.
    EXPECT_TRUE(Inside(frustum, Vec3(0, 0, 50)));
    EXPECT_TRUE(Inside(frustum, Vec3(28, -28, 50)));
    EXPECT_FALSE(Inside(frustum, Vec3(30, 0, 50)));
    EXPECT_FALSE(Inside(frustum, Vec3(0, 0, 101)));
    EXPECT_TRUE(Inside(frustum, Vec3(0, 0, 0.5f))); // no near plane

    // An infinite far distance has no plane to offer, so only the four sides remain.
    camera.SetFarPlane(std::numeric_limits<float>::infinity());
    EXPECT_EQ(camera.GetFrustum(square).GetNumPlanes(), 4u);

    // The frustum follows the camera's placement.
    camera.SetCoords(Coords::FromOrigin(Vec3(100, 0, 0)));
    EXPECT_TRUE(Inside(camera.GetFrustum(square), Vec3(100, 0, 50)));
    EXPECT_FALSE(Inside(camera.GetFrustum(square), Vec3(0, 0, 50)));
}

TEST(CameraTest, ZeroHeightSubRectangleGivesParallelSidePlanes)
{
    Camera camera;
    camera.SetFOV(DegreesToRadians(90.0f)); // t = 1
    const Viewport wide(0, 0, 200, 100);     // A = 2
    // At depth 1 the image spans x from 2 down to -2, so u = 0.25 gives 2 - 0.25 * 4 = 1 and u =
    // 0.75 gives -1. Both v values are 0.5, so the rectangle has no height.
    const Frustum strip = camera.GetSubFrustum(Vec2(0.25f, 0.5f), Vec2(0.75f, 0.5f), wide);
    ASSERT_EQ(strip.GetNumPlanes(), 5u);
    // x from −1 to 1 (sx = 2), y exactly 0.
    ExpectPlane(strip.GetPlane(0), Vec3(-1, 0, 0), 1.0f);
    ExpectPlane(strip.GetPlane(1), Vec3(1, 0, 0), 1.0f);
    // Only the opposition of the top and bottom normals is checked, not which of them points up.
    EXPECT_NEAR(strip.GetPlane(2).normal.y, -strip.GetPlane(3).normal.y, 1e-5f);
}

TEST(CameraTest, OrthographicFrustumAndOtherTypes)
{
    Camera camera;
    camera.SetType(Camera::Orthographic);
    camera.SetWidth(4.0f);
    camera.SetHeight(2.0f);
    const Viewport viewport(0, 0, 64, 64);
    const Frustum box = camera.GetFrustum(viewport);
    ASSERT_EQ(box.GetNumPlanes(), 6u);
    // Half of width 4 gives 2 - x for this side. The square viewport does not change the box,
    // which takes its shape from the camera's width and height.
    ExpectPlane(box.GetPlane(0), Vec3(-1, 0, 0), 2.0f);
    // Unlike the perspective frustum, the box has a near plane, z - 1, which is why the point at
    // depth 0.5 below is outside.
    ExpectPlane(box.GetPlane(5), Vec3(0, 0, 1), -1.0f);
    EXPECT_TRUE(Inside(box, Vec3(1.9f, -0.9f, 50)));
    EXPECT_FALSE(Inside(box, Vec3(0, 0, 0.5f)));

    // Orthographic rays run parallel, so the image point shifts the origin and leaves the
    // direction alone.
    const Ray ray = camera.GetRayThroughImagePoint(Vec2(0, 0), viewport);
    EXPECT_NEAR(ray.origin.x, 2.0f, 1e-6f); // top-left: +x, +y
    EXPECT_NEAR(ray.origin.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-6f);

    // 7 is neither of the two known types; such a camera gives no planes and a zero point, not an
    // error.
    camera.SetType(7);
    EXPECT_EQ(camera.GetFrustum(viewport).GetNumPlanes(), 0u);
    const Vec3 point = camera.GetImagePoint(Vec2(0.3f, 0.3f), viewport);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
}

TEST(CameraTest, ImagePointsRaysAndProjectionAgree)
{
    Camera camera;
    // The eye is at z = -10 and looks along +z at height 5, so (0, 5, 30) lies on the view axis
    // and must land in the middle of the image.
    camera.SetCoords(Coords::LookAt(Vec3(0, 5, -10), Vec3(0, 5, 0), Vec3(0, 1, 0)));
    const Viewport viewport(10, 20, 320, 240);
    const Vec2 axis = camera.ProjectToImageSpace(Vec3(0, 5, 30), viewport);
    EXPECT_NEAR(axis.x, 0.5f, 1e-6f);
    EXPECT_NEAR(axis.y, 0.5f, 1e-6f);

    // A point on the ray through an image point projects back to it.
    const Vec2 uv(0.2f, 0.7f);
    const Ray ray = camera.GetRayThroughImagePoint(uv, viewport);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
    // The distance of 25 is arbitrary, as points along one ray share an image point.
    const Vec3 far = ray.origin + ray.direction * 25.0f;
    const Vec2 back = camera.ProjectToImageSpace(far, viewport);
    EXPECT_NEAR(back.x, uv.x, 1e-5f);
    EXPECT_NEAR(back.y, uv.y, 1e-5f);
    const Vec2 pixels = camera.Project(far, viewport);
    EXPECT_NEAR(pixels.x, 320 * uv.x, 1e-3f); // the viewport's position is not added
    EXPECT_NEAR(pixels.y, 240 * uv.y, 1e-3f);
    // Image u = 0 is the camera's +x side.
    const Vec3 left = camera.GetImagePoint(Vec2(0.0f, 0.5f), viewport);
    EXPECT_GT((left - camera.GetCoords().origin).Dot(camera.GetCoords().xAxis), 0.0f);
}

TEST(CameraTest, MatricesRowByRow)
{
    struct Case
    {
        const char* what;
        int type;
        Mat4 expected;
    };
    // Elements are listed row by row. In the perspective case the last row copies z into w, and
    // depth maps near to 0 and far to 1: (1.01 * 1 - 1.01) / 1 = 0 and (1.01 * 101 - 1.01) / 101 =
    // 1. The orthographic depth is just z / 101, without taking off the near distance. The
    // negative first element mirrors x, since +x is on the left.
    const Case cases[] = {
        // fov 90°, A = 2, near 1, far 101: sx = 2, sy = 1, l = 2, r = −2, top 1, bottom −1, Q = 1.01.
        {"perspective", Camera::Perspective,
         Mat4(-0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, -1.01f, 0, 0, 1, 0)},
        // width 4, height 2, far 101.
        {"orthographic", Camera::Orthographic,
         Mat4(-0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.0f / 101.0f, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        Camera camera;
        camera.SetType(c.type);
        camera.SetFOV(DegreesToRadians(90.0f));
        camera.SetFarPlane(101.0f);
        camera.SetWidth(4.0f);
        camera.SetHeight(2.0f);
        Mat4 matrix;
        camera.GetCameraToScreenMatrix(matrix, Viewport(0, 0, 200, 100));
        for (int element = 0; element < 16; ++element)
            EXPECT_NEAR(matrix.m[element], c.expected.m[element], 1e-5f) << c.what << " element " << element;
    }
    // As far grows without bound, far / (far - near) tends to 1 and the offset to -near. Dividing
    // infinity by infinity would give NaN.
    Camera endless;
    endless.SetFarPlane(std::numeric_limits<float>::infinity());
    Mat4 matrix;
    endless.GetCameraToScreenMatrix(matrix, Viewport(0, 0, 100, 100));
    EXPECT_FLOAT_EQ(matrix.m[10], 1.0f);
    EXPECT_FLOAT_EQ(matrix.m[11], -1.0f);
}

TEST(CameraTest, MinFrustumCoversTheBoxesInView)
{
    Camera camera;
    const Viewport viewport(0, 0, 100, 100);
    Frustum out;
    // Without boxes, or with none in view, the call returns false and `out` still has no planes.
    // At depth 10 the view reaches only about 5.8 sideways, far short of x = 500.
    EXPECT_FALSE(camera.GetMinFrustum(viewport, Vec3(), {}, out));
    EXPECT_FALSE(camera.GetMinFrustum(viewport, Vec3(), {ABBox(Vec3(500, 0, 10), Vec3(1, 1, 1))}, out));
    EXPECT_EQ(out.GetNumPlanes(), 0u);

    // The second argument offsets the boxes, so this one is centred at (2, 0, 20). The mirrored
    // point at x = -2 is within the camera's full view, so leaving it out shows that the frustum
    // was narrowed to the box.
    ASSERT_TRUE(camera.GetMinFrustum(viewport, Vec3(0, 0, 20), {ABBox(Vec3(2, 0, 0), Vec3(1, 1, 1))}, out));
    EXPECT_EQ(out.GetNumPlanes(), 5u);
    EXPECT_TRUE(Inside(out, Vec3(2, 0, 20)));
    EXPECT_FALSE(Inside(out, Vec3(-2, 0, 20)));
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST(CameraScreenRect, PolygonsProjectIntoTheirRectangle)
{
    Camera camera;
    camera.SetFOV(DegreesToRadians(90.0f));
    const Viewport viewport(0, 0, 100, 100);
    // The point straight ahead lands in the middle; one up and left of it above-left.
    const Rect rect = GetPolygonsScreenRect({{Vec3(0, 0, 10), Vec3(5, 5, 10)}}, camera, viewport);
    EXPECT_NEAR(rect.x, 25.0f, 1e-3f);
    EXPECT_NEAR(rect.y, 25.0f, 1e-3f);
    EXPECT_NEAR(rect.width, 25.0f, 1e-3f);
    EXPECT_NEAR(rect.height, 25.0f, 1e-3f);
    // With no points the rectangle comes back inside out, at minus the viewport's size, so a
    // caller must test for a negative width or height before using it.
    const Rect none = GetPolygonsScreenRect({}, camera, Viewport(10, 20, 100, 50));
    EXPECT_FLOAT_EQ(none.width, -100.0f);
    EXPECT_FLOAT_EQ(none.height, -50.0f);
}

} // namespace
} // namespace GAME
