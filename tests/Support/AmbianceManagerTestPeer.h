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
        manager.LightingOf(environment).nightLightScale = value;
    }
    static void SetSkyColor(AmbianceManager& manager, AmbianceManager::Environment environment, const Color& color)
    {
        manager.LightingOf(environment).skyColor = color;
    }
    static void SetIsDay(AmbianceManager& manager, bool day) { manager.isDay = day; }
    static void SetOutdoorBlend(AmbianceManager& manager, float value)
    {
        manager.outdoorBlend = SmoothedValue(value, value, 0.1f, 0.001f, 0.0f, 1.0f);
    }
};

} // namespace GAME
