/*
 * Checks how raw keyboard and mouse changes become one frame's lists of button and mouse events,
 * and the key code tables behind them. One group of tests runs the device over a scripted backend:
 * a test sets the state that is read directly, queues changes, calls Update and reads the lists.
 * Another group runs it over SDL with a dummy video driver and posts window messages instead.
 * State and queued changes are separate sources, so a key can be down without an event, or give
 * events without being down. The keyboard filter and the blocking of system keys are process-wide,
 * so tests that change them have to leave them as the next one expects.
 */
#include "Engine/Display/EWindow.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Display/PlatformInputDevice.h"
#include "Engine/Platform/SdlKeyMap.h"
#include "Engine/Platform/SdlWindow.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace GAME {
namespace {

using ButtonEvent = InputDevice::ButtonEvent;
using MouseEvent = InputDevice::MouseEvent;

// The rows sit at both sides of the jumps: key 83 is still its own scan code, while 84 goes on at
// 0x56. Keys 145 to 147 stand for the wheel and the middle button and have no scan code, so they
// give 0, as does a number beyond the keys.
TEST(KeyCodeTest, FollowsTheScanCodeSet)
{
    struct Case
    {
        uint32_t key;
        uint32_t scanCode;
    };
    const Case cases[] = {
        {0, 0},      {1, 0x01},   {30, 0x1E},  {57, 0x39},  {83, 0x53},  {84, 0x56},
        {86, 0x58},  {87, 0x64},  {96, 0x8D},  {106, 0x9C}, {107, 0x9D}, {117, 0xB7},
        {118, 0xB8}, {119, 0xC5}, {129, 0xD3}, {130, 0xDB}, {135, 0xE3}, {144, 0xED},
        {145, 0},    {146, 0},    {147, 0},    {1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeToScanCode(c.key), c.scanCode) << "key " << c.key;

    // Exact inverses: each of the 144 keys has its own scan code, and no other
    // scan code has a key.
    int scanCodesWithKey = 0;
    // Runs past 0xFF so that a key given to a larger code would be found too. If two scan codes
    // led to one key, the way back could match only one of them, so the count of 144 means 144
    // different keys.
    for (uint32_t scanCode = 0; scanCode < 0x200; ++scanCode) {
        const uint32_t key = ScanCodeToKeyCode(scanCode);
        if (key == 0)
            continue;
        ++scanCodesWithKey;
        EXPECT_EQ(KeyCodeToScanCode(key), scanCode);
    }
    EXPECT_EQ(scanCodesWithKey, 144);
    for (uint32_t key = 1; key <= 144; ++key)
        EXPECT_EQ(ScanCodeToKeyCode(KeyCodeToScanCode(key)), key);
}

TEST(KeyCodeTest, EveryKeyHasItsScanCode)
{
    // 1 to 83 are the scan codes themselves.
    for (uint32_t key = 1; key <= 83; ++key) {
        EXPECT_EQ(KeyCodeToScanCode(key), key);
        EXPECT_EQ(ScanCodeToKeyCode(key), key);
    }

    // The rest of the set, numbered on in ascending scan-code order
    // (extended keys carry 0x80).
    struct Case
    {
        uint32_t key;
        uint32_t scanCode;
        const char* name;
    };
    const Case cases[] = {
        {84, 0x56, "OEM_102"}, {85, 0x57, "F11"}, {86, 0x58, "F12"}, {87, 0x64, "F13"},
        {88, 0x65, "F14"}, {89, 0x66, "F15"}, {90, 0x70, "KANA"}, {91, 0x73, "ABNT_C1"},
        {92, 0x79, "CONVERT"}, {93, 0x7B, "NOCONVERT"}, {94, 0x7D, "YEN"}, {95, 0x7E, "ABNT_C2"},
        {96, 0x8D, "NUMPADEQUALS"}, {97, 0x90, "PREVTRACK"}, {98, 0x91, "AT"}, {99, 0x92, "COLON"},
        {100, 0x93, "UNDERLINE"}, {101, 0x94, "KANJI"}, {102, 0x95, "STOP"}, {103, 0x96, "AX"},
        {104, 0x97, "UNLABELED"}, {105, 0x99, "NEXTTRACK"}, {106, 0x9C, "NUMPADENTER"}, {107, 0x9D, "RCONTROL"},
        {108, 0xA0, "MUTE"}, {109, 0xA1, "CALCULATOR"}, {110, 0xA2, "PLAYPAUSE"}, {111, 0xA4, "MEDIASTOP"},
        {112, 0xAE, "VOLUMEDOWN"}, {113, 0xB0, "VOLUMEUP"}, {114, 0xB2, "WEBHOME"}, {115, 0xB3, "NUMPADCOMMA"},
        {116, 0xB5, "DIVIDE"}, {117, 0xB7, "SYSRQ"}, {118, 0xB8, "RMENU"}, {119, 0xC5, "PAUSE"},
        {120, 0xC7, "HOME"}, {121, 0xC8, "UP"}, {122, 0xC9, "PRIOR"}, {123, 0xCB, "LEFT"},
        {124, 0xCD, "RIGHT"}, {125, 0xCF, "END"}, {126, 0xD0, "DOWN"}, {127, 0xD1, "NEXT"},
        {128, 0xD2, "INSERT"}, {129, 0xD3, "DELETE"}, {130, 0xDB, "LWIN"}, {131, 0xDC, "RWIN"},
        {132, 0xDD, "APPS"}, {133, 0xDE, "POWER"}, {134, 0xDF, "SLEEP"}, {135, 0xE3, "WAKE"},
        {136, 0xE5, "WEBSEARCH"}, {137, 0xE6, "WEBFAVORITES"}, {138, 0xE7, "WEBREFRESH"}, {139, 0xE8, "WEBSTOP"},
        {140, 0xE9, "WEBFORWARD"}, {141, 0xEA, "WEBBACK"}, {142, 0xEB, "MYCOMPUTER"}, {143, 0xEC, "MAIL"},
        {144, 0xED, "MEDIASELECT"},
    };
    // Keys 84 to 144 make 61 rows. The check stops the test if a row is missing, since the loop
    // below would not notice a key left out.
    ASSERT_EQ(std::size(cases), 144u - 83u);
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeToScanCode(c.key), c.scanCode) << c.name;
        EXPECT_EQ(ScanCodeToKeyCode(c.scanCode), c.key) << c.name;
    }
}

