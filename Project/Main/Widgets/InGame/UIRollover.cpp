/*
 * Turns a widget's request into tooltip panels and draws them. Refresh has the source widget fill
 * a request, picks the style for items, passes the request to the main panel's SetContent and
 * builds new comparison panels from the request's compare sources. SetContent does the measuring
 * and wrapping, so Render only has to place panels by their stored sizes. Update advances the
 * clocks that the delays are tested against, and FindStyle keeps the loaded styles in a map that
 * the panels point into.
 */
#include "Main/Widgets/InGame/UIRollover.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Widgets/InGame/TextLayout.h"
#include "Main/Widgets/InGame/UIFrame.h"

namespace GAME {

namespace {

// A panel's text box starts on this background; its style's replaces it.
const Color kPanelBackground(0.0f, 0.0f, 0.0f, 0.78f);

// False while the engine or its options do not exist, so optional styles stay hidden and no
// comparison panels are made then.
bool GetOption(Options::BoolName name)
{
    return gEngine != nullptr && gEngine->GetOptions() != nullptr && gEngine->GetOptions()->GetBool(name);
}

// A frame without an upper-left texture draws nothing and moves nothing.
bool HasFrame(const UIRolloverStyle* style)
{
    return style != nullptr && style->frame != nullptr && style->frame->GetUpperLeft().HasTexture();
}

} // namespace

UIRolloverStyle::UIRolloverStyle() : frame(std::make_unique<UIFrame>()) {}

// Defined here, where UIFrame is complete: the header only forward-declares it, and the unique_ptr
// has to delete it.
UIRolloverStyle::~UIRolloverStyle() = default;

void UIRolloverStyle::ReadRecord(const LoadTable& table)
{
    background = Color(table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                       table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f));
    minCharacters = table.GetInt("minCharsBeforeWrapping", 0);
    optional = table.GetBool("optional", false);
    delay = table.GetInt("delay", 0);
    frame->ReadTextures(table);
    borderOffsetX = table.GetFloat("borderCorrectionOffsetX", 0.0f);
    borderOffsetY = table.GetFloat("borderCorrectionOffsetY", 0.0f);
    borderOffsetWidth = table.GetFloat("borderCorrectionOffsetXSize", 0.0f);
    borderOffsetHeight = table.GetFloat("borderCorrectionOffsetYSize", 0.0f);
}

UIRolloverPanel::UIRolloverPanel(UIRollover* owner) : owner(owner), textBox(kPanelBackground)
{
    textBox.SetWordWrap(true);
}

void UIRolloverPanel::SetContent(const UIRolloverRequest& newRequest)
{
    request = newRequest;
    // A refresh of the same source keeps the clock running, so a panel already on screen does not
    // go through its delay again.
    if (request.changed)
        elapsed = 0;
    style = !request.styleRecord.empty() && owner != nullptr ? owner->FindStyle(request.styleRecord) : nullptr;

    std::vector<GameTextString>& lines = request.lines;
    int width = 0;
    if (request.widthMode == UIRolloverRequest::WidthSample || request.widthMode == UIRolloverRequest::WidthWidestFixedLine)
    {
        // A temporary line is built just to measure the sample; it is never shown.
        if (request.widthMode == UIRolloverRequest::WidthSample)
            width = GameTextString(request.sampleStyle, request.sampleText, false, 0).width;
        // Lines without the flag are not wrapped, so the width has to hold the widest of them.
        // Flagged lines are the ones that may be broken to fit.
        for (const GameTextString& line : lines)
            if (!line.flag)
                width = std::max(width, line.width);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (!lines[i].flag || lines[i].width <= width)
                continue;
            std::vector<std::u16string> pieces;
            WrapTextInStyle(lines[i].text, pieces, lines[i].styleName,
                            width - lines[i].rightMargin - lines[i].leftMargin, -1, true);
            // Nothing to put in its place, so the original line stays whole.
            if (pieces.empty())
                continue;
            // Copied before the erase, which destroys the line it is read from.
            const std::string styleName = lines[i].styleName;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            for (size_t piece = 0; piece < pieces.size(); ++piece)
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + piece),
                             GameTextString(styleName, pieces[piece], false, 0));
            // Skips the pieces just inserted. A line at index 1 cut into three fills 1 to 3; i
            // becomes 3 and the loop goes on at 4, the next original line.
            i += pieces.size() - 1;
        }
        // Pieces break at words and seldom fill the width, so it is measured again: with a sample
        // of 300 and a widest line of 280, the panel becomes 280 wide. If no line has a width, the
        // earlier value stands.
        int widest = 0;
        for (const GameTextString& line : lines)
            widest = std::max(widest, line.width);
        if (widest > 0)
            width = widest;
    }
    else
    {
        for (const GameTextString& line : lines)
            width = std::max(width, line.width);
    }
    // Summed after the wrapping, so that every piece counts as a line of its own.
    int height = 0;
    for (const GameTextString& line : lines)
        height += line.height;
    request.size[0] = static_cast<float>(width);
    request.size[1] = static_cast<float>(height);

    textBox.SetWidth(width, true);
    textBox.SetHeight(height, true);
    if (HasFrame(style))
    {
        // Moves the text inside the frame by the size of the upper-left corner: a corner of 12 by
        // 10 puts the text at (12, 10).
        const Rect corner = style->frame->GetUpperLeft().GetScaledRect(false);
        textBox.SetPosition(Vec2(corner.width, corner.height));
    }
    else
    {
        textBox.SetPosition(Vec2(0.0f, 0.0f));
    }
    textBox.SetStyledLines(std::list<GameTextString>(lines.begin(), lines.end()));
    if (style != nullptr)
        textBox.SetBackgroundColor(style->background);
}

