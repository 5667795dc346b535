#pragma once

#include "Engine/Render/Effects/LineEffect.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// A bolt that travels from one point to another with the look of the
// engine's flying bolt: a straight ribbon whose visible part grows towards
// the target. Once there it may wait (paused at the target) until released;
// then it fades and removes itself, so whoever waits for it sees it gone.
class Lightning : public LineEffect
{
    GAME_DECLARE_CLASS(Lightning)

public:
    // World units a second along the line.
    static constexpr float kSpeed = 40.0f;
    // How long a released bolt stays before it goes.
    static constexpr int kFadeMs = 300;
    static constexpr int kPoints = 10;

    Lightning();

    // Reads no field: the flying bolt's texture and width.
    void Load(const LoadTable& table) override;
    // The bolt's two ends; it starts again from the first.
    void SetTarget(const WorldVec3& from, const WorldVec3& to);
    // More than 0.9999 of the way travelled.
    bool HasReachedTarget() const;
    float GetProgress() const { return progress; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    WorldVec3 from;
    Vec3 span;
    float length = 0.0f;
    float progress = 0.0f;
    int fadeRemaining = kFadeMs;
    bool fading = false;
};

} // namespace GAME
