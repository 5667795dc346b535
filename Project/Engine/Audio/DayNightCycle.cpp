/*
 * Turns a time of day in hours into a light direction and blended light, sky and ground colours.
 * The light setups form a ring ordered by time: GetLighting finds the two around the given time
 * and runs a spline through them and their outer neighbours. Sunrise and sunset decide whether the
 * sun's or the moon's arc gives the direction, and the light is dimmed to black at those two
 * moments to hide the jump. Write and Read store the whole cycle as one tagged, versioned chunk
 * and must keep the same field order.
 */
#include "Engine/Audio/DayNightCycle.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/MathUtil.h"

namespace GAME {

namespace {

constexpr float kHoursPerDay = 24.0f;
constexpr float kPi = 3.1415927f;
constexpr uint8_t kChunkVersion = 2;
// Three tag bytes, one version byte, six floats and the setup count: 3 + 1 + 24 + 4.
constexpr uint32_t kFixedChunkBytes = 32;
// One time and three colours of three floats each: 4 + 36. Alpha is not stored.
constexpr uint32_t kSetupBytes = 40;

// Gives p1 at f = 0 and p2 at f = 1, while p0 and p3 only shape the slopes. It can overshoot: 0,
// 1, 1, 0 at f = 0.5 gives 1.125, which is why GetLighting clamps its results.
float CatmullRom(float p0, float p1, float p2, float p3, float f)
{
    return 0.5f * (2.0f * p1 + f * (p2 - p0) + f * f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                   f * f * f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3));
}

Color CatmullRom(const Color& c0, const Color& c1, const Color& c2, const Color& c3, float f)
{
    return Color(CatmullRom(c0.red, c1.red, c2.red, c3.red, f), CatmullRom(c0.green, c1.green, c2.green, c3.green, f),
                 CatmullRom(c0.blue, c1.blue, c2.blue, c3.blue, f), 1.0f);
}

// Eases the light in over the hour after sunrise and out over the hour before
// sunset (and the mirror hours), so the sun-moon swap is not seen.
float Ease(float x)
{
    // Runs from 0 at x = 0 to 1 at x = 1; squaring keeps the low end darker, so x = 0.5 gives
    // 0.25.
    const float s = (std::cos((1.0f - x) * kPi) + 1.0f) * 0.5f;
    return s * s;
}

Color Rgb(float red, float green, float blue) { return Color(red, green, blue, 1.0f); }

} // namespace

// Brings a value into the range from low up to but not including high. Non-finite values and empty
// ranges give low. For 0 to 24, 25 becomes 1 and -1 becomes 23.
float WrapValue(float value, float low, float high)
{
    const float range = high - low;
    if (!std::isfinite(value) || !(range > 0.0f))
        return low;
    // Whole ranges at once: a far-off value must not loop for ever.
    if (value < low)
        value += range * std::floor((high - value) / range);
    // Not an else, since the step above can land exactly on high: -24 in 0 to 24 first becomes 24,
    // then 0.
    if (value >= high)
        value -= range * std::floor((value - low) / range);
    // Rounding of far-off values may land on an end.
    if (!(value >= low) || !(value < high))
        value = low;
    return value;
}

float DayNightCycle::ClockTextToHours(const char* text)
{
    int hours = 0;
    int minutes = 0;
    char suffix[3] = {0, 0, 0};
    // Hours, minutes and suffix must all be present or the result is 0. The width of 2 fits the
    // suffix buffer with its terminator.
    if (text == nullptr || std::sscanf(text, " %d : %d %2s ", &hours, &minutes, suffix) != 3)
        return 0.0f;
    if (strcasecmp(suffix, "pm") == 0)
        hours += 12;
    return WrapValue(static_cast<float>(hours) + static_cast<float>(minutes) * 0.016666668f, 0.0f, kHoursPerDay);
}

