// The credits: the line markup of the credits file, how the lines lay out,
// the parade's records and order, and the screen in the program over the
// demo: its text, the won-game marker, the parade's slots and leaving.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Menus/CreditsText.h"
#include "Main/Menus/MenuCreditsMenu.h"
#include "Main/Menus/MenuMainMenu.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "MenuManagerFixture.h"

namespace GAME {
namespace {

// Turns short credits texts into lines and tops, pins the parade's list and its seeded order, and
// then drives the real screen. The plain tests pass bytes through CreditsOf() to the parser and
// hand the lines on to LayOut(), with no game running. The screen tests start on the menus, call
// OpenCredits(), and then let frames pass or send events. They share the engine's completed and
// unlocked flags, the marker file and Settings/credits.txt. What opening the screen depends on,
// such as the completed flag or a replaced text file, has to be in place before OpenCredits() is
// called.
std::vector<CreditsLine> CreditsOf(const std::string& text)
{
    // The size is passed along with the bytes, so a zero byte inside the text reaches the parser
    // instead of cutting the input short.
    return CreditsText::Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(CreditsTextTest, TheMarkupOfOneLine)
{
    struct Case {
        std::string read;
        int style;
        std::string text;
    };
    // Each input is one line as read, line end included. "<h2>Art</h2>\n" has 13 characters: 4 of
    // opening tag, 3 of text, 5 of closing tag and the line end, which leaves "Art". "<h3>Hi!\n"
    // has 8, so it takes the style but keeps its text whole. Tags are matched by exact case and
    // need their '>', and h6 is no heading; such lines stay body text with nothing removed.
    const Case cases[] = {
        {"<h2>Art</h2>\n", CreditsLine::kHeading2, "Art"},
        {"<h1>Producer</h1>\n", CreditsLine::kHeading1, "Producer"},
        {"<h5>Thanks</h5>\n", CreditsLine::kHeading5, "Thanks"},
        // Nine characters or fewer: the style, but the tags stay.
        {"<h3>Hi!\n", CreditsLine::kHeading3, "<h3>Hi!\n"},
        {"<h4>\n", CreditsLine::kHeading4, "<h4>\n"},
        {"<img src=logo>\n", CreditsLine::kBody, ""},
        {"Jane Doe\n", CreditsLine::kBody, "Jane Doe\n"},
        {"<h6>Six</h6>\n", CreditsLine::kBody, "<h6>Six</h6>\n"},
        {"<H2>Up</H2>\n", CreditsLine::kBody, "<H2>Up</H2>\n"},
        {"<h2\n", CreditsLine::kBody, "<h2\n"},
        {"", CreditsLine::kBody, ""},
        // A last line without its line end keeps its last letter.
        {"<h2>Art</h2>", CreditsLine::kHeading2, "Art"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const CreditsLine line = CreditsText::ParseLine(c.read);
        EXPECT_EQ(line.style, c.style);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.value, 0);
    }
}

TEST(CreditsTextTest, ReadsAreLinesOfAtMost1023CharactersWithoutCarriageReturns)
{
    // The carriage returns vanish wherever they stand, but a body line keeps its '\n', while a
    // heading loses it together with its closing tag.
    const std::vector<CreditsLine> windows = CreditsOf("<h2>Art</h2>\r\nAnn\r\n");
    ASSERT_EQ(windows.size(), 3u) << "a read at the end gives one more, empty line";
    EXPECT_EQ(windows[0].style, CreditsLine::kHeading2);
    EXPECT_EQ(windows[0].text, "Art");
    EXPECT_EQ(windows[1].text, "Ann\n");
    EXPECT_EQ(windows[2].text, "");

    // The extra empty line comes from a text that ends in '\n'. Here the last read meets the end
    // inside "Bob", so there are two lines, and an empty text still gives one.
    EXPECT_EQ(CreditsOf("Ann\nBob").size(), 2u);
    EXPECT_EQ(CreditsOf("").size(), 1u);

    // 1500 letters split into 1023 and 477. The line end belongs to the second piece, and the
    // third line is the empty read at the end.
    const std::string longLine(1500, 'x');
    const std::vector<CreditsLine> split = CreditsOf(longLine + "\n");
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].text, std::string(1023, 'x'));
    EXPECT_EQ(split[1].text, std::string(477, 'x') + "\n");

