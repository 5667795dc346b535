// The exports the engine looks up in "OpenGL.so".
#include "Engine/Graphics/RenderDevice.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"

extern "C" {

__attribute__((visibility("default"))) GAME::RenderDevice* CreateRenderDevice(GAME::Engine* engine)
{
    return new GAME::OpenGLRenderDevice(engine);
}

__attribute__((visibility("default"))) void DestroyRenderDevice(GAME::RenderDevice* device)
{
    delete device;
}

} // extern "C"