// Sets only the sun and moon values; the light setups come later from SetDefault, Read or
// AddLightSetup.
DayNightCycle::DayNightCycle()
    : sunSet(ClockTextToHours("10:59 PM")), sunRise(ClockTextToHours(" 2:01 AM")), sunAzimuth(DegreesToRadians(45.0f)),
      sunMinAngle(DegreesToRadians(25.0f)), moonAzimuth(DegreesToRadians(138.0f)),
      moonMinAngle(DegreesToRadians(40.0f))
{
}

void DayNightCycle::SetDefault()
{
    // Emptied first, because AddLightSetup inserts among the setups already there.
    Clear();
    sunRise = ClockTextToHours(" 2:01 AM");
    sunSet = ClockTextToHours("10:59 PM");
    sunAzimuth = DegreesToRadians(138.0f);
    sunMinAngle = DegreesToRadians(25.0f);
    moonAzimuth = DegreesToRadians(138.0f);
    moonMinAngle = DegreesToRadians(40.0f);

    // The same night colours open and close the list, so the blend across midnight runs between
    // equal ends; the day colours do likewise from 9:00 AM to 5:00 PM.
    const Color night = Rgb(0.165f, 0.198f, 0.55f);
    const Color nightSky = Rgb(0.12f, 0.26f, 0.59f);
    const Color nightGround = Rgb(0.11f, 0.15f, 0.24f);
    const Color day = Rgb(0.94f, 0.82f, 0.65f);
    const Color daySky = Rgb(0.52f, 0.56f, 0.64f);
    const Color dayGround = Rgb(0.45f, 0.29f, 0.18f);
    AddLightSetup(ClockTextToHours(" 1:00 AM"), night, nightSky, nightGround);
    AddLightSetup(ClockTextToHours(" 3:10 AM"), Rgb(1.0f, 0.81f, 0.59f), Rgb(0.26f, 0.15f, 0.35f),
                  Rgb(0.65f, 0.38f, 0.11f));
    AddLightSetup(ClockTextToHours(" 9:00 AM"), day, daySky, dayGround);
    AddLightSetup(ClockTextToHours(" 5:00 PM"), day, daySky, dayGround);
    AddLightSetup(ClockTextToHours(" 6:00 PM"), Rgb(0.94f, 0.78f, 0.65f), Rgb(0.5f, 0.45f, 0.38f), dayGround);
    AddLightSetup(ClockTextToHours("10:00 PM"), Rgb(1.0f, 0.6f, 0.35f), Rgb(0.2f, 0.32f, 0.5f),
                  Rgb(0.5f, 0.27f, 0.21f));
    AddLightSetup(ClockTextToHours("11:10 PM"), night, nightSky, nightGround);
}

unsigned DayNightCycle::AddLightSetup(float time, const Color& light, const Color& sky, const Color& ground)
{
    LightSetup setup;
    setup.time = WrapValue(time, 0.0f, kHoursPerDay);
    setup.lightColor = light;
    setup.skyColor = sky;
    setup.groundColor = ground;
    size_t index = 0;
    // Keeps the list ordered by time, with a new setup going after those of equal time: adding 3
    // to 1, 3, 9 returns index 2.
    while (index < lightSetups.size() && lightSetups[index].time <= setup.time)
        ++index;
    lightSetups.insert(lightSetups.begin() + static_cast<std::ptrdiff_t>(index), setup);
    return static_cast<unsigned>(index);
}

void DayNightCycle::RemoveLightSetup(unsigned index)
{
    if (index < lightSetups.size())
        lightSetups.erase(lightSetups.begin() + index);
}

// Returns the index where the setup ends up, which callers must use from then on. With times 1, 3,
// 9, moving index 0 to 5 passes a neighbour, so it is reinserted and 1 is returned.
unsigned DayNightCycle::SetLightSetupTime(unsigned index, float time)
{
    if (index >= lightSetups.size())
        return index;
    lightSetups[index].time = time;
    const bool beforePrevious = index > 0 && time < lightSetups[index - 1].time;
    const bool afterNext = index + 1 < lightSetups.size() && time > lightSetups[index + 1].time;
    if (!beforePrevious && !afterNext)
        return index;
    // Copied before the erase, which would leave a reference pointing at another setup.
    const LightSetup setup = lightSetups[index];
    lightSetups.erase(lightSetups.begin() + index);
    return AddLightSetup(setup.time, setup.lightColor, setup.skyColor, setup.groundColor);
}

