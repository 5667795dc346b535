#pragma once

#include "Engine/Core/Timer.h"
#include "Engine/World/WorldCamera.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

class Player;
class Viewport;

// The game's view camera: the world camera aimed at a target that the game
// sets, the player's position in play. It can shake for a while, moving eye
// and target together by a noise offset that dies down over the shake.
class GameCamera : public WorldCamera
{
public:
    GameCamera();

    // The target; while a shake runs and the target lies in a region, moved
    // by the shake's offset.
    WorldVec3 GetTarget() const override;
    void SetTarget(const WorldVec3& position) { target = position; }

    // The player it follows; not owned.
    void SetPlayer(Player* followed) { player = followed; }
    Player* GetPlayer() const { return player; }

    // The range of the zoom: distance and pitch (degrees) from minimum to maximum.
    void SetMovementExtents(float distanceMin, float distanceMax, float pitchMin, float pitchMax);
    float GetDistanceMin() const { return distanceMin; }
    float GetDistanceMax() const { return distanceMax; }
    float GetPitchMin() const { return pitchMin; }
    float GetPitchMax() const { return pitchMax; }
    // Back to the default distance and pitch, yaw 50 degrees and a field of view
    // of 30 degrees; without toDefaults the present distance and pitch stay.
    // The smoothed zoom axes come with the camera controls.
    void ResetToDefaults(bool toDefaults);

    // The base camera's update, then one step of the shake.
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

    // The volume between camera and target in which occluders fade; empty
    // (no region) until the camera computes one.
    const WorldFrustum& GetTransparencyFrustum() const { return transparencyFrustum; }

    // A smooth pseudo-random value in about [0.28, 1] for a time in
    // milliseconds; each call draws a new phase from the shared generator.
    static float ShakeNoise(float time);

protected:
    // The camera keys and the mouse wheel belong to the player's controls,
    // which are not part of this library yet.
    void UpdateFromInputImpl() override {}

private:
    WorldVec3 target;
    Player* player = nullptr;
    float distanceMin = 0.0f;
    float distanceMax = 0.0f;
    float pitchMin = 0.0f;
    float pitchMax = 0.0f;
    GameTimer shakeTimer;
    float shakeMagnitude = 0.0f;
    int shakeRemaining = 0;
    int shakeTotal = 0;
    WorldFrustum transparencyFrustum;
};

} // namespace GAME
