/*
 * Lays out a text in a style and a box, then draws the background with the text over it. SetText
 * turns its input into lines through WrapText and stores them twice, as a list and joined in one
 * string: a wrapped box draws the list, a single-line box the string, and styled lines take the
 * place of both. The style is looked up by name at each use, and without one neither layout nor
 * drawing happens. Set style, sizes and word wrap before SetText, since the layout is made from
 * them.
 */
#include "Main/Widgets/InGame/UITextBox.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

namespace {

// The joined text goes back into WrapText on a relayout, so these marks become part of its input.
constexpr std::u16string_view kLineJoint = u"^n";

// Layout sizes are kept even: an odd one grows by one.
int EvenSize(int value) { return value % 2 != 0 ? value + 1 : value; }

} // namespace

UITextBox::UITextBox(const Color& background) : backgroundColor(background) {}

void UITextBox::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    ReadRecord(objects->GetLoadTable(recordName));
}

void UITextBox::ReadRecord(const LoadTable& table)
{
    styleName = table.GetValue("style", "");
    x = static_cast<float>(table.GetInt("textBoxX", 0));
    y = static_cast<float>(table.GetInt("textBoxY", 0));
    width = table.GetInt("textBoxXSize", 0);
    // The record's height is read and has no effect: boxes read from records
    // are one fixed height.
    table.GetInt("textBoxYSize", 0);
    height = kRecordHeight;
    // The fixed height is scaled with the rest, so it stays kRecordHeight only when the UI is not
    // downsized. The casts back to int drop fractions: 40.5 becomes 40.
    if (IsUIDownsized())
    {
        const Rect design(x, y, static_cast<float>(width), static_cast<float>(height));
        Rect scaled = design;
        ScaleRect(design, scaled, UIScaleAll, false, true);
        x = scaled.x;
        y = scaled.y;
        width = static_cast<int>(scaled.width);
        height = static_cast<int>(scaled.height);
    }
    backgroundColor = Color(table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                            table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f));
    // Any other word, or none, switches centring off, so a reload does not keep an earlier
    // setting.
    centerHorizontally = std::string(table.GetValue("textAlignmentX", "")) == "Center";
    centerVertically = std::string(table.GetValue("textAlignmentY", "")) == "Center";
}

void UITextBox::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    RenderAt(canvas, offset.x, offset.y);
}

void UITextBox::SetPosition(const Vec2& position)
{
    x = position.x;
    y = position.y;
}

void UITextBox::SetStyledLines(const std::list<GameTextString>& value) { styledLines = value; }

void UITextBox::SetText(const std::u16string& value)
{
    // Without a style the old text and lines stay as they were.
    const FontStyle* style = GetStyle();
    if (style == nullptr)
        return;
    WrapText(value, lines, style->font, style->size, style->style, width, height, wordWrap);
    // The lines "ab" and "cd" are stored as "ab^ncd"; the input as it was before the layout is not
    // kept.
    std::u16string joined;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            joined += kLineJoint;
        joined += lines[i];
    }
    text = std::move(joined);
}

void UITextBox::SetStyle(const std::string& style)
{
    styleName = style;
    // The copy keeps SetText's argument apart from the member that SetText replaces. A new box
    // holds a default text, so that is laid out here even before the first SetText.
    if (!text.empty())
        SetText(std::u16string(text));
}

void UITextBox::Relayout()
{
    const FontStyle* style = GetStyle();
    if (style == nullptr)
        return;
    // Rebuilds the lines alone; the stored text stays as the last SetText left it.
    WrapText(text, lines, style->font, style->size, style->style, width, height, wordWrap);
}

void UITextBox::SetWidth(int value, bool relayout)
{
    // Storing the bare value keeps -1 as unbounded and lets a caller change several settings
    // before one layout.
    if (!relayout)
    {
        width = value;
        return;
    }
    width = EvenSize(value);
    Relayout();
}

void UITextBox::SetHeight(int value, bool relayout)
{
    if (!relayout)
    {
        height = value;
        return;
    }
    height = EvenSize(value);
    Relayout();
}

void UITextBox::SetCentered(bool centred, bool alsoVertical)
{
    centerHorizontally = centred;
    if (alsoVertical)
        centerVertically = true;
}

void UITextBox::SetAlphas(float alpha)
{
    textColor.alpha = alpha;
    backgroundColor.alpha = alpha;
}

const FontStyle* UITextBox::GetStyle() const { return StyleManager::Get()->FindStyle(styleName); }

const GraphicsFont* UITextBox::GetFont() const
{
    const FontStyle* style = GetStyle();
    return style != nullptr ? style->font : nullptr;
}

int UITextBox::GetFontSize() const
{
    const FontStyle* style = GetStyle();
    return style != nullptr ? style->size : 0;
}

RenderFontStyle UITextBox::GetFontStyle() const
{
    const FontStyle* style = GetStyle();
    return style != nullptr ? style->style : RenderFontStyleNormal;
}

