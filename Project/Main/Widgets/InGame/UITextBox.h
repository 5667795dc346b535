#pragma once

#include <list>
#include <string>
#include <vector>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Game/Rules/GameText.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsFont;
class LoadTable;
struct FontStyle;

// A box with a background colour holding a text in one style: one line
// shortened to the width, or word-wrapped lines, optionally centred; or else
// a list of lines each in its own style (a rollover's), drawn instead of the
// text. A width or height of -1 is unbounded. The stored text is the laid-out
// text: its lines joined by "^n".
class UITextBox : public UIWidget
{
public:
    static constexpr const char* kDefaultStyle = "Records/UI/FontStyles/Error.dbr";
    // Whatever the record says, a box read from one is this high.
    static constexpr int kRecordHeight = 54;

    explicit UITextBox(const Color& background = Color(0.0f, 0.0f, 0.0f, 0.0f));

    // Reads geometry, style, colours and centring; does not lay the text out.
    void LoadFromRecord(const std::string& recordName) override;
    // RenderAt the offset; alpha is not applied.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;

    virtual void RenderAt(GraphicsCanvas& canvas, float x, float y);
    // Unscaled.
    virtual void SetPosition(const Vec2& position);
    virtual void SetStyledLines(const std::list<GameTextString>& styledLines);
    // Lays the text out in the style (nothing without one) and stores the lines
    // joined by "^n".
    virtual void SetText(const std::u16string& value);
    virtual void ReadRecord(const LoadTable& table);

    // Stores the name and lays a non-empty text out again in it.
    void SetStyle(const std::string& style);
    // With relayout an odd value grows by one (so -1 becomes 0) and the lines
    // are rebuilt from the stored text; without, the value is only stored.
    void SetWidth(int value, bool relayout);
    void SetHeight(int value, bool relayout);
    // Takes effect at the next layout.
    void SetWordWrap(bool value) { wordWrap = value; }
    // alsoVertical only ever sets vertical centring.
    void SetCentered(bool centred, bool alsoVertical);
    void SetColorOverride(bool value) { colorOverride = value; }

    // The text colour; its alpha is the text's opacity in every case.
    void SetColor(const Color& value) { textColor = value; }
    void SetAlpha(float alpha) { textColor.alpha = alpha; }
    void SetBackgroundColor(const Color& value) { backgroundColor = value; }
    void SetBackgroundAlpha(float alpha) { backgroundColor.alpha = alpha; }
    void SetAlphas(float alpha);
    float GetAlpha() const { return textColor.alpha; }
    float GetBackgroundAlpha() const { return backgroundColor.alpha; }
    const Color& GetBackgroundColor() const { return backgroundColor; }

    std::u16string GetText() const { return text; }
    const std::string& GetStyleName() const { return styleName; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool IsWordWrap() const { return wordWrap; }
    bool IsCenteredHorizontally() const { return centerHorizontally; }
    bool IsCenteredVertically() const { return centerVertically; }
    const std::vector<std::u16string>& GetLines() const { return lines; }
    const std::list<GameTextString>& GetStyledLines() const { return styledLines; }
    // The style's values; null or 0 without a style.
    const FontStyle* GetStyle() const;
    const GraphicsFont* GetFont() const;
    int GetFontSize() const;
    RenderFontStyle GetFontStyle() const;
    // With word wrap the number of lines, else 1.
    int GetNumLines() const;
    // With word wrap the characters of the lines, else of the text.
    int GetCharacterCount() const;
    int GetTextWidth(const std::u16string& value) const;
    // (x, y, widest line, lines × size) of the last layout.
    Rect GetTextSize() const;
    Rect GetBoxRect() const;

private:
    void Relayout();
    void RenderStyledLines(GraphicsCanvas& canvas, float left, float top, const FontStyle& style);

    float x = 0.0f;
    float y = 0.0f;
    std::u16string text = u"default text";
    int32_t width = -1;
    int32_t height = -1;
    Color backgroundColor;
    Color textColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    bool colorOverride = false;
    bool wordWrap = false;
    std::vector<std::u16string> lines;
    std::list<GameTextString> styledLines;
    std::string styleName = kDefaultStyle;
    bool centerHorizontally = false;
    bool centerVertically = false;
};

} // namespace GAME
