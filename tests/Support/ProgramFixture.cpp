/*
 * Sets up a private user and installation for each test, and runs the program inside the test
 * process on top of them. SetUp redirects the environment, the registry file and the current
 * folder, all of them process-wide, and TearDown puts them back after stopping a game still
 * running. A test then either drives the game itself, through StartGame and StopGame or
 * EnterWorld, or hands control to the program's entry with RunProgramWith. InstallDemo swaps the
 * small installation for a copy of the demo, and must come before the start to have effect on it.
 */
#include "Support/ProgramFixture.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Engine/Core/EventManager.h"
#include "Engine/Display/Display.h"
#include "Engine/Files/Archive.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Main/App/MainEngine.h"
#include "Main/App/ProgramEntry.h"
#include "Main/Menus/MenuManager.h"
#include "Writers/ArzWriter.h"

namespace GAME {

namespace {

// The start-up texts the program shows, marked so that a test can tell the
// text from the tag.
const char* const kProgramFixtureStartupTexts = "SimpleStringFormat=%s0\n"
                                  "xtagMenuError01=Text of xtagMenuError01\n"
                                  "xtagMenuError06=Text of xtagMenuError06\n"
                                  "tagMenuError33=Text of tagMenuError33\n"
                                  "tagMenuError37=Text of tagMenuError37\n"
                                  "xtagHardDiskError=Text of xtagHardDiskError\n";

} // namespace

void ProgramFixture::SetUp()
{
    // The scoped variables are held in a member, so they outlast SetUp and stay in force until
    // TearDown clears them.
    const auto set = [this](const char* name, const std::string& value) {
        environment.push_back(std::make_unique<ScopedEnvironment>(name, value.c_str()));
    };
    set("HOME", folder.Path("home"));
    set("XDG_CONFIG_HOME", folder.Path("config"));
    set("XDG_DOCUMENTS_DIR", folder.Path("docs"));
    set("XDG_RUNTIME_DIR", folder.Path("run"));
    set("LC_ALL", "en_US.UTF-8");
    // Headless whatever the machine: the Null device and no boxes.
    set("SDL_VIDEODRIVER", "dummy");
    set("SDL_AUDIODRIVER", "dummy");
    for (const char* name : {"home", "config", "docs", "run", "install/Database", "install/Resources", "install/Audio",
                             "install/Videos"})
        std::filesystem::create_directories(folder.Path(name));

    // The file is chosen before the first write, so that the install location lands in the test's
    // own registry.
    Registry::SetFilePath(folder.Path("registry.txt"));
    Registry::WriteString(kBaseGameKey, kInstallLocationValue, folder.Path("install"));
    WriteDefaults();

    Archive text;
    const std::string archivePath = InstallPath("Text/Text_EN.arc");
    std::filesystem::create_directories(InstallPath("Text"));
    // A failed assertion leaves SetUp at once, and the test's body is then not run.
    ASSERT_TRUE(text.Open(archivePath.c_str(), Archive::FileMode::ReadWrite));
    const std::string table = kProgramFixtureStartupTexts;
    ASSERT_GE(text.AddFileFromMemory("xDialog.txt", reinterpret_cast<const unsigned char*>(table.data()),
                                     static_cast<unsigned>(table.size()), 0),
              0);
    ASSERT_TRUE(text.Close());

    // The heroes' records: without them the program finds no game to play.
    ArzWriter records;
    for (const char* hero : {"records\\zirad\\creatures\\pc\\malepc01.dbr", "records\\zirad\\creatures\\pc\\femalepc01.dbr"})
        records.AddRecord(hero, ArzRecord(records).Strings("Class", {"Player"}));
    const std::vector<uint8_t> database = records.Build();
    folder.WriteFile("install/Database/database.arz", std::string(database.begin(), database.end()));

    // Remembered before the change, for TearDown to return to.
    previousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path("install"));
}

void ProgramFixture::TearDown()
{
    // Stopped first, while the folders, settings and variables the game was started with are still
    // in place.
    if (game != nullptr)
        StopGame();
    std::filesystem::current_path(previousFolder);
    LocalizationManager::Destroy();
    Registry::SetFilePath("");
    environment.clear();
}

std::string ProgramFixture::UserPath(const std::string& relative) const
{
    return DocumentsPath("My Games/Kestrova - Vorlund/" + relative);
}

void ProgramFixture::WriteDefaults(const std::string& extraLines) const
{
    // The extra lines follow the four fixed ones, and each needs a newline of its own to stay
    // separate from the next.
    folder.WriteFile("install/Settings/defaults.txt", "resolution = 1024 768\n"
                                                      "fullscreen = false\n"
                                                      "useArchives = true\n"
                                                      "language = \"English\"\n"
                                                          + extraLines);
}

