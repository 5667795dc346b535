#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/ProfilerWidget.h"
#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Core/Thread.h"
#include "Engine/Diagnostics/ThreadMonitor.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Scene/GraphicsCanvas.h"
#include "Engine/Scene/StyleManager.h"
#include "Support/FakeClock.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

const char* const kStyle = "Records/UI/FontStyles/Test.dbr";
constexpr float kLineHeight = 10.0f;
const Color kWhite(1, 1, 1, 1);

// Fresh clocks on a fake counter and a font style 10 pixels high.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        Profile::Reset();
        StyleManager::Get()->GetStyle(kStyle)->size = kLineHeight;
    }

    void TearDown() override
    {
        StyleManager::Destroy();
        Profile::Reset();
        ResetTimeSystem();
    }

    // Machine time moves on, then the frame samples the clocks.
    void Advance(int milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
    }

    static std::vector<CanvasDrawCall> Calls(const GraphicsCanvas& canvas, CanvasDrawCall::Kind kind)
    {
        std::vector<CanvasDrawCall> found;
        for (const CanvasDrawCall& call : canvas.GetDrawCalls())
            if (call.kind == kind)
                found.push_back(call);
        return found;
    }
    static std::vector<std::string> Texts(const GraphicsCanvas& canvas)
    {
        std::vector<std::string> texts;
        for (const CanvasDrawCall& call : Calls(canvas, CanvasDrawCall::KindColoredText))
            texts.push_back(call.text);
        return texts;
    }

    FakeClock clock;
};

// ---- Statistics overlay ----

using StatisticsWidgetTest = OverlayTest;

TEST_F(StatisticsWidgetTest, DrawsTheFramesLinesOnceOverABackground)
{
    StatisticsWidget widget(kStyle);
    GraphicsCanvas canvas;
    widget.Render(canvas);
    EXPECT_TRUE(canvas.GetDrawCalls().empty()) << "no entries: not even the background";

    widget.AddStatisticText("Frame 12");
    widget.AddStatisticGraph("Load", 40.0f, Color(1, 0, 0, 1));
    widget.AddStatisticGraph("Empty", 0.0f, Color(0, 1, 0, 1));
    widget.Render(canvas);

    const std::vector<CanvasDrawCall>& calls = canvas.GetDrawCalls();
    ASSERT_EQ(calls.size(), 5u);
    const float width = MeasureStatisticText("Frame 12", kLineHeight);
    EXPECT_EQ(calls[0].kind, CanvasDrawCall::KindRect);
    EXPECT_EQ(calls[0].rect, Rect(4, 46, width + 8, 3 * (kLineHeight + 4) + 8));
    EXPECT_EQ(calls[0].color, Color(0, 0, 0, 0.5f));
    // Text at (10, y), bars at (8, y) one line and two pixels high.
    EXPECT_EQ(calls[1].kind, CanvasDrawCall::KindColoredText);
    EXPECT_EQ(std::make_tuple(calls[1].x, calls[1].y, calls[1].text), std::make_tuple(10, 50, std::string("Frame 12")));
    EXPECT_EQ(calls[1].fontStyle, kStyle);
    EXPECT_EQ(calls[1].color, kWhite);
    EXPECT_EQ(calls[2].kind, CanvasDrawCall::KindRect);
    EXPECT_EQ(calls[2].rect, Rect(8, 64, 40, kLineHeight + 2));
    EXPECT_EQ(calls[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(std::make_tuple(calls[3].x, calls[3].y, calls[3].text), std::make_tuple(10, 64, std::string("Load")));
    EXPECT_EQ(std::make_tuple(calls[4].x, calls[4].y, calls[4].text), std::make_tuple(10, 78, std::string("Empty")));

    // Shown once; a line added after this frame's drawing shows in the next.
    widget.AddStatisticText("Later");
    canvas.ClearDrawCalls();
    widget.Render(canvas);
    EXPECT_EQ(Texts(canvas), std::vector<std::string>{"Later"});
    canvas.ClearDrawCalls();
    widget.Render(canvas);
    EXPECT_TRUE(canvas.GetDrawCalls().empty());
}

TEST_F(StatisticsWidgetTest, WithoutAFontStyleDrawsNothingAndKeepsNothing)
{
    StatisticsWidget widget("");
    GraphicsCanvas canvas;
    widget.AddStatisticText("Line");
    widget.Render(canvas);
    EXPECT_TRUE(canvas.GetDrawCalls().empty());
    EXPECT_EQ(widget.GetNumEntries(), 0);
}

TEST_F(StatisticsWidgetTest, AnyThreadMayAdd)
{
    StatisticsWidget widget(kStyle);
    GraphicsCanvas canvas;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&widget, &finished, t] {
            for (int i = 0; i < 250; ++i)
                widget.AddStatisticText(std::to_string(t * 1000 + i));
            ++finished;
        });
    // Frames drawn meanwhile lose no line and show none twice.
    std::vector<std::string> shown;
    while (finished < 4)
    {
        canvas.ClearDrawCalls();
        widget.Render(canvas);
        const std::vector<std::string> texts = Texts(canvas);
        shown.insert(shown.end(), texts.begin(), texts.end());
    }
    for (std::thread& thread : threads)
        thread.join();
    canvas.ClearDrawCalls();
    widget.Render(canvas);
    const std::vector<std::string> rest = Texts(canvas);
    shown.insert(shown.end(), rest.begin(), rest.end());
    EXPECT_EQ(shown.size(), 1000u);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 1000u);
}

