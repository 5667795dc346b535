#include "DataBuilder/DemoEffects.h"

#include "Writers/EffectFileWriter.h"

namespace GAME {

namespace {

// A curve over a particle's life of `lifetime` seconds, from one value to
// another.
EffectCurve OverLife(float lifetime, float range, float from, float to)
{
    return EffectCurve{lifetime, range, {{0.0f, from}, {lifetime, to}}};
}

std::vector<uint8_t> LanternFlame()
{
    constexpr float kLifetime = 1.2f;
    EffectEmitter flame = DefaultEffectEmitter("flame");
    flame.booleans[0] = 1; // loop
    flame.booleans[4] = 1; // random spin
    flame.floats[0] = kLifetime;
    flame.curves[0] = OverLife(kLifetime, 1.0f, 0.9f, 0.0f);   // alpha
    flame.curves[1] = OverLife(kLifetime, 1.0f, 1.0f, 0.8f);   // red
    flame.curves[2] = OverLife(kLifetime, 1.0f, 0.7f, 0.15f);  // green
    flame.curves[3] = OverLife(kLifetime, 1.0f, 0.25f, 0.0f);  // blue
    flame.curves[5] = OverLife(kLifetime, 0.5f, 0.3f, 0.05f);  // size
    flame.curves[6] = FlatEffectCurve(40.0f, 200.0f);          // particles a second
    flame.curves[7] = FlatEffectCurve(1.0f, 10.0f);            // speed
    flame.curves[8] = FlatEffectCurve(4.0f, 10.0f);            // rising: gravity of -1
    flame.curves[14] = FlatEffectCurve(25.0f, 360.0f);         // spread in degrees
    flame.curves[15] = FlatEffectCurve(0.12f, 1.0f);           // emission radius
    return WriteEffectFile({flame});
}

// Scalding steam thrown up from a geyser's mouth while it is active: thick,
// fast and tall, fading grey as it rises.
std::vector<uint8_t> GeyserPlume()
{
    constexpr float kLifetime = 1.0f;
    EffectEmitter steam = DefaultEffectEmitter("steam");
    steam.booleans[0] = 1; // loop
    steam.booleans[4] = 1; // random spin
    steam.floats[0] = kLifetime;
    steam.curves[0] = OverLife(kLifetime, 1.0f, 0.8f, 0.0f);   // alpha
    steam.curves[1] = OverLife(kLifetime, 1.0f, 1.0f, 0.6f);   // red
    steam.curves[2] = OverLife(kLifetime, 1.0f, 0.55f, 0.6f);  // green
    steam.curves[3] = OverLife(kLifetime, 1.0f, 0.3f, 0.6f);   // blue
    steam.curves[5] = OverLife(kLifetime, 0.5f, 0.4f, 0.9f);   // size
    steam.curves[6] = FlatEffectCurve(80.0f, 200.0f);          // particles a second
    steam.curves[7] = FlatEffectCurve(4.0f, 10.0f);            // speed
    steam.curves[8] = FlatEffectCurve(2.0f, 10.0f);            // rising
    steam.curves[14] = FlatEffectCurve(15.0f, 360.0f);         // spread in degrees
    steam.curves[15] = FlatEffectCurve(0.6f, 1.0f);            // emission radius
    return WriteEffectFile({steam});
}

// The mark of a boss: a slow golden glimmer above its head.
std::vector<uint8_t> BossIcon()
{
    constexpr float kLifetime = 0.8f;
    EffectEmitter glimmer = DefaultEffectEmitter("glimmer");
    glimmer.booleans[0] = 1; // loop
    glimmer.floats[0] = kLifetime;
    glimmer.curves[0] = OverLife(kLifetime, 1.0f, 1.0f, 0.0f);  // alpha
    glimmer.curves[1] = FlatEffectCurve(1.0f, 1.0f);            // red
    glimmer.curves[2] = FlatEffectCurve(0.8f, 1.0f);            // green
    glimmer.curves[3] = FlatEffectCurve(0.1f, 1.0f);            // blue
    glimmer.curves[5] = FlatEffectCurve(0.25f, 0.5f);           // size
    glimmer.curves[6] = FlatEffectCurve(20.0f, 200.0f);         // particles a second
    glimmer.curves[7] = FlatEffectCurve(0.2f, 10.0f);           // speed
    glimmer.curves[15] = FlatEffectCurve(0.15f, 1.0f);          // emission radius
    return WriteEffectFile({glimmer});
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoEffectFiles()
{
    return {{"Demo/LanternFlame.pfx", LanternFlame()},
            {"Demo/Geyser.pfx", GeyserPlume()},
            {"Demo/BossIcon.pfx", BossIcon()}};
}

} // namespace GAME
