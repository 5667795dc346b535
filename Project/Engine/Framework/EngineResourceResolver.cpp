/*
 * Passes record resource requests on to the services of the currently published engine, looked up
 * afresh for each request, and returns null when the engine or the service is absent. One shared
 * resolver serves all engines; a locked count of live engines decides when it is installed and
 * when it is taken out.
 */
#include "Engine/Framework/EngineResourceResolver.h"

#include <mutex>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Render/Particles/EffectResource.h"

namespace GAME {

namespace {

EngineResourceResolver gEngineResourceResolver;
std::mutex gLiveEnginesLock;
int gLiveEngines = 0;

GraphicsEngine* PublishedGraphicsEngine()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

const Resource* EngineResourceResolver::LoadEffect(const std::string& file)
{
    EffectResourceManager* effects = gEngine != nullptr ? gEngine->GetEffectResourceManager() : nullptr;
    return effects != nullptr ? effects->LoadResource(file) : nullptr;
}

GraphicsShader2* EngineResourceResolver::LoadShader(const std::string& file)
{
    GraphicsEngine* graphics = PublishedGraphicsEngine();
    return graphics != nullptr ? graphics->LoadShader2(file) : nullptr;
}

const GraphicsTexture* EngineResourceResolver::LoadTexture(const std::string& file)
{
    GraphicsEngine* graphics = PublishedGraphicsEngine();
    return graphics != nullptr ? graphics->LoadTexture(file) : nullptr;
}

const GraphicsMesh* EngineResourceResolver::LoadMesh(const std::string& file)
{
    GraphicsEngine* graphics = PublishedGraphicsEngine();
    return graphics != nullptr ? graphics->LoadMesh(file) : nullptr;
}

const GraphicsAnim* EngineResourceResolver::LoadAnimation(const std::string& file)
{
    GraphicsEngine* graphics = PublishedGraphicsEngine();
    return graphics != nullptr ? graphics->LoadAnimation(file) : nullptr;
}

void EngineResourceResolver::OnEngineMade()
{
    std::lock_guard<std::mutex> lock(gLiveEnginesLock);
    // Only the step from 0 to 1 installs: a second engine raises the count to 2 and leaves the
    // installed resolver alone.
    if (gLiveEngines++ == 0)
        RecordResourceResolver::Install(&gEngineResourceResolver);
}

void EngineResourceResolver::OnEngineGone()
{
    std::lock_guard<std::mutex> lock(gLiveEnginesLock);
    // The count drops inside the condition, and only the step from 1 to 0 goes on to the last
    // test. A different resolver installed in the meantime is left in place.
    if (gLiveEngines > 0 && --gLiveEngines == 0 &&
        RecordResourceResolver::GetInstalled() == &gEngineResourceResolver)
        RecordResourceResolver::Install(nullptr);
}

} // namespace GAME
