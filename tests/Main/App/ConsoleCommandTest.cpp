/*
 * Checks the console from both ends: the table of commands it registers itself, and the path a
 * line takes from text to a run operation. A line is stripped of comments, split into a name and
 * arguments, matched to a command in any case, and run if the arguments fit its kind; an unmatched
 * single word is tried as a script. The fixture's test commands record their runs in one list,
 * while the console's output lines hold the errors, so a test compares both. Scripts are real
 * files in a temporary folder, read through the engine's file system. Key bindings feed their
 * command line into the same path.
 */
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Main/App/UIConsole.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

using Kind = ConsoleCommand::ArgumentKind;
using Texts = std::vector<std::string>;

// Builds the event for a press or a release of one key. The key is the same code that
// GetKeyCodeFromName gives, such as 63 for "f5", and just these two fields are set.
InputDevice::ButtonEvent KeyEvent(int key, bool release)
{
    InputDevice::ButtonEvent event;
    event.key = static_cast<uint32_t>(key);
    event.released = release ? 1 : 0;
    return event;
}

// A console over an engine whose file system reads the test's "data"
// folder, with test commands after the table: "test.Note" (text),
// "test.Flag" (bool), "test.Three" (three ints) and "test.Count" (none),
// each recording its runs.
class ConsoleCommandTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the engine it prepares is used below.
        EngineFixture::SetUp();
        // A failure here ends SetUp at once and gtest skips the test body, but TearDown still
        // runs, then with a null console.
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false,
                                         false));
        engine->SetFileSystem(&fileSystem);
        // The console fills its own table on construction, so the commands added below come after
        // the built-in ones.
        console = std::make_unique<UIConsole>();
        // The operations capture this fixture and append to runs, so the console must be gone
        // before the fixture is. TearDown resets it explicitly.
        console->AddCommand("test.Note", std::make_unique<ConsoleCommand>(
                                             "", ConsoleCommand::TextOperation([this](const std::string& text) {
                                                 runs.push_back(text);
                                             })));
        console->AddCommand("test.Flag", std::make_unique<ConsoleCommand>(
                                             "", ConsoleCommand::BoolOperation([this](bool value) {
                                                 runs.push_back(value ? "true" : "false");
                                             })));
        console->AddCommand("test.Three", std::make_unique<ConsoleCommand>(
                                              "", ConsoleCommand::ThreeIntsOperation([this](int x, int y, int z) {
                                                  runs.push_back(std::to_string(x) + "," + std::to_string(y) + "," +
                                                                 std::to_string(z));
                                              })));
        console->AddCommand("test.Count", std::make_unique<ConsoleCommand>(
                                              "", ConsoleCommand::NoneOperation([this] { runs.push_back("count"); })));
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the console goes first, then the engine lets go of the file
        // system, and the base fixture is torn down last.
        console.reset();
        engine->SetFileSystem(nullptr);
        LocalizationManager::Destroy();
        EngineFixture::TearDown();
    }

    // Copies the text of each output line and drops the first half of the pair. The console's
    // lines are not cleared between steps, so a second call in a test returns the earlier lines
    // too, and expectations must list the whole history.
    Texts Output() const
    {
        Texts texts;
        for (const auto& line : console->GetOutputLines())
            texts.push_back(line.second);
        return texts;
    }

    // Writes below "data", the folder that SetUp added as a source, so the name given here is the
    // name the console loads the script by.
    void Script(const std::string& name, const std::string& text) { folder.WriteFile("data/" + name, text); }

    std::unique_ptr<UIConsole> console;
    // What the test commands did, in the order they ran. Tests with several steps clear it between
    // them.
    Texts runs;
};