// ---- Thread monitor ----

// A monitor over threads the test makes up.
class ScriptedThreadMonitor : public ThreadMonitor
{
public:
    std::vector<ThreadInfo> next;
    bool snapshotWorks = true;

    void Set(uint32_t id, uint64_t kernel, uint64_t user, int priority = 0)
    {
        for (ThreadInfo& info : next)
            if (info.threadId == id)
            {
                info.kernelTime = kernel;
                info.userTime = user;
                return;
            }
        ThreadInfo info;
        info.threadId = id;
        info.kernelTime = kernel;
        info.userTime = user;
        info.priority = priority;
        next.push_back(info);
    }

protected:
    bool TakeSnapshot(std::vector<ThreadInfo>& threads) override
    {
        threads = next;
        return snapshotWorks;
    }
};

struct Delta
{
    uint32_t id;
    uint64_t kernel;
    uint64_t user;
    bool operator==(const Delta& o) const { return id == o.id && kernel == o.kernel && user == o.user; }
};

std::vector<Delta> Deltas(const ThreadMonitor& monitor)
{
    std::vector<ThreadMonitor::ThreadInfo> infos;
    monitor.GetThreadInfos(infos);
    std::vector<Delta> deltas;
    for (const ThreadMonitor::ThreadInfo& info : infos)
        deltas.push_back(Delta{info.threadId, info.kernelDelta, info.userDelta});
    return deltas;
}

using ThreadMonitorTest = OverlayTest;