TEST(KeyCodeTest, MouseEventsConvertToBindableKeys)
{
    struct Case
    {
        int type;
        uint32_t key;
        int32_t released;
    };
    // Types that are no key leave the event's key as it was (99, released).
    const Case cases[] = {
        {MouseEvent::TypeMiddleDown, 147, 0}, {MouseEvent::TypeMiddleUp, 147, 1},
        {MouseEvent::TypeWheelUp, 145, 0},    {MouseEvent::TypeWheelDown, 146, 0},
        {MouseEvent::TypeLeftDown, 99, 1},    {MouseEvent::TypeState, 99, 1},
    };
    for (const Case& c : cases) {
        MouseEvent mouse;
        mouse.type = c.type;
        mouse.shift = 1;
        mouse.ctrl = 1;
        ButtonEvent button;
        // The button starts with values the mouse event does not have, so each check tells a field
        // that was written from one left alone. A wheel step arrives as a press, released 0, and
        // has no matching release.
        button.key = 99;
        button.released = 1;
        button.alt = 1;
        mouse.ConvertToButtonEvent(button);
        EXPECT_EQ(button.key, c.key) << "type " << c.type;
        EXPECT_EQ(button.released, c.released) << "type " << c.type;
        EXPECT_EQ(button.shift, 1);
        EXPECT_EQ(button.ctrl, 1);
        EXPECT_EQ(button.alt, 0) << "modifiers are copied, not merged";
        EXPECT_EQ(button.caps, 0);
    }
}

TEST(KeyCodeTest, ButtonEventTextHoldsTenUnits)
{
    ButtonEvent event;
    EXPECT_EQ(event.GetText(), u"");
    // Twelve units are cut to the first ten. The shorter text set afterwards must also end the old
    // one, or "xy" would be followed by what is left of it.
    event.SetText(u"abcdefghijkl");
    EXPECT_EQ(event.GetText(), u"abcdefghij");
    event.SetText(u"xy");
    EXPECT_EQ(event.GetText(), u"xy");
}

// Runs the device over a scripted backend. A test that needs other start settings changes the
// members below and builds the device again with MakeDevice.
class InputDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { device = MakeDevice(); }

    // Builds a device around a new backend and points input at that backend. The device takes the
    // ownership, so input is usable only as long as the device made last is alive.
    std::unique_ptr<PlatformInputDevice> MakeDevice(bool initialize = true)
    {
        auto backend = std::make_unique<ScriptedInput>();
        input = backend.get();
        // The settings go in before Initialize, so that it already finds them.
        input->accessibilityKeys = userKeys;
        input->buttonsSwapped = buttonsSwapped;
        input->openSucceeds = openSucceeds;
        auto made = std::make_unique<PlatformInputDevice>(std::move(backend));
        // The result is not looked at here; a test that expects a failure passes false and calls
        // Initialize itself.
        if (initialize)
            made->Initialize(nullptr, 256, 256);
        return made;
    }

    // Returns copies, which stay valid for the test when a later Update fills the lists anew.
    std::vector<ButtonEvent> ButtonEvents() const
    {
        std::vector<ButtonEvent> events;
        for (int i = 0; i < device->GetNumButtonEvents(); ++i)
            events.push_back(device->GetButtonEvent(i));
        return events;
    }

    std::vector<MouseEvent> MouseEvents() const
    {
        std::vector<MouseEvent> events;
        for (int i = 0; i < device->GetNumMouseEvents(); ++i)
            events.push_back(device->GetMouseEvent(i));
        return events;
    }

    std::vector<int> MouseTypes() const
    {
        std::vector<int> types;
        for (const MouseEvent& event : MouseEvents())
            types.push_back(event.type);
        return types;
    }

    // These are inputs to MakeDevice: changing them has no effect on a device already built.
    AccessibilityKeys userKeys;
    bool buttonsSwapped = false;
    bool openSucceeds = true;
    ScriptedInput* input = nullptr;
    std::unique_ptr<PlatformInputDevice> device;
};

