#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class InputBackend;

// Engine key codes. 1 to 83 are the classic PC keyboard scan codes
// themselves; 84 to 144 number the other keys of that set (extended keys have
// 0x80 added to their scan code) in ascending scan-code order; the mouse adds
// three codes of its own so that wheel and middle button can be bound like
// keys.
enum : uint32_t
{
    kKeyNone = 0,
    kKeyEscape = 1,
    kKeyBackspace = 14,
    kKeyTab = 15,
    kKeyEnter = 28,
    kKeyLeftControl = 29,
    kKeyA = 30,
    kKeyLeftShift = 42,
    kKeyRightShift = 54,
    kKeyLeftAlt = 56,
    kKeySpace = 57,
    kKeyCapsLock = 58,
    kKeyNumLock = 69,
    kKeyScrollLock = 70,
    kKeyLastClassic = 83,
    kKeyNumpadEnter = 106,
    kKeyRightControl = 107,
    kKeyPrintScreen = 117,
    kKeyRightAlt = 118,
    kKeyLeftWindows = 130,
    kKeyRightWindows = 131,
    kKeyLastKeyboard = 144,
    kKeyWheelUp = 145,
    kKeyWheelDown = 146,
    kKeyMiddleMouse = 147,
};

// The scan code (with 0x80 for extended keys) of an engine key code; 0 for 0
// and for the mouse codes.
uint32_t KeyCodeToScanCode(uint32_t key);
// The engine key code of a scan code; 0 for every scan code without one. The
// exact inverse of KeyCodeToScanCode.
uint32_t ScanCodeToKeyCode(uint32_t scanCode);

// The keyboard and mouse, turned once a frame into a list of key events and a
// list of mouse events in engine key codes. Main thread only.
class InputDevice
{
public:
    // A key went down or up.
    class ButtonEvent
    {
    public:
        static constexpr int kTextLength = 10;

        ButtonEvent() = default;
        virtual ~ButtonEvent() = default;
        ButtonEvent(const ButtonEvent&) = default;
        ButtonEvent& operator=(const ButtonEvent&) = default;

        // The characters the key typed; empty for keys that type nothing.
        std::u16string GetText() const;
        // Keeps the first kTextLength units; zero-terminated when shorter.
        void SetText(const std::u16string& newText);

        uint32_t key = kKeyNone;
        // 0 when the key went down, 1 when it went up.
        int32_t released = 0;
        // Caps Lock toggled on; either Shift, Alt, Control held.
        uint8_t caps = 0;
        uint8_t shift = 0;
        uint8_t alt = 0;
        uint8_t ctrl = 0;
        char16_t text[kTextLength] = {};
    };

    // The mouse at one moment of the frame.
    struct MouseEvent
    {
        enum Type : int
        {
            TypeState = 0,
            TypeLeftDown = 1,
            TypeRightDown = 2,
            TypeMiddleDown = 3,
            TypeLeftUp = 4,
            TypeRightUp = 5,
            TypeMiddleUp = 6,
            TypeWheelUp = 7,
            TypeWheelDown = 8,
        };

        int type = TypeState;
        // Cursor in client pixels.
        float x = 0.0f;
        float y = 0.0f;
        // The wheel's position accumulated since initialisation.
        int wheel = 0;
        // Logical button states at the event.
        uint8_t left = 0;
        uint8_t right = 0;
        uint8_t middle = 0;
        uint8_t caps = 0;
        uint8_t shift = 0;
        uint8_t alt = 0;
        uint8_t ctrl = 0;

        // Middle button and wheel steps as the key codes that bindings use:
        // middle down/up give 147 pressed/released, wheel up 145 pressed,
        // wheel down 146 pressed. The modifiers are always copied; for other
        // types key and released stay as they were.
        void ConvertToButtonEvent(ButtonEvent& out) const;
    };

    virtual ~InputDevice() = default;

    // Opens keyboard and mouse for the window (the engine passes 256 and 256).
    // On failure the device stays inactive and reports nothing.
    virtual bool Initialize(void* window, unsigned keyboardBufferSize, unsigned mouseBufferSize) = 0;
    // Reads the devices and rebuilds this frame's event lists; nothing while
    // inactive, and the lists keep their contents.
    virtual void Update() = 0;
    // Whether the key is held; for Caps Lock whether it is toggled on.
    virtual bool IsKeyDown(uint32_t key) const = 0;
    virtual int GetNumButtonEvents() const = 0;
    virtual ButtonEvent GetButtonEvent(int index) const = 0;
    virtual int GetNumMouseEvents() const = 0;
    virtual MouseEvent GetMouseEvent(int index) const = 0;
    // The key's display name; false when the key has none.
    virtual bool GetKeyName(uint32_t key, std::u16string& name) const = 0;
    // True: the Windows keys are kept from the engine and the user's
    // accessibility shortcuts are as they were. False: the Windows keys come
    // through, and the shortcuts of the features that are off are disabled
    // so that hammering Shift in a fight opens no dialog.
    virtual void SetSystemKeyHandling(bool enable) = 0;
    // Stored for the program; positions are still reported in client pixels.
    virtual void SetMouseScale(float x, float y) = 0;
    // Resumes input when the program's window regains the focus.
    virtual void Activate() = 0;
    // Pauses input when the program's window loses the focus.
    virtual void Deactivate() = 0;

    // A device over the system's keyboard and mouse, not yet initialised.
    static InputDevice* Create();
    // A device over the given back end, not yet initialised.
    static InputDevice* Create(std::unique_ptr<InputBackend> backend);
    static void Destroy(InputDevice*& device);
};

} // namespace GAME