    // A zero byte ends the line's text.
    const std::string zero("Ann\0Bob\nCy\n", 11);
    // The string is built with its length of 11, since a plain literal would stop at the zero.
    // "Bob" is lost with the rest of its line, but reading goes on after the '\n', so "Cy" is
    // still a line of its own.
    EXPECT_EQ(CreditsOf(zero)[0].text, "Ann");
    EXPECT_EQ(CreditsOf(zero)[1].text, "Cy\n");
}

TEST(CreditsTextTest, EachLineAdvancesByItsStyleAndScrollsAtFortyPixelsASecond)
{
    // Four lines are written and the read at the end adds a fifth, so there are five tops. The
    // last argument is the time in milliseconds: 1000 ms at 40 pixels a second moves everything up
    // by 40.
    const std::vector<CreditsLine> lines = CreditsOf("<h1>Title</h1>\n<img src=logo>\nName\n<h5>Small</h5>\n");
    const std::vector<float> tops = MenuCreditsMenu::LayOut(lines, 768.0f, 1000);
    ASSERT_EQ(tops.size(), 5u);
    // The first line starts 350 above the given height, so after one second its top is 768 - 350 -
    // 40 = 378.
    EXPECT_FLOAT_EQ(tops[0], 768.0f - 350.0f - 40.0f);
    // The distance to the next top comes from the upper line's own size times 1.1: 33 after the
    // title, 27.5 after a body line, 22 after the small heading.
    EXPECT_FLOAT_EQ(tops[1] - tops[0], 30.0f * 1.1f);
    EXPECT_FLOAT_EQ(tops[2] - tops[1], 25.0f * 1.1f) << "an image line is an empty body line";
    EXPECT_FLOAT_EQ(tops[3] - tops[2], 25.0f * 1.1f);
    EXPECT_FLOAT_EQ(tops[4] - tops[3], 20.0f * 1.1f);

    const struct {
        int style;
        float size;
        Color colour;
    } styles[] = {{0, 30.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)},
                  {1, 30.0f, Color(0.97647f, 0.69412f, 0.19216f, 1.0f)},
                  {2, 27.0f, Color(0.7f, 0.7f, 0.7f, 1.0f)},
                  {3, 27.0f, Color(0.8f, 0.8f, 0.8f, 1.0f)},
                  {4, 20.0f, Color(0.8f, 0.8f, 0.8f, 1.0f)},
                  {5, 25.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)}};
    // Styles 0 to 4 count as headings and 5 does not. Style 5 has the size 25 that body lines
    // advance by in the layout above.
    for (const auto& s : styles) {
        const MenuCreditsMenu::TextStyle& style = MenuCreditsMenu::GetStyle(s.style);
        EXPECT_FLOAT_EQ(style.size, s.size) << s.style;
        EXPECT_FLOAT_EQ(style.colour.red, s.colour.red) << s.style;
        EXPECT_FLOAT_EQ(style.colour.green, s.colour.green) << s.style;
        EXPECT_FLOAT_EQ(style.colour.blue, s.colour.blue) << s.style;
        EXPECT_FLOAT_EQ(style.colour.alpha, 1.0f);
        EXPECT_EQ(style.heading, s.style < 5 ? 1 : 0);
    }
}