void DayNightCycle::SetLightSetupLightColor(unsigned index, const Color& color)
{
    if (index < lightSetups.size())
        lightSetups[index].lightColor = color;
}

void DayNightCycle::SetLightSetupSkyColor(unsigned index, const Color& color)
{
    if (index < lightSetups.size())
        lightSetups[index].skyColor = color;
}

void DayNightCycle::SetLightSetupGroundColor(unsigned index, const Color& color)
{
    if (index < lightSetups.size())
        lightSetups[index].groundColor = color;
}

const DayNightCycle::LightSetup& DayNightCycle::GetLightSetup(unsigned index) const
{
    // Static, so that the reference returned for a bad index stays valid.
    static const LightSetup none;
    return index < lightSetups.size() ? lightSetups[index] : none;
}

// Unrolls spans that cross midnight: time 1 between 22 and 2 becomes 25 between 22 and 26, a
// fraction of 0.75. The start counts as inside, the end does not, and equal ends give false.
bool DayNightCycle::IsTimeBetween(float time, float start, float end, float& fraction)
{
    if (start > time)
        time += kHoursPerDay;
    if (end < start)
        end += kHoursPerDay;
    fraction = (time - start) / (end - start);
    return fraction >= 0.0f && fraction < 1.0f;
}

bool DayNightCycle::GetIsDay(float time) const
{
    float fraction = 0.0f;
    return IsTimeBetween(time, sunRise, sunSet, fraction);
}

Vec3 DayNightCycle::GetLightDirection(float time, bool fixedAzimuth) const
{
    float elevation = sunMinAngle;
    float azimuth = sunAzimuth;
    float fraction = 0.0f;
    if (sunRise != sunSet)
    {
        if (IsTimeBetween(time, sunRise, sunSet, fraction))
        {
            // The elevation sweeps from the minimum angle over the zenith to its mirror: with 25
            // degrees it goes 25, 90, 155.
            elevation = sunMinAngle + (kPi - 2.0f * sunMinAngle) * fraction;
        }
        else
        {
            // Called for the fraction alone. With the default times, 1:00 AM lies about 0.66 of
            // the way from sunset to sunrise.
            IsTimeBetween(time, sunSet, sunRise + kHoursPerDay, fraction);
            elevation = moonMinAngle + (kPi - 2.0f * moonMinAngle) * fraction;
            azimuth = moonAzimuth;
        }
    }
    if (fixedAzimuth)
        azimuth = 0.0f;
    return Vec3(std::cos(elevation) * std::cos(azimuth), std::sin(elevation), std::cos(elevation) * std::sin(azimuth));
}

