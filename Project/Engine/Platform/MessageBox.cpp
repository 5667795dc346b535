#include "Engine/Platform/MessageBox.h"

#include "Engine/Core/Utility.h"

#include <SDL.h>

#include <atomic>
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

std::atomic<bool> gUnattended{false};

constexpr size_t kBoxLineWidth = 90;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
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

void MessageBox::SetUnattended(bool unattended)
{
    gUnattended = unattended;
}

bool MessageBox::IsUnattended()
{
    return gUnattended;
}

std::string MessageBox::WrapText(const std::string& text, size_t width)
{
    if (width == 0)
        width = 1;
    std::string out;
    size_t lineStart = 0; // in `out`
    size_t lineChars = 0;
    size_t lastSpace = std::string::npos;  // in `out`
    size_t lastSlash = std::string::npos;  // position after a '/', in `out`
    size_t i = 0;
    while (i < text.size()) {
        size_t length = 1;
        while (i + length < text.size() && IsContinuationByte(text[i + length]))
            ++length;
        const char c = text[i];
        // A line break of the text, or a space where the line is full, is
        // the break itself.
        if (c == '\n' || (c == ' ' && lineChars == width)) {
            out += '\n';
            lineStart = out.size();
            lineChars = 0;
            lastSpace = lastSlash = std::string::npos;
            i += length;
            continue;
        }
        if (lineChars == width) {
            size_t cut = out.size();
            bool dropSpace = false;
            if (lastSpace != std::string::npos) {
                cut = lastSpace;
                dropSpace = true;
            } else if (lastSlash != std::string::npos && lastSlash < out.size()) {
                cut = lastSlash;
            }
            std::string rest = out.substr(cut + (dropSpace ? 1 : 0));
            out.erase(cut);
            out += '\n';
            lineStart = out.size();
            out += rest;
            lineChars = 0;
            for (size_t k = 0; k < rest.size(); ++k)
                if (!IsContinuationByte(rest[k]))
                    ++lineChars;
            lastSpace = lastSlash = std::string::npos;
            for (size_t k = lineStart; k < out.size(); ++k) {
                if (out[k] == ' ')
                    lastSpace = k;
                else if (out[k] == '/')
                    lastSlash = k + 1;
            }
        }
        if (c == ' ')
            lastSpace = out.size();
        out.append(text, i, length);
        if (c == '/')
            lastSlash = out.size();
        ++lineChars;
        i += length;
    }
    return out;
}

void MessageBox::Show(const std::string& text, const std::string& title, MessageBoxIcon icon)
{
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (!gUnattended && CanShowWindow())
        SDL_ShowSimpleMessageBox(ToSdlFlags(icon), title.c_str(), WrapText(text, kBoxLineWidth).c_str(), nullptr);
}

void MessageBox::Show(const std::u16string& text, const std::u16string& title, MessageBoxIcon icon)
{
    Show(Utf16ToUtf8(text), Utf16ToUtf8(title), icon);
}

} // namespace GAME
