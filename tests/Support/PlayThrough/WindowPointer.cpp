#include "Support/PlayThrough/WindowPointer.h"

#include <SDL2/SDL.h>

namespace GAME {

WindowPointer::WindowPointer(void* window_) : window(window_) {}

void WindowPointer::MoveTo(int x_, int y_)
{
    x = x_;
    y = y_;
    // A driver without a pointer of its own (the dummy one) takes the warp as the mouse's own
    // motion: SDL then keeps the cursor there and the window as the mouse's focus.
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window), x, y);
}

void WindowPointer::Press(Button button)
{
    Send(button, true);
}

void WindowPointer::Release(Button button)
{
    Send(button, false);
}

void WindowPointer::Send(Button button, bool pressed)
{
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    event.button.button = button == Button::Left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

} // namespace GAME
