/*
 * Checks three on-screen diagnostics without a real display or real time: the statistics lines,
 * the thread monitor that feeds them, and the frame profiler's overlay. A fake clock drives the
 * time system and a headless screen records the drawing calls, which the tests filter and compare
 * as rectangles, colours and texts. Frames follow one order: time advances, UpdateTime samples it,
 * the widget or monitor takes its data, and Render draws. One test leaves the fixture aside and
 * watches threads of the running process.
 */
#include <algorithm>
#include <cmath>
#include <memory>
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
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"
#include "Support/FakeClock.h"
#include "Support/WaitUntil.h"
#include "Support/HeldKeys.h"

namespace GAME {
namespace {

const char* const kStyle = "Records/UI/FontStyles/Test.dbr";
constexpr float kLineHeight = 10.0f;
const Color kWhite(1, 1, 1, 1);

// Every printable character, 6 pixels wide and a line high.
std::u16string PrintableCharacters()
{
    // Codes 32 to 126, so 95 characters; text outside that range has no glyph in the test font.
    std::u16string codes;
    for (char16_t c = 32; c < 127; ++c)
        codes.push_back(c);
    return codes;
}

// Cuts each 16-bit code down to a char, which loses nothing for the plain characters the test font
// holds.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Rounds to the nearest whole pixel with halves going up, so 8.6 becomes 9 and 581.4 becomes 581.
// Expected rectangles use it because the overlays draw on whole pixels.
float Snap(float value) { return std::floor(value + 0.5f); }

// Fresh clocks on a fake counter, and a headless screen whose font style is
// 10 pixels high.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock member exists before SetUp runs, so the time system starts on the fake
        // counter. Resetting first drops whatever an earlier test left behind.
        ResetTimeSystem();
        InitializeTimeSystem();
        Profile::Reset();
        UseScreen(1024, 768);
    }

    void TearDown() override
    {
        // The screen goes before the style manager, and the time system last, so nothing is torn
        // down while the screen made on top of it still exists.
        screen.reset();
        StyleManager::Destroy();
        Profile::Reset();
        ResetTimeSystem();
    }

    void UseScreen(int width, int height)
    {
        // The old screen must be gone before the new one is built. Assigning alone would construct
        // the new one first and have two alive at once.
        screen.reset();
        screen = std::make_unique<NullGraphics>(width, height);
        const GraphicsFont* font = screen->MakeFont(PrintableCharacters(), 6, static_cast<int>(kLineHeight));
        // A fatal assertion leaves only this helper, not the test that called it. Tests that
        // change the screen themselves therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(font, nullptr);
        screen->MakeStyle(kStyle, font, static_cast<int>(kLineHeight));
    }

    // Fetch the canvas again after UseScreen, since a reference taken earlier belongs to the
    // destroyed screen.
    GraphicsCanvas& Canvas() { return screen->GetCanvas(); }

    // Machine time moves on, then the frame samples the clocks.
    void Advance(int milliseconds)
    {
        clock.Advance(milliseconds);
        // Without this call the time system would go on reporting the time of its previous sample.
        UpdateTime();
    }

    // What the overlays put on screen, in order: their rectangles and the
    // texts their fonts drew (a text's own clear box and its measuring left
    // out).
    std::vector<NullDeviceCall> Drawn() const
    {
        std::vector<NullDeviceCall> drawn;
        for (const NullDeviceCall& call : screen->Control()->GetCalls())
        {
            const bool rect = call.name == "DrawTexturedRect";
            // Measuring goes through the same font call as drawing; the format in values[4] tells
            // the two apart.
            const bool text = (call.name == "Font::DrawText" || call.name == "Font::DrawTextW") &&
                              static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw;
            if (rect || text || call.name == "SetClippingRect")
                drawn.push_back(call);
        }
        return drawn;
    }
    std::vector<NullDeviceCall> Rects() const
    {
        std::vector<NullDeviceCall> rects;
        for (const NullDeviceCall& call : Drawn())
            if (call.name == "DrawTexturedRect")
                rects.push_back(call);
        return rects;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const std::u16string& text : screen->Texts())
            texts.push_back(Narrow(text));
        return texts;
    }
    // The recorder keeps adding calls until cleared, so a test that looks at a second frame clears
    // first or it would see the earlier frame again.
    void ClearCalls() const { screen->Control()->ClearCalls(); }

    FakeClock clock;
    std::unique_ptr<NullGraphics> screen;
};

// ---- Statistics overlay ----

using StatisticsWidgetTest = OverlayTest;

