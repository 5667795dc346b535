/*
 * Adds a checked state to the menu button, with a fourth image for a checked box under the
 * pointer. HandleMouseEvent keeps the hover flag current and flips the state on a left press, and
 * Render picks the image from those two flags. The clickable area comes from GetHitRect, which
 * measures the label with the same font, size and style that Render draws it in.
 */
#include "Main/Widgets/MenuToggleButton.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Main/Windows/SplitNamePattern.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

MenuToggleButton::MenuToggleButton(MenuControl* parent, const char* textTag, const char* texturePattern,
                                   const char* fontName, float fontSize, const Color& colour, float x, float y,
                                   int labelAlignment, bool dropShadow_)
    : MenuButton(parent, textTag, texturePattern, fontName, fontSize, colour, x, y,
                 "Records/Sounds/SoundPak/UI/GemClickPak.dbr", nullptr, false, false, 0),
      labelAlignment(labelAlignment)
{
    // Assigned in the body because the flag belongs to the base class and cannot be in this
    // initializer list.
    dropShadow = dropShadow_;
    // The extra image's name is the pattern's two parts with DownOver between them. Without a
    // pattern or a graphics engine the pointer stays null, which Render and the destructor allow
    // for.
    if (texturePattern != nullptr && MenuGraphics() != nullptr) {
        std::string prefix;
        std::string suffix;
        SplitNamePattern(texturePattern, prefix, suffix);
        downOverTexture = MenuGraphics()->LoadTexture(prefix + "DownOver" + suffix);
    }
}

MenuToggleButton::~MenuToggleButton()
{
    if (downOverTexture != nullptr && MenuGraphics() != nullptr)
        MenuGraphics()->UnloadTexture(downOverTexture);
}

Rect MenuToggleButton::GetHitRect() const
{
    // A box 20 wide with a label 80 wide gives an area 100 wide; without a font it is the box
    // alone. The height stays the box's, even if the text is taller.
    Rect hit = rect;
    if (font != nullptr)
        hit.width += static_cast<float>(font->GetTextWidth(text, static_cast<int>(fontSize), RenderFontStyleNormal));
    return hit;
}

bool MenuToggleButton::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (!visible)
        return false;
    const Rect hit = GetHitRect();
    const bool inside = hit.Contains(Vec2(event.x, event.y));
    if (inside) {
        // The flag limits the rollover sound to the moment of entry; without it each event inside
        // would play it again.
        if (!hover) {
            hover = true;
            PlaySound(rolloverSound);
        }
    } else {
        hover = false;
    }
    // The press itself toggles, not the release. Hover was already updated above, so events that
    // are not taken still change the highlight.
    if (event.type != InputDevice::MouseEvent::TypeLeftDown || !inside)
        return false;
    // Flipped before the listeners are told, so they read the new state.
    checked = !checked;
    PlaySound(clickSound);
    TellListeners();
    return true;
}

void MenuToggleButton::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    const bool hovered = hover && visible;
    const GraphicsTexture* image = upTexture;
    if (checked && hovered)
        image = downOverTexture;
    else if (checked)
        image = downTexture;
    else if (hovered)
        image = overTexture;
    const float alpha = visible ? 1.0f : 0.5f;
    // A missing image leaves out only the box; the label below is still drawn.
    if (image != nullptr)
        canvas->RenderRect(rect,
                           Rect(0.0f, 0.0f, static_cast<float>(image->GetWidth()),
                                static_cast<float>(image->GetHeight())),
                           image, Color(1.0f, 1.0f, 1.0f, alpha));
    if (text.empty() || font == nullptr)
        return;
    const float x = labelAlignment != 0 ? rect.x : rect.x + rect.width;
    const float y = rect.y + rect.height * 0.5f;
    // The y given is the box's middle, matching the centre alignment, so label and box line up
    // whatever the font size.
    canvas->RenderText(static_cast<int>(x), static_cast<int>(y),
                       Color(colour.red, colour.green, colour.blue, visible ? colour.alpha : 0.5f), text.c_str(),
                       font, static_cast<int>(fontSize), static_cast<GraphicsCanvas::XAlignment>(labelAlignment),
                       GraphicsCanvas::YAlignCenter, dropShadow, 2, RenderFontStyleNormal, false);
}

} // namespace GAME
