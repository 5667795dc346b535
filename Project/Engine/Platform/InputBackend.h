#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The keyboard as the system sees it now, indexed by engine key code: bit 7
// is set while the key is held, bit 0 while a lock key is toggled on.
using InputKeyState = std::array<uint8_t, 256>;

// One buffered change of a key, in the order the keys changed.
struct InputKeyRecord
{
    // Engine key code (1 to 144).
    uint32_t key = 0;
    bool pressed = false;
    // What the key types under the current keyboard layout; empty for keys
    // that type nothing. A release carries what its press typed.
    std::u16string text;
    // The key is a dead key: it types nothing itself but changes what the
    // next key types (an accent, say).
    bool deadKey = false;
};

// One buffered change of the mouse, in the order the changes happened.
struct InputMouseRecord
{
    enum class Kind
    {
        Button,
        Wheel,
    };

    Kind kind = Kind::Button;
    // Physical button: 0 primary, 1 secondary, 2 middle.
    int button = 0;
    bool pressed = false;
    // Wheel movement, 120 per notch, positive away from the user.
    int wheel = 0;
};

// The mouse as the system sees it now.
struct InputMouseState
{
    // Physical buttons 0 to 2 held.
    bool buttons[3] = {};
    // Wheel movement since the previous read, 120 per notch.
    int wheel = 0;
};

struct InputWindowState
{
    // The window has the keyboard focus.
    bool foreground = false;
    bool visible = false;
    bool minimized = false;
};

// One of the system's keyboard accessibility features (sticky keys, toggle
// keys, filter keys): whether it is on, whether its keyboard shortcut may
// switch it on, and whether the shortcut asks first.
struct AccessibilityFeature
{
    bool on = false;
    bool hotKey = false;
    bool confirmHotKey = false;

    bool operator==(const AccessibilityFeature&) const = default;
};

struct AccessibilityKeys
{
    AccessibilityFeature stickyKeys;
    AccessibilityFeature toggleKeys;
    AccessibilityFeature filterKeys;

    bool operator==(const AccessibilityKeys&) const = default;
};

// The system's keyboard and mouse as the input device reads them: the state
// now, and the changes buffered since the previous read. Key codes are the
// engine's. The engine runs over the SDL back end; tests drive a scripted one.
class InputBackend
{
public:
    virtual ~InputBackend() = default;

    // Opens keyboard and mouse for the window (null: no window). Each buffer
    // keeps at most its size of changes between two reads.
    virtual bool Open(void* window, unsigned keyboardBufferSize, unsigned mouseBufferSize) = 0;
    virtual void Close() = 0;

    // While acquired the devices buffer changes; reads may fail until the
    // devices are acquired again.
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;

    virtual bool ReadKeyState(InputKeyState& state) = 0;
    // Caps Lock, Num Lock or Scroll Lock as the system keeps it: bit 0
    // toggled on, bit 7 held.
    virtual uint8_t GetLockKeyState(uint32_t key) = 0;
    // Hands out the buffered key changes and empties the buffer.
    virtual bool ReadKeyRecords(std::vector<InputKeyRecord>& records) = 0;

    virtual bool ReadMouseState(InputMouseState& state) = 0;
    // Hands out the buffered mouse changes and empties the buffer;
    // `overflowed` tells that changes were lost since the previous read.
    virtual bool ReadMouseRecords(std::vector<InputMouseRecord>& records, bool& overflowed) = 0;

    virtual InputWindowState GetWindowState() = 0;
    // The cursor in the window's client pixels: the pixels of the picture
    // the window shows, where that picture is drawn at another size.
    virtual bool GetCursorPosition(float& x, float& y) = 0;
    virtual bool AreMouseButtonsSwapped() = 0;

    // What `text` becomes when typed after the dead key `deadKey`.
    virtual std::u16string ComposeDeadKey(uint32_t deadKey, const std::u16string& text) = 0;
    // The system's display name of the key; false when it has none.
    virtual bool GetKeyName(uint32_t key, std::u16string& name) = 0;

    virtual AccessibilityKeys GetAccessibilityKeys() = 0;
    virtual void SetAccessibilityKeys(const AccessibilityKeys& keys) = 0;
};

} // namespace GAME
