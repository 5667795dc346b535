/*
 * Creates and sizes the program's window on top of SdlWindow and pumps its messages. Initialize
 * picks the frame from the style, then goes through SetSize and Center before showing the window;
 * the preview skips both and stays over its parent. ProcessMessages sends each message by style,
 * either to the event handler's activation and full-screen calls or to the screen-saver rules that
 * close the window. Close only requests the end, which ProcessMessages reports to its caller;
 * Destroy takes the window down.
 */
#include "Engine/Display/EWindow.h"

#include <algorithm>

#include "Engine/Display/InputDevice.h"
#include "Engine/Display/Letterbox.h"
#include "Engine/Display/WindowEventHandler.h"

namespace GAME {

namespace {

// Messages that wake a screen saver: the first few mouse movements after
// start-up are the system settling the cursor. One count for the whole
// process, never started again by a new window.
constexpr int kScreenSaverWakeCount = 25;
int gScreenSaverCountdown = kScreenSaverWakeCount;

unsigned FrameOfStyle(EWindow::Style style)
{
    switch (style) {
    case EWindow::StyleWindowed: return WindowFrameDecorated;
    case EWindow::StyleResizable: return WindowFrameResizable;
    case EWindow::StyleFullScreen: return WindowFrameBorderless;
    case EWindow::StyleScreenSaver: return WindowFrameBorderless | WindowFrameTopMost;
    case EWindow::StyleScreenSaverPreview: return WindowFrameBorderless | WindowFrameTopMost;
    // Sizing never makes a window topmost: only the screen savers are.
    default: return static_cast<unsigned>(style) & (WindowFrameBorderless | WindowFrameResizable);
    }
}

bool IsScreenSaverStyle(EWindow::Style style)
{
    return style == EWindow::StyleScreenSaver || style == EWindow::StyleScreenSaverPreview;
}

} // namespace

EWindow::~EWindow()
{
    Destroy();
}

bool EWindow::Initialize(const std::string& name, int width, int height, const WindowIcon* icon, Style style_,
                         void* parent)
{
    // Also shows the cursor again if an earlier screen-saver window hid it.
    Destroy();
    // Without this reset a window made after Close would end its first message pass with false.
    closing = false;
    x = 0;
    y = 0;
    style = style_;

    // The preview covers the parent's client area.
    int screenX = 0;
    int screenY = 0;
    if (style == StyleScreenSaverPreview) {
        int parentWidth = 0;
        int parentHeight = 0;
        // When the parent's size cannot be read, the caller's width and height and the position 0,
        // 0 stand.
        if (SdlWindow::GetClientSize(parent, parentWidth, parentHeight)) {
            width = parentWidth;
            height = parentHeight;
            SdlWindow::GetPosition(parent, screenX, screenY);
        }
    }

    // Made with its style's frame at once (SetSize below applies the same
    // frame again), so the window never shows another frame first.
    if (!window.Create(name, screenX, screenY, width, height, FrameOfStyle(style), icon))
        return false;

    if (style == StyleScreenSaver) {
        SdlWindow::SetCursorVisible(false);
        // Remembered so that Destroy shows the cursor again only if this object hid it.
        cursorHidden = true;
    }
    // Centring would pull the preview off its parent. For the full screen saver SetSize returns
    // before resizing, so only Center has an effect there.
    if (style != StyleScreenSaverPreview) {
        SetSize(width, height, style);
        Center();
    }
    // Needed for the preview, which has not been through SetSize.
    ApplyScreenSaverPolicy();

    Show(true);
    Activate();
    return true;
}

void EWindow::SetSize(int width, int height, Style style_)
{
    // Stored first, because the policy and FitToScreen both read the member and not the parameter.
    style = style_;
    ApplyScreenSaverPolicy();
    if (IsScreenSaverStyle(style))
        return;
    // The frame must be set before fitting: FitToScreen measures the borders the window has at
    // that moment.
    window.SetFrame(FrameOfStyle(style));
    FitToScreen(width, height);
    window.SetClientSize(width, height);
}

void EWindow::FitToScreen(int& width, int& height) const
{
    int screenWidth = 0;
    int screenHeight = 0;
    // A full-screen window may cover the task bars; any other keeps clear of
    // them, its frame included.
    const bool covers = style == StyleFullScreen;
    // If the screen cannot be measured, the requested size is left untouched.
    if (!(covers ? SdlWindow::GetDesktopSize(window.GetHandle(), screenWidth, screenHeight)
                 : SdlWindow::GetUsableSize(window.GetHandle(), screenWidth, screenHeight)))
        return;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (!covers)
        window.GetBorders(left, top, right, bottom);
    // For a usable area of 1920 x 1040 and borders of 8, 31, 8 and 8 (left, top, right, bottom),
    // the room is 1904 x 1001. A request for 1920 x 1080 then runs out of height first and becomes
    // 1780 x 1001.
    const int roomWidth = std::max(1, screenWidth - left - right);
    const int roomHeight = std::max(1, screenHeight - top - bottom);
    // Letterbox takes a side of 0 or less as no picture and would return the whole room, so both
    // sides are raised to 1 beforehand.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width <= roomWidth && height <= roomHeight)
        return;
    // Shrunk whole: the picture keeps its shape, smaller, where cutting one
    // side alone would squash it.
    const Viewport fitted = Letterbox(width, height, roomWidth, roomHeight).GetDrawnArea();
    width = fitted.width;
    height = fitted.height;
}

void EWindow::ApplyScreenSaverPolicy()
{
    // Full screen keeps the screen saver and display power-down away; so do
    // the screen-saver windows themselves.
    SdlWindow::SetScreenSaverAllowed(style != StyleFullScreen && !IsScreenSaverStyle(style));
}

void EWindow::Center()
{
    if (!window.IsCreated())
        return;
    int screenWidth = 0;
    int screenHeight = 0;
    if (!SdlWindow::GetDesktopSize(window.GetHandle(), screenWidth, screenHeight))
        return;
    int clientWidth = 0;
    int clientHeight = 0;
    window.GetClientSize(clientWidth, clientHeight);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    window.GetBorders(left, top, right, bottom);

    // x and y are the outer corner, while the position set below is offset by the left and top
    // borders to the client corner. With a 1920 x 1080 desktop, an 800 x 600 client and borders of
    // 8, 31, 8 and 8, the outer size is 816 x 639, x is 552, y is 220 and the client starts at
    // 560, 251.
    x = (screenWidth - (clientWidth + left + right)) / 2;
    y = (screenHeight - (clientHeight + top + bottom)) / 2;
    window.SetPosition(x + left, y + top);
}

void EWindow::Show(bool show)
{
    window.Show(show);
}

void EWindow::Maximize()
{
    window.Maximize();
}

void EWindow::Activate()
{
    window.Raise();
}

void EWindow::SetCaption(const std::string& caption)
{
    window.SetTitle(caption);
}

int EWindow::GetClientWidth() const
{
    int clientWidth = 0;
    int clientHeight = 0;
    window.GetClientSize(clientWidth, clientHeight);
    return clientWidth;
}

int EWindow::GetClientHeight() const
{
    int clientWidth = 0;
    int clientHeight = 0;
    window.GetClientSize(clientWidth, clientHeight);
    return clientHeight;
}

int EWindow::GetScreenSaverWakeCountdown()
{
    return gScreenSaverCountdown;
}

bool EWindow::IsActive() const
{
    return window.HasInputFocus() && window.IsVisible() && !window.IsMinimized();
}

bool EWindow::ProcessMessages()
{
    WindowMessage message;
    while (SdlWindow::PollMessage(message)) {
        // Returns at once, leaving any messages behind the quit message unhandled in this call.
        if (message.type == WindowMessageType::Quit)
            return false;
        // Tested again for each message, since a handler run for an earlier one may have destroyed
        // or replaced the window.
        if (!window.IsCreated() || message.window != window.GetHandle())
            continue;
        if (IsScreenSaverStyle(style))
            HandleScreenSaverMessage(message);
        else
            HandleMessage(message);
    }
    return !closing;
}

void EWindow::Close()
{
    // The window stays up here. The posted message ends the message loop when it is polled, and
    // the flag makes ProcessMessages return false even if the queue runs dry first.
    SdlWindow::PostQuit();
    closing = true;
}

void EWindow::Destroy()
{
    // The flag is cleared along with the cursor change, so repeated calls, such as one by the
    // owner and one by the destructor, show the cursor once.
    if (cursorHidden) {
        SdlWindow::SetCursorVisible(true);
        cursorHidden = false;
    }
    window.Destroy();
}

void EWindow::HandleMessage(const WindowMessage& message)
{
    switch (message.type) {
    case WindowMessageType::Close:
        Close();
        break;
    case WindowMessageType::KeyDown:
        if (message.alt && (message.key == kKeyEnter || message.key == kKeyNumpadEnter) && eventHandler != nullptr)
            eventHandler->ToggleFullscreen();
        break;
    case WindowMessageType::Minimized:
        if (eventHandler != nullptr)
            eventHandler->HandleDeactivate();
        break;
    // Moving or resizing also counts as activation, so the handler can get HandleActivate many
    // times in a row with no HandleDeactivate between and must tolerate repeats.
    case WindowMessageType::Restored:
    case WindowMessageType::Maximized:
    case WindowMessageType::Moved:
    case WindowMessageType::Resized:
        if (eventHandler != nullptr)
            eventHandler->HandleActivate();
        break;
    default:
        break;
    }
}

void EWindow::HandleScreenSaverMessage(const WindowMessage& message)
{
    const bool preview = style == StyleScreenSaverPreview;
    switch (message.type) {
    case WindowMessageType::Close:
        Close();
        break;
    case WindowMessageType::MouseMove:
    case WindowMessageType::FocusLost:
        // The preview test comes first so that a preview never uses up the shared count. Starting
        // from 25, the first 24 messages are ignored and the 25th closes the window.
        if (!preview && --gScreenSaverCountdown == 0)
            Close();
        break;
    case WindowMessageType::KeyDown:
        if (!preview)
            Close();
        break;
    case WindowMessageType::MouseButtonDown:
        if (!preview && message.button <= 2)
            Close();
        break;
    default:
        break;
    }
}

} // namespace GAME
