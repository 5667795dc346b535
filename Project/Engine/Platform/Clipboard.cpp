/*
 * Passes plain text between SDL's UTF-8 clipboard and the engine's UTF-16 strings, doing nothing
 * until SDL's video subsystem is running.
 */
#include "Engine/Platform/Clipboard.h"

#include <SDL.h>

#include "Engine/Core/Utility.h"

namespace GAME {

std::u16string GetClipboardText()
{
    // SDL keeps the clipboard with its video subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE)
        return std::u16string();
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return std::u16string();
    std::u16string result = Utf8ToUtf16(text);
    // SDL allocated this text, so SDL_free releases it, after the conversion has read it.
    SDL_free(text);
    return result;
}

bool SetClipboardText(const std::u16string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) == 0;
}

} // namespace GAME
