#pragma once

namespace GAME {

// The mouse of an in-process program's window, moved and pressed through SDL's own queue: the
// cursor is placed as the video driver would place it (SDL then reports it over the window),
// and each press or release enters the queue as the driver's event, where the engine's input
// layer takes it like any mouse's. Works on the dummy video driver, with no display.
class WindowPointer
{
public:
    // `window` is the program's SDL window (its EWindow's system window).
    explicit WindowPointer(void* window);

    enum class Button
    {
        Left,
        Right
    };

    // Window pixels.
    void MoveTo(int x, int y);
    void Press(Button button);
    void Release(Button button);

private:
    void Send(Button button, bool pressed);

    void* window = nullptr;
    int x = 0;
    int y = 0;
};

} // namespace GAME
