/*
 * Feeds made-up frame statistics into the network overlay and checks both its state and what it
 * draws on a headless screen. Samples go into a ring of 200 slots; a selected slot supplies the
 * graph, the packet table and the text lines. Keys arrive by two paths: polled held keys change
 * mode, selection and scroll, while key events sort and pause. A fake clock drives the key repeat
 * and the one-second traffic window. The last test runs the overlay inside the engine, where each
 * update may add a sample.
 */
#include "Engine/Net/NetworkStatsDisplay.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/NetworkFrameStats.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"
#include "Support/HeldKeys.h"

namespace GAME {
namespace {

const char* const kStyle = "Records/UI/FontStyles/NetTest.dbr";
constexpr int kLineHeight = 10;

InputDevice::ButtonEvent KeyDown(uint32_t key)
{
    InputDevice::ButtonEvent event;
    event.key = key;
    return event;
}

// The compressed counts are half the plain ones, so the compressed rate in a text line must be
// half the rate beside it. A direction with no bytes also gets no packet.
NetworkFrameStats Traffic(uint64_t sent, uint64_t received)
{
    NetworkFrameStats stats;
    stats.transmitByteCount = sent;
    stats.receiveByteCount = received;
    stats.compressedBytesSent = sent / 2;
    stats.compressedBytesReceived = received / 2;
    stats.transmitPacketCount = sent > 0 ? 1 : 0;
    stats.receivePacketCount = received > 0 ? 1 : 0;
    return stats;
}

// The type is the key of the table, so a second call with the same type would overwrite the row.
// Using one type in both the sent and the received table is what makes the display merge them.
void AddRow(NetPacketCounterTable& table, int type, const char* name, uint32_t count, uint32_t bytes)
{
    NetPacketCounterEntry& row = table[static_cast<PACKET_TYPE>(type)];
    row.name = name;
    row.count = count;
    row.totalSize = bytes;
}

// A 1024 by 768 headless screen whose font style is 10 pixels high, on a fake clock.
class NetworkStatsDisplayTest : public ::testing::Test
{
protected:
    // The clock is a member and so exists before the time system is started here. The style has to
    // be made before the display that is given its name.
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        screen = std::make_unique<NullGraphics>(1024, 768);
        // The characters 32 to 126, which covers the text these tests expect.
        std::u16string codes;
        for (char16_t c = 32; c < 127; ++c)
            codes.push_back(c);
        const GraphicsFont* font = screen->MakeFont(codes, 6, kLineHeight);
        ASSERT_NE(font, nullptr);
        screen->MakeStyle(kStyle, font, kLineHeight);
        display = std::make_unique<NetworkStatsDisplay>(kStyle);
    }
    // Released in the reverse order of creation: the display goes before the screen whose style it
    // was given.
    void TearDown() override
    {
        display.reset();
        screen.reset();
        StyleManager::Destroy();
        ResetTimeSystem();
    }

    void Advance(int milliseconds)
    {
        // The clock moves first, so that the time update after it sees the new time.
        clock.Advance(milliseconds);
        UpdateTime();
    }
    // Past the repeat interval, then one key update with these keys held.
    void StepKeys(std::set<uint32_t> keys)
    {
        Advance(81);
        input.down = std::move(keys);
        display->UpdateKeys(&input);
    }

    // Keeps the order of drawing, which the graph test relies on when it picks the panel and bars
    // by index.
    std::vector<NullDeviceCall> Rects() const
    {
        std::vector<NullDeviceCall> rects;
        for (const NullDeviceCall& call : screen->Control()->GetCalls())
            if (call.name == "DrawTexturedRect")
                rects.push_back(call);
        return rects;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // Narrowing each character to one byte loses nothing here, as the expected texts are plain
        // ASCII.
        for (const std::u16string& text : screen->Texts())
            texts.emplace_back(text.begin(), text.end());
        return texts;
    }

