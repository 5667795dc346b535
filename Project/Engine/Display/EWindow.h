#pragma once

#include <string>

#include "Engine/Platform/SdlWindow.h"

namespace GAME {

class WindowEventHandler;

// The program's one top-level window and its message pump. Window messages
// become calls on the program's WindowEventHandler, or, in the screen-saver
// styles, close the window.
class EWindow
{
public:
    enum Style : int
    {
        StyleWindowed = 0,
        StyleResizable = 1,
        StyleFullScreen = 2,
        StyleScreenSaver = 3,
        // A screen-saver preview covering its parent window.
        StyleScreenSaverPreview = 4,
    };

    EWindow() = default;
    virtual ~EWindow();

    EWindow(const EWindow&) = delete;
    EWindow& operator=(const EWindow&) = delete;

    // Creates, sizes, centres and shows the window; any window made before is
    // destroyed first. `icon` null gives the system's default icon. `parent`
    // is used by the preview style only, which takes the parent's client
    // area. False when the window cannot be made.
    bool Initialize(const std::string& name, int width, int height, const WindowIcon* icon, Style style,
                    void* parent);
    // Sets the style and the client size; the screen-saver styles keep the
    // window as it is. A size larger than the screen's usable area (the
    // whole desktop for full screen) is shrunk to fit it, frame included,
    // with its aspect kept, so no part of the picture lies off the screen
    // and none is squashed. Style values beyond the named
    // ones are taken as WindowFrame bits (the topmost bit aside).
    void SetSize(int width, int height, Style style);
    // Centres the window, frame included, on its screen.
    void Center();
    void Show(bool show);
    void Maximize();
    // Brings the window to the foreground.
    void Activate();
    void SetCaption(const std::string& caption);
    void SetEventHandler(WindowEventHandler* handler) { eventHandler = handler; }
    Style GetStyle() const { return style; }
    // The WindowFrame bits the system window has now.
    unsigned GetFrame() const { return window.GetFrame(); }
    // The system window (an SDL window); null before Initialize.
    void* GetSystemWindow() const { return window.GetHandle(); }
    int GetClientWidth() const;
    int GetClientHeight() const;
    // The window's top-left corner, frame included, as last placed.
    int GetX() const { return x; }
    int GetY() const { return y; }
    // The refresh rate of the window's screen in hertz; 0 when unknown.
    int GetRefreshRate() const { return SdlWindow::GetRefreshRate(window.GetHandle()); }
    // Foreground, visible and not minimised.
    bool IsActive() const;
    // The mouse movements (or losses of focus) still to come before a
    // screen-saver window closes: one process-wide count from 25, which a new
    // window does not restart; the window closes as it reaches 0.
    static int GetScreenSaverWakeCountdown();

    // Handles every pending message. False once the application is to end:
    // at once on the quit message, else when the window is closing.
    bool ProcessMessages();
    // Asks the main loop to end.
    void Close();
    void Destroy();

private:
    void HandleMessage(const WindowMessage& message);
    void HandleScreenSaverMessage(const WindowMessage& message);
    void ApplyScreenSaverPolicy();
    void FitToScreen(int& width, int& height) const;

    SdlWindow window;
    WindowEventHandler* eventHandler = nullptr;
    int x = 0;
    int y = 0;
    Style style = StyleWindowed;
    bool closing = false;
    bool cursorHidden = false;
};

} // namespace GAME
