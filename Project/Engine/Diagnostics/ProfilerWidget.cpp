/*
 * Draws an overlay of three panels from a ring of frame records. Capture moves to the next slot,
 * fills it with the frame time, the scope times (which empties the profiler's flat table) and the
 * threads' times, and selects it. Render averages the selected record with the four before it, or
 * shows it alone while frozen, as scope and thread bars, and draws the whole ring as a graph. Held
 * keys are polled in UpdateKeys for stepping and scrolling, while key events toggle freezing and
 * sorting.
 */
#include "Engine/Diagnostics/ProfilerWidget.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <unordered_map>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rect.h"
#include "Engine/Core/Thread.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"

namespace GAME {

namespace {

const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kScopeBar(0.0f, 0.0f, 1.0f, 1.0f);
const Color kUserBar(0.0f, 0.5f, 0.0f, 1.0f);
const Color kKernelBar(0.0f, 0.75f, 0.0f, 1.0f);
const Color kFrameBar(1.0f, 0.0f, 0.0f, 1.0f);
const Color kSelectedFrameBar(1.0f, 1.0f, 0.0f, 1.0f);

constexpr float kMargin = 10.0f;
constexpr float kInset = 5.0f;
constexpr float kMinimumMilliseconds = 0.1f;
// Scopes: pixels per millisecond; threads: pixels per millisecond.
constexpr float kScopeScale = 20.0f;
constexpr float kThreadScale = 10.0f;
// A 200 ms frame fills the graph.
constexpr float kGraphScale = 0.005f;

// Sums over the frames being averaged; the division by their number waits until the row is drawn.
struct ScopeTotal
{
    const char* name = nullptr;
    float time = 0.0f;
    int calls = 0;
};

// Like ScopeTotal, but matched by thread id and with times in units of 100 ns.
struct ThreadTotal
{
    uint32_t threadId = 0;
    int priority = 0;
    uint64_t userDelta = 0;
    uint64_t kernelDelta = 0;
};

bool HasArea(const Rect& rect) { return rect.width > 0.0f && rect.height > 0.0f; }

// The ring slot of a frame index that may have run past either end.
int RingSlot(int index)
{
    // The remainder of a negative number is negative in C++, hence the added count and the second
    // remainder: -3 becomes 197, and 205 becomes 5.
    constexpr int count = ProfilerWidget::kFrameCount;
    return (index % count + count) % count;
}

} // namespace

ProfilerWidget::ProfilerWidget(const std::string& fontStyle_)
    : ProfilerWidget(fontStyle_, std::make_unique<ThreadMonitor>())
{
}

ProfilerWidget::ProfilerWidget(const std::string& fontStyle_, std::unique_ptr<ThreadMonitor> monitor)
    : frames(kFrameCount), threadMonitor(std::move(monitor)), fontStyle(fontStyle_)
{
    // A null monitor is replaced, so Capture can use the pointer without a test.
    if (!threadMonitor)
        threadMonitor = std::make_unique<ThreadMonitor>();
    Profile::Enable(false);
}

ProfilerWidget::~ProfilerWidget() = default;

void ProfilerWidget::Update() { UpdateKeys(gEngine != nullptr ? gEngine->GetInputDevice() : nullptr); }

void ProfilerWidget::UpdateKeys(const InputDevice* input)
{
    // One timer paces both stepping keys, so a held key moves one frame per interval and not one
    // per call. It restarts whether or not a key is down.
    if (keyRepeatTimer.GetTotalElapsedTime() > kKeyRepeatInterval)
    {
        keyRepeatTimer.Reset();
        if (input != nullptr && input->IsKeyDown(kNextFrameKey))
        {
            selectedFrame = (selectedFrame + 1) % kFrameCount;
            scrollPosition = 0.0f;
        }
        else if (input != nullptr && input->IsKeyDown(kPreviousFrameKey))
        {
            // Adding the count first keeps the sum from going negative: from slot 0 this steps to
            // 199.
            selectedFrame = (selectedFrame + kFrameCount - 1) % kFrameCount;
            scrollPosition = 0.0f;
        }
    }
    if (input == nullptr)
        return;
    // Scrolling is not paced by the timer: each call with the key down moves the list by one step.
    // The offset is held at zero or above, but has no upper bound.
    if (input->IsKeyDown(kScrollUpKey))
        scrollPosition -= kScrollStep;
    if (input->IsKeyDown(kScrollDownKey))
        scrollPosition += kScrollStep;
    scrollPosition = std::max(scrollPosition, 0.0f);
}

bool ProfilerWidget::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    // Only presses count, so one stroke toggles once, and a hidden overlay ignores its keys.
    if (!shown || event.released != 0)
        return false;
    if (event.key == kFreezeKey)
        frozen = !frozen;
    else if (event.key == kSortKey)
        sortByName = !sortByName;
    return false;
}

void ProfilerWidget::Capture() { Capture(gEngine != nullptr ? gEngine->GetFrameCount() : 0); }

