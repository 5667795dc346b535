/*
 * Loads, places and draws single textures, and holds the load and unload helpers that the bars use
 * as well. A bitmap keeps its position and size in design units; ScreenRect converts them and adds
 * the offset at each draw and hit test, so nothing scaled is fed back. UISubBitmap goes around
 * this with a box of its own that is drawn unscaled.
 */
#include "Main/Widgets/InGame/UIBitmap.h"

#include <strings.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

// Null without an engine, without graphics or for an empty name, so callers must check the result.
const GraphicsTexture* LoadUITexture(const std::string& name)
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr && !name.empty() ? graphics->LoadTexture(name) : nullptr;
}

// Takes the pointer by reference and clears it in every case, so a second call does nothing.
void UnloadUITexture(const GraphicsTexture*& texture)
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (texture != nullptr && graphics != nullptr)
        graphics->UnloadTexture(texture);
    texture = nullptr;
}

UIBitmap::~UIBitmap() { UnloadUITexture(texture); }

unsigned UIBitmap::GetTextureWidth() const { return texture != nullptr ? texture->GetWidth() : 0; }

unsigned UIBitmap::GetTextureHeight() const { return texture != nullptr ? texture->GetHeight() : 0; }

void UIBitmap::SetTexture(const std::string& name)
{
    // Returning here also keeps a size changed by ScaleSize, which a fresh load would reset.
    if (texture != nullptr && strcasecmp(texture->GetFileName().c_str(), name.c_str()) == 0)
        return;
    UnloadUITexture(texture);
    if (name.empty())
        return;
    texture = LoadUITexture(name);
    // A failed load leaves no texture but the former size.
    if (texture != nullptr) {
        width = static_cast<float>(texture->GetWidth());
        height = static_cast<float>(texture->GetHeight());
    }
}

void UIBitmap::SetPosition(const Vec2& design, bool /*unused*/) { position = design; }

// Factors add up over calls: 32 scaled twice by 0.5 gives 8. The position stays, so the bitmap
// grows from its top left corner.
void UIBitmap::ScaleSize(float factor)
{
    width *= factor;
    height *= factor;
}

Rect UIBitmap::GetScaledRect(bool toScreen)
{
    scaledRect = Rect(position.x, position.y, width, height);
    if (toScreen && IsUIDownsized())
        ScaleRect(Rect(position.x, position.y, width, height), scaledRect, UIScaleAll, true, false);
    return scaledRect;
}

// The offset is added after scaling and is therefore in screen pixels, unlike the position.
Rect UIBitmap::ScreenRect(const Vec2& offset)
{
    const Rect design(position.x, position.y, width, height);
    Rect out = design;
    if (IsUIDownsized())
        ScaleRect(design, out, UIScaleAll, true, false);
    out.x += offset.x;
    out.y += offset.y;
    return out;
}

void UIBitmap::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (texture == nullptr)
        return;
    // The source is the whole texture in texels, whatever width and height say, so a changed size
    // stretches the image.
    const Rect source(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    canvas.RenderRect(ScreenRect(offset), source, texture, Color(1.0f, 1.0f, 1.0f, alpha));
}

void UIBitmap::RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                             RenderBlendFactor destination, const Color& color)
{
    if (texture == nullptr)
        return;
    const Rect texels(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    canvas.RenderRect(ScreenRect(offset), texels, texture->GetTexture(), source, destination, color, false);
}

// Any event type inside the rectangle is a hit. No texture is needed: a bitmap that never had one
// still covers its default 32 by 32 units.
bool UIBitmap::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!ScreenRect(offset).Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    return true;
}

// An empty record name changes nothing, while a record without bitmapName drops the current
// texture.
void UIRecordBitmap::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    SetTexture(table.GetValue("bitmapName", ""));
    SetPosition(Vec2(static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                     static_cast<float>(table.GetInt("bitmapPositionY", 0))));
}

UISubBitmap::UISubBitmap(const char* textureName)
{
    if (textureName != nullptr)
        SetTexture(textureName);
}

// The texture must not be null, since a size of 0 is read from it. The sides are independent: a
// draw width of 64 and height of 0 with a 128 by 32 texture give 64 by 32.
Rect UISubBitmap::DrawRect(const Vec2& offset) const
{
    const float w = drawWidth != 0 ? static_cast<float>(drawWidth) : static_cast<float>(texture->GetWidth());
    const float h = drawHeight != 0 ? static_cast<float>(drawHeight) : static_cast<float>(texture->GetHeight());
    return Rect(drawPosition.x + offset.x, drawPosition.y + offset.y, w, h);
}

void UISubBitmap::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (texture == nullptr)
        return;
    const Rect source(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    canvas.RenderRect(DrawRect(offset), source, texture, Color(1.0f, 1.0f, 1.0f, alpha));
}

void UISubBitmap::RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                                RenderBlendFactor destination, const Color& color)
{
    if (texture == nullptr)
        return;
    const Rect texels(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    canvas.RenderRect(DrawRect(offset), texels, texture->GetTexture(), source, destination, color, false);
}

Rect UISubBitmap::GetScaledRect(bool /*toScreen*/)
{
    // Copies the drawn box into the inherited fields, so GetRect reports it from this call on.
    // Without a texture the old fields are used, as DrawRect could not be called.
    if (texture != nullptr) {
        position = drawPosition;
        const Rect drawn = DrawRect(Vec2());
        width = drawn.width;
        height = drawn.height;
    }
    scaledRect = Rect(position.x, position.y, width, height);
    return scaledRect;
}

} // namespace GAME
