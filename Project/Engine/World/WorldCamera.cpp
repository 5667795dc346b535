/*
 * Places an orbiting camera around a target that a subclass supplies, and answers view questions
 * in world terms. Update turns distance, yaw and pitch into an eye position and stores the aimed
 * result in regionCamera, relative to the target's region. The frustum, projection and picking
 * methods read that stored camera and pair it with the region the target has at the time of the
 * call, so Update has to run after the target moves to another region.
 */
#include "Engine/World/WorldCamera.h"

#include <cmath>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

// One field of view for every world camera, worked out once.
const float kCameraFOV = DegreesToRadians(30.0f);
// Further than this the camera jumps to its place instead of easing there.
constexpr float kEaseDistance = 10.0f;
// An eye closer than this (squared) to its target has no direction to it.
constexpr float kMinLookLengthSquared = 1e-12f;

} // namespace

// The distance and pitch start from the default members, which works because those are declared
// ahead of them and so are initialised first. cameraPitchDefault is in degrees, cameraPitch in
// radians.
WorldCamera::WorldCamera()
    : cameraDistance(cameraDistanceDefault), cameraYaw(DegreesToRadians(50.0f)),
      cameraPitch(DegreesToRadians(cameraPitchDefault)), cameraFOV(kCameraFOV)
{
    zoomTimer.Reset();
    zoomTimer.Update();
}

Vec3 WorldCamera::OrbitDirection() const
{
    // Unit length for any angles: yaw 0 and pitch 0 give (0, 0, 1), and a pitch of 90 degrees
    // gives (0, 1, 0) whatever the yaw.
    return Vec3(std::cos(cameraPitch) * std::sin(cameraYaw), std::sin(cameraPitch),
                std::cos(cameraPitch) * std::cos(cameraYaw));
}

Vec3 WorldCamera::GetOffsetFromTarget() const
{
    return OrbitDirection() * cameraDistance;
}

WorldVec3 WorldCamera::CalculateViewPosition(const WorldVec3& target) const
{
    return WorldVec3(target.GetRegion(), target.GetRegionPosition() + GetOffsetFromTarget());
}

void WorldCamera::Update()
{
    // The lens settings go in before the region check, so they take effect even while the target
    // has no region.
    regionCamera.SetFOV(cameraFOV);
    regionCamera.SetFarPlane(cameraFarPlane);
    regionCamera.SetNearPlane(cameraNearPlane);
    const WorldVec3 target = GetTarget();
    Region* region = target.GetRegion();
    if (region == nullptr)
        return;
    WorldVec3 view = CalculateViewPosition(target);
    if (acceleration != 0.0f)
    {
        // The stored eye carries no region of its own; it is read as a position in the target's
        // present region.
        WorldVec3 current(region, regionCamera.GetCoords().origin);
        const Vec3 difference = view - current;
        const float distance = difference.Length();
        if (distance > 0.0f && distance < kEaseDistance)
        {
            // Covers a fixed share of the gap on each call: with acceleration 0.25 an eye 4 units
            // away moves 1 unit and leaves 3. The step does not depend on elapsed time.
            current.Translate(difference * acceleration, false);
            view = current;
        }
    }
    view.TranslateInRegion(cameraOffset);
    const Vec3 eye = region->GetRelativePosition(view);
    const Vec3 up(0.0f, 1.0f, 0.0f);
    // An eye on its target (distance 0) gives the look-at no direction: it
    // looks along the orbit, as it would from any distance.
    if ((target.GetRegionPosition() - eye).LengthSquared() > kMinLookLengthSquared)
        regionCamera.SetCoords(Coords::LookAt(eye, target.GetRegionPosition(), up));
    else
        regionCamera.SetCoords(Coords::FromDirection(eye, -OrbitDirection(), up));
}

WorldCoords WorldCamera::GetCoords() const { return WorldCoords(GetRegion(), regionCamera.GetCoords()); }

WorldFrustum WorldCamera::GetFrustum(const Viewport& viewport) const
{
    return WorldFrustum(GetRegion(), regionCamera.GetFrustum(viewport));
}

WorldFrustum WorldCamera::GetSubFrustum(const Vec2& a, const Vec2& b, const Viewport& viewport) const
{
    return WorldFrustum(GetRegion(), regionCamera.GetSubFrustum(a, b, viewport));
}

WorldFrustum WorldCamera::GetSubFrustum(const Vec2& a, const Vec2& b, float farPlane, const Viewport& viewport) const
{
    return WorldFrustum(GetRegion(), regionCamera.GetSubFrustum(a, b, farPlane, viewport));
}

WorldVec3 WorldCamera::GetImagePoint(const Vec2& uv, const Viewport& viewport) const
{
    return WorldVec3(GetRegion(), regionCamera.GetImagePoint(uv, viewport));
}

Vec2 WorldCamera::Project(const WorldVec3& point, const Viewport& viewport) const
{
    // Without a target region there is no frame to convert into, so the point's own region
    // position is projected as it stands.
    Region* region = GetRegion();
    const Vec3 relative = region != nullptr ? region->GetRelativePosition(point) : point.GetRegionPosition();
    return regionCamera.Project(relative, viewport);
}

WorldRay WorldCamera::GetRayThroughImagePoint(const Vec2& uv, const Viewport& viewport) const
{
    const WorldVec3 origin(GetRegion(), regionCamera.GetCoords().origin);
    const Vec3 direction = (GetImagePoint(uv, viewport) - origin).Unit();
    return WorldRay(origin, direction);
}

void WorldCamera::SetListenerPosition()
{
    WorldVec3 ears = GetTarget();
    if (ears.GetRegion() == nullptr)
        return;
    SoundManager* sound = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
    if (sound == nullptr)
        return;
    ears.TranslateInRegion(Vec3(0.0f, sound->GetCameraLerp(), 0.0f));
    sound->SetEarsPosition(ears);
    // The ears sit at the target, but their facing comes from the stored camera, so it is the one
    // left by the last Update.
    Vec3 forward = regionCamera.GetCoords().zAxis;
    forward.y = 0.0f;
    // Looking straight down leaves no horizontal facing: keep the last one.
    if (forward.LengthSquared() > 0.0f)
        sound->SetEarsOrientation(forward.Unit(), Vec3(0.0f, -1.0f, 0.0f));
}

} // namespace GAME