TEST_F(StatisticsWidgetTest, DrawsTheFramesLinesOnceOverABackground)
{
    StatisticsWidget widget(kStyle);
    widget.Render(Canvas());
    EXPECT_TRUE(Drawn().empty()) << "no entries: not even the background";

    widget.AddStatisticText("Frame 12");
    widget.AddStatisticGraph("Load", 40.0f, Color(1, 0, 0, 1));
    widget.AddStatisticGraph("Empty", 0.0f, Color(0, 1, 0, 1));
    widget.Render(Canvas());

    const std::vector<NullDeviceCall> calls = Drawn();
    // Five calls: the background, the first text, one bar with its text, and the text of "Empty",
    // whose value of 0 gets no bar.
    ASSERT_EQ(calls.size(), 5u);
    const float width = MeasureStatisticText("Frame 12", kLineHeight);
    EXPECT_EQ(calls[0].name, "DrawTexturedRect");
    // The box starts 4 pixels outside the rows and is as wide as the longest text plus 8. Three
    // rows of 10 + 4 pixels plus 8 make it 50 high, and the rows start at y 50, 64 and 78.
    EXPECT_EQ(RectOf(calls[0]), Rect(4, 46, Snap(width + 8), 3 * (kLineHeight + 4) + 8));
    EXPECT_EQ(ColorOf(calls[0]), Color(0, 0, 0, 0.5f));
    // Text at (10, y) in white, bars at (8, y) one line and two pixels high.
    EXPECT_EQ(calls[1].name, "Font::DrawText");
    EXPECT_EQ(std::make_tuple(calls[1].values[0], calls[1].values[1], Narrow(calls[1].text)),
              std::make_tuple(10.0, 50.0, std::string("Frame 12")));
    EXPECT_EQ(static_cast<uint32_t>(calls[1].values[5]), 0xFFFFFFFFu);
    EXPECT_EQ(calls[1].values[6], kLineHeight) << "drawn at the style's size";
    EXPECT_EQ(calls[2].name, "DrawTexturedRect");
    // The graph's value is its length in pixels, so 40 gives a bar 40 wide. The height is 10 + 2 =
    // 12.
    EXPECT_EQ(RectOf(calls[2]), Rect(8, 64, 40, kLineHeight + 2));
    EXPECT_EQ(ColorOf(calls[2]), Color(1, 0, 0, 1));
    EXPECT_EQ(std::make_tuple(calls[3].values[0], calls[3].values[1], Narrow(calls[3].text)),
              std::make_tuple(10.0, 64.0, std::string("Load")));
    EXPECT_EQ(std::make_tuple(calls[4].values[0], calls[4].values[1], Narrow(calls[4].text)),
              std::make_tuple(10.0, 78.0, std::string("Empty")));

    // Shown once; a line added after this frame's drawing shows in the next.
    widget.AddStatisticText("Later");
    ClearCalls();
    widget.Render(Canvas());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Later"});
    ClearCalls();
    widget.Render(Canvas());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(StatisticsWidgetTest, WithoutAFontStyleDrawsNothingAndKeepsNothing)
{
    StatisticsWidget widget("");
    widget.AddStatisticText("Line");
    widget.Render(Canvas());
    EXPECT_TRUE(Drawn().empty());
    // Entries must not pile up when they cannot be drawn, or the list would grow with every frame.
    EXPECT_EQ(widget.GetNumEntries(), 0);
}

TEST_F(StatisticsWidgetTest, AnyThreadMayAdd)
{
    StatisticsWidget widget(kStyle);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&widget, &finished, t] {
            for (int i = 0; i < 250; ++i)
                widget.AddStatisticText(std::to_string(t * 1000 + i));
            // Counted only after the thread's last line, so once the count reaches 4 no more lines
            // are coming.
            ++finished;
        });
    // Frames drawn meanwhile lose no line and show none twice.
    std::vector<std::string> shown;
    while (finished < 4)
    {
        // Clearing before each frame keeps an earlier frame's lines from being collected again and
        // mistaken for duplicates.
        ClearCalls();
        widget.Render(Canvas());
        const std::vector<std::string> texts = Texts();
        shown.insert(shown.end(), texts.begin(), texts.end());
    }
    for (std::thread& thread : threads)
        thread.join();
    // Lines may have been added between the last frame drawn in the loop and the threads' end, so
    // one more frame collects them.
    ClearCalls();
    widget.Render(Canvas());
    const std::vector<std::string> rest = Texts();
    shown.insert(shown.end(), rest.begin(), rest.end());
    EXPECT_EQ(shown.size(), 1000u);
    // The total alone could hide one lost line behind one shown twice; 1000 distinct texts rule
    // that out.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 1000u);
}