TEST_F(InputDeviceTest, HeldKeyGivesOnePressAndLaterOneRelease)
{
    // Sets the two sources separately: keyState is what the keyboard reports at the moment, with
    // 0x80 for held, and PressKey queues the change that becomes an event.
    input->keyState[30] = 0x80;
    input->PressKey(30, u"a");
    device->Update();
    auto events = ButtonEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, 30u);
    EXPECT_EQ(events[0].released, 0);
    EXPECT_EQ(events[0].GetText(), u"a");
    EXPECT_TRUE(device->IsKeyDown(30));

    // Nothing new is queued, so the list is empty while the key still counts as down: a held key
    // does not repeat.
    device->Update();
    EXPECT_EQ(device->GetNumButtonEvents(), 0);
    EXPECT_TRUE(device->IsKeyDown(30));

    input->keyState[30] = 0;
    input->ReleaseKey(30, u"a");
    device->Update();
    events = ButtonEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, 30u);
    EXPECT_EQ(events[0].released, 1);
    EXPECT_FALSE(device->IsKeyDown(30));
}

TEST_F(InputDeviceTest, EventsComeFromTheBufferAndKeyDownFromTheStateNow)
{
    // A tap within one frame: both changes arrive, in order, though the key
    // is up by the time the frame reads the keyboard.
    input->PressKey(57, u" ");
    input->ReleaseKey(57, u" ");
    device->Update();
    auto events = ButtonEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].released, 0);
    EXPECT_EQ(events[1].released, 1);
    EXPECT_FALSE(device->IsKeyDown(57));

    // Held without a change in the buffer: down, but no event.
    input->keyState[57] = 0x80;
    device->Update();
    EXPECT_EQ(device->GetNumButtonEvents(), 0);
    EXPECT_TRUE(device->IsKeyDown(57));

    // A failed read of the keyboard counts no key as held and asks for the
    // device again; the buffered changes still arrive.
    input->keyStateReadSucceeds = false;
    input->PressKey(30, u"a");
    // Compared as a difference, because earlier calls may have been counted before this point.
    const int acquiresBefore = input->acquireCalls;
    device->Update();
    EXPECT_FALSE(device->IsKeyDown(57));
    EXPECT_EQ(input->acquireCalls, acquiresBefore + 1);
    ASSERT_EQ(device->GetNumButtonEvents(), 1);
    EXPECT_EQ(device->GetButtonEvent(0).key, 30u);

    // Out of range: an empty event.
    EXPECT_EQ(device->GetButtonEvent(1).key, 0u);
    EXPECT_EQ(device->GetButtonEvent(-1).key, 0u);
}

TEST_F(InputDeviceTest, LockKeysComeFromTheSystemAndCapsLockReportsItsToggle)
{
    struct Case
    {
        uint8_t capsLock;
        bool expected;
    };
    // Held without being toggled on is not "down"; toggled on is, held or not.
    const Case cases[] = {{0x00, false}, {0x80, false}, {0x01, true}, {0x81, true}};
    for (const Case& c : cases) {
        // The device's own reading of the key is replaced by the system's.
        input->keyState[58] = 0x81;
        input->lockKeyStates[58] = c.capsLock;
        // An ordinary key press, so that there is a button event whose caps flag can be read; the
        // mouse state event carries the same flag.
        input->PressKey(57);
        device->Update();
        EXPECT_EQ(device->IsKeyDown(58), c.expected) << int(c.capsLock);
        ASSERT_EQ(device->GetNumButtonEvents(), 1);
        EXPECT_EQ(device->GetButtonEvent(0).caps, c.expected ? 1 : 0);
        EXPECT_EQ(device->GetMouseEvent(0).caps, c.expected ? 1 : 0);
    }

    // Key 69 follows the held bit: 0x80 makes it down, the same value that leaves key 58 up.
    input->lockKeyStates[69] = 0x80;
    device->Update();
    EXPECT_TRUE(device->IsKeyDown(69));
}

TEST_F(InputDeviceTest, CodesWithoutAKeyAreNeverDown)
{
    // Marks the whole scripted keyboard as held, so a false below can only come from the code
    // having no key. 144 is the last that has one.
    input->keyState.fill(0x80);
    device->Update();
    for (uint32_t key : {0u, 145u, 146u, 147u, 200u, 1000u})
        EXPECT_FALSE(device->IsKeyDown(key)) << key;
    EXPECT_TRUE(device->IsKeyDown(144));
}

