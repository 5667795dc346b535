/*
 * Wraps one SDL window and SDL's process-wide event queue in engine types. Incoming events go from
 * PollMessage through Translate into a WindowMessage; outgoing ones go from PostMessage through
 * ToSdlEvent onto the same queue, so a change to one translator usually needs its mirror in the
 * other. Create takes one reference on SDL's video subsystem and Destroy gives it back. The static
 * size and position queries first test for a null window or an uninitialised SDL, because they can
 * be called without any SdlWindow object.
 */
#include "Engine/Platform/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "Engine/Platform/CrashSignals.h"
#include "Engine/Platform/SdlKeyMap.h"

namespace GAME {

namespace {

SDL_Window* ToSdl(void* window)
{
    return static_cast<SDL_Window*>(window);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib ends the process with exit(1) when the connection to its display
// breaks, in its default I/O error handler and again after it. With both
// handlers ours (libX11 1.7 and later) it returns instead, and the loss
// becomes a quit request that the main loop sees; later calls on the broken
// connection return at once.
int OnDisplayError(Display*)
{
    // The length passed to write is sizeof minus one, so the terminating zero is not printed.
    static const char text[] = "The connection to the display was lost: the program ends.\n";
    (void)!write(STDERR_FILENO, text, sizeof(text) - 1);
    RequestTermination(true);
    return 0;
}

// Xlib calls this after OnDisplayError for the same loss, so one broken connection can request
// termination twice.
void OnDisplayLost(Display*, void*)
{
    RequestTermination(true);
}

// Runs for each created window because the exit handler belongs to one display connection, and a
// window made after the video subsystem was restarted has a new one. On video drivers other than
// X11 it changes nothing.
void CatchDisplayLoss(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version from the structure and fails when it is not filled in,
    // so this must come before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11
        || info.info.x11.display == nullptr)
        return;
    // The library SDL loaded; nothing is loaded here.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
    using ErrorHandler = int (*)(Display*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    // Looked up at run time, so the program neither links against libX11 nor needs a version that
    // has this function.
    auto setExit = reinterpret_cast<SetExitHandler>(dlsym(library, "XSetIOErrorExitHandler"));
    auto setError = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
    // An older library would still exit after our handler: it keeps its own.
    if (setExit != nullptr && setError != nullptr) {
        // This handler is process-wide, while the exit handler set next applies only to the given
        // display.
        setError(&OnDisplayError);
        setExit(info.info.x11.display, &OnDisplayLost, nullptr);
    }
    // Gives back the reference that dlopen took. SDL still holds its own, so the library stays
    // loaded and the handlers stay installed.
    dlclose(library);
}
#else
// Without X11 support there is nothing to catch; the empty version lets Create call it
// unconditionally.
void CatchDisplayLoss(SDL_Window*) {}
#endif

// The orders differ: SDL numbers the middle button 2 and the right one 3, while the engine has
// right as 1 and middle as 2. A cast or a subtraction would swap them. Buttons beyond the two side
// buttons share index 5.
int ToButtonIndex(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return 5;
    }
}

// Reverses ToButtonIndex for 0 to 4. Any other index also goes out as the second side button.
Uint8 ToSdlButton(int button)
{
    switch (button) {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    case 3: return SDL_BUTTON_X1;
    default: return SDL_BUTTON_X2;
    }
}

// SDL_WINDOWEVENT_SIZE_CHANGED is not listed and becomes Other, so a resize that SDL reports with
// both events gives a single Resized message.
WindowMessageType ToMessageType(Uint8 windowEvent)
{
    switch (windowEvent) {
    case SDL_WINDOWEVENT_CLOSE: return WindowMessageType::Close;
    case SDL_WINDOWEVENT_FOCUS_GAINED: return WindowMessageType::FocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST: return WindowMessageType::FocusLost;
    case SDL_WINDOWEVENT_SHOWN: return WindowMessageType::Shown;
    case SDL_WINDOWEVENT_HIDDEN: return WindowMessageType::Hidden;
    case SDL_WINDOWEVENT_MINIMIZED: return WindowMessageType::Minimized;
    case SDL_WINDOWEVENT_MAXIMIZED: return WindowMessageType::Maximized;
    case SDL_WINDOWEVENT_RESTORED: return WindowMessageType::Restored;
    case SDL_WINDOWEVENT_MOVED: return WindowMessageType::Moved;
    case SDL_WINDOWEVENT_RESIZED: return WindowMessageType::Resized;
    default: return WindowMessageType::Other;
    }
}

// SDL_WINDOWEVENT_NONE marks a type that is no window event; ToSdlEvent turns it into a refusal. A
// type added to ToMessageType needs its case here too, or it can be received but not posted.
Uint8 ToWindowEvent(WindowMessageType type)
{
    switch (type) {
    case WindowMessageType::Close: return SDL_WINDOWEVENT_CLOSE;
    case WindowMessageType::FocusGained: return SDL_WINDOWEVENT_FOCUS_GAINED;
    case WindowMessageType::FocusLost: return SDL_WINDOWEVENT_FOCUS_LOST;
    case WindowMessageType::Shown: return SDL_WINDOWEVENT_SHOWN;
    case WindowMessageType::Hidden: return SDL_WINDOWEVENT_HIDDEN;
    case WindowMessageType::Minimized: return SDL_WINDOWEVENT_MINIMIZED;
    case WindowMessageType::Maximized: return SDL_WINDOWEVENT_MAXIMIZED;
    case WindowMessageType::Restored: return SDL_WINDOWEVENT_RESTORED;
    case WindowMessageType::Moved: return SDL_WINDOWEVENT_MOVED;
    case WindowMessageType::Resized: return SDL_WINDOWEVENT_RESIZED;
    default: return SDL_WINDOWEVENT_NONE;
    }
}

// SDL uses id 0 for no window. The lookup also gives null for an id whose window is already
// destroyed, so a late event carries no dangling handle.
void* WindowFromId(Uint32 windowId)
{
    return windowId == 0 ? nullptr : SDL_GetWindowFromID(windowId);
}

Uint32 WindowIdOf(void* window)
{
    return window == nullptr ? 0 : SDL_GetWindowID(ToSdl(window));
}

bool Translate(const SDL_Event& event, WindowMessage& message)
{
    // The caller may pass the same object for every poll, so the fields of the previous message
    // must be cleared; a key event would otherwise keep old text or coordinates.
    message = WindowMessage();
    switch (event.type) {
    case SDL_QUIT:
        message.type = WindowMessageType::Quit;
        return true;
    case SDL_WINDOWEVENT:
        message.type = ToMessageType(event.window.event);
        message.window = WindowFromId(event.window.windowID);
        // The meaning depends on the event: for Moved the pair is the position, for Resized the
        // width and height.
        message.x = event.window.data1;
        message.y = event.window.data2;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        message.type = event.type == SDL_KEYDOWN ? WindowMessageType::KeyDown : WindowMessageType::KeyUp;
        message.window = WindowFromId(event.key.windowID);
        // The scancode names the physical key, so the engine code does not change with the
        // keyboard layout. Keys unknown to the engine still produce a message, with key 0.
        message.key = SdlScancodeToKeyCode(event.key.keysym.scancode);
        message.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        message.repeat = event.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        message.type = WindowMessageType::Text;
        message.window = WindowFromId(event.text.windowID);
        message.text = event.text.text;
        return true;
    case SDL_MOUSEMOTION:
        message.type = WindowMessageType::MouseMove;
        message.window = WindowFromId(event.motion.windowID);
        message.x = event.motion.x;
        message.y = event.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        message.type = event.type == SDL_MOUSEBUTTONDOWN ? WindowMessageType::MouseButtonDown
                                                         : WindowMessageType::MouseButtonUp;
        message.window = WindowFromId(event.button.windowID);
        message.button = ToButtonIndex(event.button.button);
        message.x = event.button.x;
        message.y = event.button.y;
        return true;
    case SDL_MOUSEWHEEL:
        message.type = WindowMessageType::MouseWheel;
        message.window = WindowFromId(event.wheel.windowID);
        // With flipped (natural) scrolling SDL reports the opposite sign. Negating it keeps
        // positive as away from the user: a flipped -1 becomes 1.
        message.y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        return true;
    default:
        // Unhandled events still count as a message. Returning false here would make PollMessage
        // look as if the queue were empty, and a loop draining it would stop early.
        message.type = WindowMessageType::Other;
        return true;
    }
}

// Builds the event that Translate would turn back into the same kind of message. It returns false
// for None and Other, which have no SDL counterpart.
bool ToSdlEvent(const WindowMessage& message, SDL_Event& event)
{
    // SDL_Event is a union, so clearing all of it gives defined values to the fields that the
    // cases below leave alone, such as the timestamp.
    std::memset(&event, 0, sizeof(event));
    const Uint32 windowId = WindowIdOf(message.window);
    switch (message.type) {
    case WindowMessageType::Quit:
        event.type = SDL_QUIT;
        return true;
    case WindowMessageType::KeyDown:
    case WindowMessageType::KeyUp: {
        const bool down = message.type == WindowMessageType::KeyDown;
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = message.repeat ? 1 : 0;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(KeyCodeToSdlScancode(message.key));
        // The symbol follows the current keyboard layout. Translate ignores it, but other readers
        // of SDL events may use it.
        event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
        // Only the fact that Alt was held is known, not which side. The left one is enough,
        // because Translate tests KMOD_ALT, which covers both.
        event.key.keysym.mod = message.alt ? KMOD_LALT : KMOD_NONE;
        return true;
    }
    case WindowMessageType::Text:
        event.type = SDL_TEXTINPUT;
        event.text.windowID = windowId;
        // Copies at most one byte less than the buffer holds. The last byte stays zero from the
        // memset, so the text is terminated even when a long string is cut.
        std::strncpy(event.text.text, message.text.c_str(), sizeof(event.text.text) - 1);
        return true;
    case WindowMessageType::MouseMove:
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = message.x;
        event.motion.y = message.y;
        return true;
    case WindowMessageType::MouseButtonDown:
    case WindowMessageType::MouseButtonUp: {
        const bool down = message.type == WindowMessageType::MouseButtonDown;
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = ToSdlButton(message.button);
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = message.x;
        event.button.y = message.y;
        return true;
    }
    case WindowMessageType::MouseWheel:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = windowId;
        event.wheel.y = message.y;
        event.wheel.preciseY = static_cast<float>(message.y);
        // The message already has the engine's sign, so the direction must be normal; a flipped
        // one would make Translate negate it again.
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return true;
    default: {
        const Uint8 windowEvent = ToWindowEvent(message.type);
        if (windowEvent == SDL_WINDOWEVENT_NONE)
            return false;
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = windowEvent;
        event.window.data1 = message.x;
        event.window.data2 = message.y;
        return true;
    }
    }
}

} // namespace

SdlWindow::~SdlWindow()
{
    Destroy();
}

// On success the object owns the window and one reference on the video subsystem; on failure it
// owns neither. The window stays hidden until Show is called, so the caller can finish setting it
// up unseen.
bool SdlWindow::Create(const std::string& title, int x, int y, int width, int height, unsigned frame,
                       const WindowIcon* icon)
{
    // Releases an earlier window first, so a second Create leaks neither the window nor its
    // subsystem reference.
    Destroy();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((frame & WindowFrameBorderless) != 0)
        flags |= SDL_WINDOW_BORDERLESS;
    if ((frame & WindowFrameResizable) != 0)
        flags |= SDL_WINDOW_RESIZABLE;
    if ((frame & WindowFrameTopMost) != 0)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // A render device may draw into the window through OpenGL when the
    // video driver offers it (not the dummy driver of headless runs).
    if (SDL_GL_LoadLibrary(nullptr) == 0) {
        flags |= SDL_WINDOW_OPENGL;
        // Drops only the reference taken by this probe. SDL_CreateWindow loads the library again
        // itself when the OpenGL flag is set.
        SDL_GL_UnloadLibrary();
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (window == nullptr) {
        // Destroy does nothing while handle is null, so this path has to give the subsystem
        // reference back itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    handle = window;
    CatchDisplayLoss(window);

    // The icon is optional: a null, empty or failed one leaves the window without it, and Create
    // still succeeds.
    if (icon != nullptr && icon->pixels != nullptr && icon->width > 0 && icon->height > 0) {
        // The surface borrows the caller's pixels without copying them. A row is width times 4
        // bytes, so 64 pixels take 256. ARGB8888 describes the value of a whole 32-bit pixel,
        // which matches 0xAARRGGBB on either byte order.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(icon->pixels), icon->width, icon->height, 32, icon->width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(window, surface);
            // SDL keeps its own copy of the icon, so neither the surface nor the caller's pixels
            // are needed afterwards.
            SDL_FreeSurface(surface);
        }
    }
    return true;
}

// The window must go before the subsystem that made it. Clearing handle makes a repeated call
// harmless, which keeps each SDL_InitSubSystem paired with one SDL_QuitSubSystem.
void SdlWindow::Destroy()
{
    if (handle == nullptr)
        return;
    SDL_DestroyWindow(ToSdl(handle));
    handle = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::SetFrame(unsigned frame)
{
    if (handle == nullptr)
        return;
    // The sense is reversed: the engine flag says borderless, SDL asks whether there is a border.
    SDL_SetWindowBordered(ToSdl(handle), (frame & WindowFrameBorderless) != 0 ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(ToSdl(handle), (frame & WindowFrameResizable) != 0 ? SDL_TRUE : SDL_FALSE);
}

// Read from SDL's live flags, not from what was last set. The bits add up: borderless (1) and
// topmost (4) give 5. Without a window the result is the plain decorated frame, 0.
unsigned SdlWindow::GetFrame() const
{
    if (handle == nullptr)
        return WindowFrameDecorated;
    const Uint32 flags = SDL_GetWindowFlags(ToSdl(handle));
    unsigned frame = WindowFrameDecorated;
    if ((flags & SDL_WINDOW_BORDERLESS) != 0)
        frame |= WindowFrameBorderless;
    if ((flags & SDL_WINDOW_RESIZABLE) != 0)
        frame |= WindowFrameResizable;
    if ((flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0)
        frame |= WindowFrameTopMost;
    return frame;
}

void SdlWindow::SetClientSize(int width, int height)
{
    if (handle != nullptr)
        SDL_SetWindowSize(ToSdl(handle), width, height);
}

void SdlWindow::GetClientSize(int& width, int& height) const
{
    // The static overload leaves its outputs untouched for a null window, so zeroing them here is
    // what gives 0 by 0 before Create.
    width = 0;
    height = 0;
    GetClientSize(handle, width, height);
}

void SdlWindow::GetBorders(int& left, int& top, int& right, int& bottom) const
{
    left = top = right = bottom = 0;
    // SDL's argument order is top, left, bottom, right, unlike this method's. The outputs are
    // cleared again on failure so that no partial values remain.
    if (handle != nullptr && SDL_GetWindowBordersSize(ToSdl(handle), &top, &left, &bottom, &right) != 0)
        left = top = right = bottom = 0;
}

void SdlWindow::SetPosition(int x, int y)
{
    if (handle != nullptr)
        SDL_SetWindowPosition(ToSdl(handle), x, y);
}

void SdlWindow::GetPosition(int& x, int& y) const
{
    // Set first for the same reason as in GetClientSize: the overload does not write them without
    // a window.
    x = 0;
    y = 0;
    GetPosition(handle, x, y);
}

void SdlWindow::Show(bool show)
{
    if (handle == nullptr)
        return;
    if (show)
        SDL_ShowWindow(ToSdl(handle));
    else
        SDL_HideWindow(ToSdl(handle));
}

void SdlWindow::Maximize()
{
    if (handle != nullptr)
        SDL_MaximizeWindow(ToSdl(handle));
}

void SdlWindow::Raise()
{
    if (handle != nullptr)
        SDL_RaiseWindow(ToSdl(handle));
}

void SdlWindow::SetTitle(const std::string& title)
{
    if (handle != nullptr)
        SDL_SetWindowTitle(ToSdl(handle), title.c_str());
}

bool SdlWindow::HasInputFocus() const
{
    if (handle == nullptr)
        return false;
    // A headless driver has no window manager to hand out the focus: its
    // windows would never get it, and a program without a display would
    // always run as if in the background.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return true;
    return (SDL_GetWindowFlags(ToSdl(handle)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::IsVisible() const
{
    if (handle == nullptr)
        return false;
    const Uint32 flags = SDL_GetWindowFlags(ToSdl(handle));
    return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
}

bool SdlWindow::IsMinimized() const
{
    return handle != nullptr && (SDL_GetWindowFlags(ToSdl(handle)) & SDL_WINDOW_MINIMIZED) != 0;
}

// On false the outputs keep what the caller put in them.
bool SdlWindow::GetClientSize(void* window, int& width, int& height)
{
    if (window == nullptr)
        return false;
    SDL_GetWindowSize(ToSdl(window), &width, &height);
    return true;
}

bool SdlWindow::GetPosition(void* window, int& x, int& y)
{
    if (window == nullptr)
        return false;
    SDL_GetWindowPosition(ToSdl(window), &x, &y);
    return true;
}

bool SdlWindow::GetDesktopSize(void* window, int& width, int& height)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    int display = window == nullptr ? 0 : SDL_GetWindowDisplayIndex(ToSdl(window));
    // SDL answers with a negative number when it cannot tell the display; the first one is used
    // then.
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

// Asks for the current mode, which can differ from the desktop mode that GetDesktopSize reads when
// a fullscreen program has switched it.
int SdlWindow::GetRefreshRate(void* window)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    int display = window == nullptr ? 0 : SDL_GetWindowDisplayIndex(ToSdl(window));
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool SdlWindow::GetUsableSize(void* window, int& width, int& height)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    int display = window == nullptr ? 0 : SDL_GetWindowDisplayIndex(ToSdl(window));
    if (display < 0)
        display = 0;
    SDL_Rect bounds;
    // If the system gives no usable area, or an empty one, the whole desktop stands in, and its
    // result decides between true and false.
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        return GetDesktopSize(window, width, height);
    width = bounds.w;
    height = bounds.h;
    return true;
}

namespace {

// The picture's size rides in the window's own data slot as one number, so
// it needs no storage of ours and ends with the window.
const char kPictureSizeSlot[] = "GAME.pictureSize";
// 32768, so each side fits in 15 bits and the packed pair in 30, which a 32-bit pointer can hold.
constexpr uintptr_t kPictureSideLimit = 1u << 15;

} // namespace

void SdlWindow::SetPictureSize(void* window, int width, int height)
{
    if (window == nullptr)
        return;
    // The sign tests come first because a negative int cast to an unsigned type would become a
    // huge value.
    const bool valid = width > 0 && height > 0 && static_cast<uintptr_t>(width) < kPictureSideLimit &&
                       static_cast<uintptr_t>(height) < kPictureSideLimit;
    // Width is the high part: 1280 by 720 gives 1280 * 32768 + 720 = 41943760. Valid sizes never
    // pack to 0, so 0 is free to mean no size.
    const uintptr_t packed =
        valid ? static_cast<uintptr_t>(width) * kPictureSideLimit + static_cast<uintptr_t>(height) : 0;
    // The number is stored as if it were a pointer and must never be dereferenced. A null value
    // removes the slot, which is how an invalid size forgets the old one.
    SDL_SetWindowData(ToSdl(window), kPictureSizeSlot, reinterpret_cast<void*>(packed));
}

bool SdlWindow::GetPictureSize(void* window, int& width, int& height)
{
    if (window == nullptr)
        return false;
    const uintptr_t packed = reinterpret_cast<uintptr_t>(SDL_GetWindowData(ToSdl(window), kPictureSizeSlot));
    if (packed == 0)
        return false;
    // Undoes the packing: 41943760 / 32768 is 1280, and the remainder is 720.
    width = static_cast<int>(packed / kPictureSideLimit);
    height = static_cast<int>(packed % kPictureSideLimit);
    return true;
}

bool SdlWindow::PollMessage(WindowMessage& message)
{
    // The video subsystem starts the event subsystem with it, so messages flow once a window has
    // been created. Before that the queue counts as empty.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0)
        return false;
    return Translate(event, message);
}

bool SdlWindow::PostMessage(const WindowMessage& message)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    SDL_Event event;
    if (!ToSdlEvent(message, event))
        return false;
    // SDL copies the event, so the local may go out of scope. Only 1 means queued: 0 is an event
    // dropped by a filter, and a negative value is an error.
    return SDL_PushEvent(&event) == 1;
}

void SdlWindow::PostQuit()
{
    // The message names no window, since quitting concerns the whole application.
    WindowMessage quit;
    quit.type = WindowMessageType::Quit;
    PostMessage(quit);
}

void SdlWindow::SetCursorVisible(bool visible)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::SetScreenSaverAllowed(bool allowed)
{
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool SdlWindow::IsScreenSaverAllowed()
{
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

} // namespace GAME