// Relies on SetContent having stored the measured content size. A content of 200 by 60 with side
// pieces 8 wide and top and bottom pieces 10 high gives 216 by 80. The placement code uses this
// outer size to set panels side by side.
Vec2 UIRolloverPanel::GetSize() const
{
    Vec2 size(request.size[0], request.size[1]);
    if (HasFrame(style))
    {
        UIFrame& frame = *style->frame;
        size.x += frame.GetLeft().GetScaledRect(false).width + frame.GetRight().GetScaledRect(false).width;
        size.y += frame.GetTop().GetScaledRect(false).height + frame.GetBottom().GetScaledRect(false).height;
    }
    return size;
}

void UIRolloverPanel::Render(GraphicsCanvas& canvas, const Vec2& position)
{
    // This delay and the style's are tested against the same clock, so the longer one decides
    // rather than their sum: 200 and 500 show the panel at 500.
    if (elapsed < request.delay)
        return;
    if (style != nullptr)
    {
        if (elapsed < style->delay || (style->optional && !GetOption(Options::extraRollovers)))
            return;
        if (HasFrame(style))
        {
            // The frame belongs to the style, which panels of the same record share, so its
            // rectangle is set again for this panel's content right before drawing.
            style->frame->SetRect(Rect(style->borderOffsetX, style->borderOffsetY,
                                       style->borderOffsetWidth + request.size[0],
                                       style->borderOffsetHeight + request.size[1]));
            style->frame->Render(canvas, position, 1.0f);
        }
        textBox.SetBackgroundColor(style->background);
    }
    textBox.RenderAt(canvas, position.x, position.y);
}

UIRollover::UIRollover() : mainPanel(this) {}

UIRollover::~UIRollover() = default;

// Returns a pointer that stays good while other styles are added, since the map owns each style
// through a unique_ptr. An empty name gets a style with the default values, kept under the empty
// key, and no record is loaded for it.
UIRolloverStyle* UIRollover::FindStyle(const std::string& recordName)
{
    auto found = styles.find(recordName);
    if (found != styles.end())
        return found->second.get();
    auto style = std::make_unique<UIRolloverStyle>();
    if (!recordName.empty())
    {
        ObjectManager* objects = ObjectManager::Get();
        objects->LoadTableFile(recordName);
        style->ReadRecord(objects->GetLoadTable(recordName));
    }
    UIRolloverStyle* kept = style.get();
    styles[recordName] = std::move(style);
    return kept;
}

UIRolloverStyle* UIRollover::GetStyle(const std::string& recordName) const
{
    auto found = styles.find(recordName);
    return found != styles.end() ? found->second.get() : nullptr;
}

// The comparison is made before the call, because Refresh overwrites the source.
void UIRollover::SetSource(UIWidget* widget) { Refresh(widget, widget != source); }

void UIRollover::Refresh(UIWidget* widget, bool changed)
{
    source = widget;
    // The old comparison panels go first, so none of them outlives the source it was made for.
    comparisonPanels.clear();
    // The showing flag is left alone here; Update and Render test the source before it.
    if (widget == nullptr)
        return;

    UIRolloverRequest request;
    request.changed = changed;
    widget->GetRollover(request);
    if (request.lines.empty())
    {
        showing = false;
        return;
    }
    // Replaces whatever style the item's widget asked for. The equipped style is used only for an
    // equipped item with nothing to compare; an item shown with comparisons gets the inventory
    // style, and the panels beside it get the equipped one.
    if (request.isItem)
        request.styleRecord = request.compareSources.empty() && request.isEquipped ? UIRolloverStyle::kEquippedItems
                                                                                   : UIRolloverStyle::kInventoryItems;
    mainPanel.SetContent(request);
    if (GetOption(Options::itemComparison) && !request.compareSources.empty())
        MakeComparisonPanels(request);
    showing = true;
}

void UIRollover::MakeComparisonPanels(const UIRolloverRequest& main)
{
    const size_t count = main.compareSources.size();
    for (size_t i = 1; i <= count; ++i)
    {
        // Panels to the left are placed from the main panel outwards, so the sources are taken
        // from the last back. Sources A and B then read A, B, main on the screen, and main, A, B
        // when placed to the right.
        UIWidget* compared = main.placement == UIRolloverRequest::PlaceLeft ? main.compareSources[count - i]
                                                                             : main.compareSources[i - 1];
        if (compared == nullptr)
            continue;
        UIRolloverRequest request;
        request.comparison = true;
        request.changed = true;
        compared->GetRollover(request);
        if (request.lines.empty())
            continue;
        // Set after the widget has filled the request, so that the main panel's side and the
        // equipped style win over its own choices.
        request.placement = main.placement;
        request.styleRecord = UIRolloverStyle::kEquippedItems;
        auto panel = std::make_unique<UIRolloverPanel>(this);
        panel->SetContent(request);
        comparisonPanels.push_back(std::move(panel));
    }
}

