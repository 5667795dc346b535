/*
 * Collects keyboard and mouse changes from an SDL event watch and hands them over when the reader
 * asks. OnEvent may run on whichever thread queues the event, so the buffers, the acquired flag
 * and the wheel sum are guarded by one mutex. Nothing is buffered until Open and then Acquire have
 * succeeded; Unacquire throws away what is waiting. Current key and button states are polled from
 * SDL directly, while the Read functions for records take the whole buffer and leave it empty.
 */
#include "Engine/Display/SdlInput.h"

#include <SDL.h>

#include "Engine/Display/InputDevice.h"
#include "Engine/Display/Letterbox.h"
#include "Engine/Core/Utility.h"
#include "Engine/Platform/SdlKeyMap.h"
#include "Engine/Platform/SdlWindow.h"

namespace GAME {

namespace {

constexpr int kWheelStep = 120;

// SDL hands back the pointer given to SDL_AddEventWatch, here the SdlInput itself. The return
// value of a watch is ignored by SDL, so 0 does not drop the event.
int SDLCALL WatchEvent(void* userData, SDL_Event* event)
{
    static_cast<SdlInput*>(userData)->OnEvent(*event);
    return 0;
}

// The control characters that the keys type on every layout; SDL's text
// events leave them out.
std::u16string ControlText(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return u"\r";
    case SDL_SCANCODE_BACKSPACE:
        return u"\b";
    case SDL_SCANCODE_TAB:
        return u"\t";
    case SDL_SCANCODE_ESCAPE:
        return u"\x1b";
    default:
        return std::u16string();
    }
}

// Keys that SDL reports but leaves unnamed, so that a binding menu can still
// show them.
const char* FallbackKeyName(uint32_t key)
{
    switch (key) {
    case 84: return "< >";
    case 90: return "Kana";
    case 91: return "Ro";
    case 92: return "Henkan";
    case 93: return "Muhenkan";
    case 94: return "Yen";
    case 101: return "Hanja";
    default: return "";
    }
}

// The dummy video driver: no display, no window manager, no desktop.
bool IsHeadless()
{
    // The driver name is null while no video driver is initialised, which counts as not headless.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "dummy") == 0;
}

// Renumbers SDL's buttons (left 1, middle 2, right 3) to left 0, right 1, middle 2, so SDL's 3
// becomes 1. Other buttons give -1 and are ignored by OnEvent.
int ToPhysicalButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

SdlInput::~SdlInput()
{
    // The watch holds a pointer to this object, so it must be removed before the object goes.
    Close();
}

bool SdlInput::Open(void* window_, unsigned keyboardBufferSize_, unsigned mouseBufferSize_)
{
    // Makes a second Open start fresh: without it the watch would be added twice and one video
    // subsystem reference would never be returned.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Marks the reference that Close has to give back with SDL_QuitSubSystem; SDL counts these
    // calls.
    open = true;
    // Kept by id: the window may be destroyed before the input is closed.
    hasWindow = window_ != nullptr;
    windowId = hasWindow ? SDL_GetWindowID(static_cast<SDL_Window*>(window_)) : 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        keyboardBufferSize = keyboardBufferSize_;
        mouseBufferSize = mouseBufferSize_;
        acquired = false;
        keyRecords.clear();
        mouseRecords.clear();
        mouseOverflowed = false;
        wheelMovement = 0;
        lastKeyRecordTakesText = false;
    }
    // Added last, because events may arrive from another thread at once, and IsForMyWindow reads
    // the window fields without the lock.
    SDL_AddEventWatch(&WatchEvent, this);
    watching = true;
    return true;
}

void SdlInput::Close()
{
    // The watch goes first, so that no event is handled while the window fields below are reset.
    if (watching) {
        SDL_DelEventWatch(&WatchEvent, this);
        watching = false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        acquired = false;
        keyRecords.clear();
        mouseRecords.clear();
    }
    if (open) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        open = false;
    }
    hasWindow = false;
    windowId = 0;
}

bool SdlInput::Acquire()
{
    std::lock_guard<std::mutex> guard(lock);
    // Fails before Open. Waiting records are kept, so acquiring again while already acquired loses
    // nothing.
    acquired = open;
    return acquired;
}

void SdlInput::Unacquire()
{
    std::lock_guard<std::mutex> guard(lock);
    acquired = false;
    keyRecords.clear();
    mouseRecords.clear();
    mouseOverflowed = false;
    wheelMovement = 0;
    lastKeyRecordTakesText = false;
}

bool SdlInput::IsForMyWindow(uint32_t eventWindowId) const
{
    // Opened without a window, the input takes the events of all windows.
    return !hasWindow || eventWindowId == windowId;
}

SDL_Window* SdlInput::GetWindow() const
{
    return hasWindow ? SDL_GetWindowFromID(windowId) : nullptr;
}

