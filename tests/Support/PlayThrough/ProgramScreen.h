#pragma once

// What the play-through tests share: the program started as a user starts it (scripts/run with
// a home of its own), its window found on a virtual screen, the demo's colours told apart on
// that screen, and the screen's own pointer moved and pressed.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Support/XInputInjector.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

// How to start scripts/run: under a home folder of its own (config/ and runtime/ are made
// there), on a display or headless, with the arguments after the script's name.
struct ProgramStart
{
    std::filesystem::path home;
    // Empty: no display; the program's window and sound go to SDL's dummy drivers.
    std::string display;
    std::string sourceRoot;
    std::string buildRoot;
    std::vector<std::string> arguments;
    // Above 0: started under `timeout`, so a hung program cannot hang the suite.
    int timeoutSeconds = 0;
};

// The started process (scripts/run, or the `timeout` above it); -1 when none started. Its
// standard error goes to ProgramErrorsPath(home).
pid_t StartProgram(const ProgramStart& start);
std::filesystem::path ProgramErrorsPath(const std::filesystem::path& home);
std::string ReadTextFile(const std::filesystem::path& path);
// Waits for the process to end: its exit code, or -1 when it did not exit by itself.
int WaitForProgram(pid_t child);
// Where the program keeps the user's files under the home it ran with.
std::filesystem::path ProgramUserFolder(const std::filesystem::path& home);

// Where the program's window lies on the screen: the largest window shown (nothing else runs
// on the display); width 0 when none is shown.
struct ProgramWindow
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
ProgramWindow FindProgramWindow(const std::string& display);

// Gives the program's window (the largest shown) the keyboard focus, as a window manager does
// when the user clicks into it. None runs on the virtual screen, and a window without the focus
// gets no keys and has the pointer read only while a button is held (a press then lands where
// the pointer was before). False when no window is shown.
bool FocusProgramWindow(const std::string& display);

struct ScreenRgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
};
ScreenRgb PixelAt(const XwdScreen& screen, int x, int y);

// The demo's colours as lit on the screen.
// The hero's tunic (2448C0): blue well above red and green. Nothing else of the demo is this
// blue: the pond is blue-green, the ground green and brown, the crates brown.
bool IsTunicBlue(const ScreenRgb& p);
// Crate wood (8C5A2B). The lantern's flame, orange too, is brighter.
bool IsCrateWood(const ScreenRgb& p);
// The satyr's hide (A01848): red far above green, blue between them.
bool IsSatyrRed(const ScreenRgb& p);
// Polished steel, which the sun lights to white.
bool IsLitSteel(const ScreenRgb& p);
// A pixel the light has driven to white, or nearly. Nothing of the demo is white in itself.
bool IsWashedOut(const ScreenRgb& p);

// Looks again and again, every 100 ms, until `lookHolds` (which takes a look, keeps it and
// judges it) holds twice in a row (true) or the time runs out (false). A frame reaches the
// screen in strips, so one look may catch a frame half drawn over the last.
bool LookUntil(int seconds, const std::function<bool()>& lookHolds);

} // namespace GAME
