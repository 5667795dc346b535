/*
 * Runs a frame without any render device: CreateDevice only records the device name and a flag,
 * Initialize needs that flag to build a canvas, and Update draws the display into that canvas. The
 * canvas doubles as the initialised state, so before it exists Update draws nothing and
 * LoadTexture returns null. Textures are shared by file name and counted, each load being paired
 * with one UnloadTexture.
 */
#include "Engine/Scene/GraphicsEngine.h"

#include "Engine/Display/Display.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Core/Utility.h"
#include "Engine/Scene/GraphicsCanvas.h"

namespace GAME {

GraphicsEngine::GraphicsEngine()
{
    TraceEngineCall("GraphicsEngine::GraphicsEngine");
}

GraphicsEngine::~GraphicsEngine()
{
    TraceEngineCall("GraphicsEngine::~GraphicsEngine");
}

bool GraphicsEngine::CreateDevice(void* /*window*/, const GraphicsEngineSettings& settings)
{
    TraceEngineCall("GraphicsEngine::CreateDevice");
    deviceName = settings.deviceName;
    deviceCreated = true;
    return true;
}

bool GraphicsEngine::Initialize(void* /*window*/, const GraphicsEngineSettings& /*settings*/, ResourceLoader* /*loader*/)
{
    TraceEngineCall("GraphicsEngine::Initialize");
    if (!deviceCreated)
        return false;
    // A second call replaces the canvas, so pointers obtained earlier from GetCanvas no longer
    // hold.
    canvas = std::make_unique<GraphicsCanvas>();
    return true;
}

void GraphicsEngine::SetDisplay(const Display* newDisplay)
{
    TraceEngineCall("GraphicsEngine::SetDisplay");
    // Only the pointer is kept, so the display must outlive its use here or be replaced with null
    // first.
    display = newDisplay;
}

void GraphicsEngine::Update(bool render)
{
    TraceEngineCall("GraphicsEngine::Update");
    if (!render || !canvas)
        return;
    canvas->BeginFrame();
    if (display != nullptr)
        display->Render(*canvas);
    canvas->EndFrame();
}

void GraphicsEngine::PresentSurface()
{
    TraceEngineCall("GraphicsEngine::PresentSurface");
}

void GraphicsEngine::PreDeviceReset()
{
    TraceEngineCall("GraphicsEngine::PreDeviceReset");
}

void GraphicsEngine::PostDeviceReset()
{
    TraceEngineCall("GraphicsEngine::PostDeviceReset");
}

void GraphicsEngine::SetOptionsToDefaults(Options* /*options*/)
{
    // Without a device there is no generation or video memory to choose by:
    // the options keep the defaults of their files.
    TraceEngineCall("GraphicsEngine::SetOptionsToDefaults");
}

void GraphicsEngine::GetStats(GraphicsStats& stats)
{
    stats = GraphicsStats();
    // The other figures stay at the zeros just assigned. Bytes become MiB, so 52428800 gives 50.
    stats.processMemoryMB = static_cast<float>(static_cast<double>(GetProcessMemoryUsage()) / (1024.0 * 1024.0));
}

void GraphicsEngine::UnloadUnreferencedResources()
{
    TraceEngineCall("GraphicsEngine::UnloadUnreferencedResources");
}

void GraphicsEngine::EvictOldResources(unsigned /*age*/)
{
    TraceEngineCall("GraphicsEngine::EvictOldResources");
}

void GraphicsEngine::WriteResourceLog(FILE* /*file*/)
{
    // No graphics resource managers exist before the render device does.
}

bool GraphicsEngine::SaveScreenShot(const char* /*path*/) const
{
    // Headless there is no frame buffer to read back.
    return false;
}

const GraphicsTexture* GraphicsEngine::LoadTexture(const std::string& fileName)
{
    if (!IsInitialized())
        return nullptr;
    // Indexing adds an empty entry for a new name, which the next step fills. Loading one name
    // twice returns the same pointer with a count of 2.
    LoadedTexture& loaded = textures[fileName];
    if (loaded.texture == nullptr)
        loaded.texture = std::make_unique<GraphicsTexture>(fileName);
    ++loaded.references;
    return loaded.texture.get();
}

void GraphicsEngine::UnloadTexture(const GraphicsTexture* texture)
{
    if (texture == nullptr)
        return;
    const auto loaded = textures.find(texture->GetFileName());
    // The pointer is compared as well as the name, so a texture made elsewhere under the same file
    // name cannot drop a reference held here.
    if (loaded == textures.end() || loaded->second.texture.get() != texture)
        return;
    if (--loaded->second.references == 0)
        textures.erase(loaded);
}

} // namespace GAME
