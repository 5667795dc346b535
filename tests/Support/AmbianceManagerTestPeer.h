#pragma once

#include "Engine/Audio/AmbianceManager.h"

namespace GAME {

// Sets the lighting values the ambience manager would take from the sector
// data under the player.
struct AmbianceManagerTestPeer
{
    static void SetShadowIntensity(AmbianceManager& manager, float value) { manager.shadowIntensity = value; }
    static void SetNightLightScale(AmbianceManager& manager, AmbianceManager::Environment environment, float value)
    {
        manager.nightLightScales[environment] = value;
    }
    static void SetOutdoorBlend(AmbianceManager& manager, float value) { manager.outdoorBlend = value; }
};

} // namespace GAME
