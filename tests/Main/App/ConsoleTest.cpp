/*
 * Drives a UIConsole through synthetic key events and a fake clock, and checks its animation, line
 * editing, completion, history, output and drawing. Keys go in as ButtonEvents through
 * HandleKeyEvent, and time moves in three steps: clock, time system, console. Results come back
 * from the console's getters, from the notes that the test.Note command collects, or from the draw
 * calls recorded by a null canvas or null graphics device. The editing tests open the console
 * first, because typed text reaches the input line of an open console.
 */
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Color.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/UIConsole.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"

namespace GAME {
namespace {

constexpr int kAccentGrave = 41;

// Builds a press unless release is set. The text travels separately from the key code, so a key
// can type a character its code has nothing to do with.
InputDevice::ButtonEvent KeyEvent(int key, bool release = false, bool control = false,
                                  const std::u16string& text = std::u16string())
{
    InputDevice::ButtonEvent event;
    event.key = static_cast<uint32_t>(key);
    event.released = release ? 1 : 0;
    event.ctrl = control ? 1 : 0;
    event.SetText(text);
    return event;
}

// Cuts each UTF-16 unit to one char, which is lossless for the ASCII text these tests draw.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A console on a clock the test moves (no engine, no application object),
// with a command that counts its runs and keeps its last argument.
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time system starts afresh for each test and before the console exists, so no elapsed
        // time carries over from the test before.
        ResetTimeSystem();
        InitializeTimeSystem();
        console = std::make_unique<UIConsole>();
        // The command captures the fixture and appends to notes, so notes shows both how often it
        // ran and in what order.
        console->AddCommand("test.Note", std::make_unique<ConsoleCommand>(
                                             "", ConsoleCommand::TextOperation([this](const std::string& text) {
                                                 notes.push_back(text);
                                             })));
    }

    void TearDown() override
    {
        // The console goes first, while the managers and the time system are still there. The
        // reverse order would pull them from under a live console.
        console.reset();
        StyleManager::Destroy();
        LocalizationManager::Destroy();
        ResetTimeSystem();
    }

    // Real time moves on and the console takes its frame.
    void Advance(int milliseconds)
    {
        // The order matters: UpdateTime has to see the moved clock before Update asks how much
        // time has passed, or the console would animate by the previous step.
        clock.Advance(milliseconds);
        UpdateTime();
        console->Update();
    }

    // Sends the press without a matching release and returns whether the console took the key.
    bool Press(int key, bool control = false) { return console->HandleKeyEvent(KeyEvent(key, false, control)); }

    // Each character as a key that types it.
    void Type(const std::string& text)
    {
        // Key 30 stands in for every character, since the text alone decides what is appended.
        // Pass ASCII only, as each char is widened directly to UTF-16.
        for (const char c : text)
            console->HandleKeyEvent(KeyEvent(30, false, false, std::u16string(1, static_cast<char16_t>(c))));
    }

    // Call it on a closed console, because the same key closes an open one. The ASSERT leaves just
    // this helper when it fails; the calling test runs on.
    void Open()
    {
        Press(kAccentGrave);
        // Openness grows by 2 per second, so 500 ms is exactly the time from 0 to 1.
        Advance(500);
        ASSERT_EQ(console->GetOpenness(), 1.0f);
    }

    // Drops the first half of each output pair and keeps the texts, in the order GetOutputLines
    // gives them.
    std::vector<std::string> OutputTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& line : console->GetOutputLines())
            texts.push_back(line.second);
        return texts;
    }

    // Declared before the console, so it is constructed earlier and destroyed later than the
    // object that is timed by it.
    FakeClock clock;
    std::unique_ptr<UIConsole> console;
    std::vector<std::string> notes;
};

