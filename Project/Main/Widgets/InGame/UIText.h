#pragma once

#include <string>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class LoadTable;

// A text placed by a layout record and drawn in a named text style (nothing
// while the style name is empty), aligned in its text rectangle. The widget
// takes the mouse over that rectangle.
class UIText : public UIWidget
{
public:
    UIText() = default;

    // Reads the record's keys through ReadRecord; an empty name reads nothing.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

    // style (kept only when set; without it the colour and size), the text
    // rectangle (scaled on a small screen) and the two alignments.
    virtual void ReadRecord(const LoadTable& table);
    // x, y respectively width, height of the text rectangle, unscaled.
    virtual void SetPosition(const Vec2& position);
    virtual void SetSize(const Vec2& size);

    // A multi-line text is not laid out again by it.
    void SetStyle(const std::string& style) { styleName = style; }
    const std::string& GetStyleName() const { return styleName; }
    // The colour drawn with while the override is set (the flag is not set here).
    void SetColor(const Color& value) { color = value; }
    void SetColorOverride(bool value) { colorOverride = value; }
    Rect& GetTextRect() { return textRect; }
    // The number in the "IntFormat" of the current language.
    void SetNumber(int number);
    // 0 for an empty text, else its width in the style.
    float GetTextWidth() const;
    const std::u16string& GetText() const { return text; }
    int GetFontSize() const { return fontSize; }
    GraphicsCanvas::XAlignment GetXAlignment() const { return xAlignment; }
    GraphicsCanvas::YAlignment GetYAlignment() const { return yAlignment; }
    const Color& GetColor() const { return color; }

protected:
    // The text rectangle moved by the offset.
    Rect ScreenRect(const Vec2& offset) const;

    int32_t fontSize = 16;
    GraphicsCanvas::XAlignment xAlignment = GraphicsCanvas::XAlignCenter;
    GraphicsCanvas::YAlignment yAlignment = GraphicsCanvas::YAlignCenter;
    std::u16string text;
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    bool colorOverride = false;
    // In the parent's units.
    Rect textRect;
    std::string styleName;
};

// A text its owner sets at run time.
class UIDynamicText : public UIText
{
public:
    // The localized text of the tag.
    virtual void SetTextTag(const std::string& tag);
    virtual void SetText(const std::u16string& value);
};

// A text whose tag comes from its record's "textTag".
class UITagText : public UIText
{
public:
    void ReadRecord(const LoadTable& table) override;
};

} // namespace GAME
