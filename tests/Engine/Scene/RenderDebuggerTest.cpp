// The render debugger overlay on the headless device, with scripted keys and
// a clock the test drives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/PlatformInputDevice.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Scene/RenderDebugger.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/StyleManager.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"
#include "Support/ScriptedInput.h"

namespace GAME {
namespace {

// SetUp registers the style under this name and hands the same name to the debugger, so both uses
// have to stay in step.
const char* const kStyle = "Records/UI/FontStyles/Debug.dbr";

using MouseEvent = InputDevice::MouseEvent;
using ButtonEvent = InputDevice::ButtonEvent;

class RenderDebuggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Time state lives outside the fixture, so it is reset before the test as well as after
        // it. The fake clock is a member and therefore already exists when the time system starts.
        ResetTimeSystem();
        InitializeTimeSystem();
        screen = std::make_unique<NullGraphics>(1024, 768);
        std::u16string printable;
        // Codes 32 to 126 are the 95 printable ASCII characters, which cover the overlay's text.
        for (char16_t c = 32; c < 127; ++c)
            printable.push_back(c);
        const GraphicsFont* font = screen->MakeFont(printable, 6, 10);
        ASSERT_NE(font, nullptr);
        screen->MakeStyle(kStyle, font, 10);

        auto backend = std::make_unique<ScriptedInput>();
        // The raw pointer has to be taken before the move, because backend is null afterwards.
        input = backend.get();
        keyboard = std::make_unique<PlatformInputDevice>(std::move(backend));
        keyboard->Initialize(nullptr, 256, 256);
        debugger = std::make_unique<RenderDebugger>(kStyle);
        debugger->SetInputDevice(keyboard.get());
    }

    void TearDown() override
    {
        // The debugger was given the bare keyboard pointer, so it goes before the keyboard. The
        // style manager is not owned by the fixture and has to be destroyed by hand, or this
        // test's style would reach the next one.
        debugger.reset();
        keyboard.reset();
        screen.reset();
        StyleManager::Destroy();
        ResetTimeSystem();
    }

    RenderDevice* Device() { return screen->GetEngine().GetRenderDevice(); }

    // A frame of `draws` rectangles, then the overlay; the calls it made.
    void Frame(int draws)
    {
        // A failed assertion here returns from Frame only; the calling test carries on.
        ASSERT_TRUE(Device()->BeginFrame());
        for (int i = 0; i < draws; ++i)
            Device()->DrawRect(Rect(0, 0, 1, 1), Color(1, 1, 1, 1), 0.0f);
        // Dropping the calls recorded so far, the rectangles among them, leaves a log that holds
        // just what the overlay's Render does.
        screen->Control()->ClearCalls();
        debugger->Render(screen->GetCanvas());
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // Copying unit by unit narrows each char16_t to a char, which keeps the text intact only
        // while it is plain ASCII.
        for (const std::u16string& text : screen->Texts())
            texts.emplace_back(text.begin(), text.end());
        return texts;
    }

    // The value of the last call of that name, -1 without one.
    double Last(const char* name) const
    {
        const std::vector<NullDeviceCall> calls = screen->Control()->GetCalls(name);
        return calls.empty() || calls.back().values.empty() ? -1.0 : calls.back().values[0];
    }

    void Hold(uint32_t key, bool down)
    {
        // The state stays in the scripted device until it is changed, so one call holds a key over
        // many Steps. The keyboard has to poll the device before the debugger can see the change.
        input->keyState[key] = down ? 0x80 : 0;
        keyboard->Update();
    }

    // Machine time moves on, the frame samples it, the overlay updates.
    void Step(int milliseconds)
    {
        // The order matters: an overlay updated before UpdateTime would still see the time of the
        // previous step.
        clock.Advance(milliseconds);
        UpdateTime();
        debugger->Update();
    }

    static ButtonEvent Key(uint32_t key, bool released = false)
    {
        ButtonEvent event;
        event.key = key;
        event.released = released ? 1 : 0;
        return event;
    }

    static MouseEvent Mouse(int type, float x, float y)
    {
        MouseEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        return event;
    }

    FakeClock clock;
    std::unique_ptr<NullGraphics> screen;
    // Owned by keyboard, which took the backend over in SetUp; it dangles once the keyboard is
    // reset.
    ScriptedInput* input = nullptr;
    std::unique_ptr<PlatformInputDevice> keyboard;
    std::unique_ptr<RenderDebugger> debugger;
};

