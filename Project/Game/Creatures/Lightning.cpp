#include "Game/Creatures/Lightning.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Effects/FlyingBolt.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(Lightning, LineEffect)

Lightning::Lightning()
{
    GetLines().assign(1, Polyline());
    SetTopBottomPercent(0.0f, 0.0f);
    SetFadeCount(2);
    SetWidth(0.7f);
}

void Lightning::Load(const LoadTable& /*table*/)
{
    SetCameraAligned(true);
    SetTexture(FlyingBolt::kBoltTexture);
}

void Lightning::SetTarget(const WorldVec3& start, const WorldVec3& end)
{
    from = start;
    span = end - start;
    // Ends without a region have no measurable way: the bolt has arrived.
    length = std::isfinite(span.x) && std::isfinite(span.y) && std::isfinite(span.z) ? span.Length() : 0.0f;
    if (length <= 0.0f)
        span = Vec3(0.0f, 0.0f, 0.0f);
    progress = length > 0.0f ? 0.0f : 1.0f;
    fading = false;
    fadeRemaining = kFadeMs;
    SetTopBottomPercent(progress, 0.0f);
    SetStartPosition(start);
    SetEndPosition(end);
    Polyline& line = GetLines()[0];
    line.clear();
    for (int k = 0; k < kPoints; ++k)
        line.push_back(span * (static_cast<float>(k) / static_cast<float>(kPoints - 1)));
    const Vec3 low(std::min(0.0f, span.x) - 1.0f, std::min(0.0f, span.y) - 1.0f, std::min(0.0f, span.z) - 1.0f);
    const Vec3 high(std::max(0.0f, span.x) + 1.0f, std::max(0.0f, span.y) + 1.0f, std::max(0.0f, span.z) + 1.0f);
    SetBounds(low, high);
}

bool Lightning::HasReachedTarget() const
{
    return progress > 0.9999f;
}

void Lightning::UpdateSelf(int elapsedMs)
{
    // The base pauses the clock here when asked to wait at the target.
    LineEffect::UpdateSelf(elapsedMs);
    if (IsPaused())
        return;
    if (!HasReachedTarget()) {
        progress = std::min(1.0f, progress + kSpeed * static_cast<float>(elapsedMs) * 0.001f / length);
        SetTopBottomPercent(progress, 0.0f);
        return;
    }
    if (!fading) {
        fading = true;
        return;
    }
    fadeRemaining -= elapsedMs;
    if (fadeRemaining > 0 || ObjectManager::Get() == nullptr)
        return;
    fadeRemaining = kFadeMs;
    if (IsInWorld())
        if (World* world = World::GetCurrent(); world != nullptr)
            world->RemoveEntity(this);
    ObjectManager::Get()->DestroyObjectEx(this, "Lightning", 0);
}

} // namespace GAME
