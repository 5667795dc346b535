// The player's hand on the program: scripts/run in a window on a virtual screen, and the mouse
// and keyboard of that screen moved and pressed through the X server's test input (the server
// takes the events as from its own devices, so the program receives them as any mouse's and
// keyboard's). The player starts at the main menu and enters the world through the menus, as
// anyone would. What is read is what the player sees: the screen, where the menus' buttons, the
// hero and the sword are drawn on it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kClickScreenWidth = 1280;
// Tall enough for the program's window at its resolution (1024 by 768 and a frame): a smaller
// screen shrinks the window, which then shows the picture squeezed.
constexpr int kClickScreenHeight = 800;

// Where the pixels of one colour lie in the window: how many, and their middle.
struct ColourPatch
{
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

// One look at the program's window: the patches of the colours the checks follow.
struct WindowLook
{
    bool taken = false;
    ColourPatch hero;
    ColourPatch steel;
    ColourPatch satyr;
    // The window position of every steel pixel.
    std::vector<std::pair<int, int>> steelPixels;
    // The crates in view, each one connected patch of wood.
    std::vector<ColourPatch> crates;
    // The HUD's life bar in the lower left of the window: its filled and its emptied pixels.
    int lifeLit = 0;
    int lifeLost = 0;
    // Where the emptied pixels lie: the satyr's dark hide, as red, may stand beside the bar.
    std::vector<std::pair<int, int>> lifeLostPixels;
    // The rows and columns the filled bar covers.
    int lifeLeft = 1 << 30;
    int lifeRight = -1;
    int lifeTop = 1 << 30;
    int lifeBottom = -1;
};

// The emptied pixels of a look within the full bar of another (the start's): the bar's own.
int LifeLostInBar(const WindowLook& look, const WindowLook& full)
{
    return static_cast<int>(std::count_if(look.lifeLostPixels.begin(), look.lifeLostPixels.end(), [&](const auto& p) {
        return p.first >= full.lifeLeft && p.first <= full.lifeRight && p.second >= full.lifeTop &&
               p.second <= full.lifeBottom;
    }));
}

// The crates of a look: the wood pixels gathered into connected patches (small specks left out).
std::vector<ColourPatch> CratePatches(const std::vector<uint8_t>& wood, int width, int height)
{
    std::vector<ColourPatch> patches;
    std::vector<uint8_t> seen(wood.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (wood[start] == 0 || seen[start] != 0)
            continue;
        ColourPatch patch;
        seen[start] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width;
            const int y = at / width;
            ++patch.count;
            patch.x += x;
            patch.y += y;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next)
                if (n[0] >= 0 && n[0] < width && n[1] >= 0 && n[1] < height) {
                    const int i = n[1] * width + n[0];
                    if (wood[i] != 0 && seen[i] == 0) {
                        seen[i] = 1;
                        stack.push_back(i);
                    }
                }
        }
        if (patch.count >= 400) {
            patch.x /= patch.count;
            patch.y /= patch.count;
            patches.push_back(patch);
        }
    }
    return patches;
}

// The crate of a look nearest a window point; none (count 0) in a look without crates.
ColourPatch CrateNear(const WindowLook& look, double x, double y)
{
    ColourPatch nearest;
    double best = 1e9;
    for (const ColourPatch& crate : look.crates)
        if (const double d = std::hypot(crate.x - x, crate.y - y); d < best) {
            best = d;
            nearest = crate;
        }
    return nearest;
}

// The hero's feet lie this far below the middle of its blue.
constexpr double kHeroFeetBelowMiddle = 55.0;

// Steel pixels on the ground within a distance of the hero's middle. The hero walks to the sword
// before stooping for it, and the camera follows: the lantern's flame, hung well above the hero's
// head, comes down from the window's top edge into view. Near the hero standing at the sword,
// steel is the sword's; once taken it is held in the hand, above the feet.
int SteelNearTheHero(const WindowLook& look, double distance)
{
    return static_cast<int>(std::count_if(look.steelPixels.begin(), look.steelPixels.end(), [&](const auto& p) {
        return std::hypot(p.first - look.hero.x, p.second - look.hero.y) <= distance &&
               p.second > look.hero.y + kHeroFeetBelowMiddle * 0.8;
    }));
}

// How near the hero's middle a sword at its feet shows, in window pixels.
constexpr double kClickReachPixels = 180.0;

