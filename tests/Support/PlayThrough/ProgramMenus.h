#pragma once

// The program's menus and HUD as a player sees them on a virtual screen: the demo's menu skin
// and bars told apart by colour, the program's window looked at, and clicks placed by the
// screens' own layout (window pixels; the window is 1024 by 768, the layouts' own size).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Files/IOStreamRead.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/XInputInjector.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

// The menus' buttons are bronze faces lit from above (data/demo's menu skin): green three
// quarters of red and blue two fifths, whatever the light. The gold of the frames is yellower,
// the stone of the backdrop grey, the screen's frame as dark as the shadows of a face.
bool IsButtonBronze(const ScreenRgb& p);
// The chequer drawn for a texture that did not load: pure yellow and pure blue.
bool IsMissingTextureChequer(const ScreenRgb& p);
// The HUD's life bar's two textures (data/demo's HUD): filled C02020, emptied 301010. Nothing of
// the world is that red without blue, and the HUD is drawn unlit.
bool IsLifeFilled(const ScreenRgb& p);
bool IsLifeEmptied(const ScreenRgb& p);
// The HUD over the world: the toolbar along the bottom and the portrait block with its bars in
// the lower left. Its mana bar is as blue as the hero's tunic, so the world is looked at beside it.
bool IsUnderTheHud(int x, int y, int width, int height);

// A patch of one colour on the view: its pixels and their middle (window pixels).
struct ViewPatch
{
    int pixels = 0;
    double x = 0.0;
    double y = 0.0;
};
// The patches of the view's pixels that pass `test`, below the bar naming the foe at the top of
// the view and outside the HUD (and the compass's corner when `leaveCompass`), in 8-pixel cells
// joined up to two cells apart (a sash, a belt or a sword across a figure leaves a gap), largest
// first; those of fewer than `minimumPixels` left out.
std::vector<ViewPatch> ViewPatches(const XwdScreen& screen, const ProgramWindow& window,
                                   bool (*test)(const ScreenRgb&), int minimumPixels, bool leaveCompass);
// The pixels of the view (outside the HUD and the bar naming the foe at its top) that pass
// `test` within `reach` of a window point, and their middle.
ViewPatch ViewPatchAround(const XwdScreen& screen, const ProgramWindow& window, double x, double y, double reach,
                          bool (*test)(const ScreenRgb&));

// The in-game menu (data/demo's exit window: 240 by 260, in the middle of the window) and its
// buttons (160 by 32): Save at (40, 82), Exit at (40, 124); the message box (360 by 190, in the
// middle): OK at (140, 140), Yes at (60, 140), 80 by 28.
struct InGameMenuLayout
{
    static constexpr int kExitMenuX = (1024 - 240) / 2;
    static constexpr int kExitMenuY = (768 - 260) / 2;
    static constexpr int kExitButtonWidth = 160;
    static constexpr int kExitButtonHeight = 32;
    static constexpr int kExitSaveY = 82;
    static constexpr int kExitLeaveY = 124;
    static constexpr int kExitButtonX = 40;
    static constexpr int kMessageBoxX = (1024 - 360) / 2;
    static constexpr int kMessageBoxY = (768 - 190) / 2;
    static constexpr int kMessageOkX = 140;
    static constexpr int kMessageYesX = 60;
    static constexpr int kMessageButtonY = 140;
    static constexpr int kMessageButtonWidth = 80;
    static constexpr int kMessageButtonHeight = 28;
};
// The face of the in-game menu's and the message box's buttons (4A3C24) and their gold rims
// (B8963C), drawn unlit.
bool IsInGameButtonFace(const ScreenRgb& p);
bool IsInGameGoldRim(const ScreenRgb& p);

// A saved file's property, read by the program's own property reader from where its key lies:
// the first such key at or after `from`. False when the key is not there or does not read.
template <class T>
bool ReadSavedPropertyAt(const std::string& bytes, const std::string& key, size_t from, T& value,
                         size_t* at = nullptr)
{
    std::string stored(4, '\0');
    for (int i = 0; i < 4; ++i)
        stored[i] = static_cast<char>((key.size() >> (8 * i)) & 0xffu);
    stored += key;
    const size_t found = bytes.find(stored, from);
    if (found == std::string::npos)
        return false;
    IOStreamRead stream(bytes.data() + found, IOStream::IOStreamTypeMemory, static_cast<int>(bytes.size() - found));
    stream.StreamPropertyEx(key, value);
    if (at != nullptr)
        *at = found;
    return !stream.HasMismatch();
}

