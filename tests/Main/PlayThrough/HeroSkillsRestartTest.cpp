// The hero's skills across a restart of the program, as a player keeps them: the save file
// holds each learned skill's level, the masteries allowed and the points bought back, and the
// next start plays on with the hero that file holds. The program runs headless here: nothing
// on the screen is looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// A property's key as the save file stores it: its length in 4 bytes, then its letters.
std::string SaveKey(const std::string& key)
{
    const uint32_t length = static_cast<uint32_t>(key.size());
    std::string tag(4, '\0');
    for (int i = 0; i < 4; ++i)
        tag[i] = static_cast<char>((length >> (8 * i)) & 0xffu);
    return tag + key;
}

// Where the 32-bit value of the first property of that key after `from` lies; npos for none.
size_t SaveValueAt(const std::string& save, const std::string& key, size_t from = 0)
{
    const size_t at = save.find(SaveKey(key), from);
    return at == std::string::npos ? at : at + 4 + key.size();
}

int32_t SaveIntAt(const std::string& save, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, save.data() + at, 4);
    return static_cast<int32_t>(value);
}

void SetSaveIntAt(std::string& save, size_t at, int32_t value)
{
    std::memcpy(save.data() + at, &value, 4);
}

// The skill block's view of one skill: where its level lies, found after its record name
// (spelled in any case).
size_t SkillLevelAt(const std::string& save, const std::string& recordTail)
{
    std::string lower = save;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t name = lower.find(recordTail);
    return name == std::string::npos ? name : SaveValueAt(save, "skillLevel", name);
}

class HeroSkillsRestartTest : public ::testing::Test
{
protected:
    // "scripts/run --no-build --frames 30" without a display; the program's exit code.
    int RunProgram()
    {
        ProgramStart start;
        start.home = home.Root();
        start.sourceRoot = SOURCE_ROOT;
        start.buildRoot = BUILD_ROOT;
        start.arguments = {"--no-build", "--frames", "30", "/play"};
        start.timeoutSeconds = 120;
        const int exitCode = WaitForProgram(StartProgram(start));
        lastErrors = ReadTextFile(ProgramErrorsPath(home.Root()));
        return exitCode;
    }

    fs::path SaveFolder() const
    {
        return ProgramUserFolder(home.Root()) / "SaveData" / "Main" / "_Demo";
    }
    fs::path SavePath() const { return SaveFolder() / "Player.chr"; }

    TempFolder home;
    std::string lastErrors;
};

TEST_F(HeroSkillsRestartTest, TheNextStartPlaysOnWithTheSkillsTheSaveHolds)
{
    ASSERT_EQ(RunProgram(), 0) << lastErrors;
    std::string save = ReadTextFile(SavePath());
    ASSERT_FALSE(save.empty()) << "no save at " << SavePath();

    // A new demo hero has no mastery yet, only the storm tree's bolt (level 1); the unlearned
    // masteries and skills are not kept.
    const size_t bolt = SkillLevelAt(save, "stormbolt.dbr");
    ASSERT_NE(bolt, std::string::npos);
    EXPECT_EQ(SaveIntAt(save, bolt), 1);
    for (const char* unlearned : {"stormmastery.dbr", "warfaremastery.dbr", "cleave.dbr", "bulwark.dbr", "stormchain.dbr",
                                  "stormwave.dbr", "stormsprite.dbr", "warfarecharge.dbr", "warfareshield.dbr",
                                  "warfarecrybuff.dbr", "warfarespread.dbr"})
        EXPECT_EQ(SkillLevelAt(save, unlearned), std::string::npos) << unlearned;
    // The bolt and the two default attacks every hero has (level 1): the weapon pool and the
    // basic attack it draws.
    EXPECT_EQ(SaveIntAt(save, SaveValueAt(save, "max")), 3);

    // The hero as play would leave it: the bolt raised to 5, a mastery allowed, 3 points bought
    // back.
    SetSaveIntAt(save, bolt, 5);
    const size_t masteries = SaveValueAt(save, "masteriesAllowed");
    const size_t reclaimed = SaveValueAt(save, "skillReclamationPointsUsed");
    ASSERT_NE(masteries, std::string::npos);
    ASSERT_NE(reclaimed, std::string::npos);
    SetSaveIntAt(save, masteries, 1);
    SetSaveIntAt(save, reclaimed, 3);
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << save;

    // The next start takes the hero with the block as it now reads: a block it could not read
    // would refuse the save and end the program with a failure.
    ASSERT_EQ(RunProgram(), 0) << lastErrors;
    const std::string kept = ReadTextFile(SavePath());
    EXPECT_EQ(SaveIntAt(kept, SkillLevelAt(kept, "stormbolt.dbr")), 5);
    EXPECT_EQ(SaveIntAt(kept, SaveValueAt(kept, "masteriesAllowed")), 1);
    EXPECT_EQ(SaveIntAt(kept, SaveValueAt(kept, "skillReclamationPointsUsed")), 3);
}

} // namespace
} // namespace GAME