// ---- Thread monitor ----

// A monitor over threads the test makes up.
class ScriptedThreadMonitor : public ThreadMonitor
{
public:
    std::vector<ThreadInfo> next;
    bool snapshotWorks = true;

    // The times are running totals, as a system reports them, not the use per sample. For an id
    // already listed only the times change: the priority argument counts just when the thread is
    // first added.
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
    // Stands in for asking the system. The deltas are left to the base class, which works them out
    // from successive snapshots.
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

// Reduces the monitor's current sample to id and time used, in the monitor's own order, so a
// comparison also checks the sorting.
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
    // Update returns true although it took no sample: skipping one is not a failure. Only a failed
    // snapshot gives false, as at the end of this test.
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
    // Thread 20 went from 100 to 130 and from 1000 to 1400, which gives 30 and 400. Thread 12 has
    // no earlier sample to subtract.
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
    // More than 10 ms must pass, or Update would skip the sample and Display would have no threads
    // to show.
    Advance(11);
    monitor.Update();

    StatisticsWidget statistics(kStyle);
    monitor.Display(&statistics);
    // A missing widget is accepted and adds nothing; the three lines below come from the first
    // call alone.
    monitor.Display(nullptr);
    statistics.Render(Canvas());
    // Shares are of the time used by all threads together: 100 + 200 of 1200 is 25%, and 900 of
    // 1200 is 75%.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Thread 0x001a: 25% (Above normal priority)",
                                                 "Thread 0x002b: 75% (Below normal priority)", "Thread 0x003c: 0% "}));
    const std::vector<NullDeviceCall> rects = Rects();
    ASSERT_EQ(rects.size(), 3u) << "background and two bars; no bar of zero length";
    // Five pixels for each percent, so 25% is 125 pixels and 75% is 375.
    EXPECT_FLOAT_EQ(RectOf(rects[1]).width, 125.0f);
    EXPECT_FLOAT_EQ(RectOf(rects[2]).width, 375.0f);
    EXPECT_EQ(ColorOf(rects[1]), Color(1, 0, 0, 1));
}

// Uses the machine's own clock instead of the fixture's fake one, because the processor times it
// checks come from the running system.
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
        // Processor time, not elapsed time: a thread that was merely waiting for its turn would
        // not have used the 30 ms the monitor is expected to report.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (;;)
        {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            if ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) > 30000000L)
                break;
        }
        spun = true;
        // The worker stays alive until the sample is taken, since a thread that has ended would no
        // longer be listed.
        while (!stop)
            ThreadSleep(1);
    });
    // The id starts at 0 and is set by the worker itself, so waiting for another value ensures
    // that the lookup below has a real id.
    ASSERT_TRUE(WaitUntil([&] { return workerId != 0; }));

    ThreadMonitor monitor;
    ASSERT_TRUE(WaitUntil([&] { return spun.load(); }));
    // The monitor samples only when more than 10 ms have passed since it was made, and it goes by
    // the time system, so the sleep has to be followed by UpdateTime.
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
    // Checks that the thread was found before anything is read through the iterator; the end
    // iterator must not be dereferenced.
    ASSERT_NE(find(GetCurrentThreadId()), infos.end());
    auto spinner = find(workerId);
    ASSERT_NE(spinner, infos.end());
    EXPECT_EQ(spinner->name, "Overlay Spinner Thread");
    EXPECT_EQ(spinner->priority, 0);
    // The worker spun for 30 ms, which is 300,000 units. Asking for a third of that leaves room
    // for coarse time accounting.
    EXPECT_GE(spinner->userTime + spinner->kernelTime, 100000u) << "at least 10 ms in 100-ns units";
    EXPECT_EQ(spinner->userDelta, spinner->userTime) << "first sample: the whole time";
    ResetTimeSystem();
}