// Pixels of a window rectangle that pass `test`.
int CountInWindow(const XwdScreen& screen, const ProgramWindow& window, int x, int y, int width, int height,
                  bool (*test)(const ScreenRgb&));
// Bronze pixels in a window rectangle: a button of the menus shown there.
int BronzeIn(const XwdScreen& screen, const ProgramWindow& window, int x, int y, int width, int height);

// One look at the main menu: its buttons (rows of bronze in the right half of the window, one
// run of rows a button) and what lies in the left half, where only the backdrop shows.
struct MenuLook
{
    bool taken = false;
    // Each button's middle, top to bottom: Play, Custom Game, Options, Credits, Updates, Quit.
    std::vector<std::pair<double, double>> buttons;
    // Each button's rows, top to bottom.
    std::vector<int> buttonRows;
    int chequer = 0;
    int leftWashedOut = 0;
    int leftPixels = 0;
};
MenuLook ScanMainMenu(const XwdScreen& screen, const ProgramWindow& window);
// The look shows the main menu: six buttons of one size in one column, evenly stacked. The
// world's lit sand and tiles pass for bronze too, and a view of it may show six runs of such rows
// (the world stays up a while after the in-game menu's Yes), but never in one column.
bool IsMainMenuShown(const MenuLook& look);

// The player's eyes and hand on a program shown alone on a virtual screen: the program's window
// found, the server's frame buffer read, clicks at window points.
class ProgramHand
{
public:
    ProgramHand(XInputInjector& input, std::string display, std::filesystem::path frameBuffer, int screenWidth,
                int screenHeight);

    // One look: false when no window is shown or the screen is not the size it was made.
    bool Look(XwdScreen& screen);
    // The window as the last look found it.
    const ProgramWindow& Window() const { return window; }
    XInputInjector& Input() { return input; }
    // Bronze now in a window rectangle (0 when the screen cannot be looked at).
    int BronzeNow(int x, int y, int width, int height);
    void Click(double windowX, double windowY);
    void MoveTo(double windowX, double windowY);
    // The screen as it is now, as a PPM image, for a step that failed; the path written, or
    // empty.
    std::string Dump(const std::filesystem::path& path);
    // The window as it is now, as a PNG image at half its size (a screen grab for the README);
    // the path written, or empty.
    std::string GrabWindowPng(const std::filesystem::path& path);

private:
    XInputInjector& input;
    std::string display;
    std::filesystem::path frameBuffer;
    int screenWidth = 0;
    int screenHeight = 0;
    ProgramWindow window;
};

// Waits for the main menu with its six buttons (IsMainMenuShown, at most `seconds`); the last
// look is kept.
bool WaitForMainMenu(ProgramHand& hand, int seconds, MenuLook& look);

// Play on the main menu → the new hero's window (a campaign without heroes opens it): the name
// typed, the first gem, Create → Next, which leaves for the loading screen. Empty when done;
// otherwise what went wrong. The places clicked are the screens' own layout: the new hero's
// panel at (50, 200), its Create and Cancel buttons (96 by 24) at (60, 165) and (240, 165)
// within it, the first gem at (100, 85); Next 50 from the right, 10 from the bottom, 128 by 36.
// Create is dimmed until a name is typed: Cancel shows the window.
std::string CreateHeroThroughTheMenus(ProgramHand& hand, const MenuLook& mainMenu, const std::string& name);

// Where the play menu's Next button lies in a window, and whether it is lit (a hero chosen).
struct PlayMenuNext
{
    int x = 0;
    int y = 0;
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 36;
};
PlayMenuNext PlayMenuNextOf(const ProgramWindow& window);
bool IsNextLit(ProgramHand& hand);
// The new hero's window is shown: its Cancel button in bronze.
bool IsNewHeroWindowShown(ProgramHand& hand);

} // namespace GAME
