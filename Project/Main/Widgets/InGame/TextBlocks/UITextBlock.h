#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

// A word-wrapped block of lines built at run time, optionally centred in the
// width it was given and optionally in a colour of its own.
class UITextBlock : public UIWidget
{
public:
    static constexpr float kMargin = 4.0f;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    // Lines one line height apart from the rectangle's y; its x is not used.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // (position, width, lines × line height).
    Rect GetRect() override { return rect; }

    // Wraps the text in the width less the margins; the line height is the
    // style's size × 1.1.
    void SetText(const std::u16string& text, const std::string& style, const Vec2& position, float width);
    void SetTextTag(const std::string& tag, const std::string& style, const Vec2& position, float width);
    void SetCentered() { centered = true; }
    // Drawn in this colour from now on; a centred block stays centred.
    void SetColor(const Color& value);

    const std::vector<std::u16string>& GetLines() const { return lines; }
    float GetLineHeight() const { return lineHeight; }

private:
    std::vector<std::u16string> lines;
    std::string styleName;
    Rect rect;
    float margin = kMargin;
    bool colorOverride = false;
    bool centered = false;
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    float lineHeight = 0.0f;
    float centeringWidth = 0.0f;
};

} // namespace GAME
