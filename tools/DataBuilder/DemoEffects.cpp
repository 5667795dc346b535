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

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoEffectFiles()
{
    return {{"Demo/LanternFlame.pfx", LanternFlame()}};
}

} // namespace GAME
