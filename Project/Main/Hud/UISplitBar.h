#pragma once

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vec2.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class GraphicsCanvas;

// A bar of fixed width: the filled texture on the left, the empty one on the
// right, split at a fraction. Not a widget; its owner draws it at an offset.
class UISplitBar
{
public:
    UISplitBar(int totalWidth, const char* filledTexture, const char* emptyTexture);
    virtual ~UISplitBar() = default;

    UISplitBar(const UISplitBar&) = delete;
    UISplitBar& operator=(const UISplitBar&) = delete;

    virtual void SetPosition(const Vec2& point) { position = point; }
    virtual void Render(GraphicsCanvas& canvas, const Vec2& offset);
    virtual void RenderTinted(GraphicsCanvas& canvas, RenderBlendFactor source, RenderBlendFactor destination,
                              const Vec2& offset, const Color& color);

    // The filled width is the total times the fraction, cut toward zero.
    void SetFraction(float fraction);
    int GetFilledWidth() const { return filledWidth; }
    int GetRestWidth() const { return restWidth; }
    int GetTotalWidth() const { return totalWidth; }
    // The filled texture's height.
    float GetHeight() const;

private:
    void Layout();

    int totalWidth;
    UISubBitmap filled;
    UISubBitmap empty;
    int filledWidth = 0;
    int restWidth = 0;
    Vec2 position;
};

} // namespace GAME