TEST_F(ConsoleTest, OpensAndClosesInHalfASecondOfRealTime)
{
    NullCanvas screen;
    EXPECT_FALSE(console->IsOpen());
    // Opening does not take the key: nothing is bound to it.
    EXPECT_FALSE(Press(kAccentGrave));
    EXPECT_EQ(console->GetState(), UIConsole::StateOpening);

    // 0.4 s at 2 per second gives 0.8. The background alpha expected below, 0.48, is that openness
    // times 0.6, so the background fades in with the movement.
    Advance(400);
    EXPECT_FLOAT_EQ(console->GetOpenness(), 0.8f);
    console->Render(screen.Get());
    const std::vector<NullDeviceCall> shapes = screen.Shapes();
    ASSERT_EQ(shapes.size(), 1u) << "no font: the background alone";
    EXPECT_EQ(RectOf(shapes[0]), Rect(0, 0, 1024, 768));
    EXPECT_NEAR(ColorOf(shapes[0]).alpha, 0.48f, 1e-6f);
    const std::vector<NullDeviceCall> depth = screen.Calls("SetDepthTestFunction");
    ASSERT_FALSE(depth.empty());
    EXPECT_EQ(depth.back().values[0], RenderTestAlways);

    // 600 ms have now passed, more than the 500 needed. Openness has to stop at exactly 1 and the
    // state has to settle, not run on to 1.2.
    Advance(200);
    EXPECT_EQ(console->GetOpenness(), 1.0f);
    EXPECT_EQ(console->GetState(), UIConsole::StateStill);

    // Open, the key closes it and is taken.
    EXPECT_TRUE(Press(kAccentGrave));
    EXPECT_EQ(console->GetState(), UIConsole::StateClosing);
    // Closing runs at the same rate: 250 ms takes 1 down to 0.5, and the next 300 ms would
    // overshoot to -0.1 but stop at 0.
    Advance(250);
    EXPECT_FLOAT_EQ(console->GetOpenness(), 0.5f);
    Advance(300);
    EXPECT_EQ(console->GetOpenness(), 0.0f);
    EXPECT_EQ(console->GetState(), UIConsole::StateStill);
    EXPECT_FALSE(console->IsOpen());
    // Forgets the shapes of the earlier Render, so the empty list proves that the closed console
    // drew nothing.
    screen.ClearCalls();
    console->Render(screen.Get());
    EXPECT_TRUE(screen.Shapes().empty());
}

TEST_F(ConsoleTest, KeysOfTheOpenConsole)
{
    struct Case
    {
        const char* name;
        std::string input;
        int key;
        bool control;
        std::string expected;
    };
    // Each row types its input into an emptied line, presses one key and compares the line. The
    // open console takes the key in every row, even where the text stays the same.
    const Case cases[] = {
        {"escape empties", "abc", 1, false, ""},
        {"backspace removes the last character", "abc", 14, false, "ab"},
        {"backspace on one character empties", "a", 14, false, ""},
        {"control + backspace empties", "abc", 14, true, ""},
        {"a key without text changes nothing", "abc", 59, false, "abc"},
        {"tab completes a command name", "game.Sp", 15, false, "game.Speed"},
        {"tab without a candidate adds nothing", "zzz", 15, false, "zzz"},
    };
    Open();
    for (const Case& c : cases) {
        // Escape clears what the previous row left, which keeps the rows independent of their
        // order.
        Press(1);
        Type(c.input);
        EXPECT_TRUE(Press(c.key, c.control)) << c.name;
        EXPECT_EQ(console->GetInput(), c.expected) << c.name;
    }

    // Releases are taken and ignored; typed text is appended.
    Press(1);
    EXPECT_TRUE(console->HandleKeyEvent(KeyEvent(30, true, false, u"x")));
    EXPECT_EQ(console->GetInput(), "");
    console->HandleKeyEvent(KeyEvent(30, false, false, u"\u00e9t"));
    // The character U+00E9 becomes the single byte 0xE9, not the two bytes of UTF-8. The escape
    // ends before the t because t is no hex digit.
    EXPECT_EQ(console->GetInput(), "\xe9t") << "typed text in the narrow code page";

    // Page keys scroll the output by 100 pixels; control + page down goes
    // back to the newest lines.
    EXPECT_TRUE(Press(122));
    Press(122);
    EXPECT_EQ(console->GetScroll(), 200.0f);
    Press(127);
    EXPECT_EQ(console->GetScroll(), 100.0f);
    Press(127, true);
    EXPECT_EQ(console->GetScroll(), 0.0f);
}

TEST_F(ConsoleTest, CompletionOffersTheFirstMatchingNameAndCycles)
{
    Open();
    // The seven typed characters match the start of game.Speed without regard to case, so the
    // suffix is what follows them, "eed". The typed capitals stay in the input line.
    Type("GAME.sp");
    // "game.Speed" is registered before "game.Spawn"; case does not matter.
    EXPECT_EQ(console->GetCompletionSuffix(), "eed");
    Press(123);
    EXPECT_EQ(console->GetCompletionSuffix(), "awn");
    Press(123);
    EXPECT_EQ(console->GetCompletionSuffix(), "eed") << "forward wraps round the list";
    // Stepping back from the first of the two matches wraps to the last one, just as stepping
    // forward wraps from the last to the first.
    Press(124);
    EXPECT_EQ(console->GetCompletionSuffix(), "awn");

    // A blank at the end offers nothing; a second word completes from the
    // argument list.
    Type(" ");
    EXPECT_EQ(console->GetCompletionSuffix(), "");
    console->SetArgumentCompletions({"Records/One.dbr", "records/two.dbr", "Other.dbr"});
    Type("rec");
    EXPECT_EQ(console->GetCompletionSuffix(), "ords/One.dbr");
    Press(123);
    EXPECT_EQ(console->GetCompletionSuffix(), "ords/two.dbr");
    // Tab appends the suffix on offer at that moment: "rec" plus "ords/two.dbr". The first word
    // keeps the spelling it was typed with.
    Press(15);
    EXPECT_EQ(console->GetInput(), "GAME.sp records/two.dbr");

    // Keys that do not recompute keep the suffix.
    Press(1);
    Type("Exi");
    EXPECT_EQ(console->GetCompletionSuffix(), "t");
    Press(122);
    EXPECT_EQ(console->GetCompletionSuffix(), "t");
}

