/*
 * Maps target pixels into the viewport: with x 100 and width 200, 200 gives 0.
 */
#include "Engine/Display/Viewport.h"

namespace GAME {

Vec2 Viewport::ConvertFromDeviceCoords(const Vec2& p) const
{
    return Vec2((p.x - static_cast<float>(x)) * 2.0f / static_cast<float>(width) - 1.0f,
                (p.y - static_cast<float>(y)) * 2.0f / static_cast<float>(height) - 1.0f);
}

} // namespace GAME