TEST_F(InputDeviceTest, ModifiersFollowEitherKeyOfAPair)
{
    struct Case
    {
        uint32_t held;
        bool shift, alt, ctrl;
    };
    const Case cases[] = {
        {42, true, false, false},  {54, true, false, false},  {56, false, true, false},
        {118, false, true, false}, {29, false, false, true},  {107, false, false, true},
        {30, false, false, false},
    };
    for (const Case& c : cases) {
        input->keyState.fill(0);
        // The scripted state is indexed by key code, not by scan code: the right Alt key is 118
        // here, not 0xB8.
        input->keyState[c.held] = 0x80;
        // The flags are read from the state at the time of the frame, and this unrelated key
        // supplies an event to carry them. The frame's mouse event has to agree with it.
        input->PressKey(31, u"s");
        device->Update();
        ASSERT_EQ(device->GetNumButtonEvents(), 1);
        const ButtonEvent key = device->GetButtonEvent(0);
        const MouseEvent mouse = device->GetMouseEvent(0);
        EXPECT_EQ(key.shift, c.shift) << c.held;
        EXPECT_EQ(key.alt, c.alt) << c.held;
        EXPECT_EQ(key.ctrl, c.ctrl) << c.held;
        EXPECT_EQ(mouse.shift, c.shift) << c.held;
        EXPECT_EQ(mouse.alt, c.alt) << c.held;
        EXPECT_EQ(mouse.ctrl, c.ctrl) << c.held;
    }
}

TEST_F(InputDeviceTest, DeadKeyChangesTheNextCharacterAndIsDropped)
{
    // Maps a waiting dead key and the text typed after it to the composed character. Four presses
    // are queued below but three events come out, as the dead key gives none itself.
    input->compositions[{13, u"e"}] = u"\u00e9";
    input->PressDeadKey(13);
    // Shift types nothing and leaves the dead key waiting.
    input->PressKey(42);
    input->PressKey(18, u"e");
    input->PressKey(18, u"e");
    device->Update();

    const auto events = ButtonEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key, 42u);
    EXPECT_EQ(events[0].GetText(), u"");
    EXPECT_EQ(events[1].key, 18u);
    EXPECT_EQ(events[1].GetText(), u"\u00e9");
    EXPECT_EQ(events[2].GetText(), u"e") << "the dead key is used up";
}

TEST_F(InputDeviceTest, EveryFrameBeginsWithTheMouseState)
{
    input->cursorX = 12.5f;
    input->cursorY = 40.0f;
    input->mouseState.buttons[0] = true;
    input->mouseState.buttons[2] = true;
    device->Update();
    // The second Update replaces the list instead of adding to it, so one state event remains. The
    // held buttons show in its flags without a down event, since no change was queued.
    device->Update();

    const auto events = MouseEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, MouseEvent::TypeState);
    EXPECT_EQ(events[0].x, 12.5f);
    EXPECT_EQ(events[0].y, 40.0f);
    EXPECT_EQ(events[0].left, 1);
    EXPECT_EQ(events[0].right, 0);
    EXPECT_EQ(events[0].middle, 1);
}

TEST_F(InputDeviceTest, ButtonsGiveLogicalEventsAlsoWhenSwapped)
{
    struct Case
    {
        bool swapped;
        int physical;
        int pressType;
        int releaseType;
    };
    const Case cases[] = {
        {false, 0, MouseEvent::TypeLeftDown, MouseEvent::TypeLeftUp},
        {false, 1, MouseEvent::TypeRightDown, MouseEvent::TypeRightUp},
        {false, 2, MouseEvent::TypeMiddleDown, MouseEvent::TypeMiddleUp},
        {true, 0, MouseEvent::TypeRightDown, MouseEvent::TypeRightUp},
        {true, 1, MouseEvent::TypeLeftDown, MouseEvent::TypeLeftUp},
        {true, 2, MouseEvent::TypeMiddleDown, MouseEvent::TypeMiddleUp},
    };
    for (const Case& c : cases) {
        buttonsSwapped = c.swapped;
        // The swap setting reaches a backend only when it is made, so each case needs a new
        // device.
        device = MakeDevice();
        input->PressButton(c.physical);
        // A second press of a held button and a release of a free one are
        // no changes.
        input->PressButton(c.physical);
        input->ReleaseButton(c.physical);
        input->ReleaseButton(c.physical);
        device->Update();

        const auto events = MouseEvents();
        // The state event and two changes. The four calls above include two that change nothing.
        ASSERT_EQ(events.size(), 3u) << c.swapped << c.physical;
        EXPECT_EQ(events[1].type, c.pressType);
        EXPECT_EQ(events[2].type, c.releaseType);
        // Picks the flag of the logical button the case expects: physical button 0 sets left
        // normally and right when swapped.
        auto flag = [&c](const MouseEvent& e) {
            return c.pressType == MouseEvent::TypeLeftDown    ? e.left
                   : c.pressType == MouseEvent::TypeRightDown ? e.right
                                                              : e.middle;
        };
        EXPECT_EQ(flag(events[1]), 1);
        EXPECT_EQ(flag(events[2]), 0);
        EXPECT_EQ(events[1].left + events[1].right + events[1].middle, 1) << "only that button";
    }
}

TEST_F(InputDeviceTest, WheelStepsAddToTheWheelPosition)
{
    input->TurnWheel(120);
    device->Update();
    EXPECT_EQ(MouseTypes(), (std::vector<int>{MouseEvent::TypeState, MouseEvent::TypeWheelUp}));
    // The state event comes first in the list but already holds the wheel position after this
    // frame's steps.
    EXPECT_EQ(device->GetMouseEvent(0).wheel, 120);

    input->TurnWheel(-120);
    input->TurnWheel(-120);
    device->Update();
    EXPECT_EQ(MouseTypes(), (std::vector<int>{MouseEvent::TypeState, MouseEvent::TypeWheelDown,
                                              MouseEvent::TypeWheelDown}));
    // The position is a running sum over frames: 120 - 120 - 120 = -120. It keeps that value in
    // the next frame, which has no step.
    EXPECT_EQ(device->GetMouseEvent(2).wheel, -120);

    device->Update();
    EXPECT_EQ(MouseTypes(), (std::vector<int>{MouseEvent::TypeState}));
    EXPECT_EQ(device->GetMouseEvent(0).wheel, -120);
}