TEST_F(ConsoleTest, EnterRunsTheLineAndTheHistoryKeepsTheLastFive)
{
    Open();
    Press(126);
    EXPECT_EQ(console->GetInput(), "") << "an empty history gives nothing";
    for (int i = 1; i <= 7; ++i) {
        Type("test.Note " + std::to_string(i));
        Press(28);
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(console->GetInput(), "");
    EXPECT_EQ(console->GetHistory().GetCount(), 5);

    // Up returns the line just run, then the ones before, wrapping after five.
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        Press(121);
        seen.push_back(console->GetInput());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"test.Note 7", "test.Note 6", "test.Note 5", "test.Note 4",
                                               "test.Note 3", "test.Note 7"}));
}

TEST_F(ConsoleTest, PrintSplitsLinesAndExpandsTabs)
{
    // A tab fills up to the next multiple of 8 columns: after "a" it adds 7 blanks, after ten
    // digits 6, to reach column 16. A newline at the end closes its line without opening another,
    // so "x\n\n" gives the line and one empty line.
    console->Print("a\tb\nc");
    console->Print("0123456789\tx\n\n");
    console->Print("\tlead");
    EXPECT_EQ(OutputTexts(),
              (std::vector<std::string>{"a       b", "c", "0123456789      x", "", "        lead"}));
}

TEST_F(ConsoleTest, TheLogCallbackColoursByPriorityAndNamesTheCategory)
{
    // A null category leaves out both the name and its colon. Priorities 1 and 2 put the colour
    // codes ^r and ^y in front, while priority 0 adds none.
    console->Log(LogPriority(0), nullptr, "plain");
    console->Log(LogPriority(1), "Net", "lost");
    console->Log(LogPriority(2), "Sound", "late");
    EXPECT_EQ(OutputTexts(), (std::vector<std::string>{"plain", "^rNet: lost", "^ySound: late"}));
}