// The walk's click, from the hero's feet: left and up, onto open ground between the crates.
constexpr double kWalkAcross = -100.0;
constexpr double kWalkUp = -150.0;
// Each step towards the middle of the satyr's round, up and left in the view, towards the meadow: a click
// this far from the hero.
constexpr double kSatyrSearchAcross = -150.0;
constexpr double kSatyrSearchUp = -220.0;
// Steps enough to stand among the posts of the satyr's round.
constexpr int kSatyrSearchSteps = 3;
// Enough red for the satyr to be in view, not a speck.
constexpr int kSatyrPixels = 150;
// The hero and the satyr side by side, fighting: their middles this near.
constexpr double kSideBySidePixels = 160.0;

// What the run saw, for the checks to judge.
struct ClickedRun
{
    std::string failure;
    std::string stderrText;
    ProgramWindow window;
    // The main menu as it first stood still.
    MenuLook mainMenu;
    WindowLook beforeClick;
    WindowLook afterClick;
    // The crate followed while the hero walks to the sword, and how far along that way the view
    // slid (window pixels; 0 until the hero has gone most of the way).
    ColourPatch swordLandmark;
    double slidTowardsSword = 0.0;
    // The walk: the look before the click on open ground, the window point clicked, the crate
    // followed, and the look once the hero stands again.
    WindowLook beforeWalk;
    double walkClickX = 0.0;
    double walkClickY = 0.0;
    ColourPatch landmarkBefore;
    WindowLook afterWalk;
    // The satyr: the first look with it in view, the look once it stands by the hero, and one
    // three seconds later.
    WindowLook satyrSeen;
    WindowLook satyrCame;
    WindowLook satyrStayed;
    // The look of the fight with the least life on the HUD's bar.
    WindowLook mostHurt;
    // What kept a later step from being played; the earlier steps are judged all the same.
    std::string walkFailure;
    std::string satyrFailure;
    int exitCode = -1;
};

// Rows at the window's top where the lantern's flame shows (the view keeps the hero in the
// middle of a window 768 high); the sword lies well below them.
constexpr int kFlameRows = 90;

class PlayThroughClicksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempFolder>();
        run = std::make_unique<ClickedRun>();
        xvfb = std::make_unique<XvfbDisplay>();
        xvfb->SetFrameBufferFolder(folder->Root().string());
        xvfb->SetScreenSize(kClickScreenWidth, kClickScreenHeight);
        if (!xvfb->Start())
            return;
        PlayByHand();
    }

    static void TearDownTestSuite()
    {
        hand.reset();
        xvfb.reset();
        run.reset();
        folder.reset();
    }

    void SetUp() override
    {
        if (!xvfb->IsRunning())
            GTEST_SKIP() << "no X display: " << xvfb->GetFailure();
        ASSERT_TRUE(run->failure.empty()) << run->failure << "\n" << run->stderrText;
        ASSERT_EQ(run->exitCode, 0) << run->stderrText;
    }

    // Ended by the test once it has played; a hang is ended by the test's own bounded wait.
    static pid_t StartProgram()
    {
        ProgramStart start;
        start.home = folder->Root();
        start.display = xvfb->GetDisplayName();
        start.sourceRoot = SOURCE_ROOT;
        start.buildRoot = BUILD_ROOT;
        start.arguments = {"--no-build"};
        return GAME::StartProgram(start);
    }

    static WindowLook Look()
    {
        WindowLook look;
        const ProgramWindow window = FindProgramWindow(xvfb->GetDisplayName());
        if (window.width <= 0)
            return look;
        const XwdScreen screen = ReadXwdScreen((folder->Root() / "Xvfb_screen0").string());
        if (screen.width != kClickScreenWidth || screen.height != kClickScreenHeight)
            return look;
        run->window = window;
        std::vector<uint8_t> wood(static_cast<size_t>(window.width) * window.height, 0);
        for (int y = std::max(0, window.y + kFlameRows); y < std::min(screen.height, window.y + window.height); ++y)
            for (int x = std::max(0, window.x); x < std::min(screen.width, window.x + window.width); ++x) {
                const ScreenRgb pixel = PixelAt(screen, x, y);
                // The portrait block with the life bar lies in the lower left, over the world:
                // only the HUD's own part of it is counted (the satyr's dark hide is as red).
                if (x - window.x < window.width / 2 &&
                    IsUnderTheHud(x - window.x, y - window.y, window.width, window.height)) {
                    const int wx = x - window.x;
                    const int wy = y - window.y;
                    if (IsLifeFilled(pixel)) {
                        ++look.lifeLit;
                        look.lifeLeft = std::min(look.lifeLeft, wx);
                        look.lifeRight = std::max(look.lifeRight, wx);
                        look.lifeTop = std::min(look.lifeTop, wy);
                        look.lifeBottom = std::max(look.lifeBottom, wy);
                    }
                    if (IsLifeEmptied(pixel)) {
                        ++look.lifeLost;
                        look.lifeLostPixels.emplace_back(wx, wy);
                    }
                }
                if (IsUnderTheHud(x - window.x, y - window.y, window.width, window.height))
                    continue;
                if (IsCrateWood(pixel))
                    wood[static_cast<size_t>(y - window.y) * window.width + (x - window.x)] = 1;
                for (auto [patch, test] : {std::pair{&look.hero, &IsTunicBlue}, std::pair{&look.steel, &IsLitSteel},
                                           std::pair{&look.satyr, &IsSatyrRed}})
                    if (test(pixel)) {
                        if (patch == &look.steel)
                            look.steelPixels.emplace_back(x - window.x, y - window.y);
                        ++patch->count;
                        patch->x += x - window.x;
                        patch->y += y - window.y;
                    }
            }
        for (ColourPatch* patch : {&look.hero, &look.steel, &look.satyr})
            if (patch->count > 0) {
                patch->x /= patch->count;
                patch->y /= patch->count;
            }
        look.crates = CratePatches(wood, window.width, window.height);
        look.taken = true;
        return look;
    }

    // Looks until `done` holds for a look (true) or the time runs out (false); the last look is
    // kept. A frame reaches the screen in strips, so a look is believed when two in a row agree.
    static bool LookUntil(WindowLook& last, int seconds, const std::function<bool(const WindowLook&)>& done)
    {
        return GAME::LookUntil(seconds, [&] {
            last = Look();
            return last.taken && done(last);
        });
    }

    static MenuLook LookAtMenu()
    {
        XwdScreen screen;
        if (!hand->Look(screen))
            return MenuLook();
        run->window = hand->Window();
        return ScanMainMenu(screen, run->window);
    }

    // Main menu → Play → the new hero's window: a name typed, the warrior's gem, Create → Next →
    // the loading screen → the world.
    static bool EnterThroughTheMenus(XInputInjector& pointer)
    {
        hand = std::make_unique<ProgramHand>(pointer, xvfb->GetDisplayName(), folder->Root() / "Xvfb_screen0",
                                             kClickScreenWidth, kClickScreenHeight);
        if (!GAME::LookUntil(120, [] {
                run->mainMenu = LookAtMenu();
                return run->mainMenu.taken && IsMainMenuShown(run->mainMenu);
            })) {
            const MenuLook& last = run->mainMenu;
            run->failure = "the main menu's six buttons were never on the screen: " +
                           std::to_string(last.buttons.size()) + " seen in a window " +
                           std::to_string(run->window.width) + " by " + std::to_string(run->window.height);
            return false;
        }
        run->failure = CreateHeroThroughTheMenus(*hand, run->mainMenu, "tester");
        return run->failure.empty();
    }

    static void Click(XInputInjector& pointer, double windowX, double windowY)
    {
        pointer.Click(run->window.x + static_cast<int>(std::lround(windowX)),
                      run->window.y + static_cast<int>(std::lround(windowY)));
    }

    static void PlayByHand()
    {
        const pid_t child = StartProgram();
        if (child < 0) {
            run->failure = "the program could not be started";
            return;
        }
        Play();
        hand.reset();
        // Done: the player closes the program as the system asks it to.
        ::kill(child, SIGTERM);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (ended == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        run->stderrText = ReadTextFile(ProgramErrorsPath(folder->Root()));
        if (ended == child && WIFEXITED(status))
            run->exitCode = WEXITSTATUS(status);
    }

    static void Play()
    {
        XInputInjector pointer(xvfb->GetDisplayName());
        if (!pointer.IsUsable()) {
            run->failure = "the X server takes no test input";
            return;
        }
        if (!EnterThroughTheMenus(pointer))
            return;
        // The world on the screen, the hero in the middle of it, the sword on the slab nearby, and
        // the HUD over it (a new hero's first moments may pass without it).
        if (!LookUntil(run->beforeClick, 120, [](const WindowLook& l) {
                return l.hero.count > 300 && l.steel.count > 100 && l.lifeLit > 1000;
            })) {
            run->failure = "the hero, the sword and the HUD were never on the screen";
            return;
        }
        // A click on the sword: the hero walks to it and stoops for it, and it leaves the ground.
        // The sword lies above the hero's feet in the view, where no steel is counted as on the
        // ground by the hero: the hero is first seen to have gone to it, the camera sliding the
        // crates the other way (most of the way: the hero stops within reach of it).
        run->swordLandmark = CrateNear(run->beforeClick, run->beforeClick.hero.x, 0.0);
        Click(pointer, run->beforeClick.steel.x, run->beforeClick.steel.y);
        LookUntil(run->afterClick, 30, [](const WindowLook& l) {
            const double slideX = run->beforeClick.hero.x - run->beforeClick.steel.x;
            const double slideY = run->beforeClick.hero.y + kHeroFeetBelowMiddle - run->beforeClick.steel.y;
            const double slide = std::hypot(slideX, slideY);
            const ColourPatch crate = CrateNear(l, run->swordLandmark.x + slideX, run->swordLandmark.y + slideY);
            const double along = crate.count > 0 && slide > 0.0
                                     ? ((crate.x - run->swordLandmark.x) * slideX +
                                        (crate.y - run->swordLandmark.y) * slideY) / slide
                                     : 0.0;
            run->slidTowardsSword = along > 0.4 * slide ? along : 0.0;
            return l.hero.count > 300 && run->slidTowardsSword > 0.0 && SteelNearTheHero(l, kClickReachPixels) < 10;
        });
        WalkByHand(pointer);
        MeetTheSatyr(pointer);
    }

    // Waits until the view has stopped moving: the hero and the crates where they were a
    // moment ago.
    static bool LookUntilStill(WindowLook& last, int seconds)
    {
        // Only whole crates are followed: a crate cut by the window's edge or the flame's rows
        // is a patch near the least size, which a flicker of light takes in and out. The hero's
        // idle sway moves its middle by a few pixels.
        const auto whole = [](const WindowLook& l) {
            std::vector<ColourPatch> big;
            for (const ColourPatch& crate : l.crates)
                if (crate.count >= 1500)
                    big.push_back(crate);
            return big;
        };
        WindowLook previous;
        return LookUntil(last, seconds, [&previous, &whole](const WindowLook& l) {
            const std::vector<ColourPatch> now = whole(l);
            const std::vector<ColourPatch> before = whole(previous);
            const bool still = previous.taken && now.size() == before.size() &&
                               std::hypot(l.hero.x - previous.hero.x, l.hero.y - previous.hero.y) < 4.0 &&
                               std::equal(now.begin(), now.end(), before.begin(),
                                          [](const ColourPatch& a, const ColourPatch& b) {
                                              return std::hypot(a.x - b.x, a.y - b.y) < 4.0;
                                          });
            previous = l;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return still;
        });
    }

    // A click on open ground up and to the left of the hero: the hero walks there and the
    // camera, which keeps the hero in the middle, slides the world the other way, so the
    // crate nearest the top of the view comes down towards the hero by the same distance.
    static void WalkByHand(XInputInjector& pointer)
    {
        // A view that sways on after 20 s (a slow machine) is taken as it is: the walk's
        // distance dwarfs the sway.
        LookUntilStill(run->beforeWalk, 20);
        KeepScreen("before-walk");
        if (run->beforeWalk.crates.empty()) {
            run->walkFailure = "no crate in view before the walk";
            return;
        }
        run->landmarkBefore = CrateNear(run->beforeWalk, run->beforeWalk.hero.x, 0.0);
        run->walkClickX = run->beforeWalk.hero.x + kWalkAcross;
        run->walkClickY = run->beforeWalk.hero.y + kHeroFeetBelowMiddle + kWalkUp;
        Click(pointer, run->walkClickX, run->walkClickY);
        // The view starts moving (a slow machine may take a while to start the walk), then
        // comes to rest.
        WindowLook moving;
        LookUntil(moving, 10, [](const WindowLook& l) {
            const ColourPatch crate = CrateNear(l, run->landmarkBefore.x, run->landmarkBefore.y);
            return crate.count == 0 || std::hypot(crate.x - run->landmarkBefore.x, crate.y - run->landmarkBefore.y) > 15.0;
        });
        LookUntilStill(run->afterWalk, 20);
        KeepScreen("after-walk");
    }

    // The screen as it stands, kept under the build's Testing folder (the last run's), so that a
    // failed check can be looked at: the step's name is the file's.
    static void KeepScreen(const std::string& step)
    {
        if (hand != nullptr)
            hand->Dump(ScreensFolder() / (step + ".ppm"));
    }

    static std::filesystem::path ScreensFolder()
    {
        return std::filesystem::path(BUILD_ROOT) / "Testing" / "PlayThroughClicks";
    }

    // The satyr's round lies further up the view: the hero walks that way until the satyr
    // shows, then stands; the satyr, seeing a foe, comes for it and stays by it to fight.
    static void MeetTheSatyr(XInputInjector& pointer)
    {
        const auto satyrInView = [](const WindowLook& l) { return l.satyr.count >= kSatyrPixels; };
        for (int step = 0; step < kSatyrSearchSteps && run->satyrSeen.satyr.count < kSatyrPixels; ++step) {
            WindowLook look = Look();
            Click(pointer, look.hero.x + kSatyrSearchAcross, look.hero.y + kSatyrSearchUp);
            LookUntil(run->satyrSeen, 4, satyrInView);
        }
        // Among the posts of its round the hero waits: the satyr's round brings it near.
        if (run->satyrSeen.satyr.count < kSatyrPixels)
            LookUntil(run->satyrSeen, 30, satyrInView);
        if (run->satyrSeen.satyr.count < kSatyrPixels) {
            run->satyrFailure = "the satyr never came into view";
            return;
        }
        // The hero stands; the satyr comes, and stays to fight.
        const auto sideBySide = [](const WindowLook& l) {
            return l.satyr.count >= kSatyrPixels && l.hero.count > 300 &&
                   std::hypot(l.satyr.x - l.hero.x, l.satyr.y - l.hero.y) < kSideBySidePixels;
        };
        if (LookUntil(run->satyrCame, 20, sideBySide)) {
            // Meanwhile the satyr's blows show on the HUD's life bar.
            run->mostHurt = run->satyrCame;
            for (int i = 0; i < 10; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                const WindowLook look = Look();
                if (look.taken && LifeLostInBar(look, run->beforeClick) > LifeLostInBar(run->mostHurt, run->beforeClick))
                    run->mostHurt = look;
            }
            LookUntil(run->satyrStayed, 5, sideBySide);
        }
        KeepScreen("satyr");
    }

    static std::unique_ptr<TempFolder> folder;
    static std::unique_ptr<ClickedRun> run;
    static std::unique_ptr<XvfbDisplay> xvfb;
    static std::unique_ptr<ProgramHand> hand;
};