TEST(CreditsParadeTest, SeventySevenRecordsShuffledTheSameWayForASeed)
{
    const std::vector<std::string> parade = BuildParadeList();
    ASSERT_EQ(parade.size(), 77u);
    // A set drops duplicates, so the same size of 77 proves that each record appears once.
    EXPECT_EQ(std::set<std::string>(parade.begin(), parade.end()).size(), 77u);
    EXPECT_EQ(parade.front(), "Records/ZIrad/Creatures/Monster/Machae/BR_MasterArcher_42.dbr");
    // The list mixes slashes, backslashes and letter case, and the comparison is exact, so tidying
    // up a path breaks these checks.
    EXPECT_EQ(parade[16], "records\\skills\\monster skills\\pets\\spiritanimal_09.dbr");
    EXPECT_EQ(parade.back(), "Records/ZIrad/Creatures/Monster/Bosses/05_Hades/CREDITS_Hades.dbr");

    std::vector<std::string> shuffled = parade;
    // The seed sets the state that the shuffle draws from, so nothing may draw a number between
    // these two calls.
    SeedRand15(7);
    ShuffleRecords(shuffled);
    // These results hang on the list's order, the generator and the number of draws together; a
    // change to any of them moves the records. With seed 7 the list's first record ends up last,
    // at 76.
    EXPECT_EQ(shuffled[0], "records\\creature\\monster\\boarman\\BM_Thane_19.dbr");
    EXPECT_EQ(shuffled[1], "Records/ZIrad/Creatures/Monster/NightStalker/AM_ShadowLord_36.dbr");
    EXPECT_EQ(shuffled[2], "records\\creature\\monster\\satyr\\ar_archer_04.dbr");
    EXPECT_EQ(shuffled[76], "Records/ZIrad/Creatures/Monster/Machae/BR_MasterArcher_42.dbr");
    // Multisets ignore order but count duplicates, so equality shows that the shuffle loses and
    // repeats nothing.
    EXPECT_EQ(std::multiset<std::string>(shuffled.begin(), shuffled.end()),
              std::multiset<std::string>(parade.begin(), parade.end()));
    // The second shuffle starts from the unshuffled list again, so its result depends on seed 1
    // alone and not on the first run.
    SeedRand15(1);
    std::vector<std::string> again = parade;
    ShuffleRecords(again);
    EXPECT_EQ(again[0], "Records/ZIrad/Creatures/Monster/Bosses/03_Cerberus/BOSS_Cerberus_40.dbr");
}

class CreditsMenuTest : public MenuManagerFixture
{
protected:
    void TearDown() override
    {
        // A test may have stopped the game itself, as the parade slot test does, so the engine is
        // checked first. The flags are cleared before the base class tears down, to keep a win
        // from reaching the next test.
        if (gGameEngine != nullptr) {
            gGameEngine->SetPlayerCompletedLevel(false);
            gGameEngine->SetPlayerUnlockedLevel(false);
        }
        MenuManagerFixture::TearDown();
    }
    // Setting the state is a request, and the render that follows carries it out. The result is
    // null when no credits screen came up, so callers assert on it. Calling this with the credits
    // already open opens them again; callers then use the new pointer and drop the old one.
    MenuCreditsMenu* OpenCredits()
    {
        menus->SetMenuState(MenuManager::kCreditsState);
        RenderMenus();
        return dynamic_cast<MenuCreditsMenu*>(menus->GetCreditsMenu());
    }
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an
    // empty string.
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CreditsMenuTest, TheTextComesFromTheInstallationsSettingsFolder)
{
    StartOnMenus();
    MenuCreditsMenu* credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kCreditsState);
    const std::vector<CreditsLine>& demo = credits->GetLines();
    ASSERT_FALSE(demo.empty());
    EXPECT_EQ(demo.front().style, CreditsLine::kHeading1);
    EXPECT_EQ(demo.front().text, "Kestrova: Vorlund");

    // The path is relative, so the test relies on the working directory. The second opening must
    // read the file anew, or the demo's lines would still be there.
    std::filesystem::remove("Settings/credits.txt");
    credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    // A missing file gives no lines at all, unlike an empty text, which parses to one empty line.
    EXPECT_TRUE(credits->GetLines().empty()) << "no file, nothing scrolls";
}

TEST_F(CreditsMenuTest, TheTextStartsAgainFromTheBottomOnceItHasPassedTheTop)
{
    StartOnMenus();
    ASSERT_TRUE(PassUntil([this] { return menus->IsBackdropReady(); }));
    // Three lines (the last one empty): 33 + 27.5 + 27.5 pixels below the start.
    std::ofstream("Settings/credits.txt", std::ios::binary) << "<h1>Title</h1>\r\nName\r\n";
    MenuCreditsMenu* credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    ASSERT_EQ(credits->GetLines().size(), 3u);
    const float height = credits->GetPosition().height;
    // The last line has left the top after (height - 350) + 88 pixels, at 0.04 pixels a
    // millisecond. For a height of 768 that is 506 / 0.04 = 12650 ms.
    const int passesTop = static_cast<int>((height - 350.0f + 88.0f) / 0.04f);
    int longest = 0;
    // The loop runs a second past the expected restart and keeps the highest scroll time seen,
    // because the time itself drops back when the text begins again.
    for (int elapsed = 0; elapsed < passesTop + 1000; elapsed += 50) {
        Pass(50);
        longest = std::max(longest, credits->GetScrollTime());
    }
    // The tolerance is two frames of 50 ms either way.
    EXPECT_GE(longest, passesTop - 100);
    EXPECT_LE(longest, passesTop + 100);
    // Up to 1050 ms pass after the expected restart, and the restart may come 100 ms early, so
    // 1200 leaves room. Without a restart the time would be beyond passesTop.
    EXPECT_LT(credits->GetScrollTime(), 1200) << "it began again";
}

