/*
 * Rebuilds a straight ten-point ribbon along the carrying entity's z axis on each update, so it
 * follows the entity's position and heading. The inherited line drawing does the rest.
 */
#include "Engine/Render/Effects/FlyingBolt.h"

#include "Engine/World/WorldCoords.h"

namespace GAME {

GAME_REGISTER_CLASS(FlyingBolt, LineEffect)

FlyingBolt::FlyingBolt()
{
    GetLines().assign(1, Polyline());
    SetTopBottomPercent(1.0f, 0.0f);
    SetFadeCount(2);
    SetWidth(0.7f);
}

void FlyingBolt::Load(const LoadTable& /*table*/)
{
    SetCameraAligned(true);
    SetTexture(kBoltTexture);
}

void FlyingBolt::UpdateSelf(int elapsedMs)
{
    LineEffect::UpdateSelf(elapsedMs);
    SetTextureLength(kLength);
    const WorldCoords coords = GetCoords();
    const Vec3 axis = coords.GetZAxis();
    SetBounds(Vec3(-1.0f, -1.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f));
    std::vector<Polyline>& lines = GetLines();
    if (lines.empty())
        lines.emplace_back();
    Polyline& line = lines[0];
    line.clear();
    SetStartPosition(coords.GetOrigin());
    WorldVec3 end = coords.GetOrigin();
    end.TranslateInRegion(axis * kLength);
    SetEndPosition(end);
    // Points are relative to the start position. The last lies at 9 × 0.14 = 1.26, a little short
    // of the end position at 1.4.
    for (int k = 0; k < kPoints; ++k)
        line.push_back(axis * (static_cast<float>(k) * kPointSpacing));
    UpdateBoundingBox();
}

} // namespace GAME
