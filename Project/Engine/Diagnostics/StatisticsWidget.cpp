/*
 * Gathers text lines and bars from several threads into one locked list, then draws and forgets
 * them at the next Render. Render swaps the list out and walks it twice: once to measure the
 * background, once to draw on top of it. Both walks must advance by the same line step, or the
 * background no longer fits the text.
 */
#include "Engine/Diagnostics/StatisticsWidget.h"

#include <algorithm>
#include <utility>

#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"

namespace GAME {

namespace {

constexpr float kLeft = 4.0f;
constexpr float kTop = 46.0f;
constexpr float kPadding = 4.0f;
constexpr float kLineGap = 4.0f;
const Color kBackground(0.0f, 0.0f, 0.0f, 0.5f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

float MeasureStatisticText(const std::string& text, float size)
{
    // Ten characters at size 16 give 10 * 16 * 0.5 = 80 pixels. The count is in bytes, so a
    // multi-byte character counts more than once.
    return static_cast<float>(text.size()) * size * 0.5f;
}

StatisticsWidget::StatisticsWidget(const std::string& fontStyle_) : fontStyle(fontStyle_) {}

StatisticsWidget::~StatisticsWidget() = default;

// A length of 0 makes Render skip the bar, so text lines and bars can share one list and keep
// their order.
void StatisticsWidget::AddStatisticText(const std::string& text) { AddStatisticGraph(text, 0.0f, kWhite); }

void StatisticsWidget::AddStatisticGraph(const std::string& text, float length, const Color& color)
{
    CriticalSectionLock guard(lock);
    entries.push_back(Entry{length, color, text});
}

int StatisticsWidget::GetNumEntries() const
{
    CriticalSectionLock guard(lock);
    return static_cast<int>(entries.size());
}

std::vector<std::string> StatisticsWidget::GetEntryTexts() const
{
    CriticalSectionLock guard(lock);
    std::vector<std::string> texts;
    for (const Entry& entry : entries)
        texts.push_back(entry.text);
    return texts;
}

void StatisticsWidget::Render(GraphicsCanvas& canvas)
{
    // Taken out under the lock before drawing, so that a line added while
    // this frame draws waits for the next frame instead of being lost. The
    // list empties even without a font, so it cannot grow without end.
    std::vector<Entry> shown;
    {
        CriticalSectionLock guard(lock);
        shown.swap(entries);
    }
    if (fontStyle.empty() || shown.empty())
        return;

    const float lineHeight = StyleManager::Get()->GetStyle(fontStyle)->size;
    float width = 0.0f;
    float height = 0.0f;
    for (const Entry& entry : shown)
    {
        width = std::max(width, MeasureStatisticText(entry.text, lineHeight));
        // Two lines at size 16 add up to 40; padding on both sides makes the background 48 high.
        height += lineHeight + kLineGap;
    }
    canvas.RenderRect(Rect(kLeft, kTop, width + 2.0f * kPadding, height + 2.0f * kPadding), kBackground);

    float y = kTop + kPadding;
    for (const Entry& entry : shown)
    {
        // The bar is drawn before the text so that the text stays readable over it.
        if (entry.length > 0.0f)
            canvas.RenderRect(Rect(8.0f, y, entry.length, lineHeight + 2.0f), entry.color);
        canvas.RenderColoredText(10, static_cast<int>(y), entry.text.c_str(), fontStyle, kWhite);
        y += lineHeight + kLineGap;
    }
}

} // namespace GAME
