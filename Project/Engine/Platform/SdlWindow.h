#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// A window icon: width x height pixels, rows top first, each pixel
// 0xAARRGGBB.
struct WindowIcon
{
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
};

// The look of a window, as flag bits.
enum WindowFrame : unsigned
{
    // A title bar with close and minimise buttons, fixed size.
    WindowFrameDecorated = 0,
    WindowFrameBorderless = 1,
    WindowFrameResizable = 2,
    // Above all other windows.
    WindowFrameTopMost = 4,
    WindowFrameAll = 7,
};

enum class WindowMessageType
{
    None,
    // The application is asked to end: the program's own request, the last
    // window closed, or a termination signal.
    Quit,
    // The user asked to close the window.
    Close,
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    FocusGained,
    FocusLost,
    Shown,
    Hidden,
    Minimized,
    Maximized,
    Restored,
    Moved,
    Resized,
    Other,
};

// One message of the application's queue.
struct WindowMessage
{
    WindowMessageType type = WindowMessageType::None;
    // The window it is addressed to (a system window handle); null for none.
    void* window = nullptr;
    // Key messages: the engine key code, whether Alt was held, and whether it
    // is an auto-repeat of a held key.
    uint32_t key = 0;
    bool alt = false;
    bool repeat = false;
    // Button messages: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    int button = 0;
    // Mouse messages: the cursor in client pixels; Moved: the position;
    // Resized: the client size; MouseWheel: y holds the notches, positive
    // away from the user.
    int x = 0;
    int y = 0;
    // Text: what was typed, UTF-8.
    std::string text;
};

// One top-level window and the application's message queue, through SDL.
// Window handles handed out are SDL windows. Main thread only.
class SdlWindow
{
public:
    SdlWindow() = default;
    ~SdlWindow();

    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Creates the window hidden, with its client area at (x, y) on the
    // screen; false when the system cannot make it. Where the video driver
    // offers OpenGL the window can take an OpenGL context.
    bool Create(const std::string& title, int x, int y, int width, int height, unsigned frame,
                const WindowIcon* icon);
    void Destroy();
    bool IsCreated() const { return handle != nullptr; }
    void* GetHandle() const { return handle; }

    void SetFrame(unsigned frame);
    // The WindowFrame bits the window has now.
    unsigned GetFrame() const;
    void SetClientSize(int width, int height);
    void GetClientSize(int& width, int& height) const;
    // The decoration around the client area; 0 where the system does not say.
    void GetBorders(int& left, int& top, int& right, int& bottom) const;
    // The client area's top-left corner on the screen.
    void SetPosition(int x, int y);
    void GetPosition(int& x, int& y) const;
    void Show(bool show);
    void Maximize();
    // Brings the window to the front and gives it the keyboard.
    void Raise();
    void SetTitle(const std::string& title);
    // Always for a window of a headless driver (dummy, offscreen).
    bool HasInputFocus() const;
    bool IsVisible() const;
    bool IsMinimized() const;

    // The same for any window handle (a parent window, say); false for null.
    static bool GetClientSize(void* window, int& width, int& height);
    static bool GetPosition(void* window, int& x, int& y);
    // The desktop of the screen the window is on (the first screen for null).
    static bool GetDesktopSize(void* window, int& width, int& height);
    // The refresh rate, in hertz, of that screen's current mode; 0 when the
    // system does not say.
    static int GetRefreshRate(void* window);
    // The part of that desktop a window may take: without the task bars and
    // docks the system keeps for itself.
    static bool GetUsableSize(void* window, int& width, int& height);

    // The size of the picture a render device shows in the window, where it
    // may differ from the client area (a window cut to a smaller screen):
    // the picture then shows letterboxed and the mouse is mapped back into
    // it. Kept with the window and gone with it; 0 by 0 forgets it.
    static void SetPictureSize(void* window, int width, int height);
    // False when the window has none: its client area is the picture.
    static bool GetPictureSize(void* window, int& width, int& height);

    // Takes the next message from the queue; false when it is empty.
    static bool PollMessage(WindowMessage& message);
    // Adds a message to the queue as if the system had sent it.
    static bool PostMessage(const WindowMessage& message);
    static void PostQuit();

    static void SetCursorVisible(bool visible);
    // Whether the system's screen saver and display power-down may start.
    static void SetScreenSaverAllowed(bool allowed);
    static bool IsScreenSaverAllowed();

private:
    void* handle = nullptr;
};

} // namespace GAME
