#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Display/DisplayWidget.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"

namespace GAME {

class ConnectionManager;
struct NetworkFrameStats;

// The engine's network overlay. While enabled it records the current
// connection manager's per-frame traffic into a ring of the last 200 frames
// and draws a bandwidth graph and (mode 1) a per-packet-type table of the
// selected frame. Scroll Lock cycles the modes; while shown Space pauses the
// recording, A sorts the table by name, the bracket keys step through the
// frames and the scroll keys move the table. Main thread only.
class NetworkStatsDisplay : public DisplayWidget
{
public:
    static constexpr int kSampleCount = 200;

    struct PacketTypeRecord
    {
        std::string name;
        uint32_t bytesSent = 0;
        uint32_t bytesReceived = 0;
        uint32_t packetsSent = 0;
        uint32_t packetsReceived = 0;
    };

    struct FrameSample
    {
        unsigned frameNumber = 0;
        uint32_t packetsSent = 0;
        uint32_t packetsReceived = 0;
        uint32_t bytesSent = 0;
        uint32_t compressedBytesSent = 0;
        uint32_t bytesReceived = 0;
        uint32_t compressedBytesReceived = 0;
        // Millisecond clock when taken.
        uint32_t time = 0;
        // Sums over the stored samples of the last second, this one included.
        uint32_t lastSecondBytesSent = 0;
        uint32_t lastSecondCompressedSent = 0;
        uint32_t lastSecondBytesReceived = 0;
        uint32_t lastSecondCompressedReceived = 0;
        int socketErrors = 0;
        // In packet-type order.
        std::vector<PacketTypeRecord> packetTypes;
    };

    static constexpr uint32_t kPauseKey = 57;
    static constexpr uint32_t kModeKey = 70;
    static constexpr uint32_t kSortKey = 30;
    static constexpr uint32_t kNextKey = 27;
    static constexpr uint32_t kPreviousKey = 26;
    static constexpr uint32_t kScrollUpKey = 122;
    static constexpr uint32_t kScrollDownKey = 127;
    static constexpr int kKeyRepeatInterval = 80;
    static constexpr float kScrollStep = 5.0f;

    explicit NetworkStatsDisplay(const std::string& fontStyle);
    ~NetworkStatsDisplay() override;

    // Key handling from the engine's input device.
    void Update() override;
    void UpdateKeys(const InputDevice* input);
    // Pause and sort toggles while shown; never consumes the event.
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void Render(GraphicsCanvas& canvas) override;

    // The engine's per-frame step: the engine's current manager and frame count.
    void Sample();
    // While enabled: turns the manager's statistics on and, unless paused,
    // records its frame (AddSample).
    void Sample(ConnectionManager* manager, unsigned frameNumber);
    // Records one frame into the next slot, which becomes the selected one.
    void AddSample(const NetworkFrameStats& frame, int totalErrors, unsigned frameNumber);

    // On: enabled in mode 1; off: disabled and hidden.
    void Enable(bool on);
    bool IsEnabled() const { return enabled; }
    int GetMode() const { return mode; }
    bool IsPaused() const { return paused; }
    bool IsSortedByName() const { return sortByName; }
    int GetSelectedSample() const { return selectedSample; }
    int GetWriteIndex() const { return writeIndex; }
    float GetScrollOffset() const { return scrollOffset; }
    int GetTotalSocketErrors() const { return totalSocketErrors; }
    const FrameSample& GetSample(int index) const { return samples[static_cast<size_t>(index)]; }

private:
    void FillSample(FrameSample& sample, const NetworkFrameStats& stats, unsigned frameNumber);
    float GetLineHeight() const;
    void RenderGraph(GraphicsCanvas& canvas, const Rect& area) const;
    void RenderTable(GraphicsCanvas& canvas, const Rect& area) const;

    bool enabled = false;
    int mode = 0;
    bool paused = false;
    bool sortByName = false;
    int selectedSample = 0;
    int writeIndex = 0;
    std::vector<FrameSample> samples;
    float scrollOffset = 0.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 0.6f};
    std::string fontStyle;
    int totalSocketErrors = 0;
    SystemTimer keyRepeatTimer;
    bool modeKeyLatched = false;
};

} // namespace GAME
