#include "Support/PlayThrough/ProgramLan.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "Engine/Files/IOStreamRead.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

constexpr int kLanScreenWidth = 1280;
constexpr int kLanScreenHeight = 800;

// The new hero's panel and its buttons (window pixels): the panel at (50, 200), Create (96 by
// 24) at (60, 165) within it, Cancel at (240, 165).
constexpr int kLanNewHeroPanelX = 50;
constexpr int kLanNewHeroPanelY = 200;

// The play menu's game panel: 385 from the right, 84 from the top, 360 by 195; its kind-of-game
// gems (14 by 14) at (30, 30 + 27 × kind) within it; LAN's gem at (31, 18) of the panel below the
// gems' rows, 45 high at the game panel's foot; the host's setup panel under the game panel.
constexpr int kLanGamePanelRight = 385;
constexpr int kLanGamePanelY = 84;
constexpr int kLanGamePanelWidth = 360;
constexpr int kLanGamePanelHeight = 195;
constexpr int kLanGemSize = 14;

// The LAN list: its rows below a 24-pixel header at (7, 60), 18 pixels each; the first row's
// middle 9 below the rows' top.
constexpr int kLanListRowX = 200;
constexpr int kLanListFirstRowY = 60 + 24 + 9;

bool IsLanWhiteText(const ScreenRgb& p)
{
    return p.red >= 215 && p.green >= 215 && p.blue >= 215;
}

// A click the program cannot take elsewhere: the program reads the pointer's place once a frame
// and gives a press that place, and on a loaded machine a frame outlasts the injector's pause
// between moving and pressing. The pointer is moved there first and left a moment.
void LanSteadyClick(ProgramHand& hand, double x, double y)
{
    hand.MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    hand.Click(x, y);
}

// The mean green of a gem's middle (its top left corner given): a gem chosen is lit (above 200),
// a free one duller (near 130); where no gem is drawn the panel shows, darker still.
int LanGemGreen(ProgramHand& hand, int gemX, int gemY)
{
    XwdScreen screen;
    if (!hand.Look(screen))
        return 0;
    int green = 0;
    for (int y = gemY + 3; y < gemY + kLanGemSize - 3; ++y)
        for (int x = gemX + 3; x < gemX + kLanGemSize - 3; ++x)
            green += PixelAt(screen, hand.Window().x + x, hand.Window().y + y).green;
    return green / ((kLanGemSize - 6) * (kLanGemSize - 6));
}
bool IsLanGemFree(ProgramHand& hand, int gemX, int gemY)
{
    const int green = LanGemGreen(hand, gemX, gemY);
    return green > 95 && green < 180;
}
bool IsLanGemDrawn(ProgramHand& hand, int gemX, int gemY)
{
    return LanGemGreen(hand, gemX, gemY) > 95;
}

// Clicks a window point until the menu shows the click taken; false when it never did. A loaded
// machine draws a frame in seconds.
bool LanClickUntil(ProgramHand& hand, int x, int y, const std::function<bool()>& taken)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (taken())
            return true;
        LanSteadyClick(hand, x, y);
        if (LookUntil(15, taken))
            return true;
    }
    return false;
}

} // namespace

LanSeat::LanSeat(fs::path root, fs::path dumps, std::string name)
    : root(std::move(root)), dumps(std::move(dumps)), name(std::move(name))
{
}

LanSeat::~LanSeat()
{
    if (child > 0) {
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        child = -1;
    }
    hand.reset();
    input.reset();
}

std::string LanSeat::StartScreen()
{
    fs::create_directories(root);
    // Each seat has a server of its own: the screen started before this one has pointed the
    // environment at itself.
    unsetenv("DISPLAY");
    xvfb.SetFrameBufferFolder(root.string());
    xvfb.SetScreenSize(kLanScreenWidth, kLanScreenHeight);
    if (!xvfb.Start())
        return "no X display: " + xvfb.GetFailure();
    input = std::make_unique<XInputInjector>(xvfb.GetDisplayName());
    if (!input->IsUsable())
        return "the X server takes no test input";
    hand = std::make_unique<ProgramHand>(*input, xvfb.GetDisplayName(), root / "Xvfb_screen0", kLanScreenWidth,
                                         kLanScreenHeight);
    return std::string();
}

