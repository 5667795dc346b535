/*
 * Gives the widgets null-tolerant access to the engine's graphics: a missing engine, file name or
 * texture yields null or a zero size, so callers can load, measure and unload without testing
 * first.
 */
#include "Main/Widgets/MenuControlResources.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"

namespace GAME {

GraphicsEngine* MenuGraphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

const GraphicsTexture* LoadMenuTexture(const char* fileName)
{
    GraphicsEngine* graphics = MenuGraphics();
    if (graphics == nullptr || fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    return graphics->LoadTexture(fileName);
}

void UnloadMenuTexture(const GraphicsTexture*& texture)
{
    // The reference is cleared even when no graphics engine is left to take the texture back, so a
    // second call does nothing.
    if (texture != nullptr && MenuGraphics() != nullptr)
        MenuGraphics()->UnloadTexture(texture);
    texture = nullptr;
}

Rect TextureRect(const GraphicsTexture* texture)
{
    return Rect(0.0f, 0.0f, TextureWidth(texture), TextureHeight(texture));
}

float TextureWidth(const GraphicsTexture* texture)
{
    return texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
}

float TextureHeight(const GraphicsTexture* texture)
{
    return texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

} // namespace GAME
