#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIText.h"

namespace GAME {

// A wrapped text drawn as a paragraph on a coloured box inside a layout
// rectangle: from the rectangle's middle when it fits in the lower half,
// else from its top. The text rectangle holds the placed paragraph.
class UIBoxedText : public UIText
{
public:
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // The common keys, backgroundColor*, and textBox* as the layout rectangle.
    void ReadRecord(const LoadTable& table) override;

    void SetText(const std::u16string& value);
    void ClearLines() { lines.clear(); }
    void SetLayoutRect(const Rect& value) { layoutRect = value; }
    void SetBoxColor(const Color& value) { boxColor = value; }
    const Rect& GetLayoutRect() const { return layoutRect; }
    const Color& GetBoxColor() const { return boxColor; }
    const std::vector<std::u16string>& GetLines() const { return lines; }

private:
    Rect layoutRect;
    Color boxColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<std::u16string> lines;
};

} // namespace GAME
