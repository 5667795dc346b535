/*
 * Draws a horizontal bar from two textures that meet at a movable seam. SetFraction stores only
 * the two widths; both render paths run Layout first, so a new position or fraction takes effect
 * at the next draw.
 */
#include "Main/Hud/UISplitBar.h"

namespace GAME {

UISplitBar::UISplitBar(int totalWidth, const char* filledTexture, const char* emptyTexture)
    : totalWidth(totalWidth), filled(filledTexture), empty(emptyTexture)
{
}

void UISplitBar::SetFraction(float fraction)
{
    // Outside 0 ... 1 the parts would overlap or turn negative.
    const float kept = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    filledWidth = static_cast<int>(static_cast<float>(totalWidth) * kept);
    // Taken by subtraction, so the two widths add up to the total despite the cut: 101 at 0.5
    // gives 50 and 51.
    restWidth = totalWidth - filledWidth;
}

float UISplitBar::GetHeight() const
{
    return static_cast<float>(filled.GetTextureHeight());
}

void UISplitBar::Layout()
{
    filled.SetDrawPosition(position);
    filled.SetDrawWidth(filledWidth);
    empty.SetDrawPosition(Vec2(position.x + static_cast<float>(filledWidth), position.y));
    empty.SetDrawWidth(restWidth);
}

void UISplitBar::Render(GraphicsCanvas& canvas, const Vec2& offset)
{
    // Until SetFraction has been called both widths are zero and neither part is drawn.
    Layout();
    // A zero width would mean the texture's own width to the bitmap.
    if (restWidth != 0)
        empty.Render(canvas, offset, 1.0f);
    if (filledWidth != 0)
        filled.Render(canvas, offset, 1.0f);
}

void UISplitBar::RenderTinted(GraphicsCanvas& canvas, RenderBlendFactor source, RenderBlendFactor destination,
                              const Vec2& offset, const Color& color)
{
    Layout();
    if (restWidth != 0)
        empty.RenderBlended(canvas, offset, source, destination, color);
    if (filledWidth != 0)
        filled.RenderBlended(canvas, offset, source, destination, color);
}

} // namespace GAME
