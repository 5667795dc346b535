/*
 * Fades per-region see-through amounts as the target moves. The first position update in a frame
 * works out one step and applies it to the whole table; later ones in that frame just store the
 * position. Drawing code can then look amounts up by region index.
 */
#include "Engine/Render/GraphicsTransparencyManager.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void GraphicsTransparencyManager::SetTargetPosition(const WorldVec3& position)
{
    targetPosition = position;
    // Without an engine the count is 0, which equals the starting lastFrame, so no fade runs.
    const unsigned frame = gEngine != nullptr ? gEngine->GetFrameCount() : 0;
    if (frame == lastFrame)
        return;
    lastFrame = frame;
    timer.Update(false);

    Region* target = position.GetRegion();
    World* world = target != nullptr ? target->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    const bool outdoor = target->IsLevelLoaded() && !target->IsUnderground();
    ResizeBlendAmounts(world->GetNumRegions());
    // An elapsed time of 35 over a fade time of 350 gives a step of 0.1, so a full fade takes ten
    // such updates.
    const float step = static_cast<float>(timer.GetElapsedTime()) / static_cast<float>(fadeTime);
    for (size_t i = 0; i < blendAmounts.size(); ++i)
    {
        Region* neighbour = nullptr;
        if (outdoor)
        {
            Region* candidate = world->GetRegion(static_cast<int>(i));
            if (candidate != nullptr && candidate->IsLevelLoaded())
                neighbour = candidate;
        }
        float& amount = blendAmounts[i];
        if (static_cast<int>(i) == target->GetIndex() || target->IsNeighbor(neighbour))
            amount = std::min(1.0f, amount + step);
        else
            amount = std::max(0.0f, amount - step);
    }
}

float GraphicsTransparencyManager::GetRegionBlendAmount(const Region* region) const
{
    if (region == nullptr || region->GetIndex() < 0 || static_cast<size_t>(region->GetIndex()) >= blendAmounts.size())
        return 0.0f;
    return blendAmounts[static_cast<size_t>(region->GetIndex())];
}

// Slots that are added start at 0 while existing amounts survive, so growth does not restart
// running fades.
void GraphicsTransparencyManager::ResizeBlendAmounts(int count)
{
    if (count >= 0 && static_cast<size_t>(count) != blendAmounts.size())
        blendAmounts.resize(static_cast<size_t>(count), 0.0f);
}

} // namespace GAME
