/*
 * Turns what a platform back end reports into one frame's input. Update polls keys, buttons and
 * cursor into members, then replays the buffered changes into two event lists, which the getters
 * serve until the next Update rebuilds them. Events copy those members, so polling has to come
 * before building. Initialize must succeed before Update or Activate does anything, and Deactivate
 * stops the reading and the keyboard filter until Activate. The filter state and the device count
 * are shared by all devices in the process.
 */
#include "Engine/Display/PlatformInputDevice.h"

namespace GAME {

namespace {

// Process-wide, as the system's keyboard hook it stands for: installed with
// the first initialised device, removed with the last one and while the
// program's window is in the background.
bool gKeyboardFilterInstalled = false;
// Counts devices that have called Initialize, even if opening failed. A device adds one at most
// and takes it back in its destructor.
int gInitializedDeviceCount = 0;
bool gSystemKeyBlock = true;

constexpr uint32_t kLockKeys[] = {kKeyCapsLock, kKeyNumLock, kKeyScrollLock};

// A feature the user has switched on keeps its shortcut; one that is off loses both the shortcut
// and its confirmation.
void DisableShortcutWhenOff(AccessibilityFeature& feature)
{
    if (feature.on)
        return;
    feature.hotKey = false;
    feature.confirmHotKey = false;
}

} // namespace

PlatformInputDevice::PlatformInputDevice(std::unique_ptr<InputBackend> backend_)
    : backend(std::move(backend_))
{
    // Saved before this device changes them, since the destructor and SetSystemKeyHandling both
    // restore from this copy.
    userAccessibilityKeys = backend->GetAccessibilityKeys();
}

PlatformInputDevice::~PlatformInputDevice()
{
    // Only a counted device gives its place back, so one that never reached Initialize cannot take
    // the filter from the others.
    if (counted) {
        --gInitializedDeviceCount;
        if (gInitializedDeviceCount == 0)
            gKeyboardFilterInstalled = false;
    }
    if (opened) {
        backend->Unacquire();
        backend->Close();
    }
    backend->SetAccessibilityKeys(userAccessibilityKeys);
}

bool PlatformInputDevice::IsKeyboardFilterInstalled()
{
    return gKeyboardFilterInstalled;
}

bool PlatformInputDevice::IsSystemKeyBlockSet()
{
    return gSystemKeyBlock;
}

bool PlatformInputDevice::Initialize(void* window, unsigned keyboardBufferSize, unsigned mouseBufferSize)
{
    // A repeated Initialize must not count this device twice, or the count would never fall back
    // to 0 and the filter would outlive the last device.
    if (!counted) {
        if (gInitializedDeviceCount == 0)
            gKeyboardFilterInstalled = true;
        ++gInitializedDeviceCount;
        counted = true;
    }
    if (opened) {
        backend->Unacquire();
        backend->Close();
        opened = false;
    }
    // Both flags stay like this if a step below fails. The opened flag is kept apart from them:
    // after a failed Acquire the back end is still open and has to be closed later.
    inactive = true;
    initialized = false;
    if (!backend->Open(window, keyboardBufferSize, mouseBufferSize))
        return false;
    opened = true;
    if (!backend->Acquire())
        return false;

    keyState.fill(0);
    for (bool& button : held)
        button = false;
    cursorX = 0.0f;
    cursorY = 0.0f;
    wheelTotal = 0;
    left = right = middle = false;
    caps = shift = alt = ctrl = false;
    mouseScaleX = 1.0f;
    mouseScaleY = 1.0f;
    deadKeys.clear();
    inactive = false;
    initialized = true;
    buttonsSwapped = backend->AreMouseButtonsSwapped();
    return true;
}

bool PlatformInputDevice::IsKeptFromSystem(uint32_t key)
{
    return gKeyboardFilterInstalled && gSystemKeyBlock && (key == kKeyLeftWindows || key == kKeyRightWindows);
}

void PlatformInputDevice::ReadKeyboard(std::vector<InputKeyRecord>& records)
{
    keyState.fill(0);
    if (backend->ReadKeyState(keyState)) {
        // Overwrites the lock keys with a value that carries the toggle in bit 0x01, which
        // IsKeyDown reads for Caps Lock.
        for (uint32_t key : kLockKeys)
            keyState[key] = backend->GetLockKeyState(key);
    } else {
        // A failed read may have filled part of the array. Clearing it makes the keys read as up
        // for this frame, while Acquire prepares the next one.
        keyState.fill(0);
        backend->Acquire();
    }

    if (!backend->ReadKeyRecords(records)) {
        records.clear();
        backend->Acquire();
    }
}

void PlatformInputDevice::ReadMouse(std::vector<InputMouseRecord>& records)
{
    InputMouseState state;
    if (backend->ReadMouseState(state)) {
        left = state.buttons[buttonsSwapped ? 1 : 0];
        right = state.buttons[buttonsSwapped ? 0 : 1];
        middle = state.buttons[2];
        // The back end reports movement since its last read, so it is summed here: 120 and then
        // 240 make 360.
        wheelTotal += state.wheel;
    }

    bool overflowed = false;
    if (!backend->ReadMouseRecords(records, overflowed) || overflowed) {
        // A partial list would leave buttons stuck: take none and start over.
        records.clear();
        backend->Acquire();
    }
}

void PlatformInputDevice::UpdateModifiers()
{
    caps = IsKeyDown(kKeyCapsLock);
    shift = IsKeyDown(kKeyLeftShift) || IsKeyDown(kKeyRightShift);
    alt = IsKeyDown(kKeyLeftAlt) || IsKeyDown(kKeyRightAlt);
    ctrl = IsKeyDown(kKeyLeftControl) || IsKeyDown(kKeyRightControl);
}

// Copies the members as they are at this moment, so a button flag must be changed before its event
// is made.
InputDevice::MouseEvent PlatformInputDevice::MakeMouseEvent(int type) const
{
    MouseEvent event;
    event.type = type;
    event.x = cursorX;
    event.y = cursorY;
    event.wheel = wheelTotal;
    event.left = left;
    event.right = right;
    event.middle = middle;
    event.caps = caps;
    event.shift = shift;
    event.alt = alt;
    event.ctrl = ctrl;
    return event;
}

void PlatformInputDevice::BuildMouseEvents(const std::vector<InputMouseRecord>& records)
{
    mouseEvents.clear();
    // The polled state comes first, even in a frame without changes. The records are then replayed
    // onto the same flags: for a click pressed and released between two updates, left is false
    // here, true in TypeLeftDown and false again in TypeLeftUp.
    mouseEvents.push_back(MakeMouseEvent(MouseEvent::TypeState));

    for (const InputMouseRecord& record : records) {
        if (record.kind == InputMouseRecord::Kind::Wheel) {
            // One event per record whatever its size, so a movement of 240 makes a single
            // TypeWheelUp. The amount shows only in wheelTotal, already summed for the frame.
            if (record.wheel > 0)
                mouseEvents.push_back(MakeMouseEvent(MouseEvent::TypeWheelUp));
            else if (record.wheel < 0)
                mouseEvents.push_back(MakeMouseEvent(MouseEvent::TypeWheelDown));
            continue;
        }
        if (record.button < 0 || record.button > 2)
            continue;

        // With swapped buttons the primary button is the right one.
        bool* logical = &middle;
        int pressType = MouseEvent::TypeMiddleDown;
        int releaseType = MouseEvent::TypeMiddleUp;
        if (record.button != 2) {
            // With buttonsSwapped set, button 0 gives true != true, so right, and button 1 gives
            // false != true, so left. This must agree with the swap in ReadMouse.
            const bool isLeft = (record.button == 0) != buttonsSwapped;
            logical = isLeft ? &left : &right;
            pressType = isLeft ? MouseEvent::TypeLeftDown : MouseEvent::TypeRightDown;
            releaseType = isLeft ? MouseEvent::TypeLeftUp : MouseEvent::TypeRightUp;
        }

        // Indexed by physical button. A press of a button already held, or a release of one that
        // is not, makes no event.
        bool& isHeld = held[record.button];
        if (record.pressed && !isHeld) {
            isHeld = true;
            *logical = true;
            mouseEvents.push_back(MakeMouseEvent(pressType));
        } else if (!record.pressed && isHeld) {
            isHeld = false;
            *logical = false;
            mouseEvents.push_back(MakeMouseEvent(releaseType));
        }
    }
}

void PlatformInputDevice::BuildButtonEvents(const std::vector<InputKeyRecord>& records)
{
    buttonEvents.clear();
    for (const InputKeyRecord& record : records) {
        if (record.deadKey) {
            // Types nothing itself; the next key that types one character
            // carries the combination.
            deadKeys.push_back(record.key);
            continue;
        }

        ButtonEvent event;
        event.key = record.key;
        event.released = record.pressed ? 0 : 1;
        // The modifiers are those polled for the frame, not those at the moment the key changed.
        event.caps = caps;
        event.shift = shift;
        event.alt = alt;
        event.ctrl = ctrl;

        std::u16string text = record.text;
        // Only the latest dead key is combined; earlier ones are dropped with it. A key that types
        // nothing leaves the list waiting, even into later frames.
        if (!deadKeys.empty() && text.size() == 1) {
            text = backend->ComposeDeadKey(deadKeys.back(), text);
            deadKeys.clear();
        }
        event.SetText(text);
        buttonEvents.push_back(event);
    }
}

void PlatformInputDevice::Update()
{
    if (inactive)
        return;

    const InputWindowState windowState = backend->GetWindowState();

    std::vector<InputKeyRecord> keyRecords;
    ReadKeyboard(keyRecords);
    std::vector<InputMouseRecord> mouseRecords;
    ReadMouse(mouseRecords);

    // Outside the window the cursor counts only while a drag holds it.
    if (!windowState.minimized && windowState.visible && (windowState.foreground || held[0])) {
        // BuildMouseEvents has not run yet, so the held[0] tested above is from the previous
        // update. If the position cannot be read, the cursor stays where it was.
        float x = 0.0f;
        float y = 0.0f;
        if (backend->GetCursorPosition(x, y)) {
            cursorX = x;
            cursorY = y;
        }
    }

    UpdateModifiers();
    BuildMouseEvents(mouseRecords);
    BuildButtonEvents(keyRecords);
}

bool PlatformInputDevice::IsKeyDown(uint32_t key) const
{
    if (key == kKeyNone || key > kKeyLastKeyboard)
        return false;
    // Caps Lock answers whether it is switched on, not whether it is pressed: a value of 0x80
    // gives false for it and true for other keys.
    if (key == kKeyCapsLock)
        return (keyState[key] & 0x01) != 0;
    return (keyState[key] & 0x80) != 0;
}

int PlatformInputDevice::GetNumButtonEvents() const
{
    return static_cast<int>(buttonEvents.size());
}

InputDevice::ButtonEvent PlatformInputDevice::GetButtonEvent(int index) const
{
    if (index < 0 || index >= GetNumButtonEvents())
        return ButtonEvent();
    return buttonEvents[index];
}

int PlatformInputDevice::GetNumMouseEvents() const
{
    return static_cast<int>(mouseEvents.size());
}

InputDevice::MouseEvent PlatformInputDevice::GetMouseEvent(int index) const
{
    if (index < 0 || index >= GetNumMouseEvents())
        return MouseEvent();
    return mouseEvents[index];
}

bool PlatformInputDevice::GetKeyName(uint32_t key, std::u16string& name) const
{
    switch (key) {
    case kKeyWheelUp:
        name = u"Wheel Up";
        return true;
    case kKeyWheelDown:
        name = u"Wheel Down";
        return true;
    case kKeyMiddleMouse:
        name = u"Middle Mouse";
        return true;
    default:
        break;
    }
    // Codes without a scan code never reach the back end. The caller's name is written only on
    // success.
    if (KeyCodeToScanCode(key) == 0)
        return false;
    std::u16string systemName;
    if (!backend->GetKeyName(key, systemName) || systemName.empty())
        return false;
    name = systemName;
    return true;
}

void PlatformInputDevice::SetSystemKeyHandling(bool enable)
{
    gSystemKeyBlock = enable;
    if (enable) {
        backend->SetAccessibilityKeys(userAccessibilityKeys);
        return;
    }
    // Starts from the saved user settings, not the back end's current ones, so repeated calls do
    // not build on each other.
    AccessibilityKeys keys = userAccessibilityKeys;
    DisableShortcutWhenOff(keys.stickyKeys);
    DisableShortcutWhenOff(keys.toggleKeys);
    DisableShortcutWhenOff(keys.filterKeys);
    backend->SetAccessibilityKeys(keys);
}

void PlatformInputDevice::SetMouseScale(float x, float y)
{
    mouseScaleX = x;
    mouseScaleY = y;
}

void PlatformInputDevice::Activate()
{
    if (!initialized)
        return;
    // A device that is already active leaves the filter alone, but still acquires, drops waiting
    // mouse records and updates.
    if (inactive)
        gKeyboardFilterInstalled = true;
    inactive = false;
    backend->Acquire();
    // Clicks made while in the background belong to another window.
    std::vector<InputMouseRecord> stale;
    bool overflowed = false;
    backend->ReadMouseRecords(stale, overflowed);
    // Needs inactive cleared above, or it would return at once.
    Update();
}

void PlatformInputDevice::Deactivate()
{
    if (inactive)
        return;
    gKeyboardFilterInstalled = false;
    inactive = true;
    backend->Unacquire();
}

} // namespace GAME