TEST_F(ThreadMonitorTest, SamplesDeltasBetweenCallsMoreThanTenMillisecondsApart)
{
    ScriptedThreadMonitor monitor;
    monitor.Set(20, 100, 1000);
    monitor.Set(7, 50, 500);

    Advance(10);
    EXPECT_TRUE(monitor.Update());
    EXPECT_TRUE(Deltas(monitor).empty()) << "10 ms since the last call: no sample";

    // First sample: whole times, sorted by id.
    Advance(11);
    EXPECT_TRUE(monitor.Update());
    EXPECT_EQ(Deltas(monitor), (std::vector<Delta>{{7, 50, 500}, {20, 100, 1000}}));

    // A thread started since: its whole time; the others their use.
    monitor.Set(20, 130, 1400);
    monitor.Set(12, 5, 60);
    Advance(20);
    EXPECT_TRUE(monitor.Update());
    EXPECT_EQ(Deltas(monitor), (std::vector<Delta>{{7, 0, 0}, {12, 5, 60}, {20, 30, 400}}));

    // Nobody used any time: the previous sample stays.
    Advance(20);
    EXPECT_TRUE(monitor.Update());
    EXPECT_EQ(Deltas(monitor), (std::vector<Delta>{{7, 0, 0}, {12, 5, 60}, {20, 30, 400}}));

    // An id that now belongs to a new thread with smaller totals starts over.
    monitor.Set(20, 3, 4);
    Advance(20);
    EXPECT_TRUE(monitor.Update());
    EXPECT_EQ(Deltas(monitor), (std::vector<Delta>{{7, 0, 0}, {12, 0, 0}, {20, 3, 4}}));

    monitor.snapshotWorks = false;
    Advance(20);
    EXPECT_FALSE(monitor.Update());
}

TEST_F(ThreadMonitorTest, DisplayAddsOneBarPerThread)
{
    ScriptedThreadMonitor monitor;
    const struct
    {
        int priority;
        const char* text;
    } priorities[] = {{0, "(Normal priority)"},       {1, "(Above normal priority)"}, {2, "(Highest priority)"},
                      {15, "(Time critical priority)"}, {-15, "(Idle priority)"},        {-2, "(Lowest priority)"},
                      {-1, "(Below normal priority)"}, {3, ""}};
    for (const auto& row : priorities)
        EXPECT_STREQ(ThreadMonitor::GetPriorityText(row.priority), row.text) << row.priority;

    monitor.Set(0x1a, 100, 200, 1);
    monitor.Set(0x2b, 0, 900, -1);
    monitor.Set(0x3c, 0, 0, 3);
    Advance(11);
    monitor.Update();

    StatisticsWidget statistics(kStyle);
    monitor.Display(&statistics);
    monitor.Display(nullptr);
    GraphicsCanvas canvas;
    statistics.Render(canvas);
    EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"Thread 0x001a: 25% (Above normal priority)",
                                                       "Thread 0x002b: 75% (Below normal priority)",
                                                       "Thread 0x003c: 0% "}));
    const std::vector<CanvasDrawCall> rects = Calls(canvas, CanvasDrawCall::KindRect);
    ASSERT_EQ(rects.size(), 3u) << "background and two bars; no bar of zero length";
    EXPECT_FLOAT_EQ(rects[1].rect.width, 125.0f);
    EXPECT_FLOAT_EQ(rects[2].rect.width, 375.0f);
    EXPECT_EQ(rects[1].color, Color(1, 0, 0, 1));
}

TEST(ThreadMonitorSystemTest, SeesThisProcessesThreadsWithTheirTimesAndNames)
{
    ResetTimeSystem();
    InitializeTimeSystem();
    std::atomic<bool> stop{false};
    std::atomic<unsigned> workerId{0};
    std::atomic<bool> spun{false};
    std::thread worker([&] {
        SetThreadName("Overlay Spinner Thread");
        workerId = GetCurrentThreadId();
        // Spin for 30 ms of this thread's own processor time.
        timespec start{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (;;)
        {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            if ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) > 30000000L)
                break;
        }
        spun = true;
        while (!stop)
            ThreadSleep(1);
    });
    ASSERT_TRUE(WaitUntil([&] { return workerId != 0; }));

    ThreadMonitor monitor;
    ASSERT_TRUE(WaitUntil([&] { return spun.load(); }));
    ThreadSleep(20);
    UpdateTime();
    EXPECT_TRUE(monitor.Update());
    stop = true;
    worker.join();

    std::vector<ThreadMonitor::ThreadInfo> infos;
    monitor.GetThreadInfos(infos);
    EXPECT_TRUE(std::is_sorted(infos.begin(), infos.end(),
                               [](const auto& a, const auto& b) { return a.threadId < b.threadId; }));
    auto find = [&](unsigned id) {
        return std::find_if(infos.begin(), infos.end(), [id](const auto& info) { return info.threadId == id; });
    };
    ASSERT_NE(find(GetCurrentThreadId()), infos.end());
    auto spinner = find(workerId);
    ASSERT_NE(spinner, infos.end());
    EXPECT_EQ(spinner->name, "Overlay Spinner Thread");
    EXPECT_EQ(spinner->priority, 0);
    EXPECT_GE(spinner->userTime + spinner->kernelTime, 100000u) << "at least 10 ms in 100-ns units";
    EXPECT_EQ(spinner->userDelta, spinner->userTime) << "first sample: the whole time";
    ResetTimeSystem();
}

