/*
 * Converts between world space and the image for perspective and orthographic cameras, and builds
 * view volumes and projection matrices. In camera space x points to the left of the image, y up
 * and z into the view, while image space starts at the top left, so both axes flip as 1 - 2 * uv.
 * ToScreenScale does the projection behind Project and ProjectToImageSpace, on which the bounding
 * methods build. The frustum methods all end in the GetSubFrustum that takes a far distance.
 */
#include "Engine/Scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Plane.h"

namespace GAME {

namespace {

bool IsPositiveInfinity(float value) { return value == std::numeric_limits<float>::infinity(); }

Plane PlaneThrough(const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    Plane plane;
    plane.SetFromPoints(p1, p2, p3);
    return plane;
}

} // namespace

// The field of view is kept in radians and spans the full height of the image, which is why its
// users take the tangent of half of it.
Camera::Camera() : fov(DegreesToRadians(60.0f)) {}

// Finds the point that uv covers on the plane one unit in front of the camera. The centre (0.5,
// 0.5) gives x and y of 0, so origin + zAxis; the top left corner (0, 0) gives 1 for both.
Vec3 Camera::GetImagePoint(const Vec2& uv, const Viewport& viewport) const
{
    const float x = 1.0f - 2.0f * uv.x;
    const float y = 1.0f - 2.0f * uv.y;
    if (type == Perspective)
    {
        const float t = Tan(fov * 0.5f);
        const float aspect = viewport.GetAspectRatio();
        return coords.origin + coords.zAxis + coords.xAxis * (x * aspect * t) + coords.yAxis * (y * t);
    }
    if (type == Orthographic)
        return coords.origin + coords.zAxis + coords.xAxis * (x * width * 0.5f) + coords.yAxis * (y * height * 0.5f);
    return Vec3();
}

// Perspective rays fan out from the camera's origin. Orthographic rays start at the image point,
// one unit ahead, and run parallel along zAxis.
Ray Camera::GetRayThroughImagePoint(const Vec2& uv, const Viewport& viewport) const
{
    if (type == Perspective)
        return Ray(coords.origin, (GetImagePoint(uv, viewport) - coords.origin).Unit());
    if (type == Orthographic)
        return Ray(GetImagePoint(uv, viewport), coords.zAxis);
    return Ray();
}

// Scales the point's camera-space x and y so that 1 is the left or top edge of the view and -1 the
// right or bottom edge. Perspective divides by c.z, so its result is meaningful just for points in
// front of the camera.
bool Camera::ToScreenScale(const Vec3& point, const Viewport& viewport, float& sx, float& sy) const
{
    const Vec3 c = coords.GetInverse().TransformPoint(point);
    if (type == Perspective)
    {
        const float t = Tan(fov * 0.5f);
        sx = c.x / (t * c.z * viewport.GetAspectRatio());
        sy = c.y / (t * c.z);
        return true;
    }
    if (type == Orthographic)
    {
        sx = c.x / (width * 0.5f);
        sy = c.y / (height * 0.5f);
        return true;
    }
    // Other kinds project nothing: the centre of the view.
    sx = 0.0f;
    sy = 0.0f;
    return false;
}

Vec2 Camera::Project(const Vec3& point, const Viewport& viewport) const
{
    float sx = 0.0f;
    float sy = 0.0f;
    ToScreenScale(point, viewport, sx, sy);
    // A scale of 1 lands on pixel 0 and -1 on the full width: at 800 pixels wide, sx 0.5 gives 800
    // * 0.5 * 0.5 = 200.
    return Vec2(static_cast<float>(viewport.GetWidth()) * (1.0f - sx) * 0.5f,
                static_cast<float>(viewport.GetHeight()) * (1.0f - sy) * 0.5f);
}

Vec2 Camera::ProjectToImageSpace(const Vec3& point, const Viewport& viewport) const
{
    float sx = 0.0f;
    float sy = 0.0f;
    ToScreenScale(point, viewport, sx, sy);
    return Vec2((1.0f - sx) * 0.5f, (1.0f - sy) * 0.5f);
}

// Builds the planes in camera space, with normals pointing into the volume, and moves them to
// world space at the end. A camera of another kind gets a frustum with no planes added.
Frustum Camera::GetSubFrustum(const Vec2& a, const Vec2& b, float farPlaneDistance, const Viewport& viewport) const
{
    Frustum frustum;
    std::vector<Plane> planes;
    if (type == Perspective)
    {
        const float sy = Tan(fov * 0.5f);
        const float sx = viewport.GetAspectRatio() * cameraAspect * sy;
        const float x1 = (1.0f - 2.0f * a.x) * sx;
        const float y1 = (1.0f - 2.0f * a.y) * sy;
        const float x2 = (1.0f - 2.0f * b.x) * sx;
        const float y2 = (1.0f - 2.0f * b.y) * sy;
        // Image and camera axes run in opposite directions, so sorting is needed; it also lets a
        // and b be any two opposite corners.
        const float minX = std::min(x1, x2), maxX = std::max(x1, x2);
        const float minY = std::min(y1, y2), maxY = std::max(y1, y2);
        const Vec3 eye;
        // With no height the two image points of a side plane coincide, and three points no longer
        // define a plane.
        if (maxY - minY > 0.0f)
        {
            // The point order matters: the cross product of the edges from the eye is a positive
            // multiple of (-1, 0, maxX), which faces inward. No near plane is needed, since minX *
            // z <= x <= maxX * z cannot hold for negative z.
            planes.push_back(PlaneThrough(eye, Vec3(maxX, minY, 1.0f), Vec3(maxX, maxY, 1.0f)));
            planes.push_back(PlaneThrough(eye, Vec3(minX, maxY, 1.0f), Vec3(minX, minY, 1.0f)));
        }
        else
        {
            // A plane here is a normal and an offset, with the inside where their sum with the
            // point is positive: -x + maxX >= 0 keeps x up to maxX.
            planes.emplace_back(Vec3(-1.0f, 0.0f, 0.0f), maxX);
            planes.emplace_back(Vec3(1.0f, 0.0f, 0.0f), -minX);
        }
        if (maxX - minX > 0.0f)
        {
            planes.push_back(PlaneThrough(eye, Vec3(maxX, maxY, 1.0f), Vec3(minX, maxY, 1.0f)));
            planes.push_back(PlaneThrough(eye, Vec3(minX, minY, 1.0f), Vec3(maxX, minY, 1.0f)));
        }
        else
        {
            planes.emplace_back(Vec3(0.0f, -1.0f, 0.0f), maxY);
            planes.emplace_back(Vec3(0.0f, 1.0f, 0.0f), -minY);
        }
        // An infinite far distance bounds nothing, so the plane is left out.
        if (!IsPositiveInfinity(farPlaneDistance))
            planes.emplace_back(Vec3(0.0f, 0.0f, -1.0f), farPlaneDistance);
    }
    else if (type == Orthographic)
    {
        const float x1 = (1.0f - 2.0f * a.x) * width * 0.5f;
        const float y1 = (1.0f - 2.0f * a.y) * height * 0.5f;
        const float x2 = (1.0f - 2.0f * b.x) * width * 0.5f;
        const float y2 = (1.0f - 2.0f * b.y) * height * 0.5f;
        const float minX = std::min(x1, x2), maxX = std::max(x1, x2);
        const float minY = std::min(y1, y2), maxY = std::max(y1, y2);
        planes.emplace_back(Vec3(-1.0f, 0.0f, 0.0f), maxX);
        planes.emplace_back(Vec3(1.0f, 0.0f, 0.0f), -minX);
        planes.emplace_back(Vec3(0.0f, -1.0f, 0.0f), maxY);
        planes.emplace_back(Vec3(0.0f, 1.0f, 0.0f), -minY);
        planes.emplace_back(Vec3(0.0f, 0.0f, -1.0f), farPlaneDistance);
        // Parallel sides do not close behind the camera, so this volume needs its near plane.
        planes.emplace_back(Vec3(0.0f, 0.0f, 1.0f), -nearPlane);
    }
    for (const Plane& plane : planes)
        frustum.AddPlane(coords * plane);
    return frustum;
}

Frustum Camera::GetSubFrustum(const Vec2& a, const Vec2& b, const Viewport& viewport) const
{
    return GetSubFrustum(a, b, farPlane, viewport);
}

Frustum Camera::GetFrustum(const Viewport& viewport) const
{
    return GetSubFrustum(Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f), farPlane, viewport);
}

