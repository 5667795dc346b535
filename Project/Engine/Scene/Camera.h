#pragma once

#include <vector>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

struct ABBox;
class Viewport;

// The projection model of a view: a placement in a region's frame, a
// projection kind and its parameters. Image space is the viewport's unit
// square, (0, 0) top left; image u runs along the camera's x axis as 1 − 2u
// (x points to the left edge), v along y as 1 − 2v, and the camera looks
// along its z axis.
class Camera
{
public:
    enum CameraType : int
    {
        Perspective = 0,
        Orthographic = 1
    };

    Camera();

    void SetType(int value) { type = value; }
    int GetType() const { return type; }
    // Full vertical field of view in radians.
    void SetFOV(float value) { fov = value; }
    float GetFOV() const { return fov; }
    void SetWidth(float value) { width = value; }
    void SetHeight(float value) { height = value; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    void SetCoords(const Coords& value) { coords = value; }
    const Coords& GetCoords() const { return coords; }
    void SetNearPlane(float value) { nearPlane = value; }
    float GetNearPlane() const { return nearPlane; }
    void SetFarPlane(float value) { farPlane = value; }
    float GetFarPlane() const { return farPlane; }
    void SetCameraAspect(float value) { cameraAspect = value; }
    float GetCameraAspect() const { return cameraAspect; }

    // The image point at distance 1 (perspective) or on the image plane
    // (orthographic); (0, 0, 0) for other types.
    Vec3 GetImagePoint(const Vec2& uv, const Viewport& viewport) const;
    Ray GetRayThroughImagePoint(const Vec2& uv, const Viewport& viewport) const;
    // Viewport pixels (the viewport's own position not added).
    Vec2 Project(const Vec3& point, const Viewport& viewport) const;
    Vec2 ProjectToImageSpace(const Vec3& point, const Viewport& viewport) const;

    Frustum GetSubFrustum(const Vec2& a, const Vec2& b, float farPlaneDistance, const Viewport& viewport) const;
    Frustum GetSubFrustum(const Vec2& a, const Vec2& b, const Viewport& viewport) const;
    Frustum GetFrustum(const Viewport& viewport) const;
    void GetSubCameraToScreenMatrix(Mat4& matrix, const Vec2& a, const Vec2& b, const Viewport& viewport) const;
    void GetCameraToScreenMatrix(Mat4& matrix, const Viewport& viewport) const;
    // The sub-frustum around the image rectangle the boxes cover; false when
    // they cover nothing of the view.
    bool GetMinFrustum(const Viewport& viewport, const Vec3& offset, const std::vector<ABBox>& boxes,
                       Frustum& out) const;

private:
    // The point in camera space and its image-space scale factors.
    bool ToScreenScale(const Vec3& point, const Viewport& viewport, float& sx, float& sy) const;

    int type = Perspective;
    Coords coords;
    float fov;
    float width = 1.0f;
    float height = 1.0f;
    float nearPlane = 1.0f;
    float farPlane = 100.0f;
    float cameraAspect = 1.0f;
};

// The screen rectangle (x, y, width, height) the projected points of the
// polygons cover; without points the width and height are negative.
Rect GetPolygonsScreenRect(const std::vector<std::vector<Vec3>>& polygons, const Camera& camera,
                           const Viewport& viewport);

} // namespace GAME