TEST_F(RenderDebuggerTest, HiddenItOnlyPutsTheDeviceBackToNormal)
{
    Frame(10);
    std::vector<std::string> names;
    for (const NullDeviceCall& call : screen->Control()->GetCalls())
        names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SetDrawCallLimit", "SetDebugAlpha", "SetDebugPixelShaders",
                                               "SetDebugCullPixels", "SetDebugCullPrimitives"}));
    // Last also answers -1 when there is no such call, but the list of names above has already
    // shown that the limit was set.
    EXPECT_EQ(Last("SetDrawCallLimit"), -1);
    EXPECT_EQ(Last("SetDebugAlpha"), 1);
    EXPECT_FALSE(debugger->HandleKeyEvent(Key(RenderDebugger::kAlphaKey)));
    // This point lies on the knob when the overlay is shown, as the dragging test proves, so only
    // being hidden can make it refuse the click.
    EXPECT_FALSE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeLeftDown, 1010, 750)));
}

TEST_F(RenderDebuggerTest, ShowsTheFrameAndCutsItAtTheLimit)
{
    debugger->Show(true);
    Frame(300);
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Render Debugger - Press key to toggle: (A)lpha, (P)ixel Shaders, (T)extures, (C)ull Pixels, "
                        "C(u)ll Primitives");
    // Each rectangle is two triangles, so 300 draws give 600 faces. The rates are still zero
    // because no Step has let time pass.
    EXPECT_EQ(texts[1], "0.00 FPS, 600 faces, 0.000000M faces per second");
    EXPECT_EQ(texts[3], "Rendering 300 out of 300 draw calls");
    EXPECT_EQ(Last("SetDrawCallLimit"), 300);
    // After the frame the limit reads as that frame's own number of draw calls, 300, and no longer
    // as kAllDrawCalls.
    EXPECT_EQ(debugger->GetDrawCallLimit(), 300u);

    // The toggles flip on key presses only; cull primitives culls pixels too.
    struct Toggle
    {
        uint32_t key;
        const char* call;
    };
    const Toggle toggles[] = {{RenderDebugger::kAlphaKey, "SetDebugAlpha"},
                              {RenderDebugger::kPixelShadersKey, "SetDebugPixelShaders"},
                              {RenderDebugger::kTexturesKey, "SetDebugTextures"},
                              {RenderDebugger::kCullPixelsKey, "SetDebugCullPixels"},
                              {RenderDebugger::kCullPrimitivesKey, "SetDebugCullPrimitives"}};
    // Each round sends a release, which must be refused and leave the state at 0, then a press,
    // which must be taken and show as 1 in the next frame.
    for (const Toggle& toggle : toggles)
    {
        SCOPED_TRACE(toggle.call);
        EXPECT_FALSE(debugger->HandleKeyEvent(Key(toggle.key, true)));
        Frame(300);
        EXPECT_EQ(Last(toggle.call), 0);
        EXPECT_TRUE(debugger->HandleKeyEvent(Key(toggle.key)));
        Frame(300);
        EXPECT_EQ(Last(toggle.call), 1);
        // The second press switches the toggle off again, so no round starts with the state of the
        // one before it. That matters for the two culling modes, which are linked.
        EXPECT_TRUE(debugger->HandleKeyEvent(Key(toggle.key)));
    }
    EXPECT_FALSE(debugger->HandleKeyEvent(Key(2)));
    // The pixel culling toggle was left off above, so the 1 read below can come only from culling
    // primitives.
    EXPECT_TRUE(debugger->HandleKeyEvent(Key(RenderDebugger::kCullPrimitivesKey)));
    Frame(300);
    EXPECT_EQ(Last("SetDebugCullPixels"), 1);

    // Fifteen frames over 300 ms after twelve shown frames of 600 faces.
    for (int i = 0; i < 15; ++i)
        Step(20);
    // The frame rate counts updates: 15 in 0.3 s is 50. The face rate counts rendered frames: one
    // at the start, two in each of the five toggle rounds and one at the end make twelve, so 7200
    // faces in 0.3 s is 24000 a second.
    EXPECT_FLOAT_EQ(debugger->GetFramesPerSecond(), 50.0f);
    EXPECT_FLOAT_EQ(debugger->GetFacesPerSecond(), 12.0f * 600.0f * 1000.0f / 300.0f);
}

