// The player's hand on the program: scripts/run in a window on a virtual screen, and the mouse
// of that screen moved and pressed through the X server's test input (the server takes the
// events as from its own pointer, so the program receives them as any mouse's). What is read
// is what the player sees: the screen, where the hero and the sword are drawn on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Support/ProgramEnvironment.h"
#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kClickScreenWidth = 1280;
constexpr int kClickScreenHeight = 720;

struct ClickRgb
{
    int red;
    int green;
    int blue;
};

// The hero's tunic (2448C0, lit): blue well above red and green.
bool IsTunicBlue(const ClickRgb& p)
{
    return p.blue > 70 && p.blue > 2 * p.red && p.blue * 4 > p.green * 5;
}

// The sword's polished steel, which the sun on the slab lights to white. Nothing else about the
// hero is white; the lantern's flame is, but it hangs at the window's top edge, left out.
bool IsLitSteel(const ClickRgb& p)
{
    return p.red >= 245 && p.green >= 245 && p.blue >= 245;
}

// Crate wood (8C5A2B, lit). The lantern's flame, orange too, is brighter.
bool IsClickCrateWood(const ClickRgb& p)
{
    return p.red > 60 && p.red < 235 && p.green * 100 > 45 * p.red && p.green * 100 < 72 * p.red && p.blue * 100 < 45 * p.red;
}

// The satyr's hide (A01848, lit): red far above green, blue between them. Nothing else of the
// demo is this red: the crates are brown (green over half their red), the ground grey and green.
bool IsSatyrRed(const ClickRgb& p)
{
    return p.red > 60 && p.red > 3 * p.green && p.blue * 10 > p.green * 12 && p.red > p.blue + 30;
}

// Where the pixels of one colour lie in the window: how many, and their middle.
struct ColourPatch
{
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

// The program's window: the largest one shown (nothing else runs on the display).
struct ClickWindow
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The X server's test input: pointer moves and button presses that the server handles as its
// own device's. Spoken through xcb's request interface, as the extension's library would.
class ServerPointer
{
public:
    explicit ServerPointer(const std::string& display)
    {
        int screenNumber = 0;
        connection = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection) != 0)
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &testExtension);
        usable = extension != nullptr && extension->present != 0;
    }
    ~ServerPointer()
    {
        if (connection != nullptr)
            xcb_disconnect(connection);
    }
    ServerPointer(const ServerPointer&) = delete;
    ServerPointer& operator=(const ServerPointer&) = delete;

    bool IsUsable() const { return usable; }

    // A left click at the screen point: there, pressed, held a moment, released.
    void Click(int x, int y)
    {
        Fake(kMotionNotify, 0, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Fake(kButtonPress, 1, x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        Fake(kButtonRelease, 1, x, y);
    }

private:
    static constexpr uint8_t kButtonPress = 4;
    static constexpr uint8_t kButtonRelease = 5;
    static constexpr uint8_t kMotionNotify = 6;
    static constexpr uint8_t kFakeInput = 2;

    struct FakeInputRequest
    {
        uint8_t majorOpcode = 0;
        uint8_t minorOpcode = kFakeInput;
        uint16_t length = 0;
        uint8_t type = 0;
        uint8_t detail = 0;
        uint8_t pad0[2] = {};
        uint32_t time = 0;
        uint32_t root = 0;
        uint8_t pad1[8] = {};
        int16_t rootX = 0;
        int16_t rootY = 0;
        uint8_t pad2[7] = {};
        uint8_t deviceId = 0;
    };
    static_assert(sizeof(FakeInputRequest) == 36, "the request's wire size");

    void Fake(uint8_t type, uint8_t detail, int x, int y)
    {
        if (!usable)
            return;
        FakeInputRequest request;
        request.type = type;
        request.detail = detail;
        request.root = root;
        request.rootX = static_cast<int16_t>(x);
        request.rootY = static_cast<int16_t>(y);
        static const xcb_protocol_request_t kind = {2, &testExtension, kFakeInput, 1};
        iovec parts[4] = {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof(request);
        parts[3].iov_base = nullptr;
        parts[3].iov_len = 0;
        xcb_send_request(connection, 0, parts + 2, &kind);
        xcb_flush(connection);
    }

    static inline xcb_extension_t testExtension = {"XTEST", 0};
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    bool usable = false;
};

ClickWindow FindProgramWindow(const std::string& display)
{
    ClickWindow found;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return found;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width * geometry->height > found.width * found.height)
                found = ClickWindow{geometry->x, geometry->y, geometry->width, geometry->height};
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return found;
}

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
};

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

