#pragma once

// Two programs in one game over 127.0.0.1, each as its own player sees it: a virtual screen, a
// home with its own settings and ports, the menus and the HUD driven by the screen's test input.
// Where a screen's layout is used, it is the layout records' own (window pixels of a 1024 by 768
// window).

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/XInputInjector.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

// The ports a program of a LAN game on this machine uses: its own query and link ports, and
// where its LAN search asks (a game hosted here listens on the host's own port).
struct LanPorts
{
    int listening = 0;
    int firstLink = 0;
    std::string queryAddress;
};

// One player's seat: a virtual screen of its own, the program started on it under a home of its
// own, the hand that drives it. Seats are started one after the other and stopped in the reverse
// order (each screen points the environment at itself while it runs).
class LanSeat
{
public:
    // `root`: the seat's folder (screen, home); `dumps`: where a failed step's screen goes.
    LanSeat(std::filesystem::path root, std::filesystem::path dumps, std::string name);
    ~LanSeat();
    LanSeat(const LanSeat&) = delete;
    LanSeat& operator=(const LanSeat&) = delete;

    // The virtual screen and its input; empty when ready, else why not.
    std::string StartScreen();
    // The user's settings file with the seat's ports, as the options screen would keep them.
    void WritePorts(const LanPorts& ports) const;
    // scripts/run of the source tree on the seat's screen, on the build's program; false when it
    // could not be started.
    bool StartProgram(const std::string& sourceRoot, const std::string& buildRoot, int timeoutSeconds);
    // The program's exit code once it ended by itself within `seconds`; otherwise -1 with the
    // program ended, or kStillRunning when `endIfRunning` is false.
    static constexpr int kStillRunning = -2;
    int ExitWithin(int seconds, bool endIfRunning = true);

    const std::string& Name() const { return name; }
    const std::string& DisplayName() const { return xvfb.GetDisplayName(); }
    std::filesystem::path Home() const { return root / "home"; }
    ProgramHand& Hand() { return *hand; }
    XInputInjector& Input() { return *input; }
    // What did not come about, with the screen as it was and what the program said.
    std::string Failed(const std::string& step, const std::string& what);
    // The hero folder under the user's saves: the one folder holding a "Player.chr".
    std::filesystem::path HeroFolder() const;

private:
    std::filesystem::path root;
    std::filesystem::path dumps;
    std::string name;
    XvfbDisplay xvfb;
    std::unique_ptr<XInputInjector> input;
    std::unique_ptr<ProgramHand> hand;
    pid_t child = -1;
};

// Play on the main menu → the new hero's window (a campaign without heroes opens it): the name
// typed, the window's other choices made by `choose` when given (empty when done, else what went
// wrong), Create; the play menu then shows the hero chosen, Next lit. Empty when done.
std::string CreateHeroOnThePlayMenu(ProgramHand& hand, const MenuLook& mainMenu, const std::string& name,
                                    const std::function<std::string(ProgramHand&)>& choose = {});

// The play menu's kind of game (single player, join, host) and, once joining or hosting, LAN
// chosen: each click is seen to change what the menu shows. Empty when done.
enum class LanRole
{
    Join = 1,
    Host = 2,
};
std::string ChooseLanRole(ProgramHand& hand, LanRole role);
// The play menu's or the LAN list's Next, until it goes with the screen. Empty when it went.
std::string ClickNext(ProgramHand& hand);
// On the LAN list: the first game listed is chosen until Next lights (it shows only with a
// game chosen), then Next; a joined world with the seat's hero in `tunic` ends it too. Empty when
// Next was pressed or the world shows.
std::string JoinTheFirstListedGame(ProgramHand& hand, int seconds, bool (*tunic)(const ScreenRgb&) = &IsTunicBlue);

using ColourPatch = ViewPatch;
// The tunic-blue patches of the view, largest first; those of fewer than `minimumPixels` left
// out.
std::vector<ColourPatch> TunicPatches(const XwdScreen& screen, const ProgramWindow& window, int minimumPixels);

// One look at a player's screen in the world: the HUD's life bar and the heroes in view, by the
// colour of their tunic.
struct LanWorldLook
{
    bool taken = false;
    int life = 0;
    std::vector<ColourPatch> heroes;
};
LanWorldLook LookAtLanWorld(ProgramHand& hand, bool (*tunic)(const ScreenRgb&) = &IsTunicBlue);
// The world with the HUD over it: the life bar, and the seat's own hero in `tunic` (the camera
// keeps it in the middle of the view).
bool IsInTheLanWorld(ProgramHand& hand, bool (*tunic)(const ScreenRgb&) = &IsTunicBlue);
// Near-white pixels in a window rectangle: chat text of everyone's colour.
int WhiteTextIn(const XwdScreen& screen, const ProgramWindow& window, int x, int y, int width, int height);

// Escape → Save → OK → Exit → Yes → the main menu → Quit, the program's exit code in `exitCode`.
// Empty when every step came about.
std::string SaveAndQuitTheLanGame(LanSeat& seat, int& exitCode);

// What a hero file holds, as the program's own property reader reads it.
struct LanSavedHero
{
    std::string failure;
    std::u16string name;
    unsigned level = 0;
    unsigned kills = 0;
    unsigned money = 0;
    // The record of every item carried or worn, in the file's order.
    std::vector<std::string> items;
};
LanSavedHero ReadLanSavedHero(const std::filesystem::path& heroFolder);

} // namespace GAME