void LanSeat::WritePorts(const LanPorts& ports) const
{
    const fs::path settings = ProgramUserFolder(Home()) / "Settings";
    fs::create_directories(settings);
    std::ofstream(settings / "options.txt", std::ios::trunc)
        << "networkListeningPort = " << ports.listening << "\n"
        << "networkFirstLinkPort = " << ports.firstLink << "\n"
        << "networkQueryAddress = \"" << ports.queryAddress << "\"\n";
}

bool LanSeat::StartProgram(const std::string& sourceRoot, const std::string& buildRoot, int timeoutSeconds)
{
    ProgramStart start;
    start.home = Home();
    start.display = xvfb.GetDisplayName();
    start.sourceRoot = sourceRoot;
    start.buildRoot = buildRoot;
    start.arguments = {"--no-build"};
    start.timeoutSeconds = timeoutSeconds;
    child = GAME::StartProgram(start);
    return child > 0;
}

int LanSeat::ExitWithin(int seconds, bool endIfRunning)
{
    if (child < 0)
        return -1;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0 && !endIfRunning)
        return kStillRunning;
    if (ended == 0) {
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    const pid_t was = child;
    child = -1;
    return ended == was && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LanSeat::Failed(const std::string& step, const std::string& what)
{
    const std::string dump = hand != nullptr ? hand->Dump(dumps / (name + "-" + step + ".ppm")) : std::string();
    // The program's own logs beside the screen.
    std::error_code ignored;
    const fs::path logs = dumps / (name + "-logs");
    fs::remove_all(logs, ignored);
    fs::create_directories(logs, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(ProgramUserFolder(Home()), ignored))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), logs / entry.path().filename(), ignored);
    return name + " " + step + ": " + what + (dump.empty() ? std::string() : "; the screen: " + dump) + "\n" +
           ReadTextFile(ProgramErrorsPath(Home()));
}

fs::path LanSeat::HeroFolder() const
{
    const fs::path saves = ProgramUserFolder(Home()) / "SaveData" / "Main";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(saves, error))
        if (fs::is_regular_file(entry.path() / "Player.chr"))
            return entry.path();
    return fs::path();
}

std::string CreateHeroOnThePlayMenu(ProgramHand& hand, const MenuLook& mainMenu, const std::string& name,
                                    const std::function<std::string(ProgramHand&)>& choose)
{
    if (mainMenu.buttons.empty())
        return "no main menu to start from";
    const auto [playX, playY] = mainMenu.buttons.front();
    LanSteadyClick(hand, playX, playY);
    if (!LookUntil(30, [&] { return IsNewHeroWindowShown(hand); }))
        return "Play opened no window for a new hero";
    if (!hand.Input().Type(name))
        return "the keyboard has no key for the name's letters";
    if (choose) {
        const std::string chosen = choose(hand);
        if (!chosen.empty())
            return chosen;
    }
    LanSteadyClick(hand, kLanNewHeroPanelX + 60 + 48, kLanNewHeroPanelY + 165 + 12);
    if (!LookUntil(30, [&] { return !IsNewHeroWindowShown(hand); }))
        return "Create left the new hero's window open";
    if (!LookUntil(10, [&] { return IsNextLit(hand); }))
        return "Next stayed dimmed with the new hero chosen";
    return std::string();
}

std::string ChooseLanRole(ProgramHand& hand, LanRole role)
{
    const int panelX = hand.Window().width - kLanGamePanelRight;
    const int gemX = panelX + 30;
    const int roleGemY = kLanGamePanelY + 30 + 27 * static_cast<int>(role);
    // Joining or hosting adds the LAN and internet gems at the game panel's foot; internet is
    // chosen at first. Single player is chosen at first.
    const int networkY = kLanGamePanelY + kLanGamePanelHeight - 45 + 18;
    const int lanX = panelX + 31;
    const int internetX = panelX + kLanGamePanelWidth / 2;
    const int singleY = kLanGamePanelY + 30;
    if (!LanClickUntil(hand, gemX + kLanGemSize / 2, roleGemY + kLanGemSize / 2, [&] {
            return IsLanGemFree(hand, gemX, singleY) && IsLanGemDrawn(hand, internetX, networkY);
        }))
        return "the kind of game's gem was not taken";
    if (!LanClickUntil(hand, lanX + kLanGemSize / 2, networkY + kLanGemSize / 2,
                       [&] { return IsLanGemFree(hand, internetX, networkY); }))
        return "LAN's gem was not taken";
    return std::string();
}