TestGame* ProgramFixture::StartGame(const std::vector<std::string>& arguments,
                                    const std::function<void(TestGame&)>& prepare)
{
    // The texts are kept in members because the program is given pointers into them, which must
    // stay valid after this method returns. The pointers are taken only once the list is complete,
    // as growing it could move the strings.
    argumentTexts = {"Main"};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    argumentPointers.clear();
    for (std::string& text : argumentTexts)
        argumentPointers.push_back(text.data());
    argumentPointers.push_back(nullptr);

    // The globals are set before `prepare` and Initialize run, so both can already reach the
    // engine and the game through them.
    gEngine = new MainEngine();
    game = new TestGame();
    gGame = game;
    GiveEngineUserPaths(*gEngine);
    if (prepare)
        prepare(*game);
    // The count leaves out the closing null pointer: {"/play"} gives 2 arguments and 3 pointers. A
    // failure is recorded but the game is still returned, and TearDown can stop it.
    EXPECT_TRUE(game->Initialize(static_cast<int>(argumentTexts.size()), argumentPointers.data()));
    return game;
}

void ProgramFixture::StopGame(bool shutDown)
{
    if (shutDown)
        game->Shutdown();
    // The game goes before the engine, the reverse of how StartGame made them. Clearing `game`
    // also keeps TearDown from stopping it a second time, and lets a test start another.
    delete game;
    game = nullptr;
    gGame = nullptr;
    delete gEngine;
    gEngine = nullptr;
    EventManager::Destroy();
    RenderDevice::UnloadLibraries();
}

std::filesystem::path ProgramFixture::InstallDemo(const std::string& name)
{
    const std::filesystem::path demo = folder.Path(name);
    // A second start of the program in one test keeps the installation it made.
    if (!std::filesystem::exists(demo))
        std::filesystem::copy(DEMO_DATA_SET, demo, std::filesystem::copy_options::recursive);
    // The machine settings scripts/run keeps beside the data set are not this user's.
    std::filesystem::remove_all(demo / "config");
    // Replaces the "install" folder that SetUp had named. The current folder moves along with it,
    // and TearDown still returns to the one from before the test.
    Registry::WriteString(kBaseGameKey, kInstallLocationValue, demo.string());
    std::filesystem::current_path(demo);
    return demo;
}

Player* ProgramFixture::EnterWorld(FakeClock* clock)
{
    InstallDemo();
    // "/play": the menus hand the demo character to the loading screen, which fades out, starts
    // the game, loads the regions, fades back in and takes the menus off the screen.
    StartGame({"/play"}, [clock](TestGame& program) { program.clock = clock; });
    MenuManager* menus = game->GetMenuManager();
    // The menus count as shown while the display lists them among its widgets; the object itself
    // may live on after it is taken off.
    const auto menusShown = [menus] {
        const Display& display = gEngine->GetDisplay();
        for (int i = 0; i < display.GetNumWidgets(); ++i)
            if (display.GetWidget(i) == menus)
                return true;
        return false;
    };
    // Generous: on a loaded machine the OpenGL device's software passes are slow.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    // Ends when the menus are gone, the program asks to exit or the time is up. The limit runs on
    // the machine's clock even when the game has a fake one, so a stuck load still ends.
    while (menus != nullptr && menusShown() && game->GetExitCode() == 0 && std::chrono::steady_clock::now() < deadline) {
        game->RunPass();
        // With a fake clock no real time is waited: 20 passes move the game on by at least one
        // second.
        if (clock != nullptr)
            clock->Advance(50);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Player* hero = game->GetPlayer();
    EXPECT_NE(hero, nullptr) << "the loading screen started no hero";
    // This only records the failure, so a hero who is already in the world is returned even if the
    // menus are still up.
    EXPECT_FALSE(menus != nullptr && menusShown()) << "the loading screen did not finish";
    if (hero != nullptr && !hero->IsInWorld()) {
        ADD_FAILURE() << "the hero is not in the world after the loading screen";
        return nullptr;
    }
    return hero;
}

int ProgramFixture::RunProgramWith(const std::vector<std::string>& arguments, GameFactory factory)
{
    argumentTexts = {"Main"};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    argumentPointers.clear();
    for (std::string& text : argumentTexts)
        argumentPointers.push_back(text.data());
    argumentPointers.push_back(nullptr);
    // An empty factory tests as false. `game` is not set on this path, so TearDown does not try to
    // stop what the factory made.
    if (!factory)
        factory = [] { return new TestGame(); };
    return RunProgram(static_cast<int>(argumentTexts.size()), argumentPointers.data(), factory);
}

} // namespace GAME
