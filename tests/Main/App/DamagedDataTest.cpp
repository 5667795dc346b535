// The program on a copy of the demo data set with one thing damaged, as a
// new user might meet it: where no game can be played it says which file is
// wrong and ends with a failure code; what it cannot read it leaves alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"
#include "Main/App/Game.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void CutToHalf(const fs::path& path)
{
    fs::resize_file(path, fs::file_size(path) / 2);
}

class DamagedDataTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        Fresh();
    }

    // A new copy of the demo as the installation, and a user without files.
    void Fresh()
    {
        demo = InstallDemo("demo" + std::to_string(++copies));
        fs::remove_all(DocumentsPath(""));
        fs::create_directories(DocumentsPath(""));
    }

    // The program's exit code; its standard error in `errors`.
    int Run()
    {
        testing::internal::CaptureStderr();
        const int code = RunProgramWith({"/frames", "5", "/play"});
        errors = testing::internal::GetCapturedStderr();
        return code;
    }

    fs::path SaveFolder() const { return UserPath("SaveData/Main/_Demo/"); }

    fs::path demo;
    int copies = 0;
    std::string errors;
};

TEST_F(DamagedDataTest, TheUndamagedDemoPlaysAndEndsWell)
{
    EXPECT_EQ(Run(), 0) << errors;
    EXPECT_TRUE(fs::exists(SaveFolder() / "Player.chr"));
}

// Damage that leaves no game to play: a message naming the file, a failure
// code.
TEST_F(DamagedDataTest, WhereNoGameCanBePlayedTheProgramSaysWhyAndFails)
{
    struct Case
    {
        const char* what;
        std::function<void()> damage;
        const char* named;
    };
    const Case cases[] = {
        {"no record database", [this] { fs::remove(demo / "Database/database.arz"); },
         "database.arz"},
        {"a truncated record database", [this] { CutToHalf(demo / "Database/database.arz"); },
         "database.arz"},
        // The missing archive is named, not only the world it held.
        {"no levels archive", [this] { fs::remove(demo / "Resources/Levels.arc"); },
         "Resources/Levels.arc\" that holds it is missing"},
        // The archive itself is named, not the world in it or the save that names the world.
        {"a levels archive cut in half", [this] { CutToHalf(demo / "Resources/Levels.arc"); },
         "Levels.arc\" cannot be read"},
        {"a documents folder that is a file",
         [this] {
             fs::remove_all(folder.Path("docs"));
             WriteAll(folder.Path("docs"), "not a folder");
         },
         "docs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.damage();
        EXPECT_NE(Run(), 0);
        EXPECT_NE(errors.find("Kestrova: Vorlund: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
        // What the program made before it gave up is torn down, not left behind.
        EXPECT_EQ(gEngine, nullptr);
        EXPECT_EQ(gGame, nullptr);
    }
}

// A saved character that does not read is refused, never written over.
TEST_F(DamagedDataTest, ASaveThatCannotBeReadIsRefusedAndKeptAsItIs)
{
    struct Case
    {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"a character file of garbage", "Player.chr",
         [](const fs::path& path) { WriteAll(path, std::string(300, '\x5a')); }},
        // Cut inside the world's name: half its length may end cleanly after a key, which a
        // reader takes as the rest left at its defaults.
        {"a world-state file cut inside the world's name", "Levels_World_World01.map/Normal/map.dat",
         [](const fs::path& path) {
             const std::string bytes = ReadAll(path);
             const size_t name = bytes.find("Levels/World/");
             ASSERT_NE(name, std::string::npos);
             fs::resize_file(path, name + 6);
         }},
        // The skills' count renamed: the block cannot say how many skills follow.
        {"a character file whose skill block is damaged", "Player.chr",
         [](const fs::path& path) {
             std::string bytes = ReadAll(path);
             const size_t count = bytes.find(std::string("\x03\0\0\0max", 7));
             ASSERT_NE(count, std::string::npos);
             bytes[count + 5] = 'A';
             WriteAll(path, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        ASSERT_EQ(Run(), 0) << errors;
        const fs::path damaged = SaveFolder() / c.file;
        ASSERT_TRUE(fs::exists(damaged));
        c.damage(damaged);
        const std::string before = ReadAll(damaged);

        EXPECT_NE(Run(), 0);
        EXPECT_NE(errors.find("Kestrova: Vorlund: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(fs::path(c.file).filename().string()), std::string::npos) << errors;
        EXPECT_EQ(ReadAll(damaged), before);
    }
}

} // namespace
} // namespace GAME
