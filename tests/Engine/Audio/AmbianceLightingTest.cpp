// The lighting the ambience manager gives the renderers before sector data
// colours it: the built-in day-night cycle at the starting hour.
#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/DayNightCycle.h"

namespace GAME {
namespace {

// The manager is used straight after construction, with no target and no update, so its getters
// must already hold the lighting of hour 9. A separate default cycle supplies the expected
// colours.
TEST(AmbianceLighting, AboveGroundTheDefaultCycleLightsAtNineInTheMorning)
{
    AmbianceManager ambiance;
    DayNightCycle cycle;
    cycle.SetDefault();
    Color light, sky, ground;
    cycle.GetLighting(9.0f, light, sky, ground);
    EXPECT_TRUE(ambiance.GetIsDay());
    const AmbianceManager::Environment above = AmbianceManager::AboveGround;
    // The expected colours are rebuilt with alpha 1, so whatever alpha the cycle returns plays no
    // part in the comparison.
    EXPECT_EQ(Color(light.red, light.green, light.blue, 1.0f), ambiance.GetLightColor(above));
    EXPECT_EQ(Color(sky.red, sky.green, sky.blue, 1.0f), ambiance.GetSkyAmbientColor(above));
    EXPECT_EQ(Color(ground.red, ground.green, ground.blue, 1.0f), ambiance.GetGroundAmbientColor(above));
    const Vec3& direction = ambiance.GetLightDirection(above);
    EXPECT_NEAR(1.0f, direction.Length(), 1e-5f);
    EXPECT_GT(direction.y, 0.0f) << "toward a sun above the horizon";
}

// With no sun the light is black and its direction is the zero vector, so code that uses the
// underground direction cannot count on unit length as it can above ground.
TEST(AmbianceLighting, UndergroundHasNoSunAndAWhiteSkyAndGround)
{
    AmbianceManager ambiance;
    const AmbianceManager::Environment below = AmbianceManager::Underground;
    EXPECT_EQ(Color(0, 0, 0, 1), ambiance.GetLightColor(below));
    EXPECT_EQ(Color(1, 1, 1, 1), ambiance.GetSkyAmbientColor(below));
    EXPECT_EQ(Color(1, 1, 1, 1), ambiance.GetGroundAmbientColor(below));
    EXPECT_EQ(Vec3(), ambiance.GetLightDirection(below));
}

} // namespace
} // namespace GAME