std::unique_ptr<TempFolder> PlayThroughClicksTest::folder;
std::unique_ptr<ClickedRun> PlayThroughClicksTest::run;
std::unique_ptr<XvfbDisplay> PlayThroughClicksTest::xvfb;
std::unique_ptr<ProgramHand> PlayThroughClicksTest::hand;

// The program opens on the main menu: its six buttons drawn in bronze over the backdrop's lit
// stone, no texture missing, and the backdrop's scene drawn (not the white it clears to).
TEST_F(PlayThroughClicksTest, TheMainMenuShowsItsButtonsOverTheLitRuin)
{
    const MenuLook& menu = run->mainMenu;
    ASSERT_TRUE(menu.taken);
    ASSERT_EQ(menu.buttons.size(), 6u);
    // Where the layout puts them: the panel 380 wide, 25 from the right edge and 84 from the
    // top, its first button (44 high) 28 below the panel's top and centred in it.
    EXPECT_NEAR(menu.buttons[0].first, run->window.width - 25 - 190, 4.0);
    EXPECT_NEAR(menu.buttons[0].second, 84 + 28 + 22, 4.0);
    for (std::size_t i = 1; i < menu.buttons.size(); ++i) {
        EXPECT_NEAR(menu.buttons[i].first, menu.buttons[0].first, 4.0) << "one column of buttons";
        EXPECT_GT(menu.buttons[i].second, menu.buttons[i - 1].second + 30.0) << "stacked downwards";
    }
    EXPECT_EQ(menu.chequer, 0) << "a texture of the menus did not load";
    ASSERT_GT(menu.leftPixels, 0);
    EXPECT_LT(menu.leftWashedOut, menu.leftPixels / 20) << "the backdrop's scene is drawn";
}

