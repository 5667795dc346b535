/*
 * Tests a store of statistics filed under a heading and a key, where the first write to a key
 * fixes the kind of its value. The tests write through the Set, Increment, Decrement and Push
 * calls and read back through getters, the frame statistics lines or a saved file. The property
 * classes that hold the values are also tested alone for their exact text, since lines and file
 * are built from such texts. Most tests use a Tracker of their own; the singleton test destroys
 * the shared one when done.
 */
#include <functional>
#include <locale>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/Tracker.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// The dashed line expected in two of the separators and above each item block. The length must
// match the tracker's exactly, because whole texts are compared.
const std::string kRule(55, '-');

TEST(TrackerTest, CountersStartFromZeroOnNewKeys)
{
    Tracker tracker;
    for (int i = 0; i < 3; ++i)
        tracker.IncrementInt(kHeadingGame, "Kills");
    // Counting down on a new key also starts from zero and may go below it, giving -1. Gold was
    // set to 40 first, so counting continues from there to 41.
    tracker.DecrementInt(kHeadingGame, "Deaths");
    tracker.SetInt(kHeadingGame, "Gold", 40);
    tracker.IncrementInt(kHeadingGame, "Gold");

    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Kills"), 3);
    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Deaths"), -1);
    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Gold"), 41);
}

TEST(TrackerTest, ListsKeepPushOrderAndAnswerDefaultsPastTheEnd)
{
    Tracker tracker;
    tracker.PushInt(kHeadingMap, "Regions", 7);
    tracker.PushInt(kHeadingMap, "Regions", 9);
    tracker.PushReal(kHeadingMap, "Load", 1.5f);
    tracker.PushReal(kHeadingMap, "Load", 2.25f);
    tracker.PushString(kHeadingMap, "Names", "north");
    tracker.PushString(kHeadingMap, "Names", "south");

    EXPECT_EQ(tracker.GetInt(kHeadingMap, "Regions", 0), 7);
    EXPECT_EQ(tracker.GetInt(kHeadingMap, "Regions", 1), 9);
    // Two values were pushed, so index 2 is the first one past the end and gives the default for
    // the kind: 0, 0.0 or an empty text.
    EXPECT_EQ(tracker.GetInt(kHeadingMap, "Regions", 2), 0);
    EXPECT_EQ(tracker.GetReal(kHeadingMap, "Load", 1), 2.25f);
    EXPECT_EQ(tracker.GetReal(kHeadingMap, "Load", 2), 0.0f);
    EXPECT_EQ(tracker.GetString(kHeadingMap, "Names", 1), "south");
    EXPECT_EQ(tracker.GetString(kHeadingMap, "Names", 5), "");
    // The single getters do not read lists.
    EXPECT_EQ(tracker.GetInt(kHeadingMap, "Regions"), 0);
    EXPECT_EQ(tracker.GetString(kHeadingMap, "Names"), "");
}