void DayNightCycle::GetLighting(float time, Color& light, Color& sky, Color& ground) const
{
    if (lightSetups.empty())
    {
        light = sky = ground = Color(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const size_t n = lightSetups.size();
    size_t cur = 0;
    // Stops at the first setup later than the time; past the last one the ring wraps to the first.
    while (cur < n && !(lightSetups[cur].time > time))
        ++cur;
    if (cur == n)
        cur = 0;
    const size_t prev = (cur + n - 1) % n;
    // Adding 2n before subtracting keeps the unsigned index from going below zero, even with one
    // setup. With seven setups and cur 0, prev is 6 and before is 5.
    const size_t before = (cur + 2 * n - 2) % n;
    const size_t next = (cur + 1) % n;

    float span = lightSetups[cur].time - lightSetups[prev].time;
    // From 23.17 to 1.0 the raw span is -22.17, which becomes 1.83 hours; midnight then shifts to
    // 24 and f is about 0.45.
    if (span < 0.0f)
        span += kHoursPerDay;
    float f = 0.0f;
    // A lone setup is its own neighbour, so the span is zero and f stays 0 instead of dividing by
    // it.
    if (span != 0.0f)
    {
        float shifted = time;
        if (time < lightSetups[prev].time)
            shifted += kHoursPerDay;
        f = (shifted - lightSetups[prev].time) / span;
    }

    const LightSetup& p0 = lightSetups[before];
    const LightSetup& p1 = lightSetups[prev];
    const LightSetup& p2 = lightSetups[cur];
    const LightSetup& p3 = lightSetups[next];
    light = CatmullRom(p0.lightColor, p1.lightColor, p2.lightColor, p3.lightColor, f);
    sky = CatmullRom(p0.skyColor, p1.skyColor, p2.skyColor, p3.skyColor, f);
    ground = CatmullRom(p0.groundColor, p1.groundColor, p2.groundColor, p3.groundColor, f);

    if (sunRise != sunSet)
    {
        // Only the direct light is dimmed, as only its direction jumps; sky and ground keep their
        // colours. Half an hour from sunrise or sunset that factor is 0.25.
        const float dim = Ease(Min(std::fabs(time - sunRise), 1.0f)) * Ease(Min(std::fabs(time - sunSet), 1.0f));
        light.red *= dim;
        light.green *= dim;
        light.blue *= dim;
    }
    light.Clamp(0.0f, 1.0f);
    sky.Clamp(0.0f, 1.0f);
    ground.Clamp(0.0f, 1.0f);
}

void DayNightCycle::Write(BinaryWriter& writer) const
{
    writer.WriteBytes("DNC", 3);
    writer.WriteUInt8(kChunkVersion);
    writer.WriteFloat(sunSet);
    writer.WriteFloat(sunRise);
    writer.WriteFloat(sunAzimuth);
    writer.WriteFloat(sunMinAngle);
    writer.WriteFloat(moonAzimuth);
    writer.WriteFloat(moonMinAngle);
    writer.WriteUInt32(static_cast<uint32_t>(lightSetups.size()));
    for (const LightSetup& setup : lightSetups)
    {
        writer.WriteFloat(setup.time);
        for (const Color* color : {&setup.lightColor, &setup.skyColor, &setup.groundColor})
        {
            writer.WriteFloat(color->red);
            writer.WriteFloat(color->green);
            writer.WriteFloat(color->blue);
        }
    }
}

bool DayNightCycle::Read(BinaryReader& reader)
{
    Clear();
    if (!reader.CanRead(kFixedChunkBytes))
        return false;
    char tag[3];
    reader.ReadBytes(tag, 3);
    const uint8_t version = reader.ReadUInt8();
    if (tag[0] != 'D' || tag[1] != 'N' || tag[2] != 'C' || version != kChunkVersion)
        return false;
    sunSet = reader.ReadFloat();
    sunRise = reader.ReadFloat();
    sunAzimuth = reader.ReadFloat();
    sunMinAngle = reader.ReadFloat();
    moonAzimuth = reader.ReadFloat();
    moonMinAngle = reader.ReadFloat();
    const uint32_t count = reader.ReadUInt32();
    // Checked before the resize, so that a corrupt count fails here instead of asking for a huge
    // allocation.
    if (!reader.CanReadElements(count, kSetupBytes))
        return false;
    lightSetups.resize(count);
    for (LightSetup& setup : lightSetups)
    {
        setup.time = reader.ReadFloat();
        for (Color* color : {&setup.lightColor, &setup.skyColor, &setup.groundColor})
        {
            color->red = reader.ReadFloat();
            color->green = reader.ReadFloat();
            color->blue = reader.ReadFloat();
            color->alpha = 1.0f;
        }
    }
    return true;
}

// Starts from the full default day, since a plainly constructed cycle has no light setups and
// GetLighting would give black.
DayNightCycleSectorData::DayNightCycleSectorData() { cycle.SetDefault(); }

} // namespace GAME
