/*
 * Checks the plain record that describes one light to the renderer: its starting values, and that
 * its setters keep what they are given without clamping. The second test reads from a copy, so a
 * field lost in copying would fail as well.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/GraphicsLight.h"

using namespace GAME;

TEST(GraphicsLightTest, DefaultIsWhiteLocalLightWithoutShadows)
{
    const GraphicsLight light;
    EXPECT_EQ(GraphicsLight::Local, light.GetType());
    // Pins the number behind Local, so reordering the enum fails here.
    EXPECT_EQ(1, static_cast<int>(light.GetType()));
    EXPECT_EQ(Color(1, 1, 1, 1), light.GetColor());
    EXPECT_EQ(10.0f, light.GetRadius());
    EXPECT_TRUE(light.GetCastsSpecular());
    EXPECT_FALSE(light.GetCastsShadows());
    EXPECT_EQ(1.0f, light.GetShadowIntensity());
    EXPECT_EQ(nullptr, light.GetObjectToWorldCoords().GetRegion());
    EXPECT_EQ(Vec3(1, 0, 0), light.GetObjectToWorldCoords().GetXAxis());
}

TEST(GraphicsLightTest, SettersStoreValuesUnchecked)
{
    GraphicsLight light;
    light.SetType(GraphicsLight::Global);
    // Channels above 1 and below 0, like the negative radius below, must come back unchanged.
    light.SetColor(Color(0.2f, 2.0f, -1.0f, 0.5f));
    light.SetRadius(-3.0f);
    light.SetCastsSpecular(false);
    light.SetCastsShadows(true);
    light.SetShadowIntensity(0.25f);
    const WorldCoords placed(WorldVec3(), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(-1, 0, 0));
    light.SetObjectToWorldCoords(placed);

    const GraphicsLight copy = light;
    EXPECT_EQ(GraphicsLight::Global, copy.GetType());
    EXPECT_EQ(Color(0.2f, 2.0f, -1.0f, 0.5f), copy.GetColor());
    EXPECT_EQ(-3.0f, copy.GetRadius());
    EXPECT_FALSE(copy.GetCastsSpecular());
    EXPECT_TRUE(copy.GetCastsShadows());
    EXPECT_EQ(0.25f, copy.GetShadowIntensity());
    EXPECT_EQ(Vec3(-1, 0, 0), copy.GetObjectToWorldCoords().GetZAxis());
}
