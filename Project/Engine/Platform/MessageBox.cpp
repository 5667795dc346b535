#include "Engine/Platform/MessageBox.h"

#include "Engine/Core/Utility.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace GAME {

namespace {

bool IsHeadlessDriver(const char* name)
{
    return std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0;
}

bool IsSetInEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

Uint32 ToSdlFlags(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::None: break;
    }
    return 0;
}

} // namespace

bool MessageBox::CanShowWindow()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && !IsHeadlessDriver(driver);
    }
    // SDL would open its own display connection for the box, whatever driver
    // was asked for, so a requested headless driver is honoured here.
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (requested != nullptr && IsHeadlessDriver(requested))
        return false;
    return IsSetInEnvironment("DISPLAY") || IsSetInEnvironment("WAYLAND_DISPLAY");
}

void MessageBox::Show(const std::string& text, const std::string& title, MessageBoxIcon icon)
{
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (CanShowWindow())
        SDL_ShowSimpleMessageBox(ToSdlFlags(icon), title.c_str(), text.c_str(), nullptr);
}

void MessageBox::Show(const std::u16string& text, const std::u16string& title, MessageBoxIcon icon)
{
    Show(Utf16ToUtf8(text), Utf16ToUtf8(title), icon);
}

} // namespace GAME
