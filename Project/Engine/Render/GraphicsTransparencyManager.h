#pragma once

#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Region;

// The see-through state of the view around a target (the player): a blend
// amount per region of the world, by region index, that fades toward 1 for
// the target's region (outdoors also for its loaded neighbours) and toward 0
// for every other one over 350 ms of game time; the wall-fading frustum
// between camera and target; and the height the see-through shaders use.
// Fades advance at most once per engine frame and stand still while game
// time is paused. Main thread only.
class GraphicsTransparencyManager
{
public:
    static constexpr int kFadeMilliseconds = 350;

    GraphicsTransparencyManager() = default;

    void SetTransparencyHeight(float height) { transparencyHeight = height; }
    float GetTransparencyHeight() const { return transparencyHeight; }
    void SetTransparencyFrustum(const WorldFrustum& frustum) { transparencyFrustum = frustum; }
    const WorldFrustum& GetTransparencyFrustum() const { return transparencyFrustum; }

    // Keeps the position and, the first time in an engine frame, advances the
    // fades. Without a region for the target or a world, only the position
    // is kept.
    void SetTargetPosition(const WorldVec3& position);
    const WorldVec3& GetTargetPosition() const { return targetPosition; }

    // From 0 to 1; 0 for null and for a region the amounts do not reach yet.
    float GetRegionBlendAmount(const Region* region) const;

private:
    void ResizeBlendAmounts(int count);

    WorldVec3 targetPosition;
    std::vector<float> blendAmounts;
    float transparencyHeight = 0.0f;
    int fadeTime = kFadeMilliseconds;
    GameTimer timer;
    WorldFrustum transparencyFrustum;
    unsigned lastFrame = 0;
};

} // namespace GAME
