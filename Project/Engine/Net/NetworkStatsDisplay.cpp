/*
 * Keeps a ring of per-frame traffic samples and draws the selected one as a table by packet type
 * and a bar graph. Sample takes the connection manager's figures, AddSample moves to the next slot
 * and selects it, and FillSample stores the figures and derives the last-second sums and the
 * merged type records. UpdateKeys changes the mode, selection and scroll position, and
 * HandleKeyEvent changes pausing and sorting; Render only reads that state. Mode 0 shows nothing,
 * mode 1 the table and graph, mode 2 the graph alone.
 */
#include "Engine/Net/NetworkStatsDisplay.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/NetworkFrameStats.h"

namespace GAME {

namespace {

const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kSelected(1.0f, 1.0f, 0.0f, 1.0f);
const Color kSent(0.0f, 0.0f, 1.0f, 1.0f);
const Color kReceived(1.0f, 0.0f, 0.0f, 1.0f);

// 2000 bytes in a frame fill a bar.
constexpr double kBarScale = 0.0005;
constexpr uint32_t kLastSecond = 1000;

// Saturates instead of wrapping: 0x100000000 becomes 0xFFFFFFFF, where a plain cast would give 0.
uint32_t Clamp32(uint64_t value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

uint32_t Total(const NetworkStatsDisplay::PacketTypeRecord& record)
{
    return record.bytesSent + record.bytesReceived;
}

// With a limit of 40, 510 bytes give 10.2, cut to 10, and 3000 bytes would give 60 but stop at 40.
// Small counts can round down to 0, and the limit is 0 or less when the text leaves no room for
// bars.
int BarHeight(uint32_t bytes, int limit)
{
    if (limit <= 0)
        return 0;
    const int height = static_cast<int>(static_cast<double>(bytes) * kBarScale * static_cast<double>(limit));
    return std::min(height, limit);
}

} // namespace

// The ring gets its full size here and is not resized in this code, so an index taken modulo
// kSampleCount stays valid even before the first sample.
NetworkStatsDisplay::NetworkStatsDisplay(const std::string& fontStyle_)
    : samples(kSampleCount), fontStyle(fontStyle_)
{
    TraceEngineCall("NetworkStatsDisplay::NetworkStatsDisplay");
}

NetworkStatsDisplay::~NetworkStatsDisplay()
{
    TraceEngineCall("NetworkStatsDisplay::~NetworkStatsDisplay");
}

// Switching on returns to the table and graph whatever the mode was; switching off hides both. The
// stored samples are kept either way.
void NetworkStatsDisplay::Enable(bool on)
{
    enabled = on;
    mode = on ? 1 : 0;
}

void NetworkStatsDisplay::Update()
{
    UpdateKeys(gEngine != nullptr ? gEngine->GetInputDevice() : nullptr);
}

// The mode key works only while enabled, but the other keys need just a visible mode. Cycling to
// mode 0 hides the display without disabling it, so sampling goes on and the key can bring it
// back.
void NetworkStatsDisplay::UpdateKeys(const InputDevice* input)
{
    if (enabled && input != nullptr)
    {
        // The mode moves when the key comes up, once per press.
        if (input->IsKeyDown(kModeKey))
            modeKeyLatched = true;
        else if (modeKeyLatched)
        {
            modeKeyLatched = false;
            // The cycle runs 1, 2, 0 and back to 1.
            mode = (mode + 1) % 3;
        }
    }
    if (mode < 1)
        return;
    // Limits a held selection key to one step per interval. The timer restarts even when no key is
    // down, so a new press may wait for the running interval to end.
    if (keyRepeatTimer.GetTotalElapsedTime() > kKeyRepeatInterval)
    {
        keyRepeatTimer.Reset();
        if (input != nullptr && input->IsKeyDown(kNextKey))
        {
            // The scroll position belongs to the table of the frame just left, so the newly
            // selected one starts at its top.
            selectedSample = (selectedSample + 1) % kSampleCount;
            scrollOffset = 0.0f;
        }
        else if (input != nullptr && input->IsKeyDown(kPreviousKey))
        {
            // Adding kSampleCount - 1 steps back by one without a negative operand, whose
            // remainder would be negative too: index 0 goes to the last slot.
            selectedSample = (selectedSample + kSampleCount - 1) % kSampleCount;
            scrollOffset = 0.0f;
        }
    }
    if (input == nullptr)
        return;
    // Scrolling is outside the repeat timer and moves one step on each call while the key is held.
    if (input->IsKeyDown(kScrollUpKey))
        scrollOffset -= kScrollStep;
    else if (input->IsKeyDown(kScrollDownKey))
        scrollOffset += kScrollStep;
    scrollOffset = std::max(scrollOffset, 0.0f);
}

// Acts on presses only and while something is shown. The result is false even after a toggle, so
// the caller is not told that the key was used.
bool NetworkStatsDisplay::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (mode < 1 || event.released != 0)
        return false;
    if (event.key == kPauseKey)
        paused = !paused;
    else if (event.key == kSortKey)
        sortByName = !sortByName;
    return false;
}

void NetworkStatsDisplay::Sample()
{
    TraceEngineCall("NetworkStatsDisplay::Sample");
    if (gEngine != nullptr)
        Sample(gEngine->GetNetworkConnectionManager(), gEngine->GetFrameCount());
}

void NetworkStatsDisplay::Sample(ConnectionManager* manager, unsigned frameNumber)
{
    if (!enabled || manager == nullptr)
        return;
    // Asked for before the pause test, so the manager is still told to gather while the display is
    // paused.
    manager->SetNetworkStatisticsGathering(true);
    if (paused)
        return;
    AddSample(manager->GetNetworkFrameStats(), manager->GetNetworkTotalFrameStats().socketErrorCount, frameNumber);
}

// The selection jumps to the new sample each time, so a frame picked with the keys stays selected
// only while no samples are added, as during a pause.
void NetworkStatsDisplay::AddSample(const NetworkFrameStats& frame, int totalErrors, unsigned frameNumber)
{
    totalSocketErrors = totalErrors;
    writeIndex = (writeIndex + 1) % kSampleCount;
    selectedSample = writeIndex;
    FillSample(samples[static_cast<size_t>(writeIndex)], frame, frameNumber);
}

void NetworkStatsDisplay::FillSample(FrameSample& sample, const NetworkFrameStats& stats, unsigned frameNumber)
{
    sample.frameNumber = frameNumber;
    sample.packetsSent = Clamp32(stats.transmitPacketCount);
    sample.packetsReceived = Clamp32(stats.receivePacketCount);
    sample.bytesSent = Clamp32(stats.transmitByteCount);
    sample.compressedBytesSent = Clamp32(stats.compressedBytesSent);
    sample.bytesReceived = Clamp32(stats.receiveByteCount);
    sample.compressedBytesReceived = Clamp32(stats.compressedBytesReceived);
    // The time and byte counts must be in place before the loop below, because this sample is
    // itself an element of the ring being summed.
    sample.time = static_cast<uint32_t>(GetMachineTime());
    sample.socketErrors = stats.socketErrorCount;

    // Every stored sample (this one included) less than a second old; the
    // differences of the clock do not mind its wrap.
    sample.lastSecondBytesSent = 0;
    sample.lastSecondCompressedSent = 0;
    sample.lastSecondBytesReceived = 0;
    sample.lastSecondCompressedReceived = 0;
    // A time of 5 against 4294967290 gives a difference of 11, so that sample counts; a difference
    // of exactly 1000 does not. The sums reach back only as far as the ring does, which at a high
    // frame rate may be less than a second.
    for (const FrameSample& other : samples)
    {
        if (sample.time - other.time >= kLastSecond)
            continue;
        sample.lastSecondBytesSent += other.bytesSent;
        sample.lastSecondCompressedSent += other.compressedBytesSent;
        sample.lastSecondBytesReceived += other.bytesReceived;
        sample.lastSecondCompressedReceived += other.compressedBytesReceived;
    }

    // Joins the two directions into one record per type. A type seen in only one direction keeps
    // the initial values for the other, and the map's order by type decides the order of rows that
    // later compare equal.
    std::map<PACKET_TYPE, PacketTypeRecord> merged;
    for (const auto& [type, entry] : stats.transmitPacketCounts)
    {
        PacketTypeRecord& record = merged[type];
        record.name = entry.name;
        record.bytesSent = entry.totalSize;
        record.packetsSent = entry.count;
    }
    for (const auto& [type, entry] : stats.receivePacketCounts)
    {
        PacketTypeRecord& record = merged[type];
        if (record.name.empty())
            record.name = entry.name;
        record.bytesReceived = entry.totalSize;
        record.packetsReceived = entry.count;
    }
    // The slot may still hold the types of the older frame it replaces.
    sample.packetTypes.clear();
    sample.packetTypes.reserve(merged.size());
    for (auto& entry : merged)
        sample.packetTypes.push_back(std::move(entry.second));
}

// Gives 0 without a usable style; table rows are then spaced by the 2 pixels of padding alone.
float NetworkStatsDisplay::GetLineHeight() const
{
    if (fontStyle.empty() || !StyleManager::HasInstantiated())
        return 0.0f;
    const auto* style = StyleManager::Get()->GetStyle(fontStyle);
    return style != nullptr ? static_cast<float>(style->size) : 0.0f;
}

// On a canvas 600 high the table spans 10 to 480 and the graph 490 to 590. The graph keeps its
// place at the bottom when mode 2 leaves the table out.
void NetworkStatsDisplay::Render(GraphicsCanvas& canvas)
{
    TraceEngineCall("NetworkStatsDisplay::Render");
    if (mode < 1)
        return;
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    if (mode == 1)
        RenderTable(canvas, Rect(10.0f, 10.0f, width - 20.0f, height - 130.0f));
    RenderGraph(canvas, Rect(10.0f, height - 110.0f, width - 20.0f, 100.0f));
}

// Sent bytes use the upper half and received bytes the lower, each with bars rising from the
// bottom of its half. The selected sample is at the right, in its own colour, with older slots to
// its left.
void NetworkStatsDisplay::RenderGraph(GraphicsCanvas& canvas, const Rect& area) const
{
    if (area.width <= 0.0f || area.height <= 0.0f)
        return;
    canvas.SetClippingRect(area, true);
    canvas.RenderRect(area, backgroundColor);
    const float lineHeight = GetLineHeight();
    const int half = static_cast<int>(area.height) / 2;
    // Keeps the bars below the text line of their half: a height of 100 and a line height of 12
    // leave 50 - 12 - 4 = 34 pixels.
    const int limit = static_cast<int>(static_cast<float>(half) - lineHeight - 4.0f);
    // One pixel per sample is set aside as the gap between bars. An area narrower than two pixels
    // per sample gives a width of 0 or less, which skips the bars but still draws the text.
    const int barWidth = (static_cast<int>(area.width) - kSampleCount) / kSampleCount;
    const int stride = barWidth + 1;
    for (int age = 0; barWidth > 0 && age < kSampleCount; ++age)
    {
        // Age is below kSampleCount, so adding kSampleCount keeps the index from going negative
        // when counting back past slot 0.
        const FrameSample& sample = samples[static_cast<size_t>((selectedSample - age + kSampleCount) % kSampleCount)];
        const float x = area.x + static_cast<float>((kSampleCount - 1 - age) * stride);
        const int sent = BarHeight(sample.bytesSent, limit);
        const int received = BarHeight(sample.bytesReceived, limit);
        if (sent > 0)
            canvas.RenderRect(Rect(x, area.y + static_cast<float>(half - sent), static_cast<float>(barWidth),
                                   static_cast<float>(sent)),
                              age == 0 ? kSelected : kSent);
        if (received > 0)
            canvas.RenderRect(Rect(x, area.y + area.height - static_cast<float>(received),
                                   static_cast<float>(barWidth), static_cast<float>(received)),
                              age == 0 ? kSelected : kReceived);
    }
    const FrameSample& selected = samples[static_cast<size_t>(selectedSample)];
    char text[256];
    // The rates come from the last-second sums, not from this frame alone: 12500 bytes × 8 / 1000
    // shows as 100.000 kbps.
    std::snprintf(text, sizeof(text), "%05d Bytes sent, (%03d packets), %0.3f kbps - %0.3f kbps (comp)",
                  static_cast<int>(selected.bytesSent), static_cast<int>(selected.packetsSent),
                  selected.lastSecondBytesSent * 8.0 / 1000.0, selected.lastSecondCompressedSent * 8.0 / 1000.0);
    canvas.RenderColoredText(static_cast<int>(area.x + 5.0f), static_cast<int>(area.y + 2.0f), text, fontStyle, kWhite);
    std::snprintf(text, sizeof(text), "%05d Bytes recv, (%03d packets), %0.3f kbps - %0.3f kbps (comp)",
                  static_cast<int>(selected.bytesReceived), static_cast<int>(selected.packetsReceived),
                  selected.lastSecondBytesReceived * 8.0 / 1000.0,
                  selected.lastSecondCompressedReceived * 8.0 / 1000.0);
    canvas.RenderColoredText(static_cast<int>(area.x + 5.0f), static_cast<int>(area.y) + half + 2, text, fontStyle,
                             kWhite);
    canvas.ClearClippingRect();
}

void NetworkStatsDisplay::RenderTable(GraphicsCanvas& canvas, const Rect& area) const
{
    if (area.width <= 0.0f || area.height <= 0.0f)
        return;
    const FrameSample& selected = samples[static_cast<size_t>(selectedSample)];
    // Sorted as a copy, so the stored sample keeps its order by type and either sort starts from
    // the same sequence.
    std::vector<PacketTypeRecord> records = selected.packetTypes;
    if (sortByName)
        std::stable_sort(records.begin(), records.end(), [](const PacketTypeRecord& a, const PacketTypeRecord& b) {
            // Names compare without regard to case; equal names put the larger byte total first.
            const int order = strcasecmp(a.name.c_str(), b.name.c_str());
            return order != 0 ? order < 0 : Total(a) > Total(b);
        });
    else
        std::stable_sort(records.begin(), records.end(),
                         [](const PacketTypeRecord& a, const PacketTypeRecord& b) { return Total(a) > Total(b); });

    canvas.RenderRect(area, backgroundColor);
    canvas.SetClippingRect(Rect(area.x + 5.0f, area.y + 5.0f, area.width - 10.0f, area.height - 10.0f), true);
    const float lineHeight = GetLineHeight();
    int row = 0;
    for (const PacketTypeRecord& record : records)
    {
        const uint32_t bytes = Total(record);
        // Skipped before row is raised, so a type without traffic leaves no gap.
        if (bytes == 0)
            continue;
        // With a line height of 12, row 3, an area top of 10 and a scroll of 20, this is 14 × 3 +
        // 10 + 5 - 20 = 37. Rows scrolled out of the area are still drawn and cut off by the
        // clipping rectangle.
        const float top = (lineHeight + 2.0f) * static_cast<float>(row) + area.y + 5.0f - scrollOffset;
        const float left = area.x + 5.0f;
        // The bar is one pixel wide per byte, with the received part starting where the sent part
        // ends; the clipping rectangle cuts long ones.
        canvas.RenderRect(Rect(left, top, static_cast<float>(record.bytesSent), lineHeight), kSent);
        canvas.RenderRect(Rect(left + static_cast<float>(record.bytesSent), top,
                               static_cast<float>(record.bytesReceived), lineHeight),
                          kReceived);
        // The average size covers both directions together: 300 bytes in 4 packets show as 75. The
        // test on packets keeps a zero count from dividing.
        const uint32_t packets = record.packetsSent + record.packetsReceived;
        char text[512];
        std::snprintf(text, sizeof(text), "%s (%u): %u bytes %u packets", record.name.c_str(),
                      packets != 0 ? bytes / packets : 0u, bytes, packets);
        canvas.RenderColoredText(static_cast<int>(left), static_cast<int>(top), text, fontStyle, kWhite);
        ++row;
    }
    char text[256];
    // Drawn after the rows at a fixed place at the bottom, so it does not scroll and lies over any
    // row that reaches it.
    std::snprintf(text, sizeof(text), "Frame %d, %d socket errors (out of %d total socket errors)",
                  static_cast<int>(selected.frameNumber), selected.socketErrors, totalSocketErrors);
    canvas.RenderColoredText(static_cast<int>(area.x + 5.0f), static_cast<int>(area.y + area.height - lineHeight - 5.0f),
                             text, fontStyle, kWhite);
    // Lifts the clip so that what is drawn next, such as the graph, is not cut to the table's
    // area.
    canvas.ClearClippingRect();
}

} // namespace GAME