// The scale is stored and handed back but not applied here: with a factor of 2 the cursor at x =
// 30 is still reported at 30, not 60.
TEST_F(InputDeviceTest, MouseScaleLeavesPositionsInClientPixels)
{
    EXPECT_EQ(device->GetMouseScaleX(), 1.0f);
    EXPECT_EQ(device->GetMouseScaleY(), 1.0f);
    device->SetMouseScale(2.0f, 0.5f);
    EXPECT_EQ(device->GetMouseScaleX(), 2.0f);
    EXPECT_EQ(device->GetMouseScaleY(), 0.5f);
    input->cursorX = 30.0f;
    input->cursorY = 20.0f;
    device->Update();
    EXPECT_EQ(device->GetMouseEvent(0).x, 30.0f);
    EXPECT_EQ(device->GetMouseEvent(0).y, 20.0f);
}

// After an overflow the queued changes are incomplete, and a press without its release could leave
// a button stuck. So the press that did arrive is dropped as well, and the device is acquired
// again.
TEST_F(InputDeviceTest, LostMouseChangesAreDroppedWhole)
{
    input->PressButton(0);
    input->mouseOverflowed = true;
    const int acquiresBefore = input->acquireCalls;
    device->Update();
    EXPECT_EQ(MouseTypes(), (std::vector<int>{MouseEvent::TypeState}));
    EXPECT_EQ(input->acquireCalls, acquiresBefore + 1);
}

TEST_F(InputDeviceTest, CursorIsReadOverTheWindowOrWhileDragging)
{
    struct Case
    {
        InputWindowState window;
        bool read;
    };
    const Case cases[] = {
        {{true, true, false}, true},
        {{false, true, false}, false},
        {{true, false, false}, false},
        {{true, true, true}, false},
    };
    // A new x for each case, so that a position kept from an earlier frame cannot pass for one
    // just read.
    float x = 1.0f;
    for (const Case& c : cases) {
        input->windowState = c.window;
        input->cursorX = x;
        device->Update();
        EXPECT_EQ(device->GetMouseEvent(0).x == x, c.read) << x;
        x += 1.0f;
    }

    // Button 0 held carries the cursor outside the focused window.
    input->windowState = {true, true, false};
    input->PressButton(0);
    // The press has to be taken in while the cursor is still over the window; the drag then lets
    // the next frame read the position although the first flag is false.
    device->Update();
    input->windowState = {false, true, false};
    input->cursorX = 50.0f;
    device->Update();
    EXPECT_EQ(device->GetMouseEvent(0).x, 50.0f);
}

TEST_F(InputDeviceTest, InactiveDeviceKeepsItsListsAndActivatingDropsStaleClicks)
{
    input->PressKey(30, u"a");
    input->PressButton(1);
    device->Update();
    ASSERT_EQ(device->GetNumButtonEvents(), 1);
    ASSERT_EQ(device->GetNumMouseEvents(), 2);

    // From here on Update leaves the lists alone: the old press of key 30 and the two old mouse
    // events can still be read.
    device->Deactivate();
    EXPECT_FALSE(PlatformInputDevice::IsKeyboardFilterInstalled());
    input->PressKey(31, u"s");
    input->ReleaseButton(1);
    input->PressButton(0);
    device->Update();
    EXPECT_EQ(device->GetNumButtonEvents(), 1);
    EXPECT_EQ(device->GetButtonEvent(0).key, 30u);
    EXPECT_EQ(device->GetNumMouseEvents(), 2);

    // Activate fills the lists itself, without an Update: key 31, queued while inactive, is there
    // at once, while the queued mouse changes are thrown away.
    device->Activate();
    EXPECT_TRUE(PlatformInputDevice::IsKeyboardFilterInstalled());
    ASSERT_EQ(device->GetNumButtonEvents(), 1);
    EXPECT_EQ(device->GetButtonEvent(0).key, 31u) << "keys typed meanwhile are kept";
    EXPECT_EQ(MouseTypes(), (std::vector<int>{MouseEvent::TypeState})) << "clicks meanwhile are not";
}

// After a failed Initialize, Activate and Update have to be harmless: no event comes out, although
// a key press is queued, and the backend is never asked to acquire the device.
TEST_F(InputDeviceTest, FailedDeviceStaysSilent)
{
    openSucceeds = false;
    device = MakeDevice(false);
    EXPECT_FALSE(device->Initialize(nullptr, 256, 256));
    input->PressKey(30, u"a");
    device->Activate();
    device->Update();
    EXPECT_EQ(device->GetNumButtonEvents(), 0);
    EXPECT_EQ(device->GetNumMouseEvents(), 0);
    EXPECT_EQ(input->acquireCalls, 0);
}

