/*
 * Drives an ordinary light's intensity and shadow intensity from the ambience manager on each
 * update. Both are overwritten every time, so values set by hand last only until the next update
 * that finds a manager. Without an engine or manager the light keeps its current values.
 */
#include "Engine/Scene/NightLight.h"

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/Region.h"

namespace GAME {

GAME_REGISTER_CLASS(NightLight, Light)

void NightLight::Load(const LoadTable& table)
{
    Light::Load(table);
    useInterpolatedEnvironment = table.GetBool("useInterpolatedEnvironment", false);
}

void NightLight::UpdateSelf(int elapsedMs)
{
    Light::UpdateSelf(elapsedMs);
    const AmbianceManager* ambiance = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr;
    if (ambiance == nullptr)
        return;
    SetShadowIntensity(ambiance->GetShadowIntensity());
    if (useInterpolatedEnvironment)
    {
        SetIntensity(ambiance->GetInterpolatedNightLightScale());
        return;
    }
    // A light with no region is treated as above ground.
    Region* region = GetRegion();
    const bool underground = region != nullptr && region->IsUnderground();
    SetIntensity(ambiance->GetNightLightScale(underground ? AmbianceManager::Underground
                                                          : AmbianceManager::AboveGround));
}

} // namespace GAME
