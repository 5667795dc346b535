#pragma once

#include "Engine/Core/Timer.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Scene/Camera.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldRay.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Region;
class Viewport;

// The base of the game's view camera: a camera orbiting a target at a
// distance, yaw and pitch in the target's region. A subclass gives the target
// and reacts to input; the base places, smooths and aims the camera, answers
// projection, frustum and picking questions in world coordinates and places
// the sound listener.
class WorldCamera
{
public:
    WorldCamera();
    virtual ~WorldCamera() = default;

    virtual void Update();
    // The point the camera looks at.
    virtual WorldVec3 GetTarget() const = 0;

    void UpdateFromInput() { UpdateFromInputImpl(); }
    // distance × (cos pitch × sin yaw, sin pitch, cos pitch × cos yaw).
    Vec3 GetOffsetFromTarget() const;
    Region* GetRegion() const { return GetTarget().GetRegion(); }

    const Camera& GetRegionCamera() const { return regionCamera; }
    void SetRegionCamera(const Camera& camera) { regionCamera = camera; }
    WorldCoords GetCoords() const;
    WorldFrustum GetFrustum(const Viewport& viewport) const;
    WorldFrustum GetSubFrustum(const Vec2& a, const Vec2& b, const Viewport& viewport) const;
    WorldFrustum GetSubFrustum(const Vec2& a, const Vec2& b, float farPlane, const Viewport& viewport) const;
    Frustum GetRegionFrustum(const Viewport& viewport) const { return regionCamera.GetFrustum(viewport); }
    WorldVec3 GetImagePoint(const Vec2& uv, const Viewport& viewport) const;
    Vec2 Project(const WorldVec3& point, const Viewport& viewport) const;
    WorldRay GetRayThroughImagePoint(const Vec2& uv, const Viewport& viewport) const;

    // Puts the engine's sound listener at the target, facing the view.
    void SetListenerPosition();

    float GetCameraDistance() const { return cameraDistance; }
    void SetCameraDistance(float value) { cameraDistance = value; }
    float GetCameraYaw() const { return cameraYaw; }
    void SetCameraYaw(float value) { cameraYaw = value; }
    float GetCameraPitch() const { return cameraPitch; }
    void SetCameraPitch(float value) { cameraPitch = value; }
    float GetCameraFOV() const { return cameraFOV; }
    void SetCameraFOV(float value) { cameraFOV = value; }
    float GetCameraNearPlane() const { return cameraNearPlane; }
    void SetCameraNearPlane(float value) { cameraNearPlane = value; }
    float GetCameraFarPlane() const { return cameraFarPlane; }
    void SetCameraFarPlane(float value) { cameraFarPlane = value; }
    float GetCameraDistanceDefault() const { return cameraDistanceDefault; }
    void SetCameraDistanceDefault(float value) { cameraDistanceDefault = value; }
    float GetCameraPitchDefault() const { return cameraPitchDefault; }
    void SetCameraPitchDefault(float value) { cameraPitchDefault = value; }
    void SetAcceleration(float value) { acceleration = value; }
    float GetDistance() const { return cameraDistance; }
    SystemTimer& GetZoomTimer() { return zoomTimer; }
    const Vec3& GetCameraOffset() const { return cameraOffset; }
    Vec3& GetCameraOffset() { return cameraOffset; }

protected:
    // The target's position plus the orbit offset, in the target's region.
    virtual WorldVec3 CalculateViewPosition(const WorldVec3& target) const;
    // The unit vector from the target towards the eye for the yaw and pitch.
    Vec3 OrbitDirection() const;
    virtual void UpdateFromInputImpl() = 0;

private:
    float cameraDistanceDefault = 40.0f;
    // Degrees.
    float cameraPitchDefault = 40.0f;
    float cameraDistance;
    float cameraYaw;
    float cameraPitch;
    float cameraFOV;
    float cameraFarPlane = 750.0f;
    float cameraNearPlane = 1.0f;
    Vec3 cameraOffset;
    Camera regionCamera;
    SystemTimer zoomTimer;
    float acceleration = 0.0f;
};

} // namespace GAME
