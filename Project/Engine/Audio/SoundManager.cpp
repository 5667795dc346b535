#include "Engine/Audio/SoundManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

SoundManager::SoundManager(ResourceLoader* loader) : resourceLoader(loader)
{
    TraceEngineCall("SoundManager::SoundManager");
}

SoundManager::~SoundManager()
{
    TraceEngineCall("SoundManager::~SoundManager");
}

bool SoundManager::Initialize(int /*mode*/)
{
    TraceEngineCall("SoundManager::Initialize");
    initialized = true;
    return true;
}

void SoundManager::Update(const WorldFrustum* /*view*/)
{
    TraceEngineCall("SoundManager::Update");
}

void SoundManager::Pause()
{
    TraceEngineCall("SoundManager::Pause");
    paused = true;
}

void SoundManager::FastPause()
{
    TraceEngineCall("SoundManager::FastPause");
    paused = true;
}

void SoundManager::UnPause()
{
    TraceEngineCall("SoundManager::UnPause");
    paused = false;
}

void SoundManager::StopAll()
{
    TraceEngineCall("SoundManager::StopAll");
}

void SoundManager::EnableDistanceCheck()
{
    TraceEngineCall("SoundManager::EnableDistanceCheck");
    distanceCheck = true;
}

void SoundManager::DisableDistanceCheck()
{
    TraceEngineCall("SoundManager::DisableDistanceCheck");
    distanceCheck = false;
}

void SoundManager::SetEarsPosition(const WorldVec3& position)
{
    TraceEngineCall("SoundManager::SetEarsPosition");
    earsPosition = position;
}

void SoundManager::UnloadUnreferencedResources()
{
    TraceEngineCall("SoundManager::UnloadUnreferencedResources");
}

void SoundManager::EvictOldResources(unsigned /*age*/)
{
    TraceEngineCall("SoundManager::EvictOldResources");
}

void SoundManager::WriteResourceLog(FILE* /*file*/)
{
}

bool SoundManager::Play3D(const SoundDescriptor& /*sound*/, bool /*flag*/)
{
    return false;
}

} // namespace GAME
