// The hero's save file as a player keeps it across restarts: it holds the whole hero (its
// name and discovered places, money, skills, experience, attributes, statistics, bags,
// equipment and hot slots), and the next start plays on with the hero it holds. The program
// runs headless here: nothing on the screen is looked at.
#include <gtest/gtest.h>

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

// A property stream's pieces as the save files store them: a key is its length in 4 bytes,
// then its letters; a number is 4 bytes.
std::string HeroSaveKey(const std::string& key)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((key.size() >> (8 * i)) & 0xffu);
    return bytes + key;
}
std::string HeroSaveWord(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xffu);
    return bytes;
}

// Where the 32-bit value of the first property of that key at or after `from` lies; npos
// for none.
size_t HeroSaveValueAt(const std::string& save, const std::string& key, size_t from = 0)
{
    const size_t at = save.find(HeroSaveKey(key), from);
    return at == std::string::npos ? at : at + 4 + key.size();
}

// The quest-token file of a hero holding one token.
std::string HeroSaveTokenFile(const std::string& token)
{
    const std::string begin = HeroSaveKey("begin_block") + HeroSaveWord(0xB01DFACEu);
    const std::string end = HeroSaveKey("end_block") + HeroSaveWord(0xDEADC0DEu);
    return HeroSaveKey("versionNumber") + HeroSaveWord(1) + begin + HeroSaveKey("numberOfTriggerTokens") +
           HeroSaveWord(1) + begin + HeroSaveKey("name") + HeroSaveWord(static_cast<uint32_t>(token.size())) + token +
           HeroSaveKey("fileReferenceCount") + HeroSaveWord(0) + end + end;
}

uint32_t HeroSaveWordAt(const std::string& save, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, save.data() + at, 4);
    return value;
}

class HeroSaveRestartTest : public ::testing::Test
{
protected:
    // "scripts/run --no-build --frames N" without a display; the program's exit code.
    int RunProgram(int frames)
    {
        ProgramStart start;
        start.home = home.Root();
        start.sourceRoot = SOURCE_ROOT;
        start.buildRoot = BUILD_ROOT;
        start.arguments = {"--no-build", "--frames", std::to_string(frames), "/play"};
        start.timeoutSeconds = 150;
        const int exitCode = WaitForProgram(StartProgram(start));
        lastErrors = ReadTextFile(ProgramErrorsPath(home.Root()));
        return exitCode;
    }

    fs::path CharacterFolder() const
    {
        return ProgramUserFolder(home.Root()) / "SaveData" / "Main" / "_Demo";
    }
    fs::path SavePath() const { return CharacterFolder() / "Player.chr"; }
    fs::path TokenPath() const
    {
        return CharacterFolder() / "Levels_World_World01.map" / "Normal" / "QuestToken.zev";
    }

    TempFolder home;
    std::string lastErrors;
};

TEST_F(HeroSaveRestartTest, TheSaveHoldsTheWholeHeroAndTheNextStartPlaysOnWithIt)
{
    ASSERT_EQ(RunProgram(30), 0) << lastErrors;
    std::string save = ReadTextFile(SavePath());
    ASSERT_FALSE(save.empty()) << "no save at " << SavePath();

    // Each part of the hero, in the order the file keeps them. A hero just made carries no
    // bags yet; one saved in play does.
    const auto inOrder = [](const std::string& file, std::initializer_list<const char*> keys) {
        size_t at = 0;
        for (const char* key : keys) {
            const size_t found = HeroSaveValueAt(file, key, at);
            if (found == std::string::npos)
                return std::string(key);
            at = found;
        }
        return std::string();
    };
    EXPECT_EQ(inOrder(save, {"myPlayerName", "numTutorialPagesV2", "versionCheckTeleportInfo",
                             "versionRespawnPoint", "money", "playerTexture", "hasBeenInGame", "max",
                             "masteriesAllowed", "equipmentSelection", "primarySkill5", "currentStats.charLevel",
                             "currentStats.experiencePoints", "playTimeInSeconds", "criticalHitsReceived",
                             "controllerStreamed", "storedType", "description"}),
              "")
        << "the first key missing or out of order";

    // The hero as play would leave it: richer, more experienced, and holding a quest token.
    const size_t money = HeroSaveValueAt(save, "money");
    const size_t experience = HeroSaveValueAt(save, "currentStats.experiencePoints");
    ASSERT_NE(money, std::string::npos);
    ASSERT_NE(experience, std::string::npos);
    save.replace(money, 4, HeroSaveWord(12345));
    save.replace(experience, 4, HeroSaveWord(298));
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << save;
    ASSERT_TRUE(fs::exists(TokenPath()));
    std::ofstream(TokenPath(), std::ios::binary | std::ios::trunc) << HeroSaveTokenFile("Rested");

    // The next start takes the hero as the files now hold it. Its first frame takes over the
    // token read, which asks for a save: the hero is written again from what was read.
    ASSERT_EQ(RunProgram(30), 0) << lastErrors;
    const std::string kept = ReadTextFile(SavePath());
    ASSERT_NE(kept, save) << "the hero was not saved again";
    EXPECT_EQ(inOrder(kept, {"myPlayerName", "money", "max", "currentStats.experiencePoints", "controllerStreamed",
                             "numberOfSacks", "tempBool", "useAlternate", "equipmentCtrlIOStreamVersion", "storedType",
                             "description"}),
              "")
        << "the first key missing or out of order";
    EXPECT_EQ(HeroSaveWordAt(kept, HeroSaveValueAt(kept, "money")), 12345u);
    EXPECT_EQ(HeroSaveWordAt(kept, HeroSaveValueAt(kept, "currentStats.experiencePoints")), 298u);
}

} // namespace
} // namespace GAME
