#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/App/Game.h"
#include "Main/App/ProgramEntry.h"
#include "Support/FakeClock.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {

class Player;

// The application object with the system calls of its loop under the test's
// control: whether the window is active, and sleeps that only move the
// test's clock (when one is given) and are recorded.
class TestGame : public Game
{
public:
    using Game::RunPass;

    bool active = true;
    bool compatible = true;
    std::optional<uint64_t> freeSpace;
    FakeClock* clock = nullptr;
    std::vector<int> sleeps;

protected:
    bool IsWindowActive() const override { return active; }
    void Sleep(int milliseconds) override
    {
        sleeps.push_back(milliseconds);
        if (clock != nullptr)
            clock->Advance(milliseconds);
    }
    bool GetDocumentsFreeSpace(uint64_t& bytes) const override
    {
        if (!freeSpace)
            return Game::GetDocumentsFreeSpace(bytes);
        bytes = *freeSpace;
        return true;
    }
    bool IsSystemCompatible() const override { return compatible; }
};

// A user and an installation of the test's own: HOME, the XDG folders and
// the runtime folder lie in the test's folder, the settings values in its
// "registry.txt" (naming "install" as the base game's folder), and the
// current folder is the installation while the test runs. The installation
// holds the default settings, the start-up texts in "Text/Text_EN.arc" and
// empty data folders.
class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Engine and application object as the program entry makes them, with
    // the user's paths given; then Game::Initialize, which must succeed.
    // `prepare` runs on the new application object before it initialises.
    TestGame* StartGame(const std::vector<std::string>& arguments = {},
                        const std::function<void(TestGame&)>& prepare = {});
    // Game::Shutdown (unless the test ran it) and the entry's exit steps.
    void StopGame(bool shutDown = true);
    // RunProgram with the arguments after the program name, on a TestGame
    // unless another factory is given.
    int RunProgramWith(const std::vector<std::string>& arguments, GameFactory factory = {});

    std::string InstallPath(const std::string& relative) const { return folder.Path("install/" + relative); }
    // Below the user folder ("<documents>/My Games/Kestrova - Vorlund/").
    std::string UserPath(const std::string& relative) const;
    std::string DocumentsPath(const std::string& relative) const { return folder.Path("docs/" + relative); }
    void WriteDefaults(const std::string& extraLines = std::string()) const;

    // The built demo data set as the installation, as scripts/run starts the program: a copy
    // of it in the test's folder (the program writes beside its data, and tests run side by
    // side), named as the base game's folder and made the current folder. The copy's path.
    std::filesystem::path InstallDemo(const std::string& name = "demo");
    // The real program on a copy of the demo, entered into the world: started with "/play" (its
    // clock the given one, moved 50 ms a frame, else the machine's) and run until the loading
    // screen has taken the menus away, with the demo character (made on the first run) at the
    // world's spawn point. The hero; null, with the failure recorded, when it did not arrive.
    Player* EnterWorld(FakeClock* clock = nullptr);

    TempFolder folder;
    TestGame* game = nullptr;

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::string previousFolder;
    std::vector<std::string> argumentTexts;
    std::vector<char*> argumentPointers;
};

} // namespace GAME
