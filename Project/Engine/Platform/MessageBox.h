#pragma once

#include <string>

namespace GAME {

enum class MessageBoxIcon
{
    None,
    Error,
    Warning,
    Information,
};

// A modal box with one OK button and no owner window. The text always goes
// to stderr as "title: text" as well, so that a headless run keeps it. The
// box itself is shown only where a display can show it; with the dummy or
// offscreen video driver, or without a display, Show returns at once.
class MessageBox
{
public:
    // Texts in UTF-8.
    static void Show(const std::string& text, const std::string& title, MessageBoxIcon icon);
    static void Show(const std::u16string& text, const std::u16string& title, MessageBoxIcon icon);

    // Whether Show would open a window now.
    static bool CanShowWindow();

    // An unattended run (one told to stop after so many frames) has nobody to
    // press OK: its boxes go to stderr only, so the run still ends.
    static void SetUnattended(bool unattended);
    static bool IsUnattended();

    // The box's text broken into lines of at most `width` characters (UTF-8
    // sequences kept whole): the box does not wrap, and a long path would run
    // off the screen. Breaks at spaces, else after a '/', else anywhere.
    static std::string WrapText(const std::string& text, size_t width);
};

} // namespace GAME