TEST_F(CreditsMenuTest, TheMainMenusCreditsButtonOpensThemAndBackReturns)
{
    StartOnMenus();
    ASSERT_NE(menus->GetMainMenu(), nullptr);
    // The event goes straight to the menu's handler with no mouse involved; the screen changes at
    // the next render.
    menus->GetMainMenu()->OnButtonEvent(menus->GetMainMenu()->GetButton(3));
    RenderMenus();
    auto* credits = dynamic_cast<MenuCreditsMenu*>(menus->GetCreditsMenu());
    ASSERT_NE(credits, nullptr);
    ASSERT_NE(credits->GetBackButton(), nullptr);
    credits->OnButtonEvent(credits->GetBackButton());
    RenderMenus();
    EXPECT_EQ(menus->GetMenuState(), MenuManager::kMainMenuState);
    EXPECT_NE(menus->GetMainMenu(), nullptr);
    // The manager no longer holds the credits after this render, so the local pointer must not be
    // used from here on.
    EXPECT_EQ(menus->GetCreditsMenu(), nullptr);
}

TEST_F(CreditsMenuTest, AWonGameWritesTheMarkerAndTheParadeShowsWhileItExists)
{
    StartOnMenus();
    const std::string marker = MenuCreditsMenu::GetMarkerPath();
    // An earlier run may have left the marker behind, which alone would turn the parade on.
    // Removing a file that isn't there is no error.
    std::filesystem::remove(marker);
    MenuCreditsMenu* credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(credits->IsParadeEnabled());
    EXPECT_FALSE(std::filesystem::exists(marker));

    // The flag has to be set before opening, since opening is what writes the marker and turns the
    // parade on.
    gGameEngine->SetPlayerCompletedLevel(true);
    credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsParadeEnabled());
    EXPECT_EQ(ReadAll(marker), "Congratulations on beating Kestrova!");

    // Later credits show it whenever the marker is there.
    gGameEngine->SetPlayerCompletedLevel(false);
    credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsParadeEnabled());
}

TEST_F(CreditsMenuTest, EachParadeSlotShowsAMonsterOrNothing)
{
    StartOnMenus();
    gGameEngine->SetPlayerCompletedLevel(true);
    MenuCreditsMenu* credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    gGameEngine->SetPlayerCompletedLevel(false);
    ObjectManager& objects = *ObjectManager::Get();
    struct Case {
        const char* record;
        bool shown;
    };
    const Case cases[] = {
        {"Records/Demo/Creatures/Satyr.dbr", true},
        {"Records/Demo/SatyrStatue.dbr", false},  // not a monster
        {"Records/Nowhere/Missing.dbr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Objects already waiting to be destroyed are flushed before counting. Otherwise they
        // could vanish during the test and hide an object left behind by a failed spawn.
        objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
        const unsigned before = objects.GetNumObjects();
        EXPECT_EQ(credits->SpawnRecord(c.record), c.shown);
        // A refused record must leave no monster id and, after another flush, the same number of
        // objects as before. There is nothing to show or remove, so the rest is skipped.
        if (!c.shown) {
            objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
            EXPECT_EQ(credits->GetParadeMonster(), 0u);
            EXPECT_EQ(objects.GetNumObjects(), before) << "nothing is left over";
            continue;
        }
        // The screen hands out an object id and not a pointer, with 0 for no monster, so the
        // entity is looked up through the object manager.
        Entity* monster = objects.GetObject<Entity>(credits->GetParadeMonster());
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->GetRegion(), menus->GetRegion());
        EXPECT_EQ(monster->GetVisibility(), VisibilityHidden) << "until it dissolves in";
        credits->DissolveIn();
        EXPECT_NE(monster->GetVisibility(), VisibilityHidden);
        credits->RemoveMonster();
        EXPECT_EQ(credits->GetParadeMonster(), 0u);
        // The entity is still read after its removal, so no flush of pending objects may come
        // between the two; the next one is at the start of the following pass.
        EXPECT_EQ(monster->GetRegion(), nullptr);
    }
    // One left showing goes with the backdrop when the program ends.
    EXPECT_TRUE(credits->SpawnRecord("Records/Demo/Creatures/Satyr.dbr"));
    StopGame();
}

