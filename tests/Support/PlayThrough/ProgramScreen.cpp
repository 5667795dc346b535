/*
 * Starts the program through scripts/run as a child process with an environment of its own, then
 * observes it from outside, through X11 and through captured images of the screen. The process
 * StartProgram returns goes to WaitForProgram, which reaps it; what it wrote to standard error can
 * then be read from the file under its home. The two window functions each open and close a
 * display connection of their own, so they keep no state between calls. The colour tests judge one
 * pixel from PixelAt, and LookUntil repeats a whole look until it settles.
 */
#include "Support/PlayThrough/ProgramScreen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Support/DisplayLeakChecks.h"
#include "Support/ProgramEnvironment.h"

namespace GAME {

pid_t StartProgram(const ProgramStart& start)
{
    // This makes the home folder as well, which must exist before the child opens its error file
    // there.
    std::filesystem::create_directories(start.home / "config");
    ProgramEnvironment variables;
    variables["HOME"] = start.home.string();
    variables["XDG_CONFIG_HOME"] = (start.home / "config").string();
    // OpenAL Soft's silent output, never a sound card.
    variables["ALSOFT_DRIVERS"] = "null";
    variables["BUILD_DIR"] = start.buildRoot;
    // The program's one-at-a-time lock lives in the runtime folder: a folder of this run's own
    // keeps programs of other runs on the machine (another suite, another checkout) from
    // holding it.
    std::filesystem::create_directories(start.home / "runtime");
    ::chmod((start.home / "runtime").c_str(), 0700);
    variables["XDG_RUNTIME_DIR"] = (start.home / "runtime").string();
    if (start.display.empty()) {
        // These may be inherited from the test's own process, so they are removed rather than left
        // alone. An inherited XDG_DOCUMENTS_DIR could lead the program away from the Documents
        // folder that ProgramUserFolder names.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR"})
            variables.erase(name);
        variables["SDL_VIDEODRIVER"] = "dummy";
        variables["SDL_AUDIODRIVER"] = "dummy";
    } else {
        // An inherited "dummy" driver would keep the window off the display, so the SDL choices go
        // too.
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
            variables.erase(name);
        variables["DISPLAY"] = start.display;
        CheckLeaksOnDisplay(variables);
    }

    std::vector<std::string> words;
    // With 30 seconds and the argument "/play" the words become: timeout, 30,
    // <sourceRoot>/scripts/run, /play. posix_spawnp looks `timeout` up in PATH, while the script's
    // path contains a slash and is taken as it stands.
    if (start.timeoutSeconds > 0)
        words = {"timeout", std::to_string(start.timeoutSeconds)};
    words.push_back(start.sourceRoot + "/scripts/run");
    words.insert(words.end(), start.arguments.begin(), start.arguments.end());
    // The pointers lead into the strings of `words`, which must not change or grow from here until
    // the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string errors = ProgramErrorsPath(start.home).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child as descriptor 2 and truncated, so a second start under the same home
    // replaces the errors of the first.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    // Without `timeout`, scripts/run becomes the program, so a termination request reaches it.
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), variables.Block());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number and leaves no usable process id on failure; the -1
    // given instead is accepted by WaitForProgram.
    return spawned == 0 ? child : -1;
}

std::filesystem::path ProgramErrorsPath(const std::filesystem::path& home)
{
    return home / "stderr.txt";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int WaitForProgram(pid_t child)
{
    int status = 0;
    // The negative id is ruled out first because waitpid(-1) would wait for any child of the test.
    // A program ended by a signal also gives -1, since it has no exit code.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::filesystem::path ProgramUserFolder(const std::filesystem::path& home)
{
    return home / "Documents" / "My Games" / "Kestrova - Vorlund";
}

ProgramWindow FindProgramWindow(const std::string& display)
{
    ProgramWindow found;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns a connection object even when it fails, and that object has to be
        // released too.
        xcb_disconnect(connection);
        return found;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // With no window manager to put frames around them, the programs' top-level windows are direct
    // children of the root window, so one level of the tree is enough.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            // A window that vanishes between the tree query and these requests yields a null reply
            // and is passed over. The comparison is strict, so of two equal areas the first listed
            // stays: 1024x768 (786432) replaces 200x100 (20000), but not another 1024x768.
            if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width * geometry->height > found.width * found.height)
                found = ProgramWindow{geometry->x, geometry->y, geometry->width, geometry->height};
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return found;
}

bool FocusProgramWindow(const std::string& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_window_t largest = XCB_WINDOW_NONE;
    int largestArea = 0;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            // The same choice as in FindProgramWindow, keeping the window's id instead of its
            // place, so both functions pick the same window as long as the screen does not change.
            if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width * geometry->height > largestArea) {
                largest = children[i];
                largestArea = geometry->width * geometry->height;
            }
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
    }
    if (largest != XCB_WINDOW_NONE) {
        // X refuses the focus to a window that is not viewable, which the search above has ruled
        // out. Should the window go away later, the focus falls back to its parent.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, largest, XCB_CURRENT_TIME);
        // A round trip: the focus is set before the next input is sent.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_disconnect(connection);
    return largest != XCB_WINDOW_NONE;
}

ScreenRgb PixelAt(const XwdScreen& screen, int x, int y)
{
    // Three bytes a pixel, rows from the top without padding: at width 1024, x 10 and y 2 give (2
    // * 1024 + 10) * 3 = 6174. The point must lie inside the image, as nothing here checks it.
    const size_t i = (static_cast<size_t>(y) * screen.width + x) * 3;
    return ScreenRgb{screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2]};
}

bool IsTunicBlue(const ScreenRgb& p)
{
    // The unlit tunic, 36/72/192, passes: 192 > 70, 192 > 72 and 768 > 360. Ratios let darker and
    // brighter shades of the same hue pass too.
    return p.blue > 70 && p.blue > 2 * p.red && p.blue * 4 > p.green * 5;
}

bool IsCrateWood(const ScreenRgb& p)
{
    // The unlit wood, 140/90/43, passes: green's 9000 lies between 6300 and 10080, and blue's 4300
    // is below 6300. The upper limit on red shuts out brighter orange.
    return p.red > 60 && p.red < 235 && p.green * 100 > 45 * p.red && p.green * 100 < 72 * p.red &&
           p.blue * 100 < 45 * p.red;
}

bool IsSatyrRed(const ScreenRgb& p)
{
    // The unlit hide, 160/24/72, passes: 160 > 72, 720 > 288 and 160 > 102.
    return p.red > 60 && p.red > 3 * p.green && p.blue * 10 > p.green * 12 && p.red > p.blue + 30;
}

bool IsLitSteel(const ScreenRgb& p)
{
    // Stricter than IsWashedOut, so each pixel that passes here passes there as well.
    return p.red >= 245 && p.green >= 245 && p.blue >= 245;
}

bool IsWashedOut(const ScreenRgb& p)
{
    return p.red >= 235 && p.green >= 235 && p.blue >= 235;
}

bool LookUntil(int seconds, const std::function<bool()>& lookHolds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int agreeing = 0;
    while (std::chrono::steady_clock::now() < end) {
        // One failed look sets the count back to 0, so the two that agree are neighbours, at least
        // 100 ms apart. The time is checked only before a look: one begun in time still counts if
        // it ends late, and 0 seconds gives false without looking.
        agreeing = lookHolds() ? agreeing + 1 : 0;
        if (agreeing >= 2)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace GAME
