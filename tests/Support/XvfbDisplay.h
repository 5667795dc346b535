#pragma once

#include <cstdint>
#include <optional>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <sys/types.h>

struct xcb_connection_t;

namespace GAME {

// An X display for the programs that draw through OpenGL. Without a DISPLAY
// of the caller's it starts a virtual X server on a display number the
// server picks itself (-displayfd), so parallel test programs never collide;
// either way it points SDL at X11 and Mesa at its software renderer, and puts
// the environment back and stops the server it started when it goes.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // A server started after this keeps its screen in "<folder>/Xvfb_screen0",
    // an XWD image the server updates as it draws (see ReadXwdScreen).
    void SetFrameBufferFolder(const std::string& folder) { frameBufferFolder = folder; }
    // The screen of a server started after this (not a shared one), as
    // width and height: "1280x720". 1280 x 1024 unless set.
    void SetScreenSize(int width, int height) { screenSize = std::to_string(width) + "x" + std::to_string(height); }
    // False, with the reason in GetFailure, when no X server could be had.
    bool Start();
    // As Start, but the server is the one every process of this test program
    // shares: the first to come starts it, the others join it, and it ends
    // by itself once no process has used it for a while. Test runners start
    // a process per test, and each would otherwise wait for a server of its
    // own. Without a place to note the server beside the program, the
    // server is this process's own, as with Start.
    bool StartShared();
    void Stop();

    bool IsRunning() const { return running; }
    const std::string& GetFailure() const { return failure; }
    // ":N" of the display in use.
    const std::string& GetDisplayName() const { return displayName; }

private:
    bool StartServer();
    // Starts a server outside this process's tree that ends once it has had
    // no client for a while; notes its display and process in `record`.
    bool StartSharedServer(int record);
    // Joins the noted server when it is still the one that was noted.
    bool JoinSharedServer(const std::string& noted);
    // Opens the connection that keeps a shared server up while this process
    // runs; false when the display takes no client.
    bool Hold(const std::string& name);
    void UseDisplay();
    void SetVariable(const char* name, const char* value);

    struct SavedVariable
    {
        std::string name;
        std::optional<std::string> value;
    };

    bool running = false;
    std::string frameBufferFolder;
    std::string screenSize = "1280x1024";
    pid_t serverPid = -1; // a server of this process's own
    xcb_connection_t* holding = nullptr;
    std::string displayName;
    std::string failure;
    std::vector<SavedVariable> saved;
};

// The pixels of an XWD screen file of a 24- or 32-bit TrueColor server, as
// red, green, blue bytes row by row; empty when the file is not one.
struct XwdScreen
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};
XwdScreen ReadXwdScreen(const std::string& path);

// One display for a whole test program: started before the first test and
// stopped after the last. Tests that need it begin with
// GAME_REQUIRE_X_DISPLAY(), which skips them, saying why, when no X server
// starts.
class XvfbEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static bool IsReady();
    static const std::string& GetFailure();
};

#define GAME_REQUIRE_X_DISPLAY()                                                                        \
    do {                                                                                                \
        if (!::GAME::XvfbEnvironment::IsReady())                                                        \
            GTEST_SKIP() << "no X display: " << ::GAME::XvfbEnvironment::GetFailure();                  \
    } while (false)

} // namespace GAME