void SdlInput::OnEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsForMyWindow(event.key.windowID))
            OnKey(event);
        break;
    case SDL_TEXTINPUT:
        if (IsForMyWindow(event.text.windowID))
            OnText(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ToPhysicalButton(event.button.button);
        if (button < 0 || !IsForMyWindow(event.button.windowID))
            break;
        InputMouseRecord record;
        record.kind = InputMouseRecord::Kind::Button;
        record.button = button;
        record.pressed = event.type == SDL_MOUSEBUTTONDOWN;
        AddMouseRecord(record);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (!IsForMyWindow(event.wheel.windowID))
            break;
        // Only vertical movement counts. With y at 2 the record says 240; a flipped wheel with y
        // at -1 becomes 1 notch, so 120. A purely sideways scroll has y at 0 and makes no record.
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            break;
        InputMouseRecord record;
        record.kind = InputMouseRecord::Kind::Wheel;
        record.wheel = notches * kWheelStep;
        AddMouseRecord(record);
        break;
    }
    default:
        break;
    }
}

// SDL sends a key press and its text as separate events. A press record is stored first, and
// lastKeyRecordTakesText tells OnText that the next text belongs to it. Pressing E stores an empty
// text, OnText fills in "e", and the release record later repeats "e" from pressedText.
void SdlInput::OnKey(const SDL_Event& event)
{
    const uint32_t key = SdlScancodeToKeyCode(event.key.keysym.scancode);
    std::lock_guard<std::mutex> guard(lock);
    if (event.key.repeat != 0) {
        // The repeated character belongs to no change of the key.
        lastKeyRecordTakesText = false;
        return;
    }
    if (!acquired || key == 0)
        return;
    // Cleared before the size check: when the buffer is full this press is dropped, and its text
    // must not land on an older record.
    lastKeyRecordTakesText = false;
    if (keyRecords.size() >= keyboardBufferSize)
        return;

    InputKeyRecord record;
    record.key = key;
    record.pressed = event.type == SDL_KEYDOWN;
    if (record.pressed) {
        record.text = ControlText(event.key.keysym.scancode);
        pressedText[key] = record.text;
        // Enter already has its "\r" here and waits for nothing; a letter has no text yet and
        // takes the next text event.
        lastKeyRecordTakesText = record.text.empty();
    } else {
        record.text = pressedText[key];
    }
    keyRecords.push_back(record);
}

void SdlInput::OnText(const SDL_Event& event)
{
    std::lock_guard<std::mutex> guard(lock);
    // The flag is cleared after one text, so a second text event without a new press is ignored.
    if (!lastKeyRecordTakesText || keyRecords.empty())
        return;
    InputKeyRecord& record = keyRecords.back();
    record.text = Utf8ToUtf16(event.text.text);
    pressedText[record.key] = record.text;
    lastKeyRecordTakesText = false;
}

void SdlInput::AddMouseRecord(const InputMouseRecord& record)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!acquired)
        return;
    // Summed before the size check, so the wheel total stays right even when the record itself is
    // dropped.
    wheelMovement += record.wheel;
    if (mouseRecords.size() >= mouseBufferSize) {
        // Tells the reader that the list is incomplete; PlatformInputDevice then discards all of
        // it.
        mouseOverflowed = true;
        return;
    }
    mouseRecords.push_back(record);
}

bool SdlInput::ReadKeyState(InputKeyState& state)
{
    // Pumping runs the watch, which takes the lock: never pump holding it.
    SDL_PumpEvents();
    // Sets only the held bit and never clears one, so the caller must pass a zeroed state. The
    // state is filled even when the result is false.
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        const uint32_t key = SdlScancodeToKeyCode(scancode);
        if (key != 0 && keys[scancode] != 0)
            state[key] |= 0x80;
    }
    std::lock_guard<std::mutex> guard(lock);
    return acquired;
}

