/*
 * Runs Game::ParseCommandLine over a table of argument lists and compares what the getters report
 * with an expected state. A row names just the fields that differ from the defaults, so an empty
 * expectation means the arguments changed nothing. Every row gets its own Game and its own
 * argument array, which keeps one row's options out of the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/App/Game.h"

namespace GAME {

namespace {

// The defaults describe a Game that recognised no option; they are compared in full for each case,
// so an option that also altered an unrelated field would fail.
struct Expected
{
    bool debug = false;
    std::string map;
    std::string player = Game::kDefaultPlayerRecord;
    std::string exec;
    bool performance = false;
    std::string performanceFile;
    int frames = 0;
};

struct Case
{
    std::vector<std::string> arguments;
    Expected expected;
};

} // namespace

TEST(CommandLineTest, SpellingsValuesAndWhatIsSkipped)
{
    // Starts from the defaults, applies the row's change and returns the copy.
    const auto with = [](auto change) {
        Expected expected;
        change(expected);
        return expected;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{"/debug"}, with([](Expected& e) { e.debug = true; })},
        {{"/DeBuG"}, with([](Expected& e) { e.debug = true; })},
        {{"/map", "Levels/Test.lvl"}, with([](Expected& e) { e.map = "Levels/Test.lvl"; })},
        // An option without its value sets nothing.
        {{"/map"}, {}},
        // A value is whatever follows, even another option.
        {{"/map", "/debug"}, with([](Expected& e) { e.map = "/debug"; })},
        {{"/player", "Records\\a.dbr"}, with([](Expected& e) { e.player = "Records\\a.dbr"; })},
        {{"/EXEC", "script.txt"}, with([](Expected& e) { e.exec = "script.txt"; })},
        {{"/LOGPERFORMANCE", "points.bin"}, with([](Expected& e) {
             e.performance = true;
             e.performanceFile = "points.bin";
         })},
        {{"/logPerformance"}, {}},
        // Other spellings are plain arguments, and plain arguments are skipped.
        {{"--debug", "-map", "x", "debug", "/maps", "y"}, {}},
        {{"/frames", "30"}, with([](Expected& e) { e.frames = 30; })},
        {{"/Frames", "1"}, with([](Expected& e) { e.frames = 1; })},
        {{"/frames", "0"}, {}},
        {{"/frames", "-3"}, {}},
        {{"/frames", "3x"}, {}},
        {{"/frames", ""}, {}},
        {{"/frames", "99999999999"}, {}},
        {{"/frames"}, {}},
        {{"/debug", "/map", "a.lvl", "stray", "/exec", "s.txt", "/frames", "5"}, with([](Expected& e) {
             // Options combine in one pass, and the stray word between them is skipped without
             // ending the parse.
             e.debug = true;
             e.map = "a.lvl";
             e.exec = "s.txt";
             e.frames = 5;
         })},
    };
    for (const Case& c : cases) {
        // Element 0 stands for the program name, so real arguments begin at index 1.
        std::vector<std::string> texts = {"Main"};
        texts.insert(texts.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of texts, which must not be resized from here on.
        for (std::string& text : texts)
            argv.push_back(text.data());
        // The array ends in a null that the count leaves out: for /frames 30 the count is 3 and
        // the array has 4 entries.
        argv.push_back(nullptr);

        Game game;
        game.ParseCommandLine(static_cast<int>(texts.size()), argv.data());
        std::string label;
        for (const std::string& argument : c.arguments)
            label += argument + " ";
        EXPECT_EQ(game.GetDebugFlag(), c.expected.debug) << label;
        EXPECT_EQ(game.GetMapName(), c.expected.map) << label;
        EXPECT_EQ(game.GetPlayerRecord(), c.expected.player) << label;
        EXPECT_EQ(game.GetExecScript(), c.expected.exec) << label;
        EXPECT_EQ(game.IsPerformanceLogRequested(), c.expected.performance) << label;
        EXPECT_EQ(game.GetPerformanceLogFile(), c.expected.performanceFile) << label;
        // Zero means no limit was accepted: 0, -3, 3x, an empty value and 99999999999, which
        // exceeds a 32-bit int, all leave it there.
        EXPECT_EQ(game.GetPassLimit(), c.expected.frames) << label;
    }
}

} // namespace GAME
