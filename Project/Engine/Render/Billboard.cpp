/*
 * Centres a box with half-extents of 0.5 on the offset, transformed into region space.
 */
#include "Engine/Render/Billboard.h"

namespace GAME {

GAME_REGISTER_CLASS(Billboard, Entity)

void Billboard::UpdateBoundingBox()
{
    const Coords placement = GetCoords().GetRegionCoords();
    SetRegionBoundingBox(ABBox(placement.TransformPoint(offset), Vec3(0.5f, 0.5f, 0.5f)), false);
}

} // namespace GAME
