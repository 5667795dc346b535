#pragma once

#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Math/Frustum.h"
#include "Engine/World/WorldCamera.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

class GridRegion;
class Entity;
class Viewport;

// The camera that follows the player: the world camera aimed at the player's
// "Camera" attach point, zooming smoothly between the record's limits, able
// to shake, and keeping the volume between camera and player in which walls
// and roofs fade out.
class GameCamera : public WorldCamera
{
public:
    // The zoom reaches this far in one frame of this many milliseconds or more.
    static constexpr int kFullStepMilliseconds = 250;
    // The two keys that, held together, bring the camera back to its defaults.
    static constexpr uint32_t kResetKeys[2] = {15, 47};

    GameCamera();

    // The target moved by the target offset; while a shake runs, also by the
    // shake's offset.
    WorldVec3 GetTarget() const override;
    void SetTarget(const WorldVec3& position) { target = position; }
    // The player's "Camera" attach point, when a player is set.
    void UpdateTarget();

    // The player it follows; not owned.
    void SetPlayer(Entity* followed) { player = followed; }
    Entity* GetPlayer() const { return player; }

    // Moves the zoom's aim by a tenth of the amount along distance, yaw and
    // pitch together, within the extents.
    void Zoom(float amount);
    // The range of the zoom: distance and pitch (degrees) from minimum to
    // maximum; the present distance and pitch stay where they are.
    void SetMovementExtents(float distanceMin, float distanceMax, float pitchMin, float pitchMax);
    float GetDistanceMin() const { return distanceMin; }
    float GetDistanceMax() const { return distanceMax; }
    float GetPitchMin() const { return pitchMin; }
    float GetPitchMax() const { return pitchMax; }
    // Back to the default distance and pitch, yaw 50 degrees and a field of
    // view of 30 degrees. Without toDefaults the camera glides there from
    // where it is.
    void ResetToDefaults(bool toDefaults);

    // The player's view offset from the target, within +-40 across and +-15 up.
    const Vec3& GetTargetOffset() const { return targetOffset; }
    void SetTargetOffset(const Vec3& offset)
    {
        targetOffset = offset;
        ClampTargetOffset();
    }

    // The target, the base camera's update, then one step of the shake.
    void Update() override;

    // Starts a shake of durationMs with the given magnitude. Nothing when the
    // "cameraShake" option is off; unless forced, nothing when the camera has
    // no region or the source is not inside its view. A new shake replaces a
    // running one.
    void Shake(const Viewport& viewport, int durationMs, float magnitude, const WorldVec3& source, bool force);
    bool IsShaking() const { return shakeRemaining > 0; }
    int GetShakeRemaining() const { return shakeRemaining; }
    int GetShakeTotal() const { return shakeTotal; }
    float GetShakeMagnitude() const { return shakeMagnitude; }

    // Rebuilds the volume between camera and target in which occluders fade,
    // and, underground, fades the walls next to the target. Nothing while the
    // target has no region.
    void UpdateTransparencyFrustum(const Viewport& viewport);
    // Empty (no region) until the camera computes one.
    const WorldFrustum& GetTransparencyFrustum() const { return transparencyFrustum; }
    // Above the followed player's head; 0 without a player.
    float GetTransparencyHeight() const { return transparencyHeight; }

    // The walls of an underground grid next to a target (a region position)
    // on the camera's side, as boxes of six planes: one running along z and
    // one along x, each found only when its start lies on a solid point of
    // the lattice. cameraAxis is the camera's viewing direction.
    static void FindWallsNextToTarget(const GridRegion& grid, const Vec3& target, const Vec3& cameraAxis,
                                      std::vector<Frustum>& walls);

    // A smooth pseudo-random value in about [0.28, 1] for a time in
    // milliseconds; each call draws a new phase from the shared generator.
    static float ShakeNoise(float time);

protected:
    // One frame of the zoom's gliding, and the reset keys.
    void UpdateFromInputImpl() override;
    void ClampTargetOffset();

private:
    // A value gliding between two ends: at from + (to - from) x t, on its way
    // to the position `aim`.
    struct SmoothAxis
    {
        float t = 0.0f;
        float aim = 0.0f;
        float rate = 0.5f;
        float tolerance = 0.001f;
        float from = 0.0f;
        float to = 0.0f;

        float Value() const { return from + (to - from) * t; }
        float PositionOf(float value) const;
        // New ends; the value stays, re-expressed as a position.
        void SetEnds(float newFrom, float newTo);
        // One step towards the aim with the frame's share k; true when t moved.
        bool Step(float k);
    };

    void ApplyAxes();

    Entity* player = nullptr;
    WorldVec3 target;
    int shakeRemaining = 0;
    int shakeTotal = 0;
    float shakeMagnitude = 0.12f;
    WorldFrustum transparencyFrustum;
    float transparencyHeight = 0.0f;
    Vec3 targetOffset;
    float distanceMin = 1.0f;
    float distanceMax = 1000.0f;
    float yawMin = 50.0f;
    float yawMax = 50.0f;
    float pitchMin = 0.0f;
    float pitchMax = 89.0f;
    SmoothAxis distanceAxis;
    SmoothAxis yawAxis;
    SmoothAxis pitchAxis;
    GameTimer shakeTimer;
};

} // namespace GAME