// Order matters as well as content, since the rows are compared by index. "game.IncrementSkill" is
// listed twice on purpose: once with no argument and, as the last row, once with a text.
TEST(ConsoleCommandTableTest, RegistersTheCommandsInOrder)
{
    struct Row
    {
        const char* name;
        Kind kind;
        const char* help;
    };
    // The help texts are compared byte for byte. In "don\xE2\x80\x99t" the three escapes are the
    // UTF-8 form of a curly apostrophe; the "t" is not a hex digit, so the last escape ends before
    // it.
    const Row rows[] = {
        {"game.LargeDumpFiles", Kind::Bool, "Enables or disables exporting of large dump files"},
        {"Exit", Kind::None, "Exits the game"},
        {"Close", Kind::None, "Closes the console"},
        {"ScreenShot", Kind::None, "Takes a screen shot"},
        {"Exec", Kind::Text, "Executes a script"},
        {"BindUp", Kind::TwoTexts, "Binds a command to key release"},
        {"BindDown", Kind::TwoTexts, "Binds a command to key press"},
        {"BindToggle", Kind::TwoTexts, "Binds a command with true/false values to toggle with key press"},
        {"game.God", Kind::Bool, "Enables or disables god mode"},
        {"game.Uber", Kind::Bool, "Enables or disables mana loss"},
        {"game.ShowHud", Kind::Bool, "Enables or disables the UI"},
        {"game.Teleport", Kind::ThreeInts, "Teleports the player to the specified world space coordinates"},
        {"game.Speed", Kind::Text, "Sets the game speed multiplier"},
        {"game.KillMe", Kind::None, "Kills the player"},
        {"game.PlayStats", Kind::Bool, "Displays a variety of player stats on the screen"},
        {"game.Spawn", Kind::Text, "Creates an object at the player's location"},
        {"game.Give", Kind::Text, "Creates an object and gives it to the player"},
        {"game.ShowDynamicObstacles", Kind::Bool, "Enables or disables the object Dynamic Obstacles"},
        {"game.IncrementSkill", Kind::None, "Gives the player a skill point"},
        {"game.IncrementAttribute", Kind::None, "Gives the player an attribute point"},
        {"game.IncrementLevel", Kind::None, "Increments the player's level"},
        {"game.IgnoreRequirements", Kind::Bool, "Allows player to equip anything regardless of requirements"},
        {"game.ShowCursor", Kind::Bool, "Shows or hides the mouse cursor"},
        {"character.SetPlayerInvisible", Kind::Bool,
         "Makes it so enemies don\xE2\x80\x99t see the player and thus don\xE2\x80\x99t attack - but you can attack "
         "them"},
        {"character.LogData", Kind::Bool, "Shows a variety of data above player, NPCs, monsters"},
        {"character.GiveTakeGold", Kind::Int,
         "Gives the amount specified.  Negative numbers take gold away and 0 will zero out your gold."},
        {"character.ShowAngerLevels", Kind::Int, "Debug info for AI"},
        {"character.WarpCursor", Kind::Bool, "Makes it so player always warps to destination"},
        {"graphics.ReloadResources", Kind::None, "Forces all resources to be reloaded"},
        {"graphics.Stats", Kind::Bool, "Enables or disables displaying a variety of stats including frame rate"},
        {"sound.Stats", Kind::Bool, "Enables or disables displaying a variety of sound statistics"},
        {"quest.Debugging", Kind::Bool, "Enables or disables quest debug mode"},
        {"quest.DumpQuest", Kind::Text, "Dumps a quest state to the console"},
        {"quest.StateDebug", Kind::None, "Debug quest state"},
        {"character.ClearPlayerTokens", Kind::None, "Remove all stored trigger tokens in the player"},
        {"character.ShowPlayerTokens", Kind::None, "Dumps the player's trigger tokens to the console"},
        {"character.GrantPlayerToken", Kind::Text, "Gives the player the specified token"},
        {"physics.Debugging", Kind::Bool, "Shows data when things affect physics engine"},
        {"physics.Stats", Kind::Bool, "Shows data when things affect physics engine"},
        {"game.IncrementSkill", Kind::Text, "Increments the number of points allocated to the specified skill"},
    };
    // This is a plain TEST without the fixture, so the console is built with no engine set up for
    // it.
    UIConsole console;
    // Asserted rather than expected, because the loop runs to the console's count and would read
    // past the rows if the console had more.
    ASSERT_EQ(console.GetNumCommands(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < console.GetNumCommands(); ++i) {
        EXPECT_EQ(console.GetCommandName(i), rows[i].name) << i;
        EXPECT_EQ(console.GetCommand(i).GetKind(), rows[i].kind) << rows[i].name;
        EXPECT_EQ(console.GetCommand(i).GetHelpText(), rows[i].help) << rows[i].name;
    }
    // Without an application object or engine services the commands run
    // nothing, and say their arguments fitted.
    console.ExecuteCommand("game.God true");
    console.ExecuteCommand("graphics.Stats true");
    EXPECT_TRUE(console.GetOutputLines().empty());
}

// Runs one command of every kind directly, without a console, to pin down which argument lists are
// accepted and what value reaches the operation.
TEST(ConsoleCommandKindTest, ArgumentsFitTheirKind)
{
    struct Case
    {
        Kind kind;
        Texts arguments;
        // Stands for two results at once: what Execute returns and whether the operation ran. A
        // refused list must not run it.
        bool fits;
        // The received values written as text, joined by spaces. It stays empty when the operation
        // is not run.
        std::string converted;
    };
    // The number of arguments must match the kind exactly. Bool takes just "true" and "false" in
    // lower case, so "True" and "1" are refused. Numbers are lenient: the leading digits count and
    // the rest is dropped, so "12abc" gives 12 and "word" gives 0 without an error.
    const Case cases[] = {
        {Kind::None, {}, true, ""},
        {Kind::None, {"x"}, false, ""},
        {Kind::Bool, {"true"}, true, "1"},
        {Kind::Bool, {"false"}, true, "0"},
        {Kind::Bool, {"True"}, false, ""},
        {Kind::Bool, {"1"}, false, ""},
        {Kind::Bool, {}, false, ""},
        {Kind::Int, {"-50"}, true, "-50"},
        {Kind::Int, {"word"}, true, "0"},
        {Kind::Int, {"12abc"}, true, "12"},
        {Kind::Int, {"1", "2"}, false, ""},
        {Kind::ThreeInts, {"1", "2", "x"}, true, "1 2 0"},
        {Kind::ThreeInts, {"1", "2"}, false, ""},
        {Kind::Text, {"a b"}, true, "a b"},
        {Kind::Text, {}, false, ""},
        {Kind::TwoTexts, {"f5", "game.God"}, true, "f5 game.God"},
        {Kind::TwoTexts, {"f5"}, false, ""},
    };
    for (const Case& c : cases) {
        std::string converted;
        bool ran = false;
        // Declared after the two variables that its operation captures by reference, so it is
        // destroyed before them at the end of each round.
        std::unique_ptr<ConsoleCommand> command;
        // The kind is not passed to the constructor; it follows from the operation type that wraps
        // the lambda. That is why each case names its wrapper. A new kind needs a case here, or
        // command stays null.
        switch (c.kind) {
        case Kind::None:
            command = std::make_unique<ConsoleCommand>("", ConsoleCommand::NoneOperation([&] { ran = true; }));
            break;
        case Kind::Bool:
            command = std::make_unique<ConsoleCommand>("", ConsoleCommand::BoolOperation([&](bool v) {
                                                           ran = true;
                                                           converted = v ? "1" : "0";
                                                       }));
            break;
        case Kind::Int:
            command = std::make_unique<ConsoleCommand>("", ConsoleCommand::IntOperation([&](int v) {
                                                           ran = true;
                                                           converted = std::to_string(v);
                                                       }));
            break;
        case Kind::ThreeInts:
            command = std::make_unique<ConsoleCommand>("", ConsoleCommand::ThreeIntsOperation([&](int x, int y, int z) {
                                                           ran = true;
                                                           converted = std::to_string(x) + " " + std::to_string(y) +
                                                                       " " + std::to_string(z);
                                                       }));
            break;
        case Kind::Text:
            command = std::make_unique<ConsoleCommand>("", ConsoleCommand::TextOperation([&](const std::string& t) {
                                                           ran = true;
                                                           converted = t;
                                                       }));
            break;
        case Kind::TwoTexts:
            command = std::make_unique<ConsoleCommand>(
                "", ConsoleCommand::TwoTextsOperation([&](const std::string& a, const std::string& b) {
                    ran = true;
                    converted = a + " " + b;
                }));
            break;
        }
        // Confirms that the wrapper chosen above gave the intended kind before the results are
        // judged by it.
        ASSERT_EQ(command->GetKind(), c.kind);
        EXPECT_EQ(command->Execute(c.arguments), c.fits) << static_cast<int>(c.kind) << " " << c.arguments.size();
        EXPECT_EQ(ran, c.fits);
        EXPECT_EQ(converted, c.converted);
    }
}

// Code 0 means that no key has the name; the empty text, "mouse1" and "f13" all give it. The
// function keys are not one run: "f1" is 59 and "F10" is 68, but "f11" jumps to 85, so codes
// cannot be worked out by adding to "f1".
TEST(ConsoleKeyNameTest, NamesGiveTheirKeyCodesInAnyCase)
{
    const std::tuple<const char*, int> cases[] = {
        {"a", 30},       {"Z", 44},         {"0", 11},          {"9", 10},       {"\\", 14},   {"accentgrave", 41},
        {"Divide", 116}, {"delete", 129},   {"PAGEDOWN", 127},  {"rcontrol", 107}, {"ralt", 118}, {"printscreen", 117},
        {"space", 57},   {"f1", 59},        {"F10", 68},        {"f11", 85},     {"f12", 86},  {"f13", 0},
        {"", 0},         {"mouse1", 0},     {"aa", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(GetKeyCodeFromName(name), code) << name;
}

TEST_F(ConsoleCommandTest, LookupIgnoresCaseButBoolArgumentsDoNot)
{
    console->ExecuteCommand("TEST.FLAG true");
    console->ExecuteCommand("test.flag True");
    // One run from two lines: "TEST.FLAG" found the command, while "True" was refused as a value.
    // The error quotes the name as it was typed, "test.flag", not as it was registered.
    EXPECT_EQ(runs, Texts{"true"});
    EXPECT_EQ(Output(), Texts{"^rError: Incorrect arguments to command 'test.flag'"});
}

TEST_F(ConsoleCommandTest, RepeatRunsTheLineThatManyTimes)
{
    console->ExecuteCommand("repeat 3 test.Count");
    EXPECT_EQ(runs, (Texts{"count", "count", "count"}));
    runs.clear();
    // With a count of zero or less the rest of the line is not even looked up, so "repeat 0
    // nosuch" gives no error about the unknown word. A bare "repeat" and a line holding just a
    // comment are silent as well.
    console->ExecuteCommand("repeat 0 test.Count");
    console->ExecuteCommand("repeat -2 test.Count");
    console->ExecuteCommand("repeat 0 nosuch");
    console->ExecuteCommand("repeat");
    console->ExecuteCommand("   // only a comment");
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(Output().empty());
    // A bad argument stops the repeat with one error.
    console->ExecuteCommand("repeat 4 test.Count extra");
    EXPECT_EQ(Output(), Texts{"^rError: Incorrect arguments to command 'test.Count'"});
}

TEST_F(ConsoleCommandTest, ArgumentsAreConvertedForTheirKind)
{
    // Two values for three ints are refused and leave the one error. The next line has the right
    // count, so it runs and "word" becomes 0.
    console->ExecuteCommand("test.Three 1 2");
    console->ExecuteCommand("test.Three 1 2 word");
    // The quotes keep "two words" together as a single argument, and the trailing comment is cut
    // off before the arguments are counted.
    console->ExecuteCommand("test.Note \"two words\" // and a comment");
    EXPECT_EQ(runs, (Texts{"1,2,0", "two words"}));
    EXPECT_EQ(Output(), Texts{"^rError: Incorrect arguments to command 'test.Three'"});
}

TEST_F(ConsoleCommandTest, AnUnknownWordIsAScriptNameOnlyWithoutArguments)
{
    console->ExecuteCommand("nosuch");
    // With an argument the word cannot be a script name, so the error speaks of an invalid command
    // instead of a script that could not be loaded.
    console->ExecuteCommand("nosuch 1");
    // A missing script ends a repeated run at once.
    console->ExecuteCommand("repeat 3 missing");
    EXPECT_EQ(Output(), (Texts{"^rError: Couldn't load script 'nosuch'", "^rError: Invalid command 'nosuch'",
                               "^rError: Couldn't load script 'missing'"}));

    Script("hello", "test.Note hi\n");
    // The file is called "hello", the line says "Hello". Repeat works on scripts as on commands,
    // so the file's one line runs twice.
    console->ExecuteCommand("repeat 2 Hello");
    EXPECT_EQ(runs, (Texts{"hi", "hi"})) << "scripts are found in any case";
}

TEST_F(ConsoleCommandTest, ANameRegisteredTwiceTakesTheFormWhoseArgumentsFit)
{
    // A second AddCommand under the same name does not replace the first. Both stay registered,
    // and the number of arguments picks between them: none takes this form, one takes the text
    // form below.
    console->AddCommand("test.Twice", std::make_unique<ConsoleCommand>(
                                          "", ConsoleCommand::NoneOperation([this] { runs.push_back("plain"); })));
    console->AddCommand("test.Twice",
                        std::make_unique<ConsoleCommand>("", ConsoleCommand::TextOperation([this](const std::string& t) {
                                                             runs.push_back("named " + t);
                                                         })));
    console->ExecuteCommand("test.Twice");
    console->ExecuteCommand("repeat 2 test.twice Fire");
    EXPECT_EQ(runs, (Texts{"plain", "named Fire", "named Fire"}));
    // The form that did not fit was passed over silently; an error appears only when no form fits.
    EXPECT_TRUE(Output().empty());
    // Two arguments fit neither form, and the result is one error for the name, not one for each
    // form.
    console->ExecuteCommand("test.Twice a b");
    EXPECT_EQ(Output(), Texts{"^rError: Incorrect arguments to command 'test.Twice'"});
}

TEST_F(ConsoleCommandTest, ScriptsRunLineByLineWithRepeatForTheNextLine)
{
    // In a script, "repeat" acts on the next line and whatever follows its count is ignored:
    // "repeat 3 test.Note ignored" makes the line after it run three times. The count then falls
    // back to one, so "once" is recorded once. The "\r\n" ending and the block comment leave no
    // trace in the recorded text.
    Script("setup.txt", "// a script\n"
                        "repeat 2\n"
                        "test.Note twice\n"
                        "\n"
                        "repeat 3 test.Note ignored\n"
                        "test.Note thrice /* block */\n"
                        "test.Note once\r\n"
                        "Exec inner.txt\n"
                        "test.Flag nope\n");
    // Has no line end after its last line, which must still run.
    Script("inner.txt", "test.Count");
    EXPECT_TRUE(console->Exec("Setup.txt"));
    EXPECT_EQ(runs, (Texts{"twice", "twice", "thrice", "thrice", "thrice", "once", "count"}));
    // Each script is announced by the name it was asked for, "Setup.txt", although the file is
    // "setup.txt". The inner script is announced when its line is reached.
    EXPECT_EQ(Output(), (Texts{"^gExecuting script 'Setup.txt'", "^gExecuting script 'inner.txt'",
                               "^rError: Incorrect arguments to command 'test.Flag'"}));
    EXPECT_FALSE(console->Exec("absent.txt"));
    EXPECT_EQ(Output().back(), "^rError: Couldn't load script 'absent.txt'");
}

TEST_F(ConsoleCommandTest, AScriptThatRunsItselfStopsSixteenDeep)
{
    // Through an unknown word, through "Exec" and through a binding.
    Script("self", "test.Count\nself\n");
    Script("loop.txt", "test.Count\nExec loop.txt\n");
    const struct
    {
        const char* name;
        const char* line;
    } cases[] = {{"self", "self"}, {"loop.txt", "Exec loop.txt"}};
    for (const auto& c : cases) {
        runs.clear();
        // Output keeps growing over the cases, so the count before the run is the base for the
        // check below.
        const int before = static_cast<int>(Output().size());
        console->ExecuteCommand(c.line);
        EXPECT_EQ(runs.size(), 16u) << c.name;
        const Texts output = Output();
        // Sixteen lines come from the levels that ran, and the seventeenth is the error of the
        // level that was refused. That error ends the run; the outer levels add nothing while they
        // return.
        ASSERT_EQ(static_cast<int>(output.size()), before + 17) << c.name;
        EXPECT_EQ(output.back(), std::string("^rError: Script '") + c.name + "' nested too deeply");
    }
    // The console stays usable, and a new run may nest again.
    runs.clear();
    console->ExecuteCommand("loop.txt");
    EXPECT_EQ(runs.size(), 16u);

    console->BindDown("f5", "self");
    runs.clear();
    // Code 63 is "f5". The press counts as handled because a binding exists, even though its
    // script ended in the depth error.
    EXPECT_TRUE(console->HandleKeyEvent(KeyEvent(63, false)));
    EXPECT_EQ(runs.size(), 16u);
}

TEST_F(ConsoleCommandTest, BindingsRunOnPressReleaseAndToggle)
{
    // A toggle binding adds the value itself: the state starts at false and flips before use, so
    // the first press runs "test.Flag true" and the second "test.Flag false".
    console->ExecuteCommand("BindToggle f5 test.Flag");
    // The quotes make the command with its own argument one text, since BindUp takes exactly two.
    console->ExecuteCommand("BindUp F6 \"test.Note up\"");
    EXPECT_TRUE(console->HandleKeyEvent(KeyEvent(63, false)));
    EXPECT_TRUE(console->HandleKeyEvent(KeyEvent(63, false)));
    // The result tells whether a binding was found for that key and direction, so a caller can
    // pass an unhandled event on.
    EXPECT_FALSE(console->HandleKeyEvent(KeyEvent(63, true))) << "no release binding";
    EXPECT_FALSE(console->HandleKeyEvent(KeyEvent(64, false))) << "no press binding";
    EXPECT_TRUE(console->HandleKeyEvent(KeyEvent(64, true)));
    EXPECT_EQ(runs, (Texts{"true", "false", "up"}));

    // "BindDown" and "BindToggle" replace each other; release bindings are
    // separate.
    console->BindDown("f5", "test.Note down");
    const UIConsole::Binding* binding = console->GetPressBinding(63);
    // A key without a binding gives a null pointer, so this is asserted before the fields are
    // read.
    ASSERT_NE(binding, nullptr);
    EXPECT_FALSE(binding->toggle);
    EXPECT_EQ(binding->commandLine, "test.Note down");
    console->BindToggle("f5", "test.Flag");
    EXPECT_TRUE(console->GetPressBinding(63)->toggle);
    EXPECT_FALSE(console->GetPressBinding(63)->toggleState) << "a new toggle starts at false";
    // The stored line has lost the quotes it was typed with, and rebinding the press of "f5" has
    // left this binding alone.
    EXPECT_EQ(console->GetReleaseBinding(64)->commandLine, "test.Note up");

    // An unknown key name is reported with the "^g" prefix used for notices, not with "^rError".
    console->ExecuteCommand("BindDown nokey test.Count");
    EXPECT_EQ(Output(), Texts{"^gUnknown button 'nokey'"});
}

TEST_F(ConsoleCommandTest, ADisabledConsoleRunsNoScript)
{
    Script("autorun.txt", "test.Count\n");
    console->SetEnabled(false);
    // A disabled console returns true without looking for the file, so even the absent script
    // counts as a success and prints no error. Callers cannot take true as proof that a script
    // ran.
    EXPECT_TRUE(console->Exec("autorun.txt"));
    EXPECT_TRUE(console->Exec("absent.txt"));
    console->ExecuteCommand("autorun.txt");
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(Output().empty());
    console->SetEnabled(true);
    // The same script runs once the console is enabled, which shows that the silence above came
    // from the switch and not from the file.
    EXPECT_TRUE(console->Exec("autorun.txt"));
    EXPECT_EQ(runs, Texts{"count"});
}

} // namespace
} // namespace GAME