// The wheel and middle button names come from the device itself, the others from the backend. A
// failed lookup returns false and leaves the name empty.
TEST_F(InputDeviceTest, KeyNames)
{
    input->keyNames[30] = u"A";
    struct Case
    {
        uint32_t key;
        bool found;
        std::u16string name;
    };
    const Case cases[] = {
        {145, true, u"Wheel Up"}, {146, true, u"Wheel Down"}, {147, true, u"Middle Mouse"},
        {30, true, u"A"},         {31, false, u""},           {0, false, u""},
        {148, false, u""},
    };
    for (const Case& c : cases) {
        std::u16string name;
        EXPECT_EQ(device->GetKeyName(c.key, name), c.found) << c.key;
        EXPECT_EQ(name, c.name) << c.key;
    }
}

TEST_F(InputDeviceTest, SystemKeyHandlingGuardsShortcutsAndWindowsKeys)
{
    // Sticky keys off with its shortcut, toggle keys on, filter keys off.
    userKeys.stickyKeys = {false, true, true};
    userKeys.toggleKeys = {true, true, true};
    userKeys.filterKeys = {false, true, false};
    // The new device is initialised before the assignment destroys the old one, so for a moment
    // two devices share the process-wide filter.
    device = MakeDevice();
    ASSERT_TRUE(PlatformInputDevice::IsSystemKeyBlockSet());

    // Blocked, the Windows keys are kept from the system, yet the engine's
    // events and key state still see them.
    EXPECT_TRUE(PlatformInputDevice::IsKeptFromSystem(130));
    EXPECT_TRUE(PlatformInputDevice::IsKeptFromSystem(131));
    EXPECT_FALSE(PlatformInputDevice::IsKeptFromSystem(30));
    input->keyState[130] = 0x80;
    input->PressKey(130);
    input->PressKey(131);
    device->Update();
    ASSERT_EQ(device->GetNumButtonEvents(), 2);
    EXPECT_EQ(device->GetButtonEvent(0).key, 130u);
    EXPECT_EQ(device->GetButtonEvent(1).key, 131u);
    EXPECT_TRUE(device->IsKeyDown(130));

    device->SetSystemKeyHandling(false);
    EXPECT_FALSE(PlatformInputDevice::IsKeptFromSystem(130)) << "the system has its keys again";
    // A feature the user has switched on, like toggle keys, is left untouched. One that is off has
    // its other two flags cleared, so {false, true, true} becomes {false, false, false}.
    EXPECT_EQ(input->accessibilityKeys.stickyKeys, (AccessibilityFeature{false, false, false}));
    EXPECT_EQ(input->accessibilityKeys.toggleKeys, (AccessibilityFeature{true, true, true}));
    EXPECT_EQ(input->accessibilityKeys.filterKeys, (AccessibilityFeature{false, false, false}));
    input->PressKey(130);
    device->Update();
    EXPECT_EQ(device->GetNumButtonEvents(), 1);
    EXPECT_TRUE(device->IsKeyDown(130));

    // Also leaves the process-wide flag as the next test expects it.
    device->SetSystemKeyHandling(true);
    // Blocking again gives back exactly the user's settings, not just some default.
    EXPECT_EQ(input->accessibilityKeys, userKeys);
    // While the program is in the background the filter is gone.
    device->Deactivate();
    EXPECT_FALSE(PlatformInputDevice::IsKeptFromSystem(130));
    device->Activate();
    EXPECT_TRUE(PlatformInputDevice::IsKeptFromSystem(130));
}

// The filter belongs to the process and not to one device: it stays until the last initialised
// device is gone.
TEST_F(InputDeviceTest, KeyboardFilterLastsWhileADeviceIsInitialised)
{
    EXPECT_TRUE(PlatformInputDevice::IsKeyboardFilterInstalled());
    // This also points input at the second device's backend, so input must not be used once second
    // is reset.
    auto second = MakeDevice();
    second.reset();
    EXPECT_TRUE(PlatformInputDevice::IsKeyboardFilterInstalled());
    // A device that was never initialised does not count.
    MakeDevice(false).reset();
    EXPECT_TRUE(PlatformInputDevice::IsKeyboardFilterInstalled());
    device.reset();
    EXPECT_FALSE(PlatformInputDevice::IsKeyboardFilterInstalled());
}

// The device over SDL, fed by messages posted to the application's queue.
class SdlInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before the window starts SDL's video; the last argument replaces a value
        // already in the environment. With the dummy driver no screen is needed.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
        // window and device.
        ASSERT_TRUE(window.Initialize("Input", 320, 240, nullptr, EWindow::StyleWindowed, nullptr));
        device.reset(InputDevice::Create());
        ASSERT_TRUE(device->Initialize(window.GetSystemWindow(), 256, 256));
    }

    // Queues a message addressed to the test's window; the device sees it at its next Update. A
    // failed ASSERT in here leaves only this helper, the calling test goes on.
    void Post(WindowMessageType type, uint32_t key = 0, const std::string& text = std::string())
    {
        WindowMessage message;
        message.type = type;
        message.window = window.GetSystemWindow();
        message.key = key;
        message.text = text;
        ASSERT_TRUE(SdlWindow::PostMessage(message));
    }

    // Declared before device, so the device is destroyed first, while the window object still
    // exists.
    EWindow window;
    std::unique_ptr<InputDevice> device;
};

