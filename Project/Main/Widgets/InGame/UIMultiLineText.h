#pragma once

#include <string>
#include <vector>

#include "Main/Widgets/InGame/UIText.h"

namespace GAME {

// A text word-wrapped at its rectangle's width; the block of lines is centred
// vertically in the rectangle and each line horizontally, whatever the
// alignments say. The lines are laid out when the text is set.
class UIMultiLineText : public UIText
{
public:
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;

    virtual void SetTextTag(const std::string& tag);
    virtual void SetText(const std::u16string& value);
    // Wraps the text in the style (nothing without one); a line is 1.1 sizes high.
    void Relayout();

    const std::vector<std::u16string>& GetLines() const { return lines; }
    float GetLineHeight() const { return lineHeight; }

protected:
    std::vector<std::u16string> lines;
    float lineHeight = 16.0f;
};

// A multi-line text whose tag comes from its record's "textTag".
class UIMultiLineTagText : public UIMultiLineText
{
public:
    void ReadRecord(const LoadTable& table) override;
};

} // namespace GAME