int UITextBox::GetNumLines() const { return wordWrap ? static_cast<int>(lines.size()) : 1; }

int UITextBox::GetCharacterCount() const
{
    if (!wordWrap)
        return static_cast<int>(text.size());
    // Counting by lines leaves the joints out: "ab" and "cd" give 4, while the joined text has 6
    // characters.
    size_t count = 0;
    for (const std::u16string& line : lines)
        count += line.size();
    return static_cast<int>(count);
}

int UITextBox::GetTextWidth(const std::u16string& value) const
{
    const FontStyle* style = GetStyle();
    return style != nullptr ? MeasureTextInFont(value, style->font, style->size, style->style) : 0;
}

Rect UITextBox::GetTextSize() const
{
    int widest = 0;
    for (const std::u16string& line : lines)
        widest = std::max(widest, GetTextWidth(line));
    return Rect(x, y, static_cast<float>(widest), static_cast<float>(lines.size() * GetFontSize()));
}

Rect UITextBox::GetBoxRect() const
{
    return Rect(x, y, static_cast<float>(width), static_cast<float>(height));
}

void UITextBox::RenderAt(GraphicsCanvas& canvas, float ox, float oy)
{
    const FontStyle* style = GetStyle();
    if (style == nullptr)
        return;
    // The style gives the colour and textColor only the opacity, unless the override is set; then
    // textColor supplies both.
    const Color color = colorOverride ? textColor
                                      : Color(style->color.red, style->color.green, style->color.blue, textColor.alpha);
    const int size = style->size;
    // An unbounded height fills just the laid-out lines: three in size 16 make 48.
    const float boxHeight = height == -1 ? static_cast<float>(lines.size()) * static_cast<float>(size)
                                         : static_cast<float>(height);
    // An unbounded width has no box to fill.
    if (width > 0 && boxHeight > 0.0f)
        canvas.RenderRect(Rect(ox + x, oy + y, static_cast<float>(width), boxHeight), backgroundColor);

    const float left = ox + x;
    float top = oy + y;
    if (!styledLines.empty())
    {
        RenderStyledLines(canvas, left, top, *style);
        return;
    }

    const Color transparent(1.0f, 1.0f, 1.0f, 0.0f);
    if (!wordWrap)
    {
        if (text.empty())
            return;
        float textLeft = left;
        // A height of 54 and a size of 16 move the line down by 19; an unbounded height of -1
        // fails the test and adds nothing.
        if (centerVertically && height > size)
            top += static_cast<float>(height - size) * 0.5f;
        // With centring the canvas gets the middle of the line's row instead of its top left
        // corner. The halves are integer divisions, so an unbounded width of -1 adds 0.
        if (centerHorizontally)
        {
            textLeft += static_cast<float>(width / 2);
            top += static_cast<float>(size / 2);
        }
        canvas.RenderTextBox(static_cast<int>(textLeft), static_cast<int>(top), transparent, text.c_str(), styleName,
                             0.0f, centerHorizontally, &color);
        return;
    }

    if (lines.empty())
        return;
    const int total = static_cast<int>(lines.size()) * size;
    // Two lines of 16 in a height of 54 start 11 lower; a block taller than the box starts at its
    // top edge.
    if (centerVertically && height > total)
        top += static_cast<float>(height - total) * 0.5f;
    for (const std::u16string& line : lines)
    {
        if (centerHorizontally)
            canvas.RenderTextBox(static_cast<int>(left + static_cast<float>(width / 2)),
                                 static_cast<int>(top + static_cast<float>(size / 2)), transparent, line.c_str(),
                                 styleName, 0.0f, true, &color);
        else
            canvas.RenderTextBox(static_cast<int>(left), static_cast<int>(top), transparent, line.c_str(), styleName,
                                 0.0f, false, &color);
        top += static_cast<float>(size);
    }
}

// Each line brings its own style name, margin and height, so textColor and the colour override do
// not reach it.
void UITextBox::RenderStyledLines(GraphicsCanvas& canvas, float left, float top, const FontStyle& style)
{
    const int size = style.size;
    // Centring counts the lines at the box's own style size, while the loop below steps by each
    // line's height.
    const int total = static_cast<int>(styledLines.size()) * size;
    if (centerVertically && height > total)
        top += static_cast<float>(height - total) * 0.5f;
    for (const GameTextString& line : styledLines)
    {
        float lineX = left + static_cast<float>(line.leftMargin);
        float lineY = top;
        if (centerHorizontally)
        {
            lineX += static_cast<float>(width / 2);
            lineY += static_cast<float>(size / 2);
        }
        canvas.RenderText(static_cast<int>(lineX), static_cast<int>(lineY), line.text.c_str(), line.styleName, 1.0f,
                          GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop);
        top += static_cast<float>(line.height);
    }
}

} // namespace GAME
