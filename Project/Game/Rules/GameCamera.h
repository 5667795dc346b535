#pragma once

#include "Engine/Core/Timer.h"
#include "Engine/World/WorldCamera.h"

namespace GAME {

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

    // A smooth pseudo-random value in about [0.28, 1] for a time in
    // milliseconds; each call draws a new phase from the shared generator.
    static float ShakeNoise(float time);

protected:
    // The camera keys and the mouse wheel belong to the player's controls,
    // which are not part of this library yet.
    void UpdateFromInputImpl() override {}

private:
    WorldVec3 target;
    GameTimer shakeTimer;
    float shakeMagnitude = 0.0f;
    int shakeRemaining = 0;
    int shakeTotal = 0;
};

} // namespace GAME