TEST_F(ConsoleTest, RenderDrawsTheNewestLinesUpwardAndTheInputLine)
{
    NullGraphics screen(1024, 768);
    // 8 pixels a character at the console's size of 16.
    std::u16string codes;
    for (char16_t c = 32; c < 127; ++c)
        codes.push_back(c);
    const GraphicsFont* font = screen.MakeFont(codes, 8, 16);
    ASSERT_NE(font, nullptr);
    // The 30 given to the style does not show in the result: the text is expected at size 16.
    console->SetFont(screen.MakeStyle("Records/Console.dbr", font, 30));

    console->Print("older\nnewer");
    Open();
    Type("game.Sp");
    // Drops whatever was recorded during setup, so the list below holds the draws of one Render.
    screen.Control()->ClearCalls();
    console->Render(screen.GetCanvas());

    // One text draw reduced to the slots compared here: 0 and 1 hold the position, 5 the colour
    // and 6 the size. The comparison is exact, which works because the positions are whole
    // numbers.
    struct Drawn
    {
        double x, y;
        std::string text;
        uint32_t color;
        double size;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;
    for (const NullDeviceCall& call : screen.TextDraws())
        drawn.push_back({call.values[0], call.values[1], Narrow(call.text), static_cast<uint32_t>(call.values[5]),
                         call.values[6]});
    const uint32_t grey = ColorToArgb(Color(0.75f, 0.75f, 0.75f, 1.0f));
    const uint32_t white = ColorToArgb(Color(1, 1, 1, 1));
    const uint32_t suffix = ColorToArgb(Color(0.5f, 0.5f, 0.75f, 1.0f));
    // Line k (newest first) at (768 - 10) - 19 (k + 2); its text after the
    // width of "0:" (16) + 15; the input line at 758 - 19.
    const std::vector<Drawn> expected = {
        {10, 720, "0:", grey, 16},       {31, 720, "newer", grey, 16}, {10, 701, "0:", grey, 16},
        {31, 701, "older", grey, 16},    {10, 739, "[ game.Sp", white, 16},
        {82, 739, "eed", suffix, 16},    {106, 739, " ]", white, 16},
    };
    EXPECT_EQ(drawn, expected);
}

TEST_F(ConsoleTest, RenderStopsAboveTheScreenAndFollowsTheScroll)
{
    NullGraphics screen(1024, 768);
    const GraphicsFont* font = screen.MakeFont(u"0123456789:x", 8, 16);
    ASSERT_NE(font, nullptr);
    console->SetFont(screen.MakeStyle("Records/Console.dbr", font, 16));
    // 60 lines are more than either count below, so the screen's edge ends the drawing and not the
    // end of the output.
    for (int i = 0; i < 60; ++i)
        console->Print("x");
    Open();

    // The line prefix and the text are separate draws, so each output line adds exactly one "x" to
    // the count.
    const auto countLines = [&] {
        screen.Control()->ClearCalls();
        console->Render(screen.GetCanvas());
        int lines = 0;
        for (const std::u16string& text : screen.Texts())
            lines += text == u"x" ? 1 : 0;
        return lines;
    };
    // The last line drawn is the one whose top is not above -16.
    EXPECT_EQ(countLines(), 39);
    Press(122);
    // Scrolling by 100 moves the tops to 820 - 19k. Line k = 44 lands exactly on -16 and still
    // counts, which makes 45, including those pushed below the screen.
    EXPECT_EQ(countLines(), 45);
}

TEST_F(ConsoleTest, ADisabledConsoleIsClosedDrawsNothingTakesNoKeyAndRunsNoScript)
{
    NullCanvas screen;
    console->BindDown("f5", "test.Note bound");
    Open();
    // Disabling shuts a fully open console at once, with no closing animation to wait for.
    console->SetEnabled(false);
    EXPECT_FALSE(console->IsOpen());
    console->Render(screen.Get());
    EXPECT_TRUE(screen.Shapes().empty());
    EXPECT_FALSE(Press(kAccentGrave));
    EXPECT_FALSE(Press(63));
    Advance(500);
    EXPECT_FALSE(console->IsOpen());
    EXPECT_TRUE(notes.empty());
    // No engine here: an enabled console could not open a script.
    EXPECT_TRUE(console->Exec("autorun.txt"));
    EXPECT_TRUE(OutputTexts().empty());

    console->SetEnabled(true);
    // The binding survived the disabled time and runs with the console closed.
    EXPECT_TRUE(Press(63));
    EXPECT_EQ(notes, std::vector<std::string>{"bound"});
    EXPECT_FALSE(console->Exec("autorun.txt"));
}

TEST_F(ConsoleTest, TheOpeningKeyAlsoRunsItsBinding)
{
    console->BindDown("accentgrave", "test.Note opened");
    // The press counts as taken here because a binding ran. Without one, the opening key returns
    // false although it opens the console just the same.
    EXPECT_TRUE(Press(kAccentGrave));
    EXPECT_EQ(console->GetState(), UIConsole::StateOpening);
    EXPECT_EQ(notes, std::vector<std::string>{"opened"});
}

TEST_F(ConsoleTest, LinesLoggedOnOtherThreadsAreAllKept)
{
    NullCanvas screen;
    Open();
    constexpr int kThreads = 4, kLines = 250;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, &finished, t] {
            // Numbers from t * 1000 on with 250 lines a thread never overlap, so each of the 1000
            // lines has its own text and a lost one makes the set smaller.
            for (int i = 0; i < kLines; ++i)
                console->Log(LogPriorityInfo, "T", std::to_string(t * 1000 + i).c_str());
            // Counted after the thread's last line, so the main loop keeps drawing and printing
            // until all the logging is done.
            ++finished;
        });
    // The main thread draws and prints meanwhile.
    int mainLines = 0;
    while (finished < kThreads) {
        console->Render(screen.Get());
        screen.ClearCalls();
        console->Print("main");
        ++mainLines;
    }
    // Every thread has to be joined before the output is read, and before the vector goes, since
    // destroying a joinable std::thread terminates the program.
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> logged;
    int main = 0;
    for (const std::string& text : OutputTexts()) {
        if (text == "main")
            ++main;
        else
            logged.insert(text);
    }
    EXPECT_EQ(main, mainLines);
    EXPECT_EQ(logged.size(), static_cast<size_t>(kThreads * kLines));
}

} // namespace
} // namespace GAME