TEST_F(RenderDebuggerTest, HeldKeysStepTheLimitAtTheRepeatRate)
{
    debugger->Show(true);
    Frame(300);
    Hold(RenderDebugger::kStepDownKey, true);
    // A step needs more than 80 ms since the last one: 81 moves the limit from 300 to 299, the
    // next 80 do nothing, and one more millisecond completes the second step.
    Step(81);
    EXPECT_EQ(debugger->GetDrawCallLimit(), 299u);
    Frame(300);
    EXPECT_EQ(Texts()[3], "Rendering 299 out of 300 draw calls");
    Step(80);
    EXPECT_EQ(debugger->GetDrawCallLimit(), 299u);
    Step(1);
    EXPECT_EQ(debugger->GetDrawCallLimit(), 298u);
    // With the fast key, 21 ms are enough.
    Hold(RenderDebugger::kFastRepeatKey, true);
    Step(20);
    EXPECT_EQ(debugger->GetDrawCallLimit(), 298u);
    Step(1);
    EXPECT_EQ(debugger->GetDrawCallLimit(), 297u);
    Hold(RenderDebugger::kFastRepeatKey, false);

    struct Case
    {
        uint32_t key;
        unsigned expected;
    };
    // The cases run in order and each starts from the limit the last one left: stepping down from
    // 0 stays at 0, and stepping up from there gives 1.
    const Case cases[] = {
        {RenderDebugger::kLimitZeroKey, 0u},
        {RenderDebugger::kStepDownKey, 0u},
        {RenderDebugger::kStepUpKey, 1u},
        {RenderDebugger::kLimitAllKey, RenderDebugger::kAllDrawCalls},
        // All stays all: it does not wrap round to none.
        {RenderDebugger::kStepUpKey, RenderDebugger::kAllDrawCalls},
    };
    // The key is still held from the first half and would otherwise step the limit along with the
    // keys of the table.
    Hold(RenderDebugger::kStepDownKey, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Hold(c.key, true);
        // 100 ms is more than one interval of 80 but less than two, so a held step key acts once.
        Step(100);
        EXPECT_EQ(debugger->GetDrawCallLimit(), c.expected);
        Hold(c.key, false);
    }
    // The limit of all draw calls turns into the real count as soon as a frame is rendered.
    Frame(300);
    EXPECT_EQ(debugger->GetDrawCallLimit(), 300u);
}

TEST_F(RenderDebuggerTest, DraggingTheKnobSetsTheLimit)
{
    debugger->Show(true);
    Frame(300);
    // The bar spans 5 .. 1019 at y 738; the knob sits at its right end.
    const RenderDebugger::Slider& slider = debugger->GetSlider();
    // The bar is 1014 wide and the knob 15, which leaves 999 for the knob to travel. On screen
    // that is 5 + 999 = 1004.
    EXPECT_EQ(slider.GetKnobPosition(), 999.0f);
    const std::vector<NullDeviceCall> rects = screen->Control()->GetCalls("DrawTexturedRect");
    ASSERT_GE(rects.size(), 3u);
    EXPECT_EQ(RectOf(rects.back()), Rect(1004, 738, 15, 25));

    // A press on the bar beside the knob starts no drag, so the move after it is refused too and
    // the limit stays.
    EXPECT_FALSE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeLeftDown, 500, 750)));
    EXPECT_FALSE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeState, 20, 750)));
    EXPECT_EQ(debugger->GetDrawCallLimit(), 300u);

    EXPECT_TRUE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeLeftDown, 1010, 750)));
    // The knob's left edge goes to the cursor, wherever it was grabbed: 504.5 - 5 = 499.5 is half
    // of 999, and half of 300 calls is 150. The height of the cursor does not matter once the drag
    // has begun.
    EXPECT_TRUE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeState, 504.5f, 100)));
    EXPECT_EQ(debugger->GetDrawCallLimit(), 150u);
    // Positions beyond either end are held at 0 and 999, which gives no calls and all 300.
    EXPECT_TRUE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeState, -50, 750)));
    EXPECT_EQ(debugger->GetDrawCallLimit(), 0u);
    EXPECT_TRUE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeState, 2000, 750)));
    EXPECT_EQ(debugger->GetDrawCallLimit(), 300u);
    EXPECT_TRUE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeLeftUp, 2000, 750)));
    // Letting go ended the drag, so the same kind of event is now refused and the limit keeps its
    // last value.
    EXPECT_FALSE(debugger->HandleMouseEvent(Mouse(MouseEvent::TypeState, 20, 750)));
    EXPECT_EQ(debugger->GetDrawCallLimit(), 300u);
}

} // namespace
} // namespace GAME
