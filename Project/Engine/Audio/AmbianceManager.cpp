#include "Engine/Audio/AmbianceManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

AmbianceManager::AmbianceManager()
{
    TraceEngineCall("AmbianceManager::AmbianceManager");
    defaultCycle.SetDefault();
    isDay = defaultCycle.GetIsDay(hours);
    Lighting& above = lighting[AboveGround];
    defaultCycle.GetLighting(hours, above.light, above.sky, above.ground);
    above.light.alpha = above.sky.alpha = above.ground.alpha = 1.0f;
    above.direction = defaultCycle.GetLightDirection(hours, false);
    Lighting& below = lighting[Underground];
    below.sky = below.ground = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

AmbianceManager::~AmbianceManager()
{
    TraceEngineCall("AmbianceManager::~AmbianceManager");
}

void AmbianceManager::Update(int /*milliseconds*/)
{
    TraceEngineCall("AmbianceManager::Update");
}

void AmbianceManager::Reset()
{
    TraceEngineCall("AmbianceManager::Reset");
    shadowIntensity = 1.0f;
    nightLightScales[Underground] = nightLightScales[AboveGround] = 1.0f;
    outdoorBlend = 1.0f;
}

const AmbianceManager::Lighting& AmbianceManager::LightingOf(Environment environment) const
{
    return lighting[environment == Underground ? Underground : AboveGround];
}

const Vec3& AmbianceManager::GetLightDirection(Environment environment) const
{
    return LightingOf(environment).direction;
}

Color AmbianceManager::GetLightColor(Environment environment) const
{
    return LightingOf(environment).light;
}

Color AmbianceManager::GetSkyAmbientColor(Environment environment) const
{
    return LightingOf(environment).sky;
}

Color AmbianceManager::GetGroundAmbientColor(Environment environment) const
{
    return LightingOf(environment).ground;
}

float AmbianceManager::GetNightLightScale(Environment environment) const
{
    return environment == Underground ? nightLightScales[Underground] : nightLightScales[AboveGround];
}

float AmbianceManager::GetInterpolatedNightLightScale() const
{
    const float underground = nightLightScales[Underground];
    return underground + outdoorBlend * (nightLightScales[AboveGround] - underground);
}

} // namespace GAME