    FakeClock clock;
    std::unique_ptr<NullGraphics> screen;
    std::unique_ptr<NetworkStatsDisplay> display;
    HeldKeys input;
};

TEST_F(NetworkStatsDisplayTest, TheGraphFitsTwoHundredBarsAndTwoThousandBytesFillOne)
{
    display->Enable(true);
    display->AddSample(Traffic(2000, 100), 0, 1);
    Advance(400);
    display->AddSample(Traffic(1000, 5000), 0, 2);
    display->HandleKeyEvent(KeyDown(NetworkStatsDisplay::kModeKey)); // not an event key: nothing
    // One update with the key held and one with it released make a full press. This moves the mode
    // from 1 to 2.
    input.down = {NetworkStatsDisplay::kModeKey};
    display->UpdateKeys(&input);
    input.down.clear();
    display->UpdateKeys(&input);
    ASSERT_EQ(display->GetMode(), 2) << "graph only";
    screen->Control()->ClearCalls();
    display->Render(screen->GetCanvas());

    const std::vector<NullDeviceCall> rects = Rects();
    // One panel, then a sent and a received bar for each of the two frames.
    ASSERT_GE(rects.size(), 5u);
    // The panel: 1004 wide above the bottom margin.
    EXPECT_EQ(RectOf(rects[0]), Rect(10, 658, 1004, 100));
    EXPECT_EQ(ColorOf(rects[0]), Color(0, 0, 0, 0.6f));
    // Bars 4 wide, 5 apart, the newest on the right; the limit is
    // 50 − 10 − 4 = 36 pixels: 1000 bytes half of it, 5000 the whole.
    struct Bar
    {
        Rect rect;
        Color color;
    };
    // Sent bars stand on y 708, the middle of the panel, and received bars on 758, its bottom
    // edge. Height is 36 × bytes / 2000, cut to whole pixels and capped at 36: 1000 gives 18, 100
    // gives 1.8 and so 1, and 5000 would give 90 but stops at 36.
    const Bar bars[] = {
        {Rect(1005, 690, 4, 18), Color(1, 1, 0, 1)},  // the selected frame, yellow
        {Rect(1005, 722, 4, 36), Color(1, 1, 0, 1)},
        {Rect(1000, 672, 4, 36), Color(0, 0, 1, 1)},  // the older frame's 2000 bytes sent
        {Rect(1000, 757, 4, 1), Color(1, 0, 0, 1)},   // and its 100 received
    };
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(RectOf(rects[i + 1]), bars[i].rect);
        EXPECT_EQ(ColorOf(rects[i + 1]), bars[i].color);
    }
    // The last second holds both frames.
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The byte count is the selected frame's own, while the rate covers the last second: (2000 +
    // 1000) × 8 bits are 24 kbit. Received likewise gives (100 + 5000) × 8, or 40.8 kbit.
    EXPECT_EQ(texts[0], "01000 Bytes sent, (001 packets), 24.000 kbps - 12.000 kbps (comp)");
    EXPECT_EQ(texts[1], "05000 Bytes recv, (001 packets), 40.800 kbps - 20.400 kbps (comp)");

    // A second later the older frame has left the window.
    Advance(1000);
    display->AddSample(Traffic(10, 0), 0, 3);
    // The sample taken at 400 ms is now exactly 1000 ms old and is already outside the window;
    // otherwise the sum would be 1010.
    EXPECT_EQ(display->GetSample(display->GetSelectedSample()).lastSecondBytesSent, 10u);
}

TEST_F(NetworkStatsDisplayTest, TheTableMergesBothDirectionsAndSortsByTotalOrByName)
{
    NetworkFrameStats frame = Traffic(300, 200);
    AddRow(frame.transmitPacketCounts, 20, "moveCmd", 3, 120);
    AddRow(frame.transmitPacketCounts, 30, "Chat", 1, 60);
    AddRow(frame.receivePacketCounts, 20, "moveCmd", 1, 40);
    AddRow(frame.receivePacketCounts, 40, "heartbeat", 2, 100);
    // A type with no traffic stays in the sample, which holds four types, but gets no line in the
    // table drawn below.
    AddRow(frame.receivePacketCounts, 50, "Silent", 0, 0);
    frame.socketErrorCount = 2;
    display->Enable(true);
    display->AddSample(frame, 7, 42);

    // The write index moves on before a sample is stored, so the first sample lies in slot 1 and
    // slot 0 is still unused.
    const NetworkStatsDisplay::FrameSample& sample = display->GetSample(1);
    ASSERT_EQ(sample.packetTypes.size(), 4u);
    EXPECT_EQ(sample.packetTypes[0].name, "moveCmd");
    EXPECT_EQ(sample.packetTypes[0].bytesSent, 120u);
    EXPECT_EQ(sample.packetTypes[0].bytesReceived, 40u);
    EXPECT_EQ(sample.packetTypes[1].bytesReceived, 0u) << "only sent";
    EXPECT_EQ(sample.packetTypes[2].packetsSent, 0u) << "only received";

    display->Render(screen->GetCanvas());
    std::vector<std::string> texts = Texts();
    // Both directions are added: moveCmd has 120 + 40 bytes in 3 + 1 packets. The number in
    // brackets is the packet type.
    const std::vector<std::string> byTotal = {"moveCmd (40): 160 bytes 4 packets", "heartbeat (50): 100 bytes 2 packets",
                                              "Chat (60): 60 bytes 1 packets"};
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), byTotal);
    EXPECT_EQ(texts[3], "Frame 42, 2 socket errors (out of 7 total socket errors)");

    // Sorting by name gives the exact reverse of the order by total, so a key without effect could
    // not pass.
    display->HandleKeyEvent(KeyDown(NetworkStatsDisplay::kSortKey));
    screen->Control()->ClearCalls();
    display->Render(screen->GetCanvas());
    texts = Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Chat (60): 60 bytes 1 packets");
    EXPECT_EQ(texts[1], "heartbeat (50): 100 bytes 2 packets");
    EXPECT_EQ(texts[2], "moveCmd (40): 160 bytes 4 packets");
}