// ---- Frame profiler ----

// A keyboard whose held keys the test sets.
class HeldKeys : public InputDevice
{
public:
    std::set<uint32_t> down;

    bool Initialize(void*, unsigned, unsigned) override { return true; }
    void Update() override {}
    bool IsKeyDown(uint32_t key) const override { return down.count(key) != 0; }
    int GetNumButtonEvents() const override { return 0; }
    ButtonEvent GetButtonEvent(int) const override { return ButtonEvent(); }
    int GetNumMouseEvents() const override { return 0; }
    MouseEvent GetMouseEvent(int) const override { return MouseEvent(); }
    bool GetKeyName(uint32_t, std::u16string&) const override { return false; }
    void SetSystemKeyHandling(bool) override {}
    void SetMouseScale(float, float) override {}
    void Activate() override {}
    void Deactivate() override {}
};

InputDevice::ButtonEvent KeyEvent(uint32_t key, bool released = false)
{
    InputDevice::ButtonEvent event;
    event.key = key;
    event.released = released ? 1 : 0;
    return event;
}

class ProfilerWidgetTest : public OverlayTest
{
protected:
    ProfilerWidgetTest()
    {
        auto scripted = std::make_unique<ScriptedThreadMonitor>();
        monitor = scripted.get();
        widget = std::make_unique<ProfilerWidget>(kStyle, std::move(scripted));
    }

    // One frame of `milliseconds` in all, spent partly in scopes of the
    // given lengths in microseconds, then the widget's capture.
    void Frame(int milliseconds, const std::vector<std::pair<const char*, int>>& scopes = {})
    {
        int64_t rest = milliseconds * 1000;
        Profile::BeginFrame();
        for (const auto& [name, microseconds] : scopes)
        {
            Profile scope(name);
            clock.AdvanceMicroseconds(microseconds);
            rest -= microseconds;
        }
        Profile::EndFrame();
        clock.AdvanceMicroseconds(rest);
        UpdateTime();
        widget->Capture(++frameNumber);
    }

    // Moves the key-repeat timer past its interval, then updates with the keys.
    void StepKeys(std::set<uint32_t> keys)
    {
        Advance(81);
        input.down = std::move(keys);
        widget->UpdateKeys(&input);
    }

    ScriptedThreadMonitor* monitor = nullptr;
    std::unique_ptr<ProfilerWidget> widget;
    HeldKeys input;
    unsigned frameNumber = 100;
};