TEST_F(SdlInputTest, KeysArriveWithTheirText)
{
    Post(WindowMessageType::KeyDown, 30);
    // The text comes as its own message after the key and is joined to that press; these two bytes
    // are U+00E4 in UTF-8. The release later carries the same text.
    Post(WindowMessageType::Text, 0, "\xc3\xa4");
    Post(WindowMessageType::KeyUp, 30);
    Post(WindowMessageType::KeyDown, 28);
    WindowMessage repeat;
    repeat.type = WindowMessageType::KeyDown;
    repeat.window = window.GetSystemWindow();
    repeat.key = 28;
    // A repeat of a held key is no new press, so it gives no event.
    repeat.repeat = true;
    ASSERT_TRUE(SdlWindow::PostMessage(repeat));
    // Addressed to no window of ours.
    WindowMessage elsewhere;
    elsewhere.type = WindowMessageType::KeyDown;
    elsewhere.key = 31;
    ASSERT_TRUE(SdlWindow::PostMessage(elsewhere));
    device->Update();

    // Six messages give three events: the text is merged into its key, and the repeat and the
    // message without a window are left out.
    ASSERT_EQ(device->GetNumButtonEvents(), 3);
    const ButtonEvent press = device->GetButtonEvent(0);
    const ButtonEvent release = device->GetButtonEvent(1);
    const ButtonEvent enter = device->GetButtonEvent(2);
    EXPECT_EQ(press.key, 30u);
    EXPECT_EQ(press.released, 0);
    EXPECT_EQ(press.GetText(), u"\u00e4");
    EXPECT_EQ(release.key, 30u);
    EXPECT_EQ(release.released, 1);
    EXPECT_EQ(release.GetText(), u"\u00e4");
    EXPECT_EQ(enter.key, 28u);
    // No text message was posted for this key, so the carriage return is supplied for the key
    // itself.
    EXPECT_EQ(enter.GetText(), u"\r");
}

TEST_F(SdlInputTest, MouseButtonsAndWheel)
{
    WindowMessage wheel;
    wheel.type = WindowMessageType::MouseWheel;
    wheel.window = window.GetSystemWindow();
    // One wheel step counts as 120 units of the wheel position, as checked at the end.
    wheel.y = 1;
    ASSERT_TRUE(SdlWindow::PostMessage(wheel));
    WindowMessage button;
    button.type = WindowMessageType::MouseButtonDown;
    button.window = window.GetSystemWindow();
    // SDL numbers the buttons from 1: left, middle, right. The scripted backend above counts from
    // 0 with the middle button last.
    button.button = 2;
    ASSERT_TRUE(SdlWindow::PostMessage(button));
    button.type = WindowMessageType::MouseButtonUp;
    ASSERT_TRUE(SdlWindow::PostMessage(button));
    device->Update();

    std::vector<int> types;
    for (int i = 0; i < device->GetNumMouseEvents(); ++i)
        types.push_back(device->GetMouseEvent(i).type);
    EXPECT_EQ(types, (std::vector<int>{MouseEvent::TypeState, MouseEvent::TypeWheelUp, MouseEvent::TypeMiddleDown,
                                       MouseEvent::TypeMiddleUp}));
    EXPECT_EQ(device->GetMouseEvent(0).wheel, 120);
}

// Headless no window manager gives any window the focus; the program's window counts as the
// foreground one, so the cursor over it is read for every click (before, only while the left
// button dragged: a right click landed where the last drag had left the cursor).
TEST_F(SdlInputTest, HeadlessTheCursorIsReadForEveryClick)
{
    WindowPointer pointer(window.GetSystemWindow());
    pointer.MoveTo(100, 50);
    // Move and press are both made before the one Update, so the press has to carry the position
    // read in that same frame.
    pointer.Press(WindowPointer::Button::Right);
    device->Update();
    ASSERT_EQ(device->GetNumMouseEvents(), 2);
    const MouseEvent press = device->GetMouseEvent(1);
    EXPECT_EQ(press.type, MouseEvent::TypeRightDown);
    EXPECT_EQ(press.x, 100.0f);
    EXPECT_EQ(press.y, 50.0f);
}