std::string ClickNext(ProgramHand& hand)
{
    const PlayMenuNext next = PlayMenuNextOf(hand.Window());
    if (!LanClickUntil(hand, next.x + PlayMenuNext::kWidth / 2, next.y + PlayMenuNext::kHeight / 2,
                       [&] { return !IsNextLit(hand); }))
        return "Next stayed";
    return std::string();
}

std::string JoinTheFirstListedGame(ProgramHand& hand, int seconds, bool (*tunic)(const ScreenRgb&))
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Two clicks on the row that a slow frame takes as one double click join at once: the
        // loading screen, then the world, instead of Next.
        if (IsInTheLanWorld(hand, tunic))
            return std::string();
        LanSteadyClick(hand, kLanListRowX, kLanListFirstRowY);
        // Next shows half a second after a game is chosen.
        bool lit = false;
        if (LookUntil(10, [&] {
                lit = IsNextLit(hand);
                return lit || IsInTheLanWorld(hand, tunic);
            }))
            return lit ? ClickNext(hand) : std::string();
    }
    return "no game to choose in the LAN list";
}

std::vector<ColourPatch> TunicPatches(const XwdScreen& screen, const ProgramWindow& window, int minimumPixels)
{
    return ViewPatches(screen, window, &IsTunicBlue, minimumPixels, false);
}

LanWorldLook LookAtLanWorld(ProgramHand& hand, bool (*tunic)(const ScreenRgb&))
{
    LanWorldLook look;
    XwdScreen screen;
    if (!hand.Look(screen))
        return look;
    const ProgramWindow& window = hand.Window();
    look.life = CountInWindow(screen, window, 0, window.height * 7 / 10, window.width / 2, window.height * 3 / 10,
                              &IsLifeFilled);
    look.heroes = ViewPatches(screen, window, tunic, 40, false);
    look.taken = true;
    return look;
}

bool IsInTheLanWorld(ProgramHand& hand, bool (*tunic)(const ScreenRgb&))
{
    const LanWorldLook look = LookAtLanWorld(hand, tunic);
    const ProgramWindow& window = hand.Window();
    return look.life > 1000 &&
           std::any_of(look.heroes.begin(), look.heroes.end(), [&](const ColourPatch& patch) {
               return patch.pixels > 300 &&
                      std::hypot(patch.x - window.width / 2.0, patch.y - window.height / 2.0) < 120.0;
           });
}

int WhiteTextIn(const XwdScreen& screen, const ProgramWindow& window, int x, int y, int width, int height)
{
    return CountInWindow(screen, window, x, y, width, height, &IsLanWhiteText);
}

namespace {

bool IsLanExitMenuShown(ProgramHand& hand)
{
    XwdScreen screen;
    return hand.Look(screen) &&
           CountInWindow(screen, hand.Window(), InGameMenuLayout::kExitMenuX + InGameMenuLayout::kExitButtonX, InGameMenuLayout::kExitMenuY + InGameMenuLayout::kExitSaveY,
                         InGameMenuLayout::kExitButtonWidth, InGameMenuLayout::kExitButtonHeight, &IsInGameButtonFace) > 2000;
}

// The message box's gold rim along its top, where it stands out past the in-game menu.
bool IsLanMessageBoxShown(ProgramHand& hand)
{
    XwdScreen screen;
    return hand.Look(screen) && CountInWindow(screen, hand.Window(), InGameMenuLayout::kMessageBoxX + 4, InGameMenuLayout::kMessageBoxY,
                                              InGameMenuLayout::kExitMenuX - InGameMenuLayout::kMessageBoxX - 8, 3, &IsInGameGoldRim) > 100;
}

void ClickLanExitMenu(ProgramHand& hand, int buttonY)
{
    LanSteadyClick(hand, InGameMenuLayout::kExitMenuX + InGameMenuLayout::kExitButtonX + InGameMenuLayout::kExitButtonWidth / 2,
               InGameMenuLayout::kExitMenuY + buttonY + InGameMenuLayout::kExitButtonHeight / 2);
}

void ClickLanMessageBox(ProgramHand& hand, int buttonX)
{
    LanSteadyClick(hand, InGameMenuLayout::kMessageBoxX + buttonX + InGameMenuLayout::kMessageButtonWidth / 2,
               InGameMenuLayout::kMessageBoxY + InGameMenuLayout::kMessageButtonY + InGameMenuLayout::kMessageButtonHeight / 2);
}

} // namespace

