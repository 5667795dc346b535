#pragma once

#include "Engine/Math/Coords.h"

namespace GAME {

struct RenderablePass;
struct LightRecord;

// Strict orderings for the scene renderer's per-frame sorts (a general sort,
// not a stable one): each is true when its first argument goes first.

// Shadow-casting lights first, then by decreasing whole-pixel screen area;
// areas that truncate to the same number tie.
bool ShadowCasterAreaOrder(const LightRecord& a, const LightRecord& b);

// Back to front: the pass whose box centre lies farthest from the eye first.
// Passes whose distance is NaN come last.
class FarthestFromCameraOrder
{
public:
    // Only the origin, the eye point, is used.
    explicit FarthestFromCameraOrder(const Coords& camera) : camera(camera) {}

    bool operator()(const RenderablePass& a, const RenderablePass& b) const;

private:
    Coords camera;
};

} // namespace GAME