TEST_F(NetworkStatsDisplayTest, KeysCycleModesStepThroughTheRingAndScroll)
{
    // Off, the mode key does nothing.
    input.down = {NetworkStatsDisplay::kModeKey};
    display->UpdateKeys(&input);
    input.down.clear();
    display->UpdateKeys(&input);
    EXPECT_EQ(display->GetMode(), 0);

    display->Enable(true);
    EXPECT_EQ(display->GetMode(), 1);
    // Starting from mode 1, three presses go through 2 and 0 and back to 1. The second update with
    // the key still held shows that holding it does not repeat.
    for (int expected : {2, 0, 1})
    {
        input.down = {NetworkStatsDisplay::kModeKey};
        display->UpdateKeys(&input);
        display->UpdateKeys(&input);
        EXPECT_NE(display->GetMode(), expected) << "the mode moves when the key comes up";
        input.down.clear();
        display->UpdateKeys(&input);
        EXPECT_EQ(display->GetMode(), expected);
    }

    StepKeys({NetworkStatsDisplay::kScrollDownKey});
    // No time has passed since the last step, so this update is ignored and the offset stays at
    // one line of 10.
    display->UpdateKeys(&input);
    EXPECT_FLOAT_EQ(display->GetScrollOffset(), 10.0f);
    // Stepping back from slot 0 wraps to 199, and choosing another sample also returns the scroll
    // offset to 0.
    StepKeys({NetworkStatsDisplay::kPreviousKey});
    EXPECT_EQ(display->GetSelectedSample(), 199) << "previous at 0";
    EXPECT_FLOAT_EQ(display->GetScrollOffset(), 0.0f);
    // A different key is refused too, so the repeat interval is shared between the keys and not
    // kept for each one.
    input.down = {NetworkStatsDisplay::kNextKey};
    display->UpdateKeys(&input);
    EXPECT_EQ(display->GetSelectedSample(), 199) << "not before the repeat interval";
    StepKeys({NetworkStatsDisplay::kNextKey});
    EXPECT_EQ(display->GetSelectedSample(), 0) << "next at 199";
    StepKeys({NetworkStatsDisplay::kScrollUpKey});
    EXPECT_FLOAT_EQ(display->GetScrollOffset(), 0.0f) << "held at 0";

    // Hidden (mode 0) nothing but the mode key is read.
    display->Enable(false);
    // The repeat interval has passed here, so it is the hidden mode and not the timing that leaves
    // the selection alone.
    StepKeys({NetworkStatsDisplay::kNextKey});
    EXPECT_EQ(display->GetSelectedSample(), 0);
    EXPECT_FALSE(display->HandleKeyEvent(KeyDown(NetworkStatsDisplay::kPauseKey)));
    EXPECT_FALSE(display->IsPaused());
}

// The engine's own overlay, sampled first thing in each update.
class EngineNetworkStatsTest : public InitializedEngineFixture
{
protected:
    // The overlay sits in widget slot 3 of the engine's display. The cast yields null if another
    // kind of widget is found there.
    NetworkStatsDisplay& Display()
    {
        auto* display = dynamic_cast<NetworkStatsDisplay*>(engine->GetDisplay().GetWidget(3));
        EXPECT_NE(display, nullptr);
        return *display;
    }
};

TEST_F(EngineNetworkStatsTest, SamplingRunsWhileEnabledAndPausingKeepsTheRing)
{
    ConnectionManager* manager = engine->GetNetworkConnectionManager();
    engine->Update(nullptr, true);
    EXPECT_EQ(Display().GetWriteIndex(), 0) << "off: nothing sampled";
    EXPECT_FALSE(manager->GetNetworkStatisticsGathering());

    engine->ShowNetworkDisplay(true);
    EXPECT_EQ(Display().GetMode(), 1);
    engine->Update(nullptr, true);
    engine->Update(nullptr, true);
    // Two updates, two samples. The selection follows the newest one while the display is not
    // paused.
    EXPECT_EQ(Display().GetWriteIndex(), 2);
    EXPECT_EQ(Display().GetSelectedSample(), 2);
    EXPECT_TRUE(manager->GetNetworkStatisticsGathering());
    // Kept to show later that the slot still holds the same frame, which the write index alone
    // would not tell.
    const unsigned frame = Display().GetSample(2).frameNumber;

    Display().HandleKeyEvent(KeyDown(NetworkStatsDisplay::kPauseKey));
    ASSERT_TRUE(Display().IsPaused());
    // Switched off by hand so that the check after the next update can show the engine switching
    // it on again, even while paused.
    manager->SetNetworkStatisticsGathering(false);
    engine->Update(nullptr, true);
    EXPECT_EQ(Display().GetWriteIndex(), 2) << "paused: the ring stays";
    EXPECT_EQ(Display().GetSample(2).frameNumber, frame);
    EXPECT_TRUE(manager->GetNetworkStatisticsGathering()) << "still gathered while paused";

    engine->ShowNetworkDisplay(false);
    EXPECT_EQ(Display().GetMode(), 0);
    // The hidden overlay ignores the pause key, and the update adds no sample.
    Display().HandleKeyEvent(KeyDown(NetworkStatsDisplay::kPauseKey));
    engine->Update(nullptr, true);
    EXPECT_EQ(Display().GetWriteIndex(), 2);
}

} // namespace
} // namespace GAME