void UIRollover::Update(int elapsed)
{
    if (source == nullptr || !showing)
        return;
    mainPanel.AddElapsed(elapsed);
    for (const std::unique_ptr<UIRolloverPanel>& panel : comparisonPanels)
        panel->AddElapsed(elapsed);
}

// Finds the main panel's upper-left corner from its own size and the combined size of the row;
// Render places the comparison panels outwards from there.
Vec2 UIRollover::GetMainPanelPosition(float screenWidth, float screenHeight) const
{
    const UIRolloverRequest& request = mainPanel.GetRequest();
    const Rect& anchor = request.anchorRect;
    const Vec2 mainSize = mainPanel.GetSize();
    float totalWidth = mainSize.x;
    float totalHeight = mainSize.y;
    float tallest = mainSize.y;
    for (const std::unique_ptr<UIRolloverPanel>& panel : comparisonPanels)
    {
        const Vec2 size = panel->GetSize();
        totalWidth += size.x;
        totalHeight += size.y;
        tallest = std::max(tallest, size.y);
    }

    // The centre of a row over or under the anchor, kept on the screen.
    auto rowCentre = [&]() {
        float centre = anchor.x + anchor.width / 2.0f;
        // With an anchor at 10, 40 wide, and a row of 200, the centre 30 would put the left edge
        // at -70, so it moves to 100. The right edge is tested last and wins when the row is wider
        // than the screen.
        if (centre - totalWidth / 2.0f < 0.0f)
            centre = totalWidth / 2.0f;
        if (centre + totalWidth / 2.0f > screenWidth)
            centre = screenWidth - totalWidth / 2.0f;
        return centre;
    };

    Vec2 position;
    switch (request.placement)
    {
    case UIRolloverRequest::PlaceLeft:
    case UIRolloverRequest::PlaceRight:
        if (request.placement == UIRolloverRequest::PlaceLeft)
        {
            position = Vec2(anchor.x - mainSize.x, anchor.y);
            // Too little room on the left: the row starts at the screen's left edge and moves up
            // by its tallest panel, off the anchor. A main panel of 200 in a row of 350 goes to x
            // = 150, leaving 150 for the panels on its left.
            if (anchor.x - totalWidth < 0.0f)
                position = Vec2(totalWidth - mainSize.x, anchor.y - tallest);
        }
        else
        {
            position = Vec2(anchor.x + anchor.width, anchor.y);
            // The same on the right: the row ends at the screen's right edge and is lifted above
            // the anchor.
            if (position.x + totalWidth > screenWidth)
                position = Vec2(screenWidth - totalWidth, anchor.y - tallest);
        }
        if (position.y < 1.0f)
            position.y = 1.0f;
        else if (position.y + tallest > screenHeight)
            position.y = screenHeight - tallest;
        break;
    case UIRolloverRequest::PlaceAbove:
        position.y = anchor.y - mainSize.y;
        // No room above: the panel goes to the top of the screen and beside the anchor, to the
        // left if the whole row fits there and otherwise to the right.
        if (position.y < 1.0f)
        {
            position.y = 1.0f;
            position.x = anchor.x - totalWidth;
            if (position.x < 0.0f)
                position.x = anchor.x + anchor.width;
        }
        else
        {
            position.x = rowCentre() - mainSize.x / 2.0f;
        }
        break;
    default:
        position.x = rowCentre() - mainSize.x / 2.0f;
        position.y = anchor.y + anchor.height;
        if (position.y + totalHeight > screenHeight)
            position.y = screenHeight - totalHeight;
        break;
    }
    return position;
}

void UIRollover::Render(GraphicsCanvas& canvas, const Vec2& /*offset*/, float /*alpha*/)
{
    if (source == nullptr || !showing)
        return;
    Vec2 position = GetMainPanelPosition(static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
    mainPanel.Render(canvas, position);
    const bool leftward = mainPanel.GetRequest().placement == UIRolloverRequest::PlaceLeft;
    float previousWidth = mainPanel.GetSize().x;
    for (const std::unique_ptr<UIRolloverPanel>& panel : comparisonPanels)
    {
        // Comparison panels are made anew on each refresh with their clocks at zero, so they take
        // the main panel's time.
        panel->SetElapsed(mainPanel.GetElapsed());
        const float width = panel->GetSize().x;
        // Going left, a panel moves by its own width; going right, by the width of the one before
        // it. With the main panel at 300 and 200 wide, panels of 150 and 120 land at 150 and 30,
        // or at 500 and 650.
        position.x = leftward ? position.x - width : position.x + previousWidth;
        panel->Render(canvas, position);
        previousWidth = width;
    }
}

} // namespace GAME