std::string SaveAndQuitTheLanGame(LanSeat& seat, int& exitCode)
{
    exitCode = -1;
    ProgramHand& hand = seat.Hand();
    // An open window (the chat's) takes the first Escape.
    bool menuShown = false;
    for (int attempt = 0; attempt < 3 && !menuShown; ++attempt) {
        seat.Input().Tap(XInputInjector::kEscape);
        menuShown = LookUntil(10, [&] { return IsLanExitMenuShown(hand); });
    }
    if (!menuShown)
        return seat.Failed("escape", "Escape opened no in-game menu");
    ClickLanExitMenu(hand, InGameMenuLayout::kExitSaveY);
    if (!LookUntil(30, [&] { return IsLanMessageBoxShown(hand); }))
        return seat.Failed("save", "Save told nothing");
    ClickLanMessageBox(hand, InGameMenuLayout::kMessageOkX);
    if (!LookUntil(20, [&] { return !IsLanMessageBoxShown(hand) && IsLanExitMenuShown(hand); }))
        return seat.Failed("ok", "OK left the message or closed the menu");
    ClickLanExitMenu(hand, InGameMenuLayout::kExitLeaveY);
    if (!LookUntil(20, [&] { return IsLanMessageBoxShown(hand); }))
        return seat.Failed("exit", "Exit asked nothing");
    ClickLanMessageBox(hand, InGameMenuLayout::kMessageYesX);
    MenuLook menu;
    if (!WaitForMainMenu(hand, 90, menu))
        return seat.Failed("yes", "Yes never came back to the main menu");
    // A press the program missed leaves the menu up: pressed again, where Quit shows then (a
    // program already closing is waited for).
    exitCode = LanSeat::kStillRunning;
    for (int attempt = 0; attempt < 3 && exitCode == LanSeat::kStillRunning; ++attempt) {
        if (attempt == 0 || WaitForMainMenu(hand, 5, menu)) {
            const auto [quitX, quitY] = menu.buttons.back();
            LanSteadyClick(hand, quitX, quitY);
        }
        exitCode = seat.ExitWithin(20, false);
    }
    if (exitCode == LanSeat::kStillRunning) {
        XwdScreen screen;
        const bool menuShown = hand.Look(screen) && IsMainMenuShown(ScanMainMenu(screen, hand.Window()));
        const std::string failure =
            seat.Failed("quit", menuShown ? "Quit was pressed three times and the main menu stayed"
                                          : "the program did not end within a minute of Quit");
        exitCode = seat.ExitWithin(0);
        return failure;
    }
    return std::string();
}

LanSavedHero ReadLanSavedHero(const fs::path& heroFolder)
{
    LanSavedHero hero;
    const std::string save = ReadTextFile(heroFolder / "Player.chr");
    if (save.empty()) {
        hero.failure = "no hero file in " + heroFolder.string();
        return hero;
    }
    if (!ReadSavedPropertyAt(save, "myPlayerName", 0, hero.name) || !ReadSavedPropertyAt(save, "currentStats.charLevel", 0, hero.level) ||
        !ReadSavedPropertyAt(save, "numberOfKills", 0, hero.kills) || !ReadSavedPropertyAt(save, "money", 0, hero.money)) {
        hero.failure = "the hero file lacks its name, level, kills or money";
        return hero;
    }
    // Every item, carried or worn, names its record first.
    size_t at = 0;
    for (std::string record; ReadSavedPropertyAt(save, "baseName", at, record, &at); ++at)
        if (!record.empty())
            hero.items.push_back(record);
    return hero;
}

} // namespace GAME