TEST_F(CreditsMenuTest, TheParadeWaitsShowsAndPausesOnItsTimes)
{
    StartOnMenus();
    // The screens are drawn once the backdrop has loaded.
    ASSERT_TRUE(PassUntil([this] { return menus->IsBackdropReady(); }));
    gGameEngine->SetPlayerCompletedLevel(true);
    MenuCreditsMenu* credits = OpenCredits();
    ASSERT_NE(credits, nullptr);
    gGameEngine->SetPlayerCompletedLevel(false);
    // The advances add up: 3800, 4200, 10800, 11200, 13200 and 13600 ms. They straddle the changes
    // at 4000, at 11000 after 7 s of showing, and at 13500 after a pause of 2.5 s. The last step
    // is in phase 1 without a monster, because a slot whose record can't be spawned still takes
    // its turn.
    const struct {
        int advance;
        int phase;
        bool monster;
    } steps[] = {
        // Times within a frame or two of each change.
        {3800, 0, false},
        {400, 1, true},    // 4 s: the first monster (the demo has its record)
        {6600, 1, true},
        {400, 2, false},   // 7 s later it has gone
        {2000, 2, false},
        {400, 1, false},   // 2.5 s later the next slot: a record the demo does not have
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        // Frames of 50 ms, as the program runs them.
        for (int left = s.advance; left > 0; left -= 50)
            Pass(std::min(left, 50));
        // One more frame runs without moving the time on before the phase is read.
        Pass(0);
        EXPECT_EQ(credits->GetParadePhase(), s.phase);
        EXPECT_EQ(credits->GetParadeMonster() != 0, s.monster);
    }
}

TEST_F(CreditsMenuTest, LeavingGoesToTheMainMenuOrAfterAWinToThePlayMenuWithTheUnlock)
{
    struct Case {
        const char* what;
        bool won;
        bool unlocked;
        GameDifficulty difficulty;
        int state;
        std::string message;
    };
    const Case cases[] = {
        {"not won", false, false, GameDifficultyNormal, MenuManager::kMainMenuState, ""},
        {"won without unlock", true, false, GameDifficultyNormal, MenuManager::kCampaignPlayMenuState, ""},
        {"won normal", true, true, GameDifficultyNormal, MenuManager::kCampaignPlayMenuState, "tagDifficultyUnlock01"},
        {"won epic", true, true, GameDifficultyEpic, MenuManager::kCampaignPlayMenuState, "tagDifficultyUnlock02"},
    };
    StartOnMenus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGameEngine->SetGameDifficulty(c.difficulty);
        MenuCreditsMenu* credits = OpenCredits();
        ASSERT_NE(credits, nullptr);
        // The flags are set after the screen has opened, so this checks what leaving reads, not
        // what opening saw.
        gGameEngine->SetPlayerCompletedLevel(c.won);
        gGameEngine->SetPlayerUnlockedLevel(c.unlocked);
        InputDevice::ButtonEvent escape;
        escape.key = kKeyEscape;
        EXPECT_TRUE(credits->HandleKeyEvent(escape));
        // At this point the new state is merely requested; the render below makes it current.
        EXPECT_EQ(menus->GetRequestedState(), c.state);
        // Leaving uses up the unlock, so the same unlock is not announced a second time.
        EXPECT_FALSE(gGameEngine->GetPlayerUnlockedLevel());
        RenderMenus();
        ASSERT_EQ(menus->GetMenuState(), c.state);
        if (c.state == MenuManager::kCampaignPlayMenuState) {
            ASSERT_NE(menus->GetPlayMenu(), nullptr);
            EXPECT_EQ(menus->GetPlayMenu()->GetQueuedMessage(), c.message);
        }
        // Cleared so that the next pass opens its credits without a win. The unlock flag needs no
        // such step, as each pass sets it anew.
        gGameEngine->SetPlayerCompletedLevel(false);
    }
}

} // namespace
} // namespace GAME