// Steel pixels within a distance of the hero's middle. The hero walks to the sword before
// stooping for it, and the camera follows: the lantern's flame, hung well above the hero's head,
// comes down from the window's top edge into view. Near the hero standing at the sword, steel is
// the sword's.
int SteelNearTheHero(const WindowLook& look, double distance)
{
    return static_cast<int>(std::count_if(look.steelPixels.begin(), look.steelPixels.end(), [&](const auto& p) {
        return std::hypot(p.first - look.hero.x, p.second - look.hero.y) <= distance;
    }));
}

// How near the hero's middle a sword at its feet shows, in window pixels.
constexpr double kClickReachPixels = 180.0;

// The hero's feet lie this far below the middle of its blue.
constexpr double kHeroFeetBelowMiddle = 55.0;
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
    ClickWindow window;
    WindowLook beforeClick;
    WindowLook afterClick;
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
    // What kept a later step from being played; the earlier steps are judged all the same.
    std::string walkFailure;
    std::string satyrFailure;
    int exitCode = -1;
};

// Rows at the window's top where the lantern's flame shows; the sword lies well below them.
constexpr int kFlameRows = 60;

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

    static pid_t StartProgram()
    {
        std::filesystem::create_directories(folder->Path("config"));
        std::filesystem::create_directories(folder->Path("runtime"));
        ::chmod(folder->Path("runtime").c_str(), 0700);
        ProgramEnvironment variables;
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
            variables.erase(name);
        variables["HOME"] = folder->Root().string();
        variables["XDG_CONFIG_HOME"] = folder->Path("config");
        variables["XDG_RUNTIME_DIR"] = folder->Path("runtime");
        variables["DISPLAY"] = xvfb->GetDisplayName();
        variables["ALSOFT_DRIVERS"] = "null";
        variables["BUILD_DIR"] = BUILD_ROOT;
#if defined(__SANITIZE_ADDRESS__)
        variables["ASAN_OPTIONS"] = "detect_leaks=0";
#endif
        char** environment = variables.Block();
        const std::string script = std::string(SOURCE_ROOT) + "/scripts/run";
        const std::string errors = folder->Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Ended by the test once it has played (scripts/run becomes the program, so the
        // termination request reaches it); a hang is ended by the test's own bounded wait.
        const char* argv[] = {script.c_str(), "--no-build", nullptr};
        pid_t child = -1;
        const int spawned =
            posix_spawn(&child, script.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environment);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? child : -1;
    }

    static WindowLook Look()
    {
        WindowLook look;
        const ClickWindow window = FindProgramWindow(xvfb->GetDisplayName());
        if (window.width <= 0)
            return look;
        const XwdScreen screen = ReadXwdScreen((folder->Root() / "Xvfb_screen0").string());
        if (screen.width != kClickScreenWidth || screen.height != kClickScreenHeight)
            return look;
        run->window = window;
        std::vector<uint8_t> wood(static_cast<size_t>(window.width) * window.height, 0);
        for (int y = std::max(0, window.y + kFlameRows); y < std::min(screen.height, window.y + window.height); ++y)
            for (int x = std::max(0, window.x); x < std::min(screen.width, window.x + window.width); ++x) {
                const size_t i = (static_cast<size_t>(y) * screen.width + x) * 3;
                const ClickRgb pixel{screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2]};
                if (IsClickCrateWood(pixel))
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
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int agreeing = 0;
        while (std::chrono::steady_clock::now() < end) {
            last = Look();
            agreeing = last.taken && done(last) ? agreeing + 1 : 0;
            if (agreeing >= 2)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    static void Click(ServerPointer& pointer, double windowX, double windowY)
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
        std::ifstream in(folder->Path("stderr.txt"), std::ios::binary);
        run->stderrText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (ended == child && WIFEXITED(status))
            run->exitCode = WEXITSTATUS(status);
    }

    static void Play()
    {
        // The world on the screen, the hero in the middle of it, the sword on the slab nearby.
        if (!LookUntil(run->beforeClick, 120, [](const WindowLook& l) { return l.hero.count > 300 && l.steel.count > 100; })) {
            run->failure = "the hero and the sword were never on the screen";
            return;
        }
        ServerPointer pointer(xvfb->GetDisplayName());
        if (!pointer.IsUsable()) {
            run->failure = "the X server takes no test input";
            return;
        }
        // A click on the sword: the hero stoops for it and it leaves the ground.
        Click(pointer, run->beforeClick.steel.x, run->beforeClick.steel.y);
        LookUntil(run->afterClick, 30, [](const WindowLook& l) {
            return l.hero.count > 300 && SteelNearTheHero(l, kClickReachPixels) < 10;
        });
        WalkByHand(pointer);
        MeetTheSatyr(pointer);
    }

    // Waits until the view has stopped moving: the hero and the crates where they were a
    // moment ago.
    static bool LookUntilStill(WindowLook& last, int seconds)
    {
        WindowLook previous;
        return LookUntil(last, seconds, [&previous](const WindowLook& l) {
            const bool still = previous.taken && l.crates.size() == previous.crates.size() &&
                               std::hypot(l.hero.x - previous.hero.x, l.hero.y - previous.hero.y) < 2.0 &&
                               std::equal(l.crates.begin(), l.crates.end(), previous.crates.begin(),
                                          [](const ColourPatch& a, const ColourPatch& b) {
                                              return std::hypot(a.x - b.x, a.y - b.y) < 2.0;
                                          });
            previous = l;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return still;
        });
    }

    // A click on open ground up and to the left of the hero: the hero walks there and the
    // camera, which keeps the hero in the middle, slides the world the other way, so the
    // crate nearest the top of the view comes down towards the hero by the same distance.
    static void WalkByHand(ServerPointer& pointer)
    {
        if (!LookUntilStill(run->beforeWalk, 20) || run->beforeWalk.crates.empty()) {
            run->walkFailure = "no crate in view before the walk";
            return;
        }
        run->landmarkBefore = CrateNear(run->beforeWalk, run->beforeWalk.hero.x, 0.0);
        run->walkClickX = run->beforeWalk.hero.x + kWalkAcross;
        run->walkClickY = run->beforeWalk.hero.y + kHeroFeetBelowMiddle + kWalkUp;
        Click(pointer, run->walkClickX, run->walkClickY);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        LookUntilStill(run->afterWalk, 20);
    }

    // The satyr's round lies further up the view: the hero walks that way until the satyr
    // shows, then stands; the satyr, seeing a foe, comes for it and stays by it to fight.
    static void MeetTheSatyr(ServerPointer& pointer)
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
            std::this_thread::sleep_for(std::chrono::seconds(3));
            LookUntil(run->satyrStayed, 5, sideBySide);
        }
    }

    static std::unique_ptr<TempFolder> folder;
    static std::unique_ptr<ClickedRun> run;
    static std::unique_ptr<XvfbDisplay> xvfb;
};

std::unique_ptr<TempFolder> PlayThroughClicksTest::folder;
std::unique_ptr<ClickedRun> PlayThroughClicksTest::run;
std::unique_ptr<XvfbDisplay> PlayThroughClicksTest::xvfb;

TEST_F(PlayThroughClicksTest, AClickOnTheSwordPicksItUp)
{
    ASSERT_GT(run->beforeClick.steel.count, 100) << "the sword lies in view";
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
    EXPECT_GT(along, 0.4 * want) << "crate moved " << movedX << ", " << movedY << "; want " << wantX << ", " << wantY;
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
            << look->hero.y;
    }
}

} // namespace
} // namespace GAME
