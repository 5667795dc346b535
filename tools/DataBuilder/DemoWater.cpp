#include "DataBuilder/DemoWater.h"

#include "Writers/EffectFileWriter.h"

namespace GAME {

namespace {

// A short burst of white drops thrown up and falling back.
std::vector<uint8_t> Splash()
{
    constexpr float kLifetime = 0.7f;
    EffectEmitter drops = DefaultEffectEmitter("drops");
    drops.floats[0] = kLifetime;
    drops.curves[0] = EffectCurve{kLifetime, 1.0f, {{0.0f, 0.9f}, {kLifetime, 0.0f}}};  // alpha
    drops.curves[1] = FlatEffectCurve(0.85f, 1.0f);                                       // red
    drops.curves[2] = FlatEffectCurve(0.92f, 1.0f);                                       // green
    drops.curves[3] = FlatEffectCurve(1.0f, 1.0f);                                        // blue
    drops.curves[5] = EffectCurve{kLifetime, 0.5f, {{0.0f, 0.12f}, {kLifetime, 0.04f}}}; // size
    drops.curves[6] = FlatEffectCurve(60.0f, 200.0f);                                     // particles a second
    drops.curves[7] = FlatEffectCurve(3.0f, 10.0f);                                       // speed
    drops.curves[14] = FlatEffectCurve(30.0f, 360.0f);                                    // spread in degrees
    drops.curves[15] = FlatEffectCurve(0.3f, 1.0f);                                       // emission radius
    return WriteEffectFile({drops});
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoWaterEffectFiles()
{
    return {{"Demo/Splash.pfx", Splash()}};
}

} // namespace GAME