// An operation of the wrong kind leaves the stored value as it was.
TEST(TrackerTest, ValuesKeepTheirKind)
{
    struct Case
    {
        const char* name;
        std::function<void(Tracker&)> misuse;
    };
    // Each entry is aimed at the same heading and key, which hold a plain text when the call is
    // made. A new writing call on Tracker should get an entry here.
    const std::vector<Case> cases = {
        {"SetInt", [](Tracker& t) { t.SetInt("h", "k", 5); }},
        {"IncrementInt", [](Tracker& t) { t.IncrementInt("h", "k"); }},
        {"DecrementInt", [](Tracker& t) { t.DecrementInt("h", "k"); }},
        {"PushInt", [](Tracker& t) { t.PushInt("h", "k", 5); }},
        {"SetReal", [](Tracker& t) { t.SetReal("h", "k", 5.0f); }},
        {"PushReal", [](Tracker& t) { t.PushReal("h", "k", 5.0f); }},
        {"PushString", [](Tracker& t) { t.PushString("h", "k", "x"); }},
        {"PushItemInfo", [](Tracker& t) { t.PushItemInfo("h", "k", TrackerItemInfoS()); }},
        {"PushStringCounter", [](Tracker& t) { t.PushStringCounter("h", "k", "x"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh tracker for each case keeps one misuse from hiding the effect of another.
        Tracker tracker;
        tracker.SetString("h", "k", "kept");
        c.misuse(tracker);
        EXPECT_EQ(tracker.GetString("h", "k"), "kept");
    }

    // And the other way round: a text setter or a number getter on a list.
    Tracker tracker;
    tracker.PushInt("h", "list", 1);
    tracker.SetString("h", "list", "x");
    tracker.PushReal("h", "list", 2.0f);
    EXPECT_EQ(tracker.GetInt("h", "list", 0), 1);
    // Index 1 is still past the end, so the real number was not converted and added. Reading the
    // list as real numbers gives the default too, not 1.
    EXPECT_EQ(tracker.GetInt("h", "list", 1), 0);
    EXPECT_EQ(tracker.GetReal("h", "list", 0), 0.0f);
}

TEST(TrackerTest, GettersNeverCreate)
{
    Tracker tracker;
    EXPECT_EQ(tracker.GetString(kHeadingFrameStats, "Missing"), "");
    EXPECT_EQ(tracker.GetInt(kHeadingFrameStats, "Missing"), 0);
    EXPECT_EQ(tracker.GetReal(kHeadingFrameStats, "Missing", 3), 0.0f);
    // Three reads of missing keys must leave no trace; a getter that created its key would add a
    // line here.
    EXPECT_TRUE(tracker.GetFrameStatsLines().empty());

    // Once a key exists under the heading, still only that key is listed.
    tracker.SetInt(kHeadingFrameStats, "Draws", 2);
    EXPECT_EQ(tracker.GetInt(kHeadingFrameStats, "Other"), 0);
    EXPECT_EQ(tracker.GetFrameStatsLines(), std::vector<std::string>{"Draws - 2"});
}

TEST(TrackerTest, NullHeadingOrKeyIsRefused)
{
    Tracker tracker;
    // Writes with a null heading or key are dropped, and reads with one answer with the default
    // for their kind.
    tracker.SetInt(nullptr, "k", 1);
    tracker.PushString("h", nullptr, "x");
    EXPECT_EQ(tracker.GetInt(nullptr, "k"), 0);
    EXPECT_EQ(tracker.GetString("h", nullptr, 0), "");
}

TEST(TrackerTest, StringCounterTalliesInFirstSeenOrder)
{
    TrackerStringCounter counter;
    for (const char* text : {"a", "b", "a"})
        counter.Add(text);
    // Counts the different texts, not the calls: three were added, but "a" came twice. The repeat
    // raises the tally and leaves the entry in its first place.
    ASSERT_EQ(counter.Count(), 2);
    EXPECT_EQ(counter.GetEntries()[0], (TrackerStringCounter::Entry{"a", 2}));
    EXPECT_EQ(counter.GetEntries()[1], (TrackerStringCounter::Entry{"b", 1}));
    EXPECT_EQ(counter.ToString(), "a, 2\nb, 1\n");
}

TEST(TrackerTest, TextForms)
{
    TrackerIntList ints;
    for (int v : {1, 2, 3})
        ints.Push(v);
    TrackerRealList reals;
    for (float v : {0.5f, 1234567.0f, 1.0f / 3.0f})
        reals.Push(v);
    TrackerStringList texts;
    texts.Push("one");
    texts.Push("two");
    TrackerIntList empty;

    struct Case
    {
        const char* name;
        // The temporaries bound to this reference live as long as the cases array, because brace
        // initialization of an aggregate extends their lifetime. Giving Case a constructor would
        // end that and leave the references dangling.
        const TrackerProperty& property;
        std::string text;
        // Single values report 0, the same as an empty list, so this is the number of list entries
        // and does not tell whether a value is set.
        int count;
    };
    // Real numbers keep six significant digits, so 1234567 becomes 1.23457e+06. Number lists put
    // ", " between entries, while string lists end each entry with a line break, the last one
    // included.
    const Case cases[] = {
        {"int", TrackerInt(-12), "-12", 0},
        {"real", TrackerReal(2.5f), "2.5", 0},
        {"string", TrackerString("plain"), "plain", 0},
        {"int list", ints, "1, 2, 3", 3},
        {"real list", reals, "0.5, 1.23457e+06, 0.333333", 3},
        {"string list", texts, "one\ntwo\n", 2},
        {"empty list", empty, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.property.ToString(), c.text);
        EXPECT_EQ(c.property.Count(), c.count);
    }

    EXPECT_STREQ(TrackerReal().GetSeparator(), ", ");
    EXPECT_STREQ(ints.GetSeparator(), ", ");
    // The expected side is a std::string, so the texts are compared and not two pointers.
    EXPECT_EQ(texts.GetSeparator(), ":\n" + kRule + "\n");
    EXPECT_EQ(TrackerStringCounter().GetSeparator(), ":\n" + kRule + "\n");
}

// Decimal comma and thousands grouping, as some user locales print numbers.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit: it asks for groups of three. A stream using this
    // locale would print 1234567 as 1.234.567 and 1.5 as 1,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST(TrackerTest, NumbersPrintTheSameInAnyLocale)
{
    TrackerRealList reals;
    reals.Push(1.5f);
    reals.Push(123456.0f);
    TrackerInt big(1234567);

    // The new locale takes over the facet and deletes it, so nothing here has to. The call returns
    // the previous global locale, which is kept for restoring.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string realText = reals.ToString();
    const std::string intText = big.ToString();
    // Restored before the checks, so that neither their messages nor later tests run under the
    // changed locale.
    std::locale::global(old);

    EXPECT_EQ(realText, "1.5, 123456");
    EXPECT_EQ(intText, "1234567");
}

TEST(TrackerTest, ItemBlocksLeaveOutEmptyLines)
{
    TrackerItemInfoS plain;
    plain.baseName = "Sword";
    TrackerItemInfoS full;
    full.baseName = "Axe";
    full.prefixName = "Sharp";
    full.suffixName = "of Fire";
    full.createdBy = "Smith";
    full.regionName = "Delta";
    full.level = 4;

    TrackerItemInfoList list;
    list.Push(plain);
    list.Push(full);
    // The first item has only a base name, so its block is a single line; a level left at its
    // default is omitted like an empty text. The lines have a fixed order, with the level before
    // the region.
    EXPECT_EQ(list.ToString(), kRule + "\n Base Name   : Sword\n" + kRule +
                                   "\n Base Name   : Axe\n"
                                   " Prefix Name : Sharp\n"
                                   " Suffix Name : of Fire\n"
                                   " Created by  : Smith\n"
                                   " Level  : 4\n"
                                   " Region Name  : Delta\n");

}

TEST(TrackerTest, UpdateResetsOnlyFrameStatistics)
{
    Tracker tracker;
    tracker.SetInt(kHeadingFrameStats, "Draws", 12);
    tracker.SetReal(kHeadingFrameStats, "Load", 0.75f);
    tracker.SetString(kHeadingFrameStats, "Name", "x");
    tracker.PushInt(kHeadingFrameStats, "Costs", 3);
    tracker.PushStringCounter(kHeadingFrameStats, "Seen", "y");
    tracker.SetInt(kHeadingGame, "Start Time", 100);

    // Lines come sorted by key, not in the order of the calls above. The counter's text brings its
    // own line break, so that line ends with one.
    EXPECT_EQ(tracker.GetFrameStatsLines(),
              (std::vector<std::string>{"Costs - 3", "Draws - 12", "Load - 0.75", "Name - x", "Seen - y, 1\n"}));

    // The keys stay listed while their values go back to 0 or to an empty text or list. Values
    // under other headings are kept.
    tracker.Update(16);
    EXPECT_EQ(tracker.GetFrameStatsLines(),
              (std::vector<std::string>{"Costs - ", "Draws - 0", "Load - 0", "Name - ", "Seen - "}));
    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Start Time"), 100);
    // A reset value keeps its kind and counts up from nothing.
    tracker.PushInt(kHeadingFrameStats, "Costs", 8);
    // The new value is at index 0, so the 3 pushed before the update is really gone.
    EXPECT_EQ(tracker.GetInt(kHeadingFrameStats, "Costs", 0), 8);

    tracker.DisplayFrameStats(); // without an engine it only gathers
}

TEST(TrackerTest, SaveWritesEveryHeadingAndValue)
{
    TempFolder folder;
    Tracker tracker;
    tracker.SetInt(kHeadingGame, "Start Time", 5);
    tracker.SetInt(kHeadingGame, "End Time", 12);
    tracker.PushString(kHeadingMap, "Visited", "a");
    tracker.PushString(kHeadingMap, "Visited", "b");
    // Saved with a backslash in the path and read back with a slash; both must lead to the same
    // file. The test does not create the user folder itself.
    const std::string path = folder.Path("user\\Tracking.txt");
    ASSERT_TRUE(tracker.Save(path));
    const std::string text = folder.ReadText("user/Tracking.txt");
    // The map section comes first although the game values were set first, so headings are written
    // in sorted order.
    EXPECT_EQ(text.find("02. Map\n"), 0u) << text;
    // Keys are sorted as well: End Time precedes Start Time though it was set later. Blank lines
    // set one heading's block apart from the next.
    EXPECT_NE(text.find("\n\n04. Game Stats\nEnd Time, 12\nStart Time, 5\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Visited"), std::string::npos) << text;

    // A file that cannot be written is reported.
    folder.WriteFile("blocker", "file, not folder");
    // The name blocker is taken by a plain file, so no folder can exist there to hold the output.
    EXPECT_FALSE(tracker.Save(folder.Path("blocker/Tracking.txt")));
}

TEST(TrackerTest, Clear)
{
    Tracker tracker;
    tracker.SetInt(kHeadingGame, "Start Time", 5);
    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Start Time"), 5);
    // Clear forgets the kind along with the value. Without it, the SetString below would be
    // refused because the key holds a whole number.
    tracker.Clear();
    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Start Time"), 0);
    tracker.SetString(kHeadingGame, "Start Time", "after clear any kind may be used");
    EXPECT_EQ(tracker.GetString(kHeadingGame, "Start Time"), "after clear any kind may be used");
}

TEST(TrackerTest, SingletonStartsEmptyAfterDestroy)
{
    Tracker::Get()->SetInt(kHeadingGame, "Start Time", 9);
    EXPECT_EQ(Tracker::Get()->GetInt(kHeadingGame, "Start Time"), 9);
    Tracker::Destroy();
    // Has to be asked before the next Get, which creates a new, empty tracker.
    EXPECT_FALSE(Tracker::HasInstantiated());
    EXPECT_EQ(Tracker::Get()->GetInt(kHeadingGame, "Start Time"), 0);
    // Leaves no shared tracker behind for tests that run later.
    Tracker::Destroy();
}

TEST(TrackerTest, ThreadsMayCountTogether)
{
    Tracker tracker;
    constexpr int kThreads = 4;
    constexpr int kCounts = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The tracker is shared by reference, but t is copied, since the loop changes it while
        // threads are already running.
        threads.emplace_back([&tracker, t] {
            for (int i = 0; i < kCounts; ++i)
            {
                tracker.IncrementInt(kHeadingGame, "Hits");
                // Two threads share each text, so adding a new entry and raising an existing one
                // can both happen at the same time.
                tracker.PushStringCounter(kHeadingGame, "Who", t % 2 == 0 ? "even" : "odd");
                // The length is tied to the letter: thread 0 writes 64 times 'a' and thread 3
                // writes 67 times 'd'. A text mixed from two writes would break this match, which
                // the check below looks for.
                tracker.SetString(kHeadingGame, "Last", std::string(64 + t, 'a' + t));
                const std::string last = tracker.GetString(kHeadingGame, "Last");
                if (!last.empty() && last.size() != 64u + static_cast<unsigned>(last[0] - 'a'))
                    ADD_FAILURE() << "torn text of " << last.size();
            }
        });
    }
    // All threads must be joined before the total is read and before the tracker they use goes out
    // of scope. A lost count would leave the total under 4 * 2000 = 8000.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tracker.GetInt(kHeadingGame, "Hits"), kThreads * kCounts);
}

} // namespace
} // namespace GAME
