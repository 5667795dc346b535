// scripts/run as a person starts it, on the generated demo data set: headless
// on the Null device, and in a window on OpenGL under a virtual X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

extern char** environ;

namespace GAME {
namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A user of their own: home, settings and runtime folders in a temporary
// folder, no documents folder named, so the program's files land in
// HOME/Documents.
class RunScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home.Path("config"));
        std::filesystem::create_directories(home.Path("runtime"));
        ::chmod(home.Path("runtime").c_str(), 0700);
    }

    // Runs "scripts/run --no-build --frames 30" with the display given (empty
    // for none); the exit status, or -1 when it did not end normally.
    int Run(const std::string& display)
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR", "SDL_VIDEODRIVER",
                                 "SDL_AUDIODRIVER"})
            variables.erase(name);
        variables["HOME"] = home.Root().string();
        variables["XDG_CONFIG_HOME"] = home.Path("config");
        variables["XDG_RUNTIME_DIR"] = home.Path("runtime");
        // The program plays its sounds on OpenAL Soft's silent output, never
        // on a sound card.
        variables["ALSOFT_DRIVERS"] = "null";
        variables["BUILD_DIR"] = BUILD_ROOT;
        if (!display.empty())
        {
            variables["DISPLAY"] = display;
#if defined(__SANITIZE_ADDRESS__)
            // Mesa unloads its software driver when the display connection
            // closes, so its leaks reach the exit report from no known module
            // and cannot be suppressed. The headless run checks the program's
            // own leaks; this one checks that it runs on OpenGL.
            variables["ASAN_OPTIONS"] = "detect_leaks=0";
#endif
        }
        std::vector<std::string> texts;
        for (const auto& [name, value] : variables)
            texts.push_back(name + "=" + value);
        std::vector<char*> environment;
        for (std::string& text : texts)
            environment.push_back(text.data());
        environment.push_back(nullptr);

        const std::string script = std::string(SOURCE_ROOT) + "/scripts/run";
        const std::string errors = home.Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A hung program must not hang the suite.
        const char* argv[] = {"timeout", "300", script.c_str(), "--no-build", "--frames", "30", nullptr};
        pid_t child = -1;
        const int spawned = posix_spawnp(&child, "timeout", &actions, nullptr, const_cast<char* const*>(argv),
                                         environment.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        stderrText = ReadText(errors);
        return WEXITSTATUS(status);
    }

    std::filesystem::path UserFolder() const { return home.Root() / "Documents" / "My Games" / "Kestrova - Vorlund"; }

    void ExpectTrackingAndLogs()
    {
        EXPECT_TRUE(std::filesystem::exists(UserFolder() / "Tracking.txt"));
        EXPECT_NE(ReadText(UserFolder() / "log.html").find("<b>Kestrova Log</b>"), std::string::npos);
        EXPECT_EQ(ReadText(UserFolder() / "log.xml").rfind("<?xml", 0), 0u);
    }

    TempFolder home;
    std::string stderrText;
};

TEST_F(RunScriptTest, WithoutADisplayItRunsHeadlessAndEndsAfterItsFrames)
{
    ASSERT_EQ(Run(""), 0) << stderrText;
    EXPECT_NE(stderrText.find("no display, running headless on the Null device"), std::string::npos) << stderrText;
    ExpectTrackingAndLogs();
}

TEST_F(RunScriptTest, WithADisplayItRunsInAWindowOnOpenGL)
{
    XvfbDisplay display;
    if (!display.Start())
        GTEST_SKIP() << "no X display: " << display.GetFailure();
    ASSERT_EQ(Run(display.GetDisplayName()), 0) << stderrText;
    EXPECT_EQ(stderrText.find("headless"), std::string::npos) << stderrText;
    ExpectTrackingAndLogs();
}

} // namespace
} // namespace GAME
