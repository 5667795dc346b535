/*
 * Moves the camera that follows the player, shakes it and computes the volume in which occluders
 * fade. Zoom changes only the aims of the axes; UpdateFromInputImpl later steps each axis towards
 * its aim and writes the result to the base camera. Update refreshes the target before the base
 * update and advances the shake after it, while GetTarget adds the view offset and the shake to a
 * copy of the target. The axes hold yaw and pitch in degrees and the base camera holds radians, so
 * values are converted between them.
 */
#include "Game/Rules/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Game/Rules/CameraShakeNoise.h"

namespace GAME {

namespace {

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
constexpr float kDefaultYaw = 50.0f;
constexpr float kFieldOfView = 30.0f;
constexpr float kTargetOffsetAcross = 40.0f;
constexpr float kTargetOffsetUp = 15.0f;

// The six planes of an axis-aligned box, each facing into it.
Frustum BoxFrustum(const Vec3& minimum, const Vec3& maximum)
{
    // A point is inside where normal times position plus offset is not negative: with minimum.x =
    // 7 the first plane gives 2 at x = 9 and -2 at x = 5.
    Frustum box;
    box.AddPlane(Plane(Vec3(1.0f, 0.0f, 0.0f), -minimum.x));
    box.AddPlane(Plane(Vec3(-1.0f, 0.0f, 0.0f), maximum.x));
    box.AddPlane(Plane(Vec3(0.0f, 1.0f, 0.0f), -minimum.y));
    box.AddPlane(Plane(Vec3(0.0f, -1.0f, 0.0f), maximum.y));
    box.AddPlane(Plane(Vec3(0.0f, 0.0f, 1.0f), -minimum.z));
    box.AddPlane(Plane(Vec3(0.0f, 0.0f, -1.0f), maximum.z));
    return box;
}

} // namespace

// ---- Smoothed axes ----

float GameCamera::SmoothAxis::PositionOf(float value) const
{
    // The inverse of Value(): with ends 1000 and 1, a value of 500.5 gives 0.5. Equal ends, as the
    // yaw axis has, would divide by zero; Value() then returns that end whatever the position is.
    if (from == to)
        return from != 0.0f ? value / from : 0.0f;
    return (value - from) / (to - from);
}

void GameCamera::SmoothAxis::SetEnds(float newFrom, float newTo)
{
    // Both values are read before the ends change, because a position has a meaning only between
    // its own ends: 5 is t = 0.5 of 0 to 10, but t = 0.25 of 0 to 20.
    const float value = Value();
    const float aimValue = from + (to - from) * aim;
    from = newFrom;
    to = newTo;
    t = PositionOf(value);
    aim = PositionOf(aimValue);
}

bool GameCamera::SmoothAxis::Step(float k)
{
    // A step covers the share rate * k of what is left, so from 0 to an aim of 1 with k = 1 it
    // goes 0.5, 0.75 and on. Inside the tolerance t jumps to the aim, which ends the glide. At
    // rest the result is false and the caller leaves the camera untouched.
    const float difference = aim - t;
    if (std::fabs(difference) <= tolerance) {
        t = aim;
        return difference != 0.0f;
    }
    t += difference * rate * k;
    return difference * rate * k != 0.0f;
}

// ---- Camera ----

GameCamera::GameCamera()
{
    distanceAxis.from = 1000.0f;
    distanceAxis.to = 1.0f;
    distanceAxis.t = distanceAxis.PositionOf(GetCameraDistance());
    yawAxis.from = kDefaultYaw;
    yawAxis.to = kDefaultYaw;
    yawAxis.t = yawAxis.PositionOf(GetCameraYaw() / kDegrees);
    pitchAxis.from = 89.0f;
    pitchAxis.to = 0.0f;
    pitchAxis.t = pitchAxis.PositionOf(GetCameraPitch() / kDegrees);
    ResetToDefaults(true);
    shakeTimer.Reset();
}

WorldVec3 GameCamera::GetTarget() const
{
    WorldVec3 result = target;
    if (result.GetRegion() != nullptr)
        result.TranslateInRegion(targetOffset);
    if (result.GetRegion() != nullptr && IsShaking())
        result.TranslateInRegion(GetCameraOffset());
    return result;
}

void GameCamera::UpdateTarget()
{
    if (player != nullptr)
        target = player->GetAttachedCoordsInRegion(Name::Create("Camera"), false).GetOrigin();
}

void GameCamera::Zoom(float amount)
{
    // Position 1 is the `to` end of an axis. For the distance that is 1 after construction, but
    // distanceMax after SetMovementExtents, so the sign of the amount depends on the order of the
    // ends. An aim of 0.95 with an amount of 1 stops at 1.
    for (SmoothAxis* axis : {&distanceAxis, &yawAxis, &pitchAxis})
        axis->aim = std::clamp(axis->aim + 0.1f * amount, 0.0f, 1.0f);
}

void GameCamera::SetMovementExtents(float newDistanceMin, float newDistanceMax, float newPitchMin, float newPitchMax)
{
    distanceMin = newDistanceMin;
    distanceMax = newDistanceMax;
    pitchMin = newPitchMin;
    pitchMax = newPitchMax;
    distanceAxis.SetEnds(distanceMin, distanceMax);
    pitchAxis.SetEnds(pitchMin, pitchMax);
    // The camera's actual values become both position and aim, which ends a glide under way. A
    // value outside the new ends gives an aim outside 0 to 1 until the next Zoom clamps it.
    distanceAxis.t = distanceAxis.aim = distanceAxis.PositionOf(GetCameraDistance());
    pitchAxis.t = pitchAxis.aim = pitchAxis.PositionOf(GetCameraPitch() / kDegrees);
}

void GameCamera::ResetToDefaults(bool toDefaults)
{
    targetOffset = Vec3(0.0f, 0.0f, 0.0f);
    float pitchValue = 0.0f;
    if (toDefaults) {
        distanceAxis.t = distanceAxis.aim = distanceAxis.PositionOf(GetCameraDistanceDefault());
        yawAxis.t = yawAxis.aim = yawAxis.PositionOf(kDefaultYaw);
        pitchValue = GetCameraPitchDefault();
    } else {
        distanceAxis.t = distanceAxis.PositionOf(GetCameraDistance());
        distanceAxis.aim = distanceAxis.PositionOf(GetCameraDistanceDefault());
        yawAxis.t = yawAxis.PositionOf(GetCameraYaw() / kDegrees);
        yawAxis.aim = yawAxis.PositionOf(kDefaultYaw);
        // The present pitch comes in radians and is converted; the default is used as degrees
        // without conversion.
        pitchValue = GetCameraPitch() / kDegrees;
    }
    pitchAxis.t = pitchAxis.PositionOf(pitchValue);
    pitchAxis.aim = pitchAxis.PositionOf(GetCameraPitchDefault());
    ApplyAxes();
    SetCameraFOV(kFieldOfView * kDegrees);
}

void GameCamera::ApplyAxes()
{
    // Extents that collapse to nothing (a record without them) must not put
    // the eye on the target, where the view has no direction.
    SetCameraDistance(std::clamp(distanceAxis.Value(), 1.0f, 1000.0f));
    SetCameraYaw(yawAxis.Value() * kDegrees);
    SetCameraPitch(std::clamp(pitchAxis.Value(), 0.0f, 89.0f) * kDegrees);
}

void GameCamera::ClampTargetOffset()
{
    targetOffset.x = std::clamp(targetOffset.x, -kTargetOffsetAcross, kTargetOffsetAcross);
    targetOffset.y = std::clamp(targetOffset.y, -kTargetOffsetUp, kTargetOffsetUp);
    targetOffset.z = std::clamp(targetOffset.z, -kTargetOffsetAcross, kTargetOffsetAcross);
}

void GameCamera::UpdateFromInputImpl()
{
    if (IsGameTimePaused()) {
        // Time spent in the pause is thrown away, otherwise the first step after it would count
        // it.
        GetZoomTimer().Reset();
        return;
    }
    const int elapsed = GetZoomTimer().GetTotalElapsedTime();
    GetZoomTimer().Reset();
    // 125 ms give k = 0.5, which at a rate of 0.5 moves an axis by a quarter of its remaining way.
    const float k = std::clamp(static_cast<float>(elapsed) * (1.0f / kFullStepMilliseconds), 0.0f, 1.0f);
    if (distanceAxis.Step(k))
        SetCameraDistance(distanceAxis.Value());
    if (pitchAxis.Step(k))
        SetCameraPitch(pitchAxis.Value() * kDegrees);
    if (yawAxis.Step(k))
        SetCameraYaw(yawAxis.Value() * kDegrees);

    const InputDevice* input = gEngine != nullptr ? gEngine->GetInputDevice() : nullptr;
    if (input != nullptr && input->IsKeyDown(kResetKeys[0]) && input->IsKeyDown(kResetKeys[1]))
        ResetToDefaults(false);

    // The steps above write axis values unclamped, and the extents may reach beyond these limits.
    SetCameraPitch(std::clamp(GetCameraPitch(), 0.0f, 89.0f * kDegrees));
    SetCameraDistance(std::clamp(GetCameraDistance(), 1.0f, 1000.0f));
}

void GameCamera::Update()
{
    // Comes first, so that GetTarget() answers with the player's present position during the base
    // update.
    UpdateTarget();
    WorldCamera::Update();
    shakeTimer.Update();
    const int elapsed = shakeTimer.GetElapsedTime();
    // Several updates a frame see no time pass: only the first one steps.
    if (shakeRemaining <= 0 || elapsed <= 0)
        return;
    // The amplitude fades linearly: with 250 of 1000 ms left and a magnitude of 0.12 it is 0.03,
    // which keeps each offset between about -0.007 and 0.015. shakeTotal cannot be zero here,
    // because Shake sets both times alike and shakeRemaining is positive.
    const float amplitude = static_cast<float>(shakeRemaining) / static_cast<float>(shakeTotal) * shakeMagnitude;
    const float time = static_cast<float>(GetGameTime());
    GetCameraOffset() = Vec3((ShakeNoise(time) - 0.5f) * amplitude, (ShakeNoise(37.0f * (time + 1500.0f)) - 0.5f) * amplitude,
                             (ShakeNoise(17.0f * (time + 3800.0f)) - 0.5f) * amplitude);
    shakeRemaining -= elapsed;
    // The eye takes the offset on every update: a finished shake must not
    // leave the view displaced.
    if (shakeRemaining <= 0)
        GetCameraOffset() = Vec3(0.0f, 0.0f, 0.0f);
}

void GameCamera::Shake(const Viewport& viewport, int durationMs, float magnitude, const WorldVec3& source, bool force)
{
    if (gEngine == nullptr || !gEngine->GetOptions()->GetBool(Options::cameraShake))
        return;
    if (!force) {
        Region* region = GetRegion();
        if (region == nullptr || source.GetRegion() == nullptr)
            return;
        // The source may lie in another region, so a copy is converted to the camera's region, in
        // which the frustum is expressed.
        WorldVec3 local = source;
        local.MakeRelative(region);
        if (!GetRegionFrustum(viewport).ContainsPoint(local.GetRegionPosition()))
            return;
    }
    shakeMagnitude = magnitude;
    shakeRemaining = durationMs;
    shakeTotal = durationMs;
    // The shake's time starts now, not at the previous shake.
    shakeTimer.Reset();
}

float GameCamera::ShakeNoise(float time)
{
    // The one shake noise, beside the effect packs that ask for shakes.
    return CameraShakeNoise(time);
}

// ---- Transparency ----

void GameCamera::FindWallsNextToTarget(const GridRegion& grid, const Vec3& position, const Vec3& cameraAxis,
                                       std::vector<Frustum>& walls)
{
    // The lattice has two steps per cell across and one per floor: even indices lie on cell
    // borders, odd ones in the middle. With a spacing of 4, x = 9 is in cell 2, whose borders are
    // lattice 4 (x = 8) and 6 (x = 12).
    const Vec3 spacing = grid.GetCellSpacing();
    if (spacing.x <= 0.0f || spacing.y <= 0.0f || spacing.z <= 0.0f)
        return;
    const int width = 2 * grid.GetXNumCells() + 1;
    const int floors = grid.GetYNumCells();
    const int depth = 2 * grid.GetZNumCells() + 1;
    // Every probe is checked against the lattice, not only the first.
    auto solid = [&](int lx, int y, int lz) {
        return lx >= 0 && lx < width && y >= 0 && y < floors && lz >= 0 && lz < depth
               && grid.GetLatticeValue(lx, y, lz) != 0;
    };
    // Rounded down rather than just cast: with a spacing of 4, a position of -0.5 belongs to cell
    // -1, while a cast would put it in cell 0.
    const int cx = static_cast<int>(std::floor(position.x / spacing.x));
    const int cy = static_cast<int>(std::floor(position.y / spacing.y));
    const int cz = static_cast<int>(std::floor(position.z / spacing.z));
    const float bottom = static_cast<float>(cy) * spacing.y;
    const float top = bottom + spacing.y;
    const float halfX = spacing.x * 0.5f;
    const float halfZ = spacing.z * 0.5f;

    // The wall running along z, on the camera's side in x.
    {
        // A camera looking towards +x stands on the lower side, so the cell's lower border is
        // tried. From a corner of the cell the run is followed both ways up to a gap or the
        // lattice's edge. The box is one floor high with a margin of 1 across: indices 4 to 8 at a
        // half spacing of 2 span z from 7 to 17.
        const int lx = cameraAxis.x >= 0.0f ? 2 * cx : 2 * cx + 2;
        const int start = cameraAxis.x >= 0.0f ? 2 * cz : 2 * cz + 2;
        if (solid(lx, cy, start)) {
            int first = start;
            int last = start;
            while (solid(lx, cy, first - 1))
                --first;
            while (solid(lx, cy, last + 1))
                ++last;
            const float x = static_cast<float>(lx) * halfX;
            walls.push_back(BoxFrustum(Vec3(x - 1.0f, bottom, static_cast<float>(first) * halfZ - 1.0f),
                                       Vec3(x + 1.0f, top, static_cast<float>(last) * halfZ + 1.0f)));
        }
    }
    // The wall running along x, on the camera's side in z.
    {
        // The same search with x and z exchanged.
        const int lz = cameraAxis.z >= 0.0f ? 2 * cz : 2 * cz + 2;
        const int start = cameraAxis.z >= 0.0f ? 2 * cx : 2 * cx + 2;
        if (solid(start, cy, lz)) {
            int first = start;
            int last = start;
            while (solid(first - 1, cy, lz))
                --first;
            while (solid(last + 1, cy, lz))
                ++last;
            const float z = static_cast<float>(lz) * halfZ;
            walls.push_back(BoxFrustum(Vec3(static_cast<float>(first) * halfX - 1.0f, bottom, z - 1.0f),
                                       Vec3(static_cast<float>(last) * halfX + 1.0f, top, z + 1.0f)));
        }
    }
}

void GameCamera::UpdateTransparencyFrustum(const Viewport& viewport)
{
    const WorldVec3 aim = GetTarget();
    // Without a region the previous frustum and height stay in place.
    Region* region = aim.GetRegion();
    if (region == nullptr)
        return;
    const Vec3 forward = GetRegionCamera().GetCoords().zAxis;

    if (region->IsUnderground()) {
        Level* level = region->GetLevel(false);
        if (GridRegion* grid = level != nullptr ? level->GetGridRegion() : nullptr) {
            std::vector<Frustum> walls;
            FindWallsNextToTarget(*grid, aim.GetRegionPosition(), forward, walls);
            for (const Frustum& wall : walls)
                grid->UpdateTransparency(wall);
        }
    }

    Frustum frustum = GetSubFrustum(Vec2(0.45f, 0.45f), Vec2(0.55f, 0.55f), 2.0f * GetCameraDistance(), viewport)
                          .GetRegionFrustum();
    const Vec3 lowered = aim.GetRegionPosition() - Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 flat(forward.x, 0.0f, forward.z);
    // A view straight down has no horizontal direction to normalise, so it gets no front plane.
    if (flat.Length() > 0.0f) {
        // Nothing at or beyond the player fades: only what stands in front of him.
        const Vec3 across = flat.Unit();
        Plane front;
        // The plane faces the camera: looking along +z at a target at z = 10, it stands at z = 7
        // and keeps what lies before that.
        front.SetFromNormalAndPoint(-across, lowered - across * 3.0f);
        frustum.AddPlane(front);
    }
    if (player != nullptr) {
        // This is 3 above a point lowered by 1, so 2 above the target: a target at y = 5 gives 7,
        // and the plane keeps only what is higher.
        transparencyHeight = lowered.y + 3.0f;
        frustum.AddPlane(Plane(Vec3(0.0f, 1.0f, 0.0f), -transparencyHeight));
    } else {
        transparencyHeight = 0.0f;
    }
    transparencyFrustum = WorldFrustum(region, frustum);
}

} // namespace GAME