uint8_t SdlInput::GetLockKeyState(uint32_t key)
{
    SDL_Keymod toggle = KMOD_NONE;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    switch (key) {
    case kKeyCapsLock:
        toggle = KMOD_CAPS;
        scancode = SDL_SCANCODE_CAPSLOCK;
        break;
    case kKeyNumLock:
        toggle = KMOD_NUM;
        scancode = SDL_SCANCODE_NUMLOCKCLEAR;
        break;
    case kKeyScrollLock:
        toggle = KMOD_SCROLL;
        scancode = SDL_SCANCODE_SCROLLLOCK;
        break;
    default:
        return 0;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    uint8_t value = 0;
    // Bit 0x01 is the toggle and 0x80 the key being held: Caps Lock switched on and pressed gives
    // 0x81, switched on and let go gives 0x01.
    if ((SDL_GetModState() & toggle) != 0)
        value |= 0x01;
    if (scancode < count && keys[scancode] != 0)
        value |= 0x80;
    return value;
}

bool SdlInput::ReadKeyRecords(std::vector<InputKeyRecord>& records)
{
    std::lock_guard<std::mutex> guard(lock);
    records.clear();
    if (!acquired)
        return false;
    // The caller's list was emptied above, so the swap leaves the buffer empty for the next
    // records.
    records.swap(keyRecords);
    // The last record now belongs to the caller, so text arriving later has nothing to attach to.
    lastKeyRecordTakesText = false;
    return true;
}

bool SdlInput::ReadMouseState(InputMouseState& state)
{
    SDL_PumpEvents();
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    state.buttons[0] = (buttons & SDL_BUTTON_LMASK) != 0;
    state.buttons[1] = (buttons & SDL_BUTTON_RMASK) != 0;
    state.buttons[2] = (buttons & SDL_BUTTON_MMASK) != 0;
    std::lock_guard<std::mutex> guard(lock);
    // Movement since the previous read: two notches up give 240, and the next read gives 0 if the
    // wheel has not moved.
    state.wheel = wheelMovement;
    wheelMovement = 0;
    return acquired;
}

bool SdlInput::ReadMouseRecords(std::vector<InputMouseRecord>& records, bool& overflowed)
{
    std::lock_guard<std::mutex> guard(lock);
    records.clear();
    // Reported and reset even when not acquired, so one overflow is told only once.
    overflowed = mouseOverflowed;
    mouseOverflowed = false;
    if (!acquired)
        return false;
    records.swap(mouseRecords);
    return true;
}

InputWindowState SdlInput::GetWindowState()
{
    InputWindowState state;
    if (!hasWindow) {
        state.foreground = true;
        state.visible = true;
        return state;
    }
    SDL_Window* window = GetWindow();
    // The window was destroyed after Open, so the state is returned as constructed.
    if (window == nullptr)
        return state;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // Headless there is no window manager to hand the focus to any window: ours is the only
    // one, so it counts as the foreground window.
    state.foreground = IsHeadless() || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    state.visible = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
    state.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    return state;
}

bool SdlInput::GetCursorPosition(float& x, float& y)
{
    SDL_Window* window = GetWindow();
    // Opened with a window that is now gone, so there is nothing to measure from and x and y stay
    // untouched. Opened without one, the code goes on and gives desktop coordinates.
    if (hasWindow && window == nullptr)
        return false;
    int mouseX = 0;
    int mouseY = 0;
    // Headless the mouse has no desktop: its position is the window's own.
    if (window != nullptr && (SDL_GetMouseFocus() == window || IsHeadless())) {
        SDL_GetMouseState(&mouseX, &mouseY);
    } else {
        SDL_GetGlobalMouseState(&mouseX, &mouseY);
        if (window != nullptr) {
            int windowX = 0;
            int windowY = 0;
            SDL_GetWindowPosition(window, &windowX, &windowY);
            // Desktop to window coordinates: with the window at (100, 50), a mouse at (340, 250)
            // becomes (240, 200).
            mouseX -= windowX;
            mouseY -= windowY;
        }
    }
    Vec2 position(static_cast<float>(mouseX), static_cast<float>(mouseY));
    // Where the window shows a picture of another size, the cursor is told in
    // that picture's pixels, over what is drawn under it.
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (window != nullptr && SdlWindow::GetPictureSize(window, pictureWidth, pictureHeight)) {
        int clientWidth = 0;
        int clientHeight = 0;
        // The window's size in the same units as the mouse position, which Letterbox maps to the
        // picture.
        SDL_GetWindowSize(window, &clientWidth, &clientHeight);
        position = Letterbox(pictureWidth, pictureHeight, clientWidth, clientHeight).ToPicture(position);
    }
    x = position.x;
    y = position.y;
    return true;
}

bool SdlInput::AreMouseButtonsSwapped()
{
    // A left-handed setting is applied by the display server before SDL
    // sees the buttons.
    return false;
}

std::u16string SdlInput::ComposeDeadKey(uint32_t /*deadKey*/, const std::u16string& text)
{
    // The system has composed the text before it reaches SDL.
    return text;
}

bool SdlInput::GetKeyName(uint32_t key, std::u16string& name)
{
    // Each source is tried only when the one before gave nothing: the layout, the scancode, then
    // the fixed table. If SDL has no name for key 84, the result is "< >". On failure name is left
    // unchanged.
    const SDL_Scancode scancode = static_cast<SDL_Scancode>(KeyCodeToSdlScancode(key));
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    // The layout's name first ("A" on one keyboard, "Q" on another); the
    // scancode's name when the layout gives none.
    std::string text;
    const SDL_Keycode keycode = SDL_GetKeyFromScancode(scancode);
    if (keycode != SDLK_UNKNOWN)
        text = SDL_GetKeyName(keycode);
    if (text.empty())
        text = SDL_GetScancodeName(scancode);
    if (text.empty())
        text = FallbackKeyName(key);
    if (text.empty())
        return false;
    name = Utf8ToUtf16(text);
    return true;
}

AccessibilityKeys SdlInput::GetAccessibilityKeys()
{
    // There are no such system-wide keyboard shortcuts to guard here; the
    // settings are kept only so that what was set reads back.
    std::lock_guard<std::mutex> guard(lock);
    return accessibilityKeys;
}

void SdlInput::SetAccessibilityKeys(const AccessibilityKeys& keys)
{
    // Only stores the values; no system setting changes.
    std::lock_guard<std::mutex> guard(lock);
    accessibilityKeys = keys;
}

} // namespace GAME