TEST_F(ProfilerWidgetTest, CapturesFramesIntoTheRingWhileShownAndNotFrozen)
{
    // Making the overlay switches profiling off.
    Profile::Enable(true);
    ProfilerWidget another(kStyle);
    Profile::BeginFrame();
    EXPECT_FALSE(Profile::IsEnabledForFrame());
    Profile::Enable(true);
    EXPECT_FALSE(widget->IsShown());

    Frame(16, {{"Hidden", 1000}});
    EXPECT_EQ(widget->GetLastFrame(), 0) << "hidden: nothing recorded";

    widget->Show(true);
    Frame(20, {{"Scope", 3000}});
    EXPECT_EQ(widget->GetLastFrame(), 1);
    EXPECT_EQ(widget->GetSelectedFrame(), 1);
    const ProfilerWidget::FrameRecord& record = widget->GetFrame(1);
    EXPECT_EQ(record.frameNumber, 102u);
    EXPECT_EQ(record.milliseconds, 36) << "the frame timer does not run while hidden";
    // The hidden frame's scope was still in the profiler's table.
    ASSERT_EQ(record.times.size(), 2u);
    EXPECT_STREQ(record.times[1].name, "Scope");
    EXPECT_FLOAT_EQ(record.times[1].time, 3.0f);
    std::vector<Profile::TimeInfo> left;
    Profile::GetTimeInfo(left);
    EXPECT_TRUE(left.empty()) << "the capture empties the profiler's table";

    // Space freezes (a release or a hidden widget does nothing); the event is never consumed.
    EXPECT_FALSE(widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey, true)));
    EXPECT_FALSE(widget->IsFrozen());
    EXPECT_FALSE(widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey)));
    EXPECT_TRUE(widget->IsFrozen());
    Frame(20);
    EXPECT_EQ(widget->GetLastFrame(), 1);
    widget->Show(false);
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey));
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kSortKey));
    EXPECT_TRUE(widget->IsFrozen());
    EXPECT_FALSE(widget->IsSortedByName());
}

TEST_F(ProfilerWidgetTest, BracketKeysStepThroughTheRingAndPageKeysScroll)
{
    widget->Show(true);
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey));

    // Keys are read only once the repeat interval has passed.
    input.down = {ProfilerWidget::kPreviousFrameKey};
    widget->UpdateKeys(&input);
    EXPECT_EQ(widget->GetSelectedFrame(), 0);
    StepKeys({ProfilerWidget::kPreviousFrameKey});
    EXPECT_EQ(widget->GetSelectedFrame(), 199);
    StepKeys({ProfilerWidget::kNextFrameKey});
    EXPECT_EQ(widget->GetSelectedFrame(), 0);
    StepKeys({ProfilerWidget::kNextFrameKey, ProfilerWidget::kPreviousFrameKey});
    EXPECT_EQ(widget->GetSelectedFrame(), 1) << "next wins over previous";

    // Scrolling runs every update and stops at 0; stepping a frame resets it.
    input.down = {ProfilerWidget::kScrollDownKey};
    widget->UpdateKeys(&input);
    widget->UpdateKeys(&input);
    EXPECT_FLOAT_EQ(widget->GetScrollPosition(), 10.0f);
    input.down = {ProfilerWidget::kScrollUpKey};
    for (int i = 0; i < 3; ++i)
        widget->UpdateKeys(&input);
    EXPECT_FLOAT_EQ(widget->GetScrollPosition(), 0.0f);
    input.down = {ProfilerWidget::kScrollDownKey};
    widget->UpdateKeys(&input);
    StepKeys({ProfilerWidget::kPreviousFrameKey});
    EXPECT_FLOAT_EQ(widget->GetScrollPosition(), 0.0f);
    EXPECT_EQ(widget->GetSelectedFrame(), 0);
}

