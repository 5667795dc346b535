#include "Engine/Audio/AmbianceManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

AmbianceManager::AmbianceManager()
{
    TraceEngineCall("AmbianceManager::AmbianceManager");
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
