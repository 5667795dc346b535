/*
 * Checks the key-binding map, which keeps two views of the same data: the keys in the two slots of
 * each action, and the action of each key. A change to one view must show in the other, and
 * TablesAgree verifies that after single edits, random sequences and loaded texts. The text form
 * has one line per action with its two keys, and reading it applies those keys over the bindings
 * already there. The last tests cover saving to disk, including an interrupted save, and the
 * lookup of action names and tags.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Engine/Files/IOAtomicWrite.h"
#include "Main/App/KeyBindingMap.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// The factory keys as the key-binding file holds them.
const char* const kDefaultFile =
    "0: 0 0\n1: 46 23\n2: 31 0\n3: 16 0\n4: 50 0\n5: 20 0\n6: 25 0\n7: 34 0\n8: 35 0\n9: 2 0\n10: 3 0\n"
    "11: 4 0\n12: 5 0\n13: 6 0\n14: 7 0\n15: 8 0\n16: 9 0\n17: 10 0\n18: 11 0\n19: 126 0\n20: 121 0\n"
    "21: 145 0\n22: 146 0\n23: 79 0\n24: 81 0\n25: 80 0\n26: 18 0\n27: 19 0\n28: 82 0\n29: 32 0\n30: 38 0\n"
    "31: 17 0\n32: 44 0\n33: 56 118\n34: 45 0\n35: 29 107\n36: 42 54\n37: 57 0\n38: 14 0\n39: 43 0\n"
    "40: 21 0\n41: 60 0\n42: 61 0\n43: 62 0\n44: 63 0\n45: 64 0\n46: 65 0\n47: 0 0\n";

// Both tables agree: every key other than 0 is in at most one slot, and its
// entry names the action holding it (0 when none does).
::testing::AssertionResult TablesAgree(const KeyBindingMap& map)
{
    // One entry per key, with 0 for "not held". That works as a marker because action 0 can't hold
    // a key.
    std::vector<int> holder(KeyBindingMap::kNumKeys, 0);
    for (int action = 0; action < KeyBindingMap::kNumActions; ++action)
        for (int slot = 0; slot < KeyBindingMap::kNumSlots; ++slot)
        {
            const int key = map.GetKey(action, slot);
            // Key 0 stands for an empty slot and may appear in as many slots as it likes.
            if (key == 0)
                continue;
            if (holder[static_cast<size_t>(key)] != 0)
                return ::testing::AssertionFailure() << "key " << key << " held twice";
            holder[static_cast<size_t>(key)] = action;
        }
    // Goes the other way, over every key, so a key that still names an action after leaving its
    // slot is found too. Key 0 is included and must name action 0.
    for (int key = 0; key < KeyBindingMap::kNumKeys; ++key)
        if (map.GetAction(key) != holder[static_cast<size_t>(key)])
            return ::testing::AssertionFailure()
                   << "key " << key << " names action " << map.GetAction(key) << ", held by "
                   << holder[static_cast<size_t>(key)];
    return ::testing::AssertionSuccess();
}

TEST(KeyBindingMapTest, ANewMapHoldsTheFactoryKeysAndSavesThemAsFortyEightLines)
{
    const KeyBindingMap map;
    EXPECT_EQ(map.SaveToText(), kDefaultFile);
    EXPECT_TRUE(TablesAgree(map));
    EXPECT_EQ(map.GetAction(46), 1);
    EXPECT_EQ(map.GetAction(23), 1);
    EXPECT_EQ(map.GetAction(118), 33);
    EXPECT_EQ(map.GetAction(1), 0) << "Escape is free";
    EXPECT_EQ(map.GetAction(0), 0);
}

TEST(KeyBindingMapTest, SetDefaultsForgetsEveryOtherBinding)
{
    KeyBindingMap map;
    // Three kinds of change to undo: a key moved to another action, a key added to an action that
    // had none, and a slot emptied.
    map.Bind(46, 5, 1);
    map.Bind(100, 47, 0);
    map.Bind(0, 2, 0);
    map.SetDefaults();
    EXPECT_EQ(map.SaveToText(), kDefaultFile);
    EXPECT_EQ(map.GetAction(100), 0);
}

TEST(KeyBindingMapTest, BindMovesAKeyAndReplacesTheSlot)
{
    KeyBindingMap map;
    // "c" moves from the character window to slot 1 of the chat window,
    // whose slot held nothing.
    EXPECT_TRUE(map.Bind(46, 5, 1));
    // The key leaves a gap behind. Key 23 stays in slot 1 and doesn't move up to slot 0.
    EXPECT_EQ(map.GetKey(1, 0), 0);
    EXPECT_EQ(map.GetKey(1, 1), 23);
    EXPECT_EQ(map.GetKey(5, 0), 20);
    EXPECT_EQ(map.GetKey(5, 1), 46);
    EXPECT_EQ(map.GetAction(46), 5);
    // A new key in slot 0 of the chat window frees "t".
    EXPECT_TRUE(map.Bind(100, 5, 0));
    EXPECT_EQ(map.GetAction(20), 0);
    EXPECT_EQ(map.GetAction(100), 5);
    // Key 0 empties the slot and triggers nothing.
    EXPECT_TRUE(map.Bind(0, 5, 1));
    EXPECT_EQ(map.GetKey(5, 1), 0);
    EXPECT_EQ(map.GetAction(46), 0);
    EXPECT_EQ(map.GetAction(0), 0);
    EXPECT_TRUE(TablesAgree(map));
}

TEST(KeyBindingMapTest, BindRefusesWhatTheTablesCannotHold)
{
    KeyBindingMap map;
    const std::string before = map.SaveToText();
    struct Case
    {
        // Valid keys run from 0 to 147, actions from 1 to 47 for binding, and slots are 0 and 1.
        // The cases sit just outside these ranges on both sides.
        int key, action, slot;
    } cases[] = {
        {148, 1, 0}, {-1, 1, 0}, {46, 48, 0}, {46, -1, 0}, {46, 1, 2}, {46, 1, -1},
        // Action 0 is no action: the key would look unbound yet sit in a slot.
        {46, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(map.Bind(c.key, c.action, c.slot)) << c.key << " " << c.action << " " << c.slot;
    // These calls return nothing, so the unchanged text below is the proof that bad arguments are
    // ignored. Unbinding key 0 must not disturb the slots that are empty.
    map.UnbindKey(148);
    map.UnbindKey(-1);
    map.UnbindKey(0);
    map.ClearSlot(48, 0);
    map.ClearSlot(-1, 0);
    map.ClearSlot(1, 2);
    EXPECT_EQ(map.SaveToText(), before);
    // Reading out of range is allowed and gives 0, the same answer as for an unbound key or an
    // empty slot.
    EXPECT_EQ(map.GetAction(-1), 0);
    EXPECT_EQ(map.GetAction(148), 0);
    EXPECT_EQ(map.GetKey(48, 0), 0);
}

TEST(KeyBindingMapTest, RandomBindUnbindAndClearSequencesKeepTheTablesInStep)
{
    // The fixed seed makes a run repeatable, so the run and step in a failure message lead back to
    // the same sequence.
    std::mt19937 random(2718);
    // Mostly valid arguments, with some out of range, key 0 and action 0.
    std::uniform_int_distribution<int> key(-2, 150), action(-1, 48), slot(-1, 2), operation(0, 5);
    for (int run = 0; run < 50; ++run)
    {
        KeyBindingMap map;
        for (int step = 0; step < 400; ++step)
        {
            // Of the six equally likely operations, 2 to 5 all bind, so the tables fill up faster
            // than they are emptied.
            switch (operation(random))
            {
            case 0: map.UnbindKey(key(random)); break;
            case 1: map.ClearSlot(action(random), slot(random)); break;
            default:
            {
                // The three values are drawn in separate initialisers because the order in which
                // call arguments are evaluated is not fixed. They are also needed for the checks
                // below.
                const int k = key(random), a = action(random), s = slot(random);
                const bool bound = map.Bind(k, a, s);
                if (bound)
                {
                    ASSERT_EQ(map.GetKey(a, s), k);
                    // Binding key 0 succeeds and empties the slot, but key 0 still names no
                    // action, so there is nothing to compare.
                    if (k != 0)
                    {
                        ASSERT_EQ(map.GetAction(k), a);
                    }
                }
                break;
            }
            }
            // Checked after every step, so the failure points to the operation that broke the
            // tables and not to a later one.
            ASSERT_TRUE(TablesAgree(map)) << "run " << run << " step " << step;
        }
    }
}

TEST(KeyBindingMapTest, UnbindKeyAndClearSlotFreeBothSides)
{
    KeyBindingMap map;
    // Key 23 is in slot 1 of action 1, and its neighbour 46 in slot 0 must stay. Clearing slot 1
    // of action 35 below tests the same from the slot's side.
    map.UnbindKey(23);
    EXPECT_EQ(map.GetKey(1, 1), 0);
    EXPECT_EQ(map.GetKey(1, 0), 46);
    EXPECT_EQ(map.GetAction(23), 0);
    map.ClearSlot(35, 1);
    EXPECT_EQ(map.GetAction(107), 0);
    EXPECT_EQ(map.GetKey(35, 0), 29);
    EXPECT_TRUE(TablesAgree(map));
}

// A default map with the text read over it.
KeyBindingMap Loaded(const std::string& text)
{
    // Starting from the factory keys lets a case show which bindings the text left alone.
    KeyBindingMap map;
    map.LoadFromText(text);
    return map;
}

TEST(KeyBindingMapTest, ReadingBindsLineByLineOverTheCurrentKeys)
{
    struct Expected
    {
        int action, slot0, slot1;
    };
    // Each case lists the slots and the key owners expected afterwards, so both tables are
    // checked. For example, "2: 46 0" on the third line takes key 46 from action 1, which keeps 0
    // and 23, and pushes out key 31, which then names action 0.
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<Expected> actions;
        // Keys are bound as they are read, one slot at a time. With "5: 20 20" the key goes into
        // slot 0 and then moves to slot 1, leaving 0 and 20. With "1: 12 x" key 12 is already
        // bound when the reading stops, so action 1 ends with 12 and its old 23.
        std::vector<std::pair<int, int>> keyActions;
    } cases[] = {
        {"a key taken by a later line",
         "0: 0 0\n1: 46 23\n2: 46 0\n",
         {{1, 0, 23}, {2, 46, 0}},
         {{46, 2}, {23, 1}, {31, 0}}},
        {"the same key twice moves to slot 1", "0: 0 0\n1: 46 23\n2: 31 0\n3: 16 0\n4: 50 0\n5: 20 20\n",
         {{5, 0, 20}}, {{20, 5}}},
        {"Escape leaves its slot as it was", "0: 0 0\n1: 46 23\n2: 31 0\n3: 1 0\n", {{3, 16, 0}}, {{16, 3}}},
        {"a short file keeps the rest", "0: 0 0\n1: 0 0\n2: 100", {{1, 0, 0}, {2, 100, 0}, {3, 16, 0}, {47, 0, 0}},
         {{46, 0}, {100, 2}, {16, 3}}},
        {"the position decides the action, not the number", "7: 0 0\n7: 12 13\n", {{1, 12, 13}, {7, 34, 0}},
         {{46, 0}, {12, 1}}},
        {"any blanks separate, colons may be missing", "0:0 0 1:\t12\r\n\n13\n2 14 0",
         {{1, 12, 13}, {2, 14, 0}}, {{12, 1}, {14, 2}, {31, 0}}},
        {"codes out of range are skipped and reading goes on",
         "0: 0 0\n1: 148 -5\n2: 99999999999 0\n3: 147 145\n",
         {{1, 46, 23}, {2, 31, 0}, {3, 147, 145}, {21, 0, 0}},
         {{46, 1}, {147, 3}, {145, 3}}},
        {"text that is not a number ends the reading", "0: 0 0\n1: 12 x\n2: 13 0\n",
         {{1, 12, 23}, {2, 31, 0}}, {{12, 1}, {46, 0}, {13, 0}}},
        {"a line not starting with a number ends the reading", "0: 0 0\nkeys: 12 13\n", {{1, 46, 23}}, {{12, 0}}},
        {"action 0 binds nothing", "0: 46 23\n", {{0, 0, 0}, {1, 46, 23}}, {{46, 1}}},
        {"an empty file changes nothing", "", {{1, 46, 23}}, {{46, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh map for each case, so no case depends on the one before it.
        const KeyBindingMap map = Loaded(c.text);
        for (const Expected& e : c.actions)
        {
            EXPECT_EQ(map.GetKey(e.action, 0), e.slot0) << "action " << e.action;
            EXPECT_EQ(map.GetKey(e.action, 1), e.slot1) << "action " << e.action;
        }
        for (const auto& [key, action] : c.keyActions)
            EXPECT_EQ(map.GetAction(key), action) << "key " << key;
        EXPECT_TRUE(TablesAgree(map));
    }
}

TEST(KeyBindingMapTest, TheFileRoundTripsAndFailuresChangeNothing)
{
    TempFolder folder;
    KeyBindingMap changed;
    // Key 100 is new, while 46 moves from action 1 to action 47. The saved text therefore has to
    // carry an emptied slot as well as added keys.
    changed.Bind(100, 3, 1);
    changed.Bind(46, 47, 0);
    ASSERT_TRUE(changed.Save(folder.Path("keybindings.txt")));
    EXPECT_EQ(folder.ReadText("keybindings.txt"), changed.SaveToText());

    // This map starts with the factory keys, so equal texts also prove that loading the 0 for
    // action 1 removed key 46 there.
    KeyBindingMap loaded;
    ASSERT_TRUE(loaded.Load(folder.Path("keybindings.txt")));
    EXPECT_EQ(loaded.SaveToText(), changed.SaveToText());

    // Missing file: the map keeps its bindings.
    EXPECT_FALSE(loaded.Load(folder.Path("missing.txt")));
    EXPECT_EQ(loaded.SaveToText(), changed.SaveToText());
    // A folder that does not exist cannot be written: false, no file.
    EXPECT_FALSE(changed.Save(folder.Path("no/such/keybindings.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("no/such/keybindings.txt")));
}

// A save is all or nothing: one cut short after the old file was set aside (a crash between
// the two renames) is completed by the next load, which reads the new bindings.
TEST(KeyBindingMapTest, ASaveCutShortIsCompletedByTheNextLoad)
{
    TempFolder folder;
    const std::string path = folder.Path("keybindings.txt");
    // An older file has to exist first, since the interrupted save is about replacing one.
    ASSERT_TRUE(KeyBindingMap().Save(path));
    KeyBindingMap changed;
    changed.Bind(100, 3, 1);
    IOAtomicWrite::SetStopHook([](const std::string&) { return 5; });
    EXPECT_FALSE(changed.Save(path));
    // The hook is set on the class and not on one map, so it is removed as soon as the cut-short
    // save has returned and can't affect later file work.
    IOAtomicWrite::SetStopHook(nullptr);
    EXPECT_FALSE(std::filesystem::exists(path)) << "the crash came between the renames";

    KeyBindingMap loaded;
    ASSERT_TRUE(loaded.Load(path));
    // The comparison is with the changed map. Getting the factory keys back would mean that the
    // load had fallen back to the old file.
    EXPECT_EQ(loaded.SaveToText(), changed.SaveToText());
    // The load also repairs the disk: the file is at its own path again, with the new text.
    EXPECT_EQ(folder.ReadText("keybindings.txt"), changed.SaveToText());
}

TEST(KeyBindingMapTest, ActionNamesAndTags)
{
    EXPECT_EQ(GetKeyBindingActionId("SelectPetAll"), 46);
    EXPECT_EQ(GetKeyBindingActionId("selectpetall"), 0) << "case counts";
    EXPECT_EQ(GetKeyBindingActionId("CharacterWindow"), 1);
    EXPECT_EQ(GetKeyBindingActionId("DisplayGroundItemPopupsFilterBrokenAndCommonItems"), 34);
    EXPECT_EQ(GetKeyBindingActionId(""), 0);
    EXPECT_EQ(GetKeyBindingActionId("<none>"), 0);
    // An action's tag is not its name, so looking up the tag finds nothing. Unknown names give 0,
    // the number that means no action.
    EXPECT_EQ(GetKeyBindingActionId("tagKeybind37"), 0);
    struct Case
    {
        int action;
        const char* tag;
    } cases[] = {{0, "<none>"},         {1, "tagKeybind01"},      {8, "tagKeybind32"},
                 {37, "tagKeybind37"},  {40, "xTagKeybind40"},    {46, "xtagSelectAllPets"},
                 {47, ""},              {48, ""},                 {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(GetKeyBindingActionTag(c.action), c.tag) << c.action;
}

} // namespace
} // namespace GAME
