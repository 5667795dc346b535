#include "Game/Rules/GameCamera.h"

#include <cmath>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/Rand15.h"

namespace GAME {

GameCamera::GameCamera()
{
    shakeTimer.Reset();
}

WorldVec3 GameCamera::GetTarget() const
{
    WorldVec3 result = target;
    if (result.GetRegion() != nullptr && IsShaking())
        result.TranslateInRegion(GetCameraOffset());
    return result;
}

void GameCamera::SetMovementExtents(float newDistanceMin, float newDistanceMax, float newPitchMin, float newPitchMax)
{
    distanceMin = newDistanceMin;
    distanceMax = newDistanceMax;
    pitchMin = newPitchMin;
    pitchMax = newPitchMax;
}

void GameCamera::ResetToDefaults(bool toDefaults)
{
    constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
    if (toDefaults) {
        SetCameraDistance(GetCameraDistanceDefault());
        SetCameraYaw(50.0f * kDegrees);
        SetCameraPitch(GetCameraPitchDefault() * kDegrees);
    }
    SetCameraFOV(30.0f * kDegrees);
}

void GameCamera::Update()
{
    WorldCamera::Update();
    shakeTimer.Update();
    const int elapsed = shakeTimer.GetElapsedTime();
    // Several updates a frame see no time pass: only the first one steps.
    if (shakeRemaining <= 0 || elapsed <= 0)
        return;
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
    const float phase = static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * 100.0f;
    const float a = (phase + time) * 0.001f * 3.1415927f;
    return (std::sin(a * 2.0f + 15.0f) * 0.3f + std::sin(a * 3.78f + 27.0f) * 0.5f + std::sin(a * 5.25f + 92.0f) * 0.9f
            + 3.0f)
           * 0.21276596f;
}

} // namespace GAME
