/*
 * Brackets each test with fresh thread fences and a fresh time system, stopping the loader's
 * thread before either is reset again.
 */
#include "Support/ResourceFixture.h"

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/BaseResourceManager.h"

namespace GAME {

void ResourceFixture::SetUp()
{
    BaseResourceManager::ResetThreadFences();
    InitializeTimeSystem();
    loader.SetFileSource(&files);
}

void ResourceFixture::TearDown()
{
    loader.StopThread();
    BaseResourceManager::ResetThreadFences();
    ResetTimeSystem();
}

} // namespace GAME