// A window that shows a picture of another size (the render device says which) has the cursor
// told in the picture's pixels, over what is drawn under it: scaled where the shapes agree,
// through the bands where they differ. Without a picture size, client pixels.
TEST_F(SdlInputTest, TheCursorIsToldInThePicturesPixels)
{
    struct Case
    {
        const char* name;
        int windowWidth;
        int windowHeight;
        int pointerX;
        int pointerY;
        float x;
        float y;
    };
    // The picture is 1024 x 768; a window of 320 x 180 shows it at (40, 0), 240 x 180.
    const Case cases[] = {
        {"same shape: scaled", 320, 240, 160, 60, 512.0f, 192.0f},
        {"same shape: corner", 320, 240, 0, 0, 0.0f, 0.0f},
        {"wide window: the middle", 320, 180, 160, 90, 512.0f, 384.0f},
        {"wide window: the drawn corner", 320, 180, 40, 0, 0.0f, 0.0f},
        {"wide window: a band", 320, 180, 20, 45, -1024.0f / 12.0f, 192.0f},
    };
    void* handle = window.GetSystemWindow();
    SdlWindow::SetPictureSize(handle, 1024, 768);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(SdlWindow::GetPictureSize(handle, width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    WindowPointer pointer(handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.SetSize(c.windowWidth, c.windowHeight, EWindow::StyleWindowed);
        pointer.MoveTo(c.pointerX, c.pointerY);
        device->Update();
        ASSERT_GE(device->GetNumMouseEvents(), 1);
        EXPECT_NEAR(device->GetMouseEvent(0).x, c.x, 0.01f);
        EXPECT_NEAR(device->GetMouseEvent(0).y, c.y, 0.01f);
    }

    // A size of zero takes the picture away again. The window is still 320 x 180, so (20, 45),
    // which gave about (-85.3, 192) before, is now told as it is.
    SdlWindow::SetPictureSize(handle, 0, 0);
    EXPECT_FALSE(SdlWindow::GetPictureSize(handle, width, height));
    pointer.MoveTo(20, 45);
    device->Update();
    EXPECT_EQ(device->GetMouseEvent(0).x, 20.0f);
    EXPECT_EQ(device->GetMouseEvent(0).y, 45.0f);
}

// The key was queued before the window went, and it still arrives. The mouse list has its state
// event and nothing else.
TEST_F(SdlInputTest, OutlivesItsWindow)
{
    Post(WindowMessageType::KeyDown, 30);
    window.Destroy();
    device->Update();
    EXPECT_EQ(device->GetNumButtonEvents(), 1);
    EXPECT_EQ(device->GetNumMouseEvents(), 1);
}

TEST_F(SdlInputTest, KeyNamesComeFromTheLayout)
{
    struct Case
    {
        uint32_t key;
        std::u16string name;
    };
    const Case cases[] = {{1, u"Escape"}, {30, u"A"}, {57, u"Space"}, {28, u"Return"}};
    for (const Case& c : cases) {
        std::u16string name;
        EXPECT_TRUE(device->GetKeyName(c.key, name)) << c.key;
        EXPECT_EQ(name, c.name) << c.key;
    }
    // Key 98 has no SDL scancode, so there is nothing to ask the layout for and the lookup fails.
    std::u16string name;
    EXPECT_FALSE(device->GetKeyName(98, name)) << "a key SDL cannot report";
}

TEST_F(SdlInputTest, EveryKeySdlReportsHasAName)
{
    // Keys of other keyboards that SDL has no scancode for.
    const std::vector<uint32_t> unreportable = {98, 99, 100, 103, 104, 115, 135};
    // Collects the keys without a name instead of stopping at the first, so a failure shows the
    // whole difference. Comparing for equality also catches a listed key that gains a name.
    std::vector<uint32_t> nameless;
    for (uint32_t key = 1; key <= 147; ++key) {
        std::u16string name;
        if (!device->GetKeyName(key, name) || name.empty())
            nameless.push_back(key);
    }
    EXPECT_EQ(nameless, unreportable);
}

// The tables cross two numberings: engine key 30 is USB usage 4. A key that SDL does not know
// gives scancode 0.
TEST(SdlKeyMapTest, MapsUsbUsagesToEngineKeys)
{
    struct Case
    {
        uint32_t key;
        int scancode;
    };
    // SDL scancodes are the USB keyboard usage ids.
    const Case cases[] = {
        {1, 41},    {30, 4},    {28, 40},   {57, 44},   {42, 225},  {58, 57},  {69, 83},
        {83, 99},   {84, 100},  {106, 88},  {107, 228}, {117, 70},  {118, 230}, {119, 72},
        {121, 82},  {130, 227}, {131, 231}, {0, 0},     {145, 0},   {98, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeToSdlScancode(c.key), c.scancode) << "key " << c.key;
        // Several keys share the 0, so there is no way back from it to check.
        if (c.scancode != 0) {
            EXPECT_EQ(SdlScancodeToKeyCode(c.scancode), c.key) << "key " << c.key;
        }
    }
    // Second names of the same key: SysRq, the media mute, the ISO hash key.
    EXPECT_EQ(SdlScancodeToKeyCode(154), 117u);
    EXPECT_EQ(SdlScancodeToKeyCode(262), 108u);
    EXPECT_EQ(SdlScancodeToKeyCode(50), 43u);
    EXPECT_EQ(SdlScancodeToKeyCode(0), 0u);
    // Numbers below and far above the scancodes give 0, the same as a scancode without a key.
    EXPECT_EQ(SdlScancodeToKeyCode(-1), 0u);
    EXPECT_EQ(SdlScancodeToKeyCode(100000), 0u);

    // Covers the keys missing from the table above; a key sharing another's scancode would come
    // back as the wrong one of the two.
    for (uint32_t key = 1; key <= 144; ++key) {
        const int scancode = KeyCodeToSdlScancode(key);
        if (scancode != 0) {
            EXPECT_EQ(SdlScancodeToKeyCode(scancode), key);
        }
    }
}

} // namespace
} // namespace GAME
