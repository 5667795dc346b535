#pragma once

#include <string>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsTexture;

// A textured rectangle in design units, converted to the screen when drawn.
// Owns its texture: unloaded when replaced and with the bitmap.
class UIBitmap : public UIWidget
{
public:
    static constexpr float kDefaultSize = 32.0f;

    UIBitmap() = default;
    ~UIBitmap() override;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    Rect GetRect() override { return Rect(position.x, position.y, width, height); }
    virtual void RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                               RenderBlendFactor destination, const Color& color);
    // The same file name in any letter case keeps the loaded texture; an
    // empty name drops it and keeps the size; otherwise the size becomes the
    // texture's.
    virtual void SetTexture(const std::string& name);
    virtual void SetPosition(const Vec2& design, bool unused = false);
    // toScreen on a downsized interface: scaled to screen pixels; otherwise
    // the design rectangle.
    virtual Rect GetScaledRect(bool toScreen);

    const GraphicsTexture* GetTexture() const { return texture; }
    bool HasTexture() const { return texture != nullptr; }
    // In texels; 0 without a texture.
    unsigned GetTextureWidth() const;
    unsigned GetTextureHeight() const;
    void ScaleSize(float factor);
    const Vec2& GetPosition() const { return position; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }

protected:
    // The destination rectangle, scaled on a downsized interface and moved by offset.
    Rect ScreenRect(const Vec2& offset);

    const GraphicsTexture* texture = nullptr;
    Vec2 position;
    float width = kDefaultSize;
    float height = kDefaultSize;
    Rect scaledRect;
};

// A bitmap whose texture and position come from a record.
class UIRecordBitmap : public UIBitmap
{
public:
    // bitmapName, bitmapPositionX, bitmapPositionY.
    void LoadFromRecord(const std::string& recordName) override;
};

// Its whole texture stretched into a box of its own; never scaled to the screen.
class UISubBitmap : public UIBitmap
{
public:
    explicit UISubBitmap(const char* textureName = nullptr);

    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                       RenderBlendFactor destination, const Color& color) override;
    Rect GetScaledRect(bool toScreen) override;

    void SetDrawPosition(const Vec2& point) { drawPosition = point; }
    // 0: the texture's own size.
    void SetDrawWidth(int value) { drawWidth = value; }
    void SetDrawHeight(int value) { drawHeight = value; }
    const Vec2& GetDrawPosition() const { return drawPosition; }
    int GetDrawWidth() const { return drawWidth; }
    int GetDrawHeight() const { return drawHeight; }

private:
    Rect DrawRect(const Vec2& offset) const;

    Vec2 drawPosition;
    int32_t drawWidth = 0;
    int32_t drawHeight = 0;
};

// Shared by the widgets that own textures.
const GraphicsTexture* LoadUITexture(const std::string& name);
void UnloadUITexture(const GraphicsTexture*& texture);

} // namespace GAME
