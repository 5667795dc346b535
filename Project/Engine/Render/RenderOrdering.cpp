#include "Engine/Render/RenderOrdering.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Engine/Render/RenderablePass.h"
#include "Engine/Render/LightRecord.h"
#include "Engine/Scene/GraphicsLight.h"

namespace GAME {

namespace {

bool CastsShadows(const LightRecord& entry) { return entry.light != nullptr && entry.light->GetCastsShadows(); }

// Width times height truncated to a whole number of pixels; a product the
// integer cannot hold (or NaN) is pinned rather than left to undefined
// conversion.
int32_t WholePixelArea(const LightRecord& entry)
{
    const float area = entry.rect.width * entry.rect.height;
    if (std::isnan(area))
        return 0;
    if (area >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (area <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(area);
}

} // namespace

bool ShadowCasterAreaOrder(const LightRecord& a, const LightRecord& b)
{
    const bool aCasts = CastsShadows(a);
    const bool bCasts = CastsShadows(b);
    if (aCasts != bCasts)
        return aCasts;
    return WholePixelArea(a) > WholePixelArea(b);
}

bool FarthestFromCameraOrder::operator()(const RenderablePass& a, const RenderablePass& b) const
{
    const float da = (a.bounds.centre - camera.origin).LengthSquared();
    const float db = (b.bounds.centre - camera.origin).LengthSquared();
    // NaN keys go after every number and tie with each other, so that the
    // predicate stays a strict weak order, as a sort needs.
    if (std::isnan(da))
        return false;
    if (std::isnan(db))
        return true;
    return da > db;
}

} // namespace GAME