// ---- Frame profiler ----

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
    // Runs before SetUp, so the widget is made before the clocks and the profiler are reset.
    ProfilerWidgetTest()
    {
        auto scripted = std::make_unique<ScriptedThreadMonitor>();
        // Taken before the move, because `scripted` is empty afterwards. The widget owns the
        // monitor, so this pointer is good only as long as the widget lives.
        monitor = scripted.get();
        widget = std::make_unique<ProfilerWidget>(kStyle, std::move(scripted));
    }

    // One frame of `milliseconds` in all, spent partly in scopes of the
    // given lengths in microseconds, then the widget's capture.
    void Frame(int milliseconds, const std::vector<std::pair<const char*, int>>& scopes = {})
    {
        // What the scopes leave over, in microseconds. Their sum must not exceed the frame's
        // length or the clock would be asked to go backwards. A 20 ms frame with scopes of 3000,
        // 1000 and 90 leaves 15,910.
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
        // Capture comes after EndFrame and UpdateTime, so it sees the closed frame's scopes and
        // the full frame length. The number is raised first, which makes the first frame 101.
        widget->Capture(++frameNumber);
    }

    // Moves the key-repeat timer past its interval, then updates with the keys.
    void StepKeys(std::set<uint32_t> keys)
    {
        // 81 ms is past the repeat interval, so every call counts as one key step. The set
        // replaces the keys held before.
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
    // Slot 0 is where an unused ring stands; the first recorded frame goes into slot 1.
    EXPECT_EQ(widget->GetLastFrame(), 0) << "hidden: nothing recorded";

    widget->Show(true);
    Frame(20, {{"Scope", 3000}});
    EXPECT_EQ(widget->GetLastFrame(), 1);
    EXPECT_EQ(widget->GetSelectedFrame(), 1);
    const ProfilerWidget::FrameRecord& record = widget->GetFrame(1);
    // The hidden frame took number 101, so the first one recorded is 102.
    EXPECT_EQ(record.frameNumber, 102u);
    // 16 ms of the hidden frame and 20 ms of this one, since the timer last ran before both.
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
    // Frozen but still shown: the frame passes without moving the ring on, so the selected record
    // stays put.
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
    // Frozen, so that only the keys move the selection.
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey));

    // Keys are read only once the repeat interval has passed.
    input.down = {ProfilerWidget::kPreviousFrameKey};
    widget->UpdateKeys(&input);
    EXPECT_EQ(widget->GetSelectedFrame(), 0);
    StepKeys({ProfilerWidget::kPreviousFrameKey});
    // The ring has 200 slots, so stepping back from 0 wraps round to 199, and stepping forward
    // from there returns to 0.
    EXPECT_EQ(widget->GetSelectedFrame(), 199);
    StepKeys({ProfilerWidget::kNextFrameKey});
    EXPECT_EQ(widget->GetSelectedFrame(), 0);
    StepKeys({ProfilerWidget::kNextFrameKey, ProfilerWidget::kPreviousFrameKey});
    EXPECT_EQ(widget->GetSelectedFrame(), 1) << "next wins over previous";

    // Scrolling runs every update and stops at 0; stepping a frame resets it.
    input.down = {ProfilerWidget::kScrollDownKey};
    // The clock is not advanced here, which shows that scrolling does not wait for the repeat
    // interval. Each update moves 5, so two give 10.
    widget->UpdateKeys(&input);
    widget->UpdateKeys(&input);
    EXPECT_FLOAT_EQ(widget->GetScrollPosition(), 10.0f);
    input.down = {ProfilerWidget::kScrollUpKey};
    // One update more than needed: 10 goes to 5, then to 0, and the third must not go below.
    for (int i = 0; i < 3; ++i)
        widget->UpdateKeys(&input);
    EXPECT_FLOAT_EQ(widget->GetScrollPosition(), 0.0f);
    input.down = {ProfilerWidget::kScrollDownKey};
    widget->UpdateKeys(&input);
    // The selection was at 1, so one step back gives 0, and the scroll position of 5 is dropped
    // with it.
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
        // Totals grow with the frame number so that each sample's difference stays the same. In
        // units of 100 ns, 20,000 is 2 ms and 10,000 is 1 ms. Nothing here calls the monitor's
        // Update: the widget does the sampling.
        monitor->Set(main, 10000 * frame, 20000 * frame);
        monitor->Set(0x77, 0, 500 * frame, -1);
        Frame(20, {{"beta", frame == 6 ? 4000 : 3000}, {"Alpha", 1000}, {"tiny", 90}});
    }
    ASSERT_NO_FATAL_FAILURE(UseScreen(1000, 600));
    widget->Render(Canvas());

    char mainText[64];
    std::snprintf(mainText, sizeof(mainText), "Main thread((Normal priority)) 0x%04x (3.0ms)", main);
    // Averages over the selected frame and the four before it.
    const std::vector<std::string> expectedTexts = {"beta (3.2ms 1.0 calls)", "Alpha (1.0ms 1.0 calls)", mainText,
                                                    "Frame 106 (20 ms)"};
    EXPECT_EQ(Texts(), expectedTexts);

    // Scope panel: background, clip inset by 5, bars 20 px per ms, rows one
    // line and two pixels apart.
    const std::vector<NullDeviceCall> calls = Drawn();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(RectOf(calls[0]), Rect(10, 10, 980, 360));
    EXPECT_EQ(ColorOf(calls[0]), Color(0, 0, 0, 0.6f));
    EXPECT_EQ(calls[1].name, "SetClippingRect");
    EXPECT_EQ(RectOf(calls[1]), Rect(15, 15, 970, 350));
    const std::vector<NullDeviceCall> rects = Rects();
    // 3.2 ms at 20 pixels per ms is 64 pixels. Alpha's 1 ms bar follows 12 pixels lower.
    EXPECT_EQ(RectOf(rects[1]), Rect(15, 15, 3.2f * 20, kLineHeight));
    EXPECT_EQ(ColorOf(rects[1]), Color(0, 0, 1, 1));
    EXPECT_EQ(RectOf(rects[2]), Rect(15, 27, 20, kLineHeight));
    // Thread panel: user then kernel bar, 10 px per ms.
    EXPECT_EQ(RectOf(rects[3]), Rect(15, 385, 20, kLineHeight));
    EXPECT_EQ(ColorOf(rects[3]), Color(0, 0.5f, 0, 1));
    // The kernel bar starts where the user bar ends: 15 + 2 × 10 = 35.
    EXPECT_EQ(RectOf(rects[4]), Rect(35, 385, 10, kLineHeight));
    EXPECT_EQ(ColorOf(rects[4]), Color(0, 0.75f, 0, 1));
    // Frame graph: six 20 ms frames (the ring's unused slot draws no bar),
    // bars 3 px wide, newest first at the right, the selected one yellow;
    // on whole pixels.
    EXPECT_EQ(RectOf(rects[5]), Rect(10, 490, 980, 100));
    // Scope background, two scope bars, two thread bars, graph background and six frame bars.
    ASSERT_EQ(rects.size(), 12u);
    const float full = 100 - kLineHeight - 4;
    // The graph leaves 100 - 10 - 4 = 86 pixels for a bar, and 200 ms would fill them. A 20 ms
    // frame gives 8.6, which snaps to a height of 9 with its top at 581.
    const float barHeight = 20 * 0.005f * full;
    // Slots are 4 pixels apart, a 3 pixel bar and a gap, so the last of the 200 starts at x 806.
    EXPECT_EQ(RectOf(rects[6]), Rect(10 + 199 * 4, Snap(590 - barHeight), 3, Snap(barHeight)));
    EXPECT_EQ(ColorOf(rects[6]), Color(1, 1, 0, 1));
    EXPECT_EQ(RectOf(rects[7]).x, 10 + 198 * 4);
    EXPECT_EQ(ColorOf(rects[7]), Color(1, 0, 0, 1));

    // Sorted by name; frozen, the selected frame alone is averaged.
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kSortKey));
    widget->HandleKeyEvent(KeyEvent(ProfilerWidget::kFreezeKey));
    ClearCalls();
    widget->Render(Canvas());
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Alpha (1.0ms 1.0 calls)");
    // Only frame 6 counts now, and there beta took 4 ms; an average over five frames would still
    // say 3.2.
    EXPECT_EQ(texts[1], "beta (4.0ms 1.0 calls)");
    EXPECT_EQ(texts[2], mainText);
}

TEST_F(ProfilerWidgetTest, SmallCanvasesLeaveOutWhatDoesNotFit)
{
    Profile::Enable(true);
    widget->Show(true);
    Frame(20, {{"Scope", 3000}});
    // Without a device the canvas is 0 × 0 and draws nothing.
    GraphicsCanvas none;
    widget->Render(none);
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{100, 100}, {300, 230}})
    {
        ASSERT_NO_FATAL_FAILURE(UseScreen(width, height));
        widget->Render(Canvas());
        for (const NullDeviceCall& call : Drawn())
        {
            // Clipping rectangles and texts are passed over, so the bounds below are checked for
            // filled rectangles only.
            if (call.name != "DrawTexturedRect")
                continue;
            // Positions and sizes come from the canvas size less margins and other panels, which
            // could fall below zero on a small one. A panel without room has to be left out or cut
            // short instead.
            EXPECT_GE(RectOf(call).width, 0.0f) << width << "x" << height;
            EXPECT_GE(RectOf(call).height, 0.0f) << width << "x" << height;
            EXPECT_GE(RectOf(call).y, 0.0f) << width << "x" << height;
        }
    }
}

} // namespace
} // namespace GAME