void ProfilerWidget::Capture(unsigned frameNumber)
{
    if (!shown)
        return;
    // Both updates come before the frozen test, so the timer and the monitor keep being updated
    // while the records stand still.
    frameTimer.Update(false);
    threadMonitor->Update();
    if (frozen)
        return;
    lastFrame = (lastFrame + 1) % kFrameCount;
    // The selection follows the newest frame, so a frame picked with the stepping keys stays
    // selected only while the capture is frozen.
    selectedFrame = lastFrame;
    FrameRecord& record = frames[lastFrame];
    record.frameNumber = frameNumber;
    record.milliseconds = frameTimer.GetElapsedTime();
    // GetTimeInfo appends, so the times this slot held one round of the ring ago have to go first.
    record.times.clear();
    Profile::GetTimeInfo(record.times);
    threadMonitor->GetThreadInfos(record.threads);
}

const ProfilerWidget::FrameRecord& ProfilerWidget::FrameBeforeSelected(int back) const
{
    // With slot 2 selected, going back 4 frames gives slot 198.
    return frames[RingSlot(selectedFrame - back)];
}

float ProfilerWidget::GetLineHeight() const
{
    return fontStyle.empty() ? 0.0f : StyleManager::Get()->GetStyle(fontStyle)->size;
}

void ProfilerWidget::Render(GraphicsCanvas& canvas)
{
    if (!shown)
        return;
    const float lineHeight = GetLineHeight();
    const int frameSpan = frozen ? 1 : 5;
    RenderScopes(canvas, lineHeight, frameSpan);
    RenderThreads(canvas, lineHeight, frameSpan);
    RenderFrameGraph(canvas, lineHeight);
}

void ProfilerWidget::RenderScopes(GraphicsCanvas& canvas, float lineHeight, int frameSpan) const
{
    // The panels are stacked from fixed distances to the bottom edge, 10 pixels apart: on a canvas
    // 720 high the scopes take 10 to 490, the threads 500 to 600 and the graph 610 to 710.
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    // On a canvas too small for it the panel is left out.
    const Rect panel(kMargin, kMargin, width - 2.0f * kMargin, height - 240.0f);
    if (!HasArea(panel))
        return;

    std::vector<ScopeTotal> totals;
    std::unordered_map<const char*, size_t> index;
    for (const Profile::TimeInfo& info : FrameBeforeSelected(0).times)
    {
        index.emplace(info.name, totals.size());
        totals.push_back(ScopeTotal{info.name, info.time, info.calls});
    }
    // Earlier frames add only to scopes that the selected frame has too; a scope missing from the
    // selected frame is not listed. One missing from an earlier frame counts as zero there, as the
    // divisor stays the full span.
    for (int back = 1; back < frameSpan; ++back)
    {
        for (const Profile::TimeInfo& info : FrameBeforeSelected(back).times)
        {
            auto found = index.find(info.name);
            if (found == index.end())
                continue;
            totals[found->second].time += info.time;
            totals[found->second].calls += info.calls;
        }
    }
    if (sortByName)
    {
        std::stable_sort(totals.begin(), totals.end(), [](const ScopeTotal& a, const ScopeTotal& b) {
            // Case is ignored, and entries with equal names are ordered by time, longest first.
            // The stable sort leaves full ties in the order of the selected record.
            const int order = strcasecmp(a.name, b.name);
            return order != 0 ? order < 0 : a.time > b.time;
        });
    }
    else
    {
        std::stable_sort(totals.begin(), totals.end(),
                         [](const ScopeTotal& a, const ScopeTotal& b) { return a.time > b.time; });
    }

    canvas.RenderRect(panel, backgroundColor);
    // Keeps scrolled rows and long bars inside the panel. It has to be cleared after the loop, or
    // it would still apply to what is drawn next.
    canvas.SetClippingRect(
        Rect(panel.x + kInset, panel.y + kInset, panel.width - 2.0f * kInset, panel.height - 2.0f * kInset), true);
    int row = 0;
    const float span = static_cast<float>(frameSpan);
    for (const ScopeTotal& total : totals)
    {
        const float average = total.time / span;
        // A skipped scope does not advance the row, so the list has no gaps. A total of 0.4 ms
        // over five frames averages 0.08 ms and is left out.
        if (average < kMinimumMilliseconds)
            continue;
        const float y = panel.y + kInset + static_cast<float>(row) * (lineHeight + 2.0f) - scrollPosition;
        canvas.RenderRect(Rect(panel.x + kInset, y, average * kScopeScale, lineHeight), kScopeBar);
        char text[512];
        // snprintf cuts a name too long for the buffer and still ends the text with a null.
        std::snprintf(text, sizeof(text), "%s (%0.1fms %0.1f calls)", total.name, average,
                      static_cast<double>(static_cast<float>(total.calls) / span));
        canvas.RenderColoredText(static_cast<int>(panel.x + kInset), static_cast<int>(y), text, fontStyle, kWhite);
        ++row;
    }
    canvas.ClearClippingRect();
}