TEST_F(ProfilerWidgetTest, RendersScopesThreadsAndFrameGraph)
{
    Profile::Enable(true);
    widget->Show(true);
    const uint32_t main = GetMainThreadId();
    // Per 20 ms frame: the main thread uses 2 ms user and 1 ms kernel time,
    // thread 0x77 0.05 ms; scopes "beta" 3 ms (4 ms in the last frame),
    // "Alpha" 1 ms, "tiny" 0.09 ms.
    for (int frame = 1; frame <= 6; ++frame)
    {
        monitor->Set(main, 10000 * frame, 20000 * frame);
        monitor->Set(0x77, 0, 500 * frame, -1);
        Frame(20, {{"beta", frame == 6 ? 4000 : 3000}, {"Alpha", 1000}, {"tiny", 90}});
    }
    GraphicsCanvas canvas;
    canvas.SetSize(1000, 600);
    widget->Render(canvas);

    char mainText[64];
    std::snprintf(mainText, sizeof(mainText), "Main thread((Normal priority)) 0x%04x (3.0ms)", main);
    // Averages over the selected frame and the four before it.
    const std::vector<std::string> expectedTexts = {"beta (3.2ms 1.0 calls)", "Alpha (1.0ms 1.0 calls)", mainText,
                                                    "Frame 106 (20 ms)"};
    EXPECT_EQ(Texts(canvas), expectedTexts);

    // Scope panel: background, clip inset by 5, bars 20 px per ms, rows one
    // line and two pixels apart.
    const std::vector<CanvasDrawCall>& calls = canvas.GetDrawCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].rect, Rect(10, 10, 980, 360));
    EXPECT_EQ(calls[0].color, Color(0, 0, 0, 0.6f));
    EXPECT_EQ(calls[1].kind, CanvasDrawCall::KindSetClippingRect);
    EXPECT_EQ(calls[1].rect, Rect(15, 15, 970, 350));
    const std::vector<CanvasDrawCall> rects = Calls(canvas, CanvasDrawCall::KindRect);
    EXPECT_EQ(rects[1].rect, Rect(15, 15, 3.2f * 20, kLineHeight));
    EXPECT_EQ(rects[1].color, Color(0, 0, 1, 1));
    EXPECT_EQ(rects[2].rect, Rect(15, 27, 20, kLineHeight));
    // Thread panel: user then kernel bar, 10 px per ms.
    EXPECT_EQ(rects[3].rect, Rect(15, 385, 20, kLineHeight));
    EXPECT_EQ(rects[3].color, Color(0, 0.5f, 0, 1));
    EXPECT_EQ(rects[4].rect, Rect(35, 385, 10, kLineHeight));
    EXPECT_EQ(rects[4].color, Color(0, 0.75f, 0, 1));
    // Frame graph: six 20 ms frames (the ring's unused slot draws no bar),
    // bars 3 px wide, newest first at the right, the selected one yellow.
    EXPECT_EQ(rects[5].rect, Rect(10, 490, 980, 100));
    ASSERT_EQ(rects.size(), 12u);
    const float full = 100 - kLineHeight - 4;
    const float barHeight = 20 * 0.005f * full;
    EXPECT_EQ(rects[6].rect, Rect(10 + 199 * 4, 590 - barHeight, 3, barHeight));
    EXPECT_EQ(rects[6].color, Color(1, 1, 0, 1));
    EXPECT_EQ(rects[7].rect.x, 10 + 198 * 4);
    EXPECT_EQ(rects[7].color, Color(1, 0, 0, 1));

    // Sorted by name; frozen, the selected frame alone is averaged.
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kSortKey));
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey));
    canvas.ClearDrawCalls();
    widget->Render(canvas);
    const std::vector<std::string> texts = Texts(canvas);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Alpha (1.0ms 1.0 calls)");
    EXPECT_EQ(texts[1], "beta (4.0ms 1.0 calls)");
    EXPECT_EQ(texts[2], mainText);
}

TEST_F(ProfilerWidgetTest, SmallCanvasesLeaveOutWhatDoesNotFit)
{
    Profile::Enable(true);
    widget->Show(true);
    Frame(20, {{"Scope", 3000}});
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {100, 100}, {300, 230}})
    {
        GraphicsCanvas canvas;
        canvas.SetSize(width, height);
        widget->Render(canvas);
        for (const CanvasDrawCall& call : canvas.GetDrawCalls())
        {
            EXPECT_GE(call.rect.width, 0.0f) << width << "x" << height;
            EXPECT_GE(call.rect.height, 0.0f) << width << "x" << height;
            EXPECT_GE(call.rect.y, 0.0f) << width << "x" << height;
        }
    }
}

} // namespace
} // namespace GAME
