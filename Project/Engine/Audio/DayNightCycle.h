#pragma once

#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/Sectors/SectorData.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// Adds or takes away whole ranges (high - low) until value lies in
// [low, high); a value that is not finite, or an empty range, gives low.
float WrapValue(float value, float low, float high);

// How the world's light changes over the 24 hours of the game's day: sunrise
// and sunset, where the sun and moon stand, and timed light setups whose
// colours are blended smoothly. It has no clock; callers pass the time of
// day in hours.
class DayNightCycle
{
public:
    struct LightSetup
    {
        float time = 0.0f;
        Color lightColor;
        Color skyColor;
        Color groundColor;
    };

    DayNightCycle();

    // The built-in cycle: seven setups, sunrise 2:01 AM, sunset 10:59 PM.
    void SetDefault();
    void Clear() { lightSetups.clear(); }

    float GetSunRise() const { return sunRise; }
    void SetSunRise(float value) { sunRise = value; }
    float GetSunSet() const { return sunSet; }
    void SetSunSet(float value) { sunSet = value; }
    float GetSunAzimuth() const { return sunAzimuth; }
    void SetSunAzimuth(float value) { sunAzimuth = value; }
    float GetSunMinAngle() const { return sunMinAngle; }
    void SetSunMinAngle(float value) { sunMinAngle = value; }
    float GetMoonAzimuth() const { return moonAzimuth; }
    void SetMoonAzimuth(float value) { moonAzimuth = value; }
    float GetMoonMinAngle() const { return moonMinAngle; }
    void SetMoonMinAngle(float value) { moonMinAngle = value; }

    // Inserts after every setup of a smaller or equal (wrapped) time and
    // answers the new index.
    unsigned AddLightSetup(float time, const Color& light, const Color& sky, const Color& ground);
    // An index past the list is ignored.
    void RemoveLightSetup(unsigned index);
    // Stores the time as given and re-sorts the setup if it is now out of
    // order; answers its index afterwards.
    unsigned SetLightSetupTime(unsigned index, float time);
    void SetLightSetupLightColor(unsigned index, const Color& color);
    void SetLightSetupSkyColor(unsigned index, const Color& color);
    void SetLightSetupGroundColor(unsigned index, const Color& color);
    unsigned GetNumLightSetups() const { return static_cast<unsigned>(lightSetups.size()); }
    // An index past the list answers an all-zero setup.
    const LightSetup& GetLightSetup(unsigned index) const;

    bool GetIsDay(float time) const;
    // A unit vector from the ground toward the sun (by day) or moon.
    Vec3 GetLightDirection(float time, bool fixedAzimuth) const;
    void GetLighting(float time, Color& light, Color& sky, Color& ground) const;

    // The "DNC" chunk.
    void Write(BinaryWriter& writer) const;
    bool Read(BinaryReader& reader);

    // Cyclic range test over the 24-hour day; fraction tells how far time is
    // from start to end.
    static bool IsTimeBetween(float time, float start, float end, float& fraction);
    // " %d : %d %2s" clock text to hours; 0 when it does not parse.
    static float ClockTextToHours(const char* text);

private:
    std::vector<LightSetup> lightSetups;
    float sunSet;
    float sunRise;
    float sunAzimuth;
    float sunMinAngle;
    float moonAzimuth;
    float moonMinAngle;
};

// A sector's own day-night cycle, given the default cycle when made.
class DayNightCycleSectorData : public SectorData
{
public:
    DayNightCycleSectorData();
    ~DayNightCycleSectorData() override = default;

    DayNightCycle& GetDayNightCycle() { return cycle; }
    const DayNightCycle& GetDayNightCycle() const { return cycle; }

    void Write(BinaryWriter& writer) const { cycle.Write(writer); }
    bool Read(BinaryReader& reader) { return cycle.Read(reader); }

private:
    DayNightCycle cycle;
};

} // namespace GAME