TEST_F(PlayThroughClicksTest, AClickOnTheSwordPicksItUp)
{
    ASSERT_GT(run->beforeClick.steel.count, 100) << "the sword lies in view";
    ASSERT_GT(run->swordLandmark.count, 0) << "a crate in view";
    EXPECT_GT(run->slidTowardsSword, 0.0) << "the hero went to the sword";
    const WindowLook& after = run->afterClick;
    EXPECT_LT(SteelNearTheHero(after, kClickReachPixels), 10) << "no steel left by the hero: " << after.steel.count;
    EXPECT_GT(run->afterClick.hero.count, 300) << "the hero is still in view";
}

// A click on open ground: the hero walks there. The camera keeps the hero in the middle, so
// the ground clicked comes to the hero's feet, and a crate moves on the screen by that much.
TEST_F(PlayThroughClicksTest, AClickOnTheGroundWalksTheHeroThere)
{
    ASSERT_TRUE(run->walkFailure.empty()) << run->walkFailure;
    ASSERT_GT(run->landmarkBefore.count, 0) << "a crate in view";
    const double wantX = run->beforeWalk.hero.x - run->walkClickX;
    const double wantY = run->beforeWalk.hero.y + kHeroFeetBelowMiddle - run->walkClickY;
    const ColourPatch after = CrateNear(run->afterWalk, run->landmarkBefore.x + wantX, run->landmarkBefore.y + wantY);
    ASSERT_GT(after.count, 0) << "the crate still in view";
    const double movedX = after.x - run->landmarkBefore.x;
    const double movedY = after.y - run->landmarkBefore.y;
    const double want = std::hypot(wantX, wantY);
    // Along the way the hero went, and hardly across it. Loosely: the lantern's flame, which
    // flickers beside that crate, can bleed into its patch.
    const double along = (movedX * wantX + movedY * wantY) / want;
    EXPECT_GT(along, 0.4 * want) << "crate moved " << movedX << ", " << movedY << "; want " << wantX << ", " << wantY
                                 << "; the screens before and after the walk are in " << ScreensFolder().string();
    EXPECT_LT(std::fabs(movedX * wantY - movedY * wantX) / want, 0.5 * want) << movedX << ", " << movedY;
    EXPECT_NEAR(run->afterWalk.hero.x, run->beforeWalk.hero.x, 40.0) << "the hero still in the middle";
}