void ProfilerWidget::RenderThreads(GraphicsCanvas& canvas, float lineHeight, int frameSpan) const
{
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    const Rect panel(kMargin, height - 220.0f, width - 2.0f * kMargin, 100.0f);
    // The panel's height is fixed, so HasArea can fail only on the width; a canvas less than 220
    // pixels high shows up as a negative top.
    if (!HasArea(panel) || panel.y < 0.0f)
        return;

    std::vector<ThreadTotal> totals;
    std::unordered_map<uint32_t, size_t> index;
    for (const ThreadMonitor::ThreadInfo& info : FrameBeforeSelected(0).threads)
    {
        index.emplace(info.threadId, totals.size());
        totals.push_back(ThreadTotal{info.threadId, info.priority, info.userDelta, info.kernelDelta});
    }
    for (int back = 1; back < frameSpan; ++back)
    {
        for (const ThreadMonitor::ThreadInfo& info : FrameBeforeSelected(back).threads)
        {
            auto found = index.find(info.threadId);
            if (found == index.end())
                continue;
            // Only the times add up; the priority shown stays that of the selected frame.
            totals[found->second].userDelta += info.userDelta;
            totals[found->second].kernelDelta += info.kernelDelta;
        }
    }

    const unsigned mainThread = GetMainThreadId();
    const double span = static_cast<double>(frameSpan);
    int row = 0;
    for (const ThreadTotal& total : totals)
    {
        // 100-ns units to milliseconds.
        const float user = static_cast<float>(static_cast<double>(total.userDelta) * 0.0001 / span);
        // For example, 50000 units over five frames are 5 ms in all, 1 ms a frame and a bar of 10
        // pixels.
        const float kernel = static_cast<float>(static_cast<double>(total.kernelDelta) * 0.0001 / span);
        if (user + kernel <= kMinimumMilliseconds)
            continue;
        const float x = panel.x + kInset;
        const float y = panel.y + kInset + static_cast<float>(row) * (lineHeight + 2.0f);
        canvas.RenderRect(Rect(x, y, user * kThreadScale, lineHeight), kUserBar);
        // Starts where the user bar ends, so the two together show the thread's whole time.
        canvas.RenderRect(Rect(x + user * kThreadScale, y, kernel * kThreadScale, lineHeight), kKernelBar);
        char text[256];
        std::snprintf(text, sizeof(text),
                      total.threadId == mainThread ? "Main thread(%s) 0x%04x (%0.1fms)" : "Thread(%s) 0x%04x (%0.1fms)",
                      ThreadMonitor::GetPriorityText(total.priority), total.threadId,
                      static_cast<double>(user + kernel));
        canvas.RenderColoredText(static_cast<int>(x), static_cast<int>(y), text, fontStyle, kWhite);
        ++row;
    }
}

void ProfilerWidget::RenderFrameGraph(GraphicsCanvas& canvas, float lineHeight) const
{
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    const Rect panel(kMargin, height - 110.0f, width - 2.0f * kMargin, 100.0f);
    if (!HasArea(panel) || panel.y < 0.0f)
        return;

    canvas.RenderRect(panel, backgroundColor);
    // Leaves one pixel between bars: a panel 1004 wide gives (1004 - 200) / 200 = 4 pixels a bar.
    // Below 400 the result is 0, and the loop draws no bars, but the label still appears.
    const int barWidth = std::max((static_cast<int>(panel.width) - kFrameCount) / kFrameCount, 0);
    // Keeps the tallest bar below the line of text at the top of the panel.
    const float fullHeight = std::max(panel.height - lineHeight - 4.0f, 0.0f);
    for (int i = 0; barWidth > 0 && i < kFrameCount; ++i)
    {
        const int frame = RingSlot(lastFrame - i);
        // A 50 ms frame fills a quarter of the height; anything over 200 ms is cut to the full
        // height.
        const float barHeight =
            std::min(static_cast<float>(frames[frame].milliseconds) * kGraphScale * fullHeight, fullHeight);
        // Slots not captured yet hold 0 ms and are passed over here.
        if (barHeight <= 0.0f)
            continue;
        // The newest frame is at the right end: with bars 4 pixels wide it starts at 199 * 5 =
        // 995, and the oldest at 0.
        const float x = panel.x + static_cast<float>((kFrameCount - 1 - i) * (barWidth + 1));
        canvas.RenderRect(Rect(x, panel.y + panel.height - barHeight, static_cast<float>(barWidth), barHeight),
                          frame == selectedFrame ? kSelectedFrameBar : kFrameBar);
    }
    const FrameRecord& selected = frames[selectedFrame];
    char text[64];
    std::snprintf(text, sizeof(text), "Frame %d (%d ms)", static_cast<int>(selected.frameNumber), selected.milliseconds);
    canvas.RenderColoredText(static_cast<int>(panel.x + 2.0f), static_cast<int>(panel.y + 2.0f), text, fontStyle,
                             kWhite);
}

} // namespace GAME
