#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Display/DisplayWidget.h"
#include "Engine/Diagnostics/Profiler.h"
#include "Engine/Diagnostics/ThreadMonitor.h"
#include "Engine/Core/Timer.h"

namespace GAME {

// The frame profiler overlay: keeps the profiler's scope times and the
// threads' processor times of the last 200 frames and shows one of them (or
// the average over five) with a graph of the frame times. While it is shown:
// Space freezes the capture, A sorts the scopes by name, the bracket keys
// step through the frames and Page Up / Page Down scroll the scope list.
// Main thread only.
class ProfilerWidget : public DisplayWidget
{
public:
    static constexpr int kFrameCount = 200;

    struct FrameRecord
    {
        unsigned frameNumber = 0;
        int milliseconds = 0;
        std::vector<Profile::TimeInfo> times;
        std::vector<ThreadMonitor::ThreadInfo> threads;
    };

    // Switches profiling off; the overlay starts hidden.
    explicit ProfilerWidget(const std::string& fontStyle);
    // The same over a thread monitor of the caller's choice.
    ProfilerWidget(const std::string& fontStyle, std::unique_ptr<ThreadMonitor> monitor);
    ~ProfilerWidget() override;

    // Frame stepping and scrolling from the engine's input device.
    void Update() override;
    void Render(GraphicsCanvas& canvas) override;
    // Freeze and sort toggles; never consumes the event.
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;

    // Once a frame, from the engine: records the frame while shown and not
    // frozen. The first form takes the engine's frame number.
    void Capture();
    void Capture(unsigned frameNumber);
    // Update's work over a given device; null reads no keys.
    void UpdateKeys(const InputDevice* input);

    void Show(bool show) { shown = show; }
    bool IsShown() const { return shown; }
    bool IsFrozen() const { return frozen; }
    bool IsSortedByName() const { return sortByName; }
    int GetLastFrame() const { return lastFrame; }
    int GetSelectedFrame() const { return selectedFrame; }
    float GetScrollPosition() const { return scrollPosition; }
    const FrameRecord& GetFrame(int index) const { return frames[index]; }

    static constexpr uint32_t kFreezeKey = kKeySpace;
    static constexpr uint32_t kSortKey = kKeyA;
    static constexpr uint32_t kNextFrameKey = 27;
    static constexpr uint32_t kPreviousFrameKey = 26;
    static constexpr uint32_t kScrollUpKey = 122;
    static constexpr uint32_t kScrollDownKey = 127;
    static constexpr int kKeyRepeatInterval = 80;
    static constexpr float kScrollStep = 5.0f;

private:
    float GetLineHeight() const;
    void RenderScopes(GraphicsCanvas& canvas, float lineHeight, int frameSpan) const;
    void RenderThreads(GraphicsCanvas& canvas, float lineHeight, int frameSpan) const;
    void RenderFrameGraph(GraphicsCanvas& canvas, float lineHeight) const;
    // The frame `back` frames before the selected one in the ring.
    const FrameRecord& FrameBeforeSelected(int back) const;

    bool shown = false;
    bool frozen = false;
    bool sortByName = false;
    std::vector<FrameRecord> frames;
    int lastFrame = 0;
    int selectedFrame = 0;
    SystemTimer frameTimer;
    SystemTimer keyRepeatTimer;
    std::unique_ptr<ThreadMonitor> threadMonitor;
    float scrollPosition = 0.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 0.6f};
    std::string fontStyle;
};

} // namespace GAME
