#pragma once

#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// Follows the time of day and the ambience of the sector the player is in.
// Nothing to follow yet: no sector data or ambient music is loaded and time
// stands at 9:00, so the lighting is the built-in day-night cycle's at that
// hour and the other values keep what Reset gives them.
class AmbianceManager
{
public:
    // The two ambience sets, by the kind of region they light.
    enum Environment : int
    {
        Underground = 0,
        AboveGround = 1,
    };

    AmbianceManager();
    virtual ~AmbianceManager();

    AmbianceManager(const AmbianceManager&) = delete;
    AmbianceManager& operator=(const AmbianceManager&) = delete;

    // The per-frame update with the frame's milliseconds.
    void Update(int milliseconds);
    // Forgets the followed sector data, ambient music and music settings.
    void Reset();

    float GetShadowIntensity() const { return shadowIntensity; }

    // The lighting of an environment. For now the built-in day-night cycle
    // at 9:00, the manager's starting hour: time does not advance and no
    // sector data colours it yet. Underground there is no sun, and the sky
    // and ground are white.
    const Vec3& GetLightDirection(Environment environment) const;
    Color GetLightColor(Environment environment) const;
    Color GetSkyAmbientColor(Environment environment) const;
    Color GetGroundAmbientColor(Environment environment) const;
    bool GetIsDay() const { return isDay; }
    // 1 where night lights shine fully, 0 where daylight makes them pointless.
    float GetNightLightScale(Environment environment) const;
    // The underground scale blended toward the above-ground one by how far
    // the listener has moved above ground.
    float GetInterpolatedNightLightScale() const;

private:
    friend struct AmbianceManagerTestPeer;

    struct Lighting
    {
        Color light{0.0f, 0.0f, 0.0f, 1.0f};
        Color sky{0.0f, 0.0f, 0.0f, 1.0f};
        Color ground{0.0f, 0.0f, 0.0f, 1.0f};
        Vec3 direction;
    };
    const Lighting& LightingOf(Environment environment) const;

    DayNightCycle defaultCycle;
    float hours = 9.0f;
    bool isDay = true;
    Lighting lighting[2];
    float shadowIntensity = 1.0f;
    float nightLightScales[2] = {1.0f, 1.0f};
    // 0 underground, 1 above ground.
    float outdoorBlend = 1.0f;
};

} // namespace GAME