// The satyr comes for the hero who walks near its round and stays by it to fight, while the
// hero stands. A satyr that took no notice would walk on along its round.
TEST_F(PlayThroughClicksTest, TheSatyrComesForTheHeroWhoWalksNear)
{
    ASSERT_TRUE(run->satyrFailure.empty()) << run->satyrFailure;
    for (const WindowLook* look : {&run->satyrCame, &run->satyrStayed}) {
        EXPECT_GE(look->satyr.count, kSatyrPixels) << "the satyr in view";
        EXPECT_LT(std::hypot(look->satyr.x - look->hero.x, look->satyr.y - look->hero.y), kSideBySidePixels)
            << "satyr at " << look->satyr.x << ", " << look->satyr.y << "; hero at " << look->hero.x << ", "
            << look->hero.y << "; the last screen is in " << ScreensFolder().string();
    }
}

// The HUD is drawn over the world: at the start the hero's life bar is full, and the satyr's
// blows empty part of it.
TEST_F(PlayThroughClicksTest, TheLifeBarOfTheHudShowsTheSatyrsBlows)
{
    const WindowLook& start = run->beforeClick;
    EXPECT_GT(start.lifeLit, 1000) << "the life bar in the lower left";
    EXPECT_LT(start.lifeLost, 20) << "full at the start";
    ASSERT_TRUE(run->satyrFailure.empty()) << run->satyrFailure;
    const WindowLook& hurt = run->mostHurt;
    const int lost = LifeLostInBar(hurt, start);
    EXPECT_GT(lost, 40) << "some life lost to the satyr";
    EXPECT_LT(hurt.lifeLit, start.lifeLit) << "the filled part shorter";
    EXPECT_NEAR(hurt.lifeLit + lost, start.lifeLit + LifeLostInBar(start, start), 0.05 * start.lifeLit)
        << "one bar of the same length";
}

} // namespace
} // namespace GAME