// Corner a has to be left of and above b, as equal coordinates would divide by zero. A camera of
// another kind leaves the matrix as it was.
void Camera::GetSubCameraToScreenMatrix(Mat4& matrix, const Vec2& a, const Vec2& b, const Viewport& viewport) const
{
    if (type == Perspective)
    {
        const float sy = Tan(fov * 0.5f);
        const float sx = sy * viewport.GetAspectRatio() * cameraAspect;
        const float l = sx * (1.0f - 2.0f * a.x);
        const float r = sx * (1.0f - 2.0f * b.x);
        const float top = sy * (1.0f - 2.0f * a.y);
        const float bottom = sy * (1.0f - 2.0f * b.y);
        // Depth becomes q * (z - nearPlane) / z: 0 at the near plane and 1 at the far one. For an
        // infinite far plane the quotient would be infinity over infinity, so its limit of 1 is
        // used.
        const float q = IsPositiveInfinity(farPlane) ? 1.0f : farPlane / (farPlane - nearPlane);
        matrix = Mat4(2.0f / (r - l), 0.0f, (l + r) / (r - l), 0.0f,                     //
                      0.0f, 2.0f / (top - bottom), (top + bottom) / (top - bottom), 0.0f, //
                      0.0f, 0.0f, q, -q * nearPlane,                                       //
                      0.0f, 0.0f, 1.0f, 0.0f);
    }
    else if (type == Orthographic)
    {
        // The x scale is negative because camera x points left while screen x grows to the right.
        matrix = Mat4(-1.0f / (width * 0.5f), 0.0f, 0.0f, 0.0f, //
                      0.0f, 1.0f / (height * 0.5f), 0.0f, 0.0f, //
                      0.0f, 0.0f, 1.0f / farPlane, 0.0f,        //
                      0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void Camera::GetCameraToScreenMatrix(Mat4& matrix, const Viewport& viewport) const
{
    GetSubCameraToScreenMatrix(matrix, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f), viewport);
}

// Projects the corners of all boxes, moved by offset, and makes a frustum around the part of the
// image they cover. When that part is empty it returns false and leaves out untouched.
bool Camera::GetMinFrustum(const Viewport& viewport, const Vec3& offset, const std::vector<ABBox>& boxes,
                           Frustum& out) const
{
    // The bounds start inside out, so an empty list of boxes fails the final test.
    Vec2 low(1.0f, 1.0f);
    Vec2 high(0.0f, 0.0f);
    for (const ABBox& box : boxes)
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each bit of the index picks a side of one axis: corner 5, binary 101, is +x, -y, +z.
            const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
            const Vec3 point = box.centre + offset +
                               Vec3(sign.x * box.halfExtents.x, sign.y * box.halfExtents.y, sign.z * box.halfExtents.z);
            const Vec2 image = ProjectToImageSpace(point, viewport);
            low.x = std::min(low.x, image.x);
            low.y = std::min(low.y, image.y);
            high.x = std::max(high.x, image.x);
            high.y = std::max(high.y, image.y);
        }
    }
    low.x = std::max(low.x, 0.0f);
    low.y = std::max(low.y, 0.0f);
    high.x = std::min(high.x, 1.0f);
    high.y = std::min(high.y, 1.0f);
    // Boxes wholly beyond one edge of the image collapse to zero width or height once clamped, and
    // end here.
    if (!(low.x < high.x) || !(low.y < high.y))
        return false;
    out = GetSubFrustum(low, high, farPlane, viewport);
    return true;
}

Rect GetPolygonsScreenRect(const std::vector<std::vector<Vec3>>& polygons, const Camera& camera,
                           const Viewport& viewport)
{
    // Starting from the opposite edges means that no points at all give a negative width and
    // height. Points outside the viewport are not clamped, so the rectangle can reach past it.
    float minX = static_cast<float>(viewport.x + viewport.GetWidth());
    float minY = static_cast<float>(viewport.y + viewport.GetHeight());
    float maxX = static_cast<float>(viewport.x);
    float maxY = static_cast<float>(viewport.y);
    for (const std::vector<Vec3>& polygon : polygons)
        for (const Vec3& point : polygon)
        {
            const Vec2 projected = camera.Project(point, viewport);
            minX = std::min(minX, projected.x);
            minY = std::min(minY, projected.y);
            maxX = std::max(maxX, projected.x);
            maxY = std::max(maxY, projected.y);
        }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace GAME
