/*
 * Opens the HUD's slot chooser over hot slots of a started hero and checks which choices it
 * offers, how it lays them out in columns and pages, and what a press does to the hero's stored
 * hot slots. The tests call Start() first, then reach the chooser through the fixture's Open(),
 * which shows it over a slot picked by player index. Small helpers flatten the chooser's columns
 * into plain values, so that a test can compare them with expected skill ids, option types or
 * column sizes. Open() hands back the HUD's own chooser, so a reference kept from one call shows
 * the new contents after the next.
 */
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Skills/SkillManager.h"
#include "HotSlotFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"

namespace GAME {
namespace {

using MouseType = InputDevice::MouseEvent;

struct ChooserChoice
{
    // Stays at -2 when the icon has no option, because ChoicesOf overwrites it only from a
    // non-null one; skillId then stays 0.
    int type = -2;  // -2: the empty choice
    uint32_t skillId = 0;
};

// Reads down each column before going on to the next. With columns of five, choice 6 is therefore
// icon 1 of column 1, and the result follows the order in which the tests list their expected
// choices.
std::vector<ChooserChoice> ChoicesOf(const UIWindowHudSlotSelect& chooser)
{
    std::vector<ChooserChoice> choices;
    for (const auto& column : chooser.GetColumns())
        for (const auto& icon : column.icons) {
            ChooserChoice choice;
            if (const HotSlotOption* option = icon->GetOption()) {
                choice.type = option->GetType();
                choice.skillId = option->GetSkillId();
            }
            choices.push_back(choice);
        }
    return choices;
}

// Record names compare without case and with either slash.
std::string SamePath(std::string path)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    for (char& c : path)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

std::vector<size_t> ColumnSizes(const UIWindowHudSlotSelect& chooser)
{
    std::vector<size_t> sizes;
    for (const auto& column : chooser.GetColumns())
        sizes.push_back(column.icons.size());
    return sizes;
}

// Adds opening the chooser by player index to the hot slot fixture. The loose slot is a member so
// that it outlives Open(): the tests go on using the chooser opened over it after Open() has
// returned.
class WindowHudSlotSelectFixture : public HotSlotFixture
{
protected:
    // The HUD's chooser opened over a slot of that player index (a loose
    // slot for indexes the bars do not show).
    UIWindowHudSlotSelect& Open(int index)
    {
        // Indexes 0 to 9 are the first bar, 10 and 11 the two skill buttons, and 14 to 23 the
        // second bar, so 17 becomes GetHotSlot(1, 3). What remains, such as 12, 13 and 24, gets a
        // loose slot. A negative index would go to the first bar's lookup, so pass none.
        UIHotSlot* slot = nullptr;
        if (index < 10)
            slot = Hud().GetHotSlot(0, index);
        else if (index == 10)
            slot = Hud().GetPrimarySkillButton();
        else if (index == 11)
            slot = Hud().GetSecondarySkillButton();
        else if (index >= 14 && index <= 23)
            slot = Hud().GetHotSlot(1, index - 14);
        else {
            // A loose slot has to be given the hero's id here, so hero must be set before such an
            // index is opened. Each new loose slot destroys the one before it.
            loose = std::make_unique<UIHotSlot>(index, 0);
            loose->SetPlayerId(hero->GetObjectId());
            slot = loose.get();
        }
        Hud().ShowHotSlotChooser(slot);
        return *Hud().GetSlotSelectWindow();
    }

    std::unique_ptr<UIHotSlot> loose;
};

TEST_F(WindowHudSlotSelectFixture, EachSlotIsOfferedWhatItCanHoldThenThePotionsThenTheEmptyChoice)
{
    ASSERT_NE(Start(), nullptr);
    const int skill = HotSlotOption::SLOT_TYPE_SKILL;
    const int health = HotSlotOption::SLOT_TYPE_HEALTH_POTION;
    const int mana = HotSlotOption::SLOT_TYPE_MANA_POTION;
    // The ids are gathered in the order Extra1, Extra2 and so on, since the comparisons below go
    // position by position.
    std::vector<uint32_t> extras;
    for (int i = 1; i <= kExtraSkills; ++i)
        extras.push_back(SkillId(("Records/Test/HotSlots/Extra" + std::to_string(i) + ".dbr").c_str()));

    // A bar slot: the usable primary and secondary skills but the defaults.
    std::vector<uint32_t> barSkills = {SkillId(kStrike), SkillId(kBolt), SkillId(kWall)};
    barSkills.insert(barSkills.end(), extras.begin(), extras.end());
    std::vector<ChooserChoice> choices = ChoicesOf(Open(0));
    // The three beyond the skills are the health potion, the mana potion and the empty choice.
    // This must be an ASSERT: the loop and the lines after it index by the expected count and
    // would read past the end of a shorter list.
    ASSERT_EQ(choices.size(), barSkills.size() + 3);
    for (size_t i = 0; i < barSkills.size(); ++i) {
        EXPECT_EQ(choices[i].type, skill) << i;
        EXPECT_EQ(choices[i].skillId, barSkills[i]) << i;
    }
    EXPECT_EQ(choices[barSkills.size()].type, health);
    EXPECT_EQ(choices[barSkills.size() + 1].type, mana);
    EXPECT_EQ(choices.back().type, -2);

    // The primary slot: primary skills with the default attack, no items,
    // never empty.
    choices = ChoicesOf(Open(10));
    // The default skill comes first here, though the bar slot leaves it out, and kWall is missing
    // because it is not a primary skill. The exact size check below also proves that no potion and
    // no empty choice follows.
    std::vector<uint32_t> primarySkills = {hero->GetSkillManager().GetDefaultSkillId(), SkillId(kStrike),
                                           SkillId(kBolt)};
    primarySkills.insert(primarySkills.end(), extras.begin(), extras.end());
    ASSERT_EQ(choices.size(), primarySkills.size());
    for (size_t i = 0; i < choices.size(); ++i)
        EXPECT_EQ(choices[i].skillId, primarySkills[i]) << i;

    // Slots 12 and 13 hold nothing but the empty choice; neither does 24.
    for (int index : {12, 13, 24}) {
        choices = ChoicesOf(Open(index));
        ASSERT_EQ(choices.size(), 1u) << index;
        EXPECT_EQ(choices[0].type, -2) << index;
    }
}

// Each kind of scroll the hero carries is offered after the skills, but
// only while it passes the option's own check: a scroll the hero is too
// young to read is left out. Slots that hold no items are offered none.
TEST_F(WindowHudSlotSelectFixture, OnlyScrollKindsTheHeroCanUseAreOffered)
{
    const std::string readable = "Records/Test/HotSlots/ReadableScroll.dbr";
    const std::string tooHard = "Records/Test/HotSlots/HardScroll.dbr";
    // The two records differ in levelRequirement alone, 0 against 4, so a difference in what is
    // offered can come from nothing else. They are written before Start().
    for (const auto& [record, level] : {std::pair{readable, 0}, std::pair{tooHard, 4}})
        records.Record(record, {{"Class", std::string("OneShot_Scroll")},
                                {"bitmap", std::string("Test/HotSlots/Pick.tex")},
                                {"bitmapButtonUp", std::string("Test/HotSlots/Face.tex")},
                                {"bitmapButtonDown", std::string("Test/HotSlots/Face.tex")},
                                {"levelRequirement", level}});
    ASSERT_NE(Start(), nullptr);
    // The case rests on this level: 1 meets the requirement of 0 and falls short of 4. A hero
    // starting at level 4 or more would be offered both scrolls.
    ASSERT_EQ(hero->GetCharLevel(), 1u);
    auto* controller =
        DynamicCast<ControllerPlayer>(ObjectManager::Get()->CreateObjectFromClassName("ControllerPlayer"));
    ASSERT_NE(controller, nullptr);
    // The hero refers to its controller by id, and the controller holds the inventory. Both links,
    // this one and the bags' parent, are made before a scroll is added.
    hero->SetControllerId(controller->GetObjectId());
    PlayerInventoryCtrl& bags = controller->GetInventoryCtrl();
    bags.SetParent(hero);
    // Three scrolls of two kinds: the readable one is carried twice, yet the cases below expect it
    // once, which shows that the offer goes by kind and not by item.
    for (const std::string& record : {readable, tooHard, readable}) {
        Item* scroll = ObjectManager::Get()->CreateObjectFromFile<Item>(record);
        ASSERT_NE(scroll, nullptr) << record;
        ASSERT_TRUE(bags.AddItem(scroll->GetObjectId(), false)) << record;
    }

    struct Case
    {
        int slot;
        std::vector<std::string> scrolls;
    };
    // Slot 15 is the second place of the second bar and 11 the secondary button; 10, the primary
    // button, and 12, a loose slot, expect no scrolls.
    const Case cases[] = {{0, {readable}}, {15, {readable}}, {11, {readable}}, {10, {}}, {12, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Skills, potions and the empty choice drop out in the search below, since dynamic_cast
        // gives null both for another type and for a null option.
        std::vector<std::string> offered;
        for (const auto& column : Open(c.slot).GetColumns())
            for (const auto& icon : column.icons)
                if (const auto* scroll = dynamic_cast<const HotSlotOptionScroll*>(icon->GetOption()))
                    offered.push_back(scroll->GetScrollName());
        ASSERT_EQ(offered.size(), c.scrolls.size());
        for (size_t i = 0; i < offered.size(); ++i)
            EXPECT_EQ(SamePath(offered[i]), SamePath(c.scrolls[i]));
    }
}

// Twelve choices in columns of five: 5, 5 and 2, all as wide as the widest.
TEST_F(WindowHudSlotSelectFixture, TwelveChoicesMakeColumnsOfFiveFiveAndTwo)
{
    ASSERT_NE(Start(), nullptr);
    UIWindowHudSlotSelect& bar = Open(0);
    ASSERT_EQ(ChoicesOf(bar).size(), 12u);
    EXPECT_EQ(ColumnSizes(bar), (std::vector<size_t>{5, 5, 2}));
    EXPECT_EQ(bar.GetVisibleColumnCount(), 3);
    EXPECT_FALSE(bar.IsPreviousShown());
    EXPECT_FALSE(bar.IsNextShown());
    // A skill icon: 40 of picture and a label of max(20, text + 4).
    const float widest = bar.GetCellWidth();
    // The least width is 40 + 20 = 60, reached when the label's text is 16 wide or less.
    EXPECT_GE(widest, 60.0f);
    for (const auto& column : bar.GetColumns())
        for (const auto& icon : column.icons)
            EXPECT_FLOAT_EQ(icon->GetSize().x, widest);
    EXPECT_FLOAT_EQ(bar.GetRowHeight(), 40.0f);
    // Above the slot: the grid ends where the slot begins.
    const Rect grid = bar.GetGridRect(Vec2());
    EXPECT_FLOAT_EQ(grid.y + grid.height, kToolbarY + 10.0f);
    EXPECT_FLOAT_EQ(grid.width, 3.0f * (widest + 4.0f));
    // The height follows the fullest column, not the last one: five rows of 40 with a gap of 2
    // make 210, although the third column holds two icons.
    EXPECT_FLOAT_EQ(grid.height, 5.0f * (40.0f + 2.0f));
}

// Columns wider than the screen less 50 are paged; the pages do not run
// past either end.
TEST_F(WindowHudSlotSelectFixture, ColumnsWiderThanTheScreenArePaged)
{
    ASSERT_NE(Start(), nullptr);
    // A chooser apart from the HUD's, loaded from a record with wide cells. Record, UI, player,
    // slot and position are set before SetVisible(true), since the icons are made when it is
    // shown.
    UIWindowHudSlotSelect wide;
    wide.LoadFromRecord(kWideChooser);
    wide.SetInGameUI(ui.get());
    wide.SetPlayerId(hero->GetObjectId());
    wide.SetHotSlot(Hud().GetHotSlot(0, 0));
    wide.SetPosition(Vec2(100.0f, 600.0f));
    wide.SetVisible(true);
    ASSERT_EQ(wide.GetColumns().size(), 3u);
    const float cell = wide.GetCellWidth();
    ASSERT_GT(cell, 400.0f);
    // The cast cuts off the fraction: a cell 450 wide gives 974 / 450 = 2.16, so 2 columns. The
    // checks after paging need 2 of the 3 columns to fit, for with 1 a further page would remain.
    const int visible = static_cast<int>((1024.0f - 50.0f) / cell);
    ASSERT_EQ(wide.GetVisibleColumnCount(), visible);
    EXPECT_FALSE(wide.IsPreviousShown());
    EXPECT_TRUE(wide.IsNextShown());
    const Rect grid = wide.GetGridRect(Vec2());
    EXPECT_FLOAT_EQ(grid.height, 5.0f * (40.0f + 2.0f) + 40.0f) << "a row for the paging icons";

    // A first move places the icons where they are drawn.
    wide.HandleMouseEvent(Mouse(grid.x + 1.0f, grid.y + 1.0f, MouseType::TypeState), Vec2(), nullptr);
    // Reads the icon's bounds afresh on each call, moves the mouse onto it and then presses. The
    // point 16 in from the corner must lie inside the icon. The result tells whether the chooser
    // took the press.
    auto press = [&](UIHotSlotOptionIcon& icon) {
        const Rect at = icon.GetBounds();
        const Vec2 centre(at.x + 16.0f, at.y + 16.0f);
        wide.HandleMouseEvent(Mouse(centre.x, centre.y, MouseType::TypeState), Vec2(), nullptr);
        return wide.HandleMouseEvent(Mouse(centre.x, centre.y, MouseType::TypeLeftDown), Vec2(), nullptr);
    };
    EXPECT_TRUE(press(wide.GetNextIcon()));
    // Paging moves by a whole page: with 2 columns visible the first one goes from 0 to 2, and the
    // previous icon brings it back to 0.
    EXPECT_EQ(wide.GetFirstVisibleColumn(), visible);
    EXPECT_TRUE(wide.IsPreviousShown());
    EXPECT_FALSE(wide.IsNextShown());
    EXPECT_TRUE(wide.IsVisible()) << "paging keeps the chooser open";
    EXPECT_TRUE(press(wide.GetPreviousIcon()));
    EXPECT_EQ(wide.GetFirstVisibleColumn(), 0);
    EXPECT_FALSE(wide.IsPreviousShown());
    EXPECT_TRUE(wide.IsNextShown());
    EXPECT_EQ(hero->GetPlayerHotSlotCtrl().GetHotSlotOption(0), nullptr) << "paging chooses nothing";
}

TEST_F(WindowHudSlotSelectFixture, AChooserOpenedNearTheRightEdgeMovesLeftToStayOnScreen)
{
    ASSERT_NE(Start(), nullptr);
    UIWindowHudSlotSelect& chooser = Open(0);
    const Rect inside = chooser.GetGridRect(Vec2());
    EXPECT_FLOAT_EQ(inside.x, Hud().GetHotSlot(0, 0)->GetButtonRect().x) << "room enough: at the slot";
    Open(9);
    const Rect nearEdge = chooser.GetGridRect(Vec2());
    EXPECT_FLOAT_EQ(nearEdge.x, 1024.0f - nearEdge.width - 25.0f) << "slot 9 at 600 leaves too little room";
    // Past the edge the position no longer matters, just the width: a grid 300 wide would start at
    // 1024 - 300 - 25 = 699 wherever the chooser was asked to stand.
    chooser.SetPosition(Vec2(1000.0f, 700.0f));
    const Rect moved = chooser.GetGridRect(Vec2());
    EXPECT_FLOAT_EQ(moved.x, 1024.0f - moved.width - 25.0f);
}

// A pick stores the choice and closes; a click outside closes and changes
// nothing; the icons exist only while shown.
TEST_F(WindowHudSlotSelectFixture, APickIsStoredAndAClickOutsideChangesNothing)
{
    ASSERT_NE(Start(), nullptr);
    UIWindowHudSlotSelect& chooser = Open(3);
    ASSERT_FALSE(chooser.GetColumns().empty());
    // Icon 1 is the bolt because a bar slot lists strike, then bolt. The reference must not be
    // used after the chooser closes, as closing empties the columns; later steps look the icon up
    // again.
    UIHotSlotOptionIcon& bolt = *chooser.GetColumns()[0].icons[1];
    ASSERT_EQ(bolt.GetOption()->GetSkillId(), SkillId(kBolt));
    // Taken once and used again after each reopening, which holds because the chooser is always
    // opened over slot 3 with the same choices.
    const Rect grid = chooser.GetGridRect(Vec2());

    // Outside the grid: closed, slot untouched.
    Hud().HandleMouseEvent(Mouse(grid.x + grid.width + 200.0f, grid.y - 100.0f, MouseType::TypeLeftDown), Vec2(),
                           nullptr);
    EXPECT_FALSE(chooser.IsVisible());
    EXPECT_TRUE(chooser.GetColumns().empty());
    EXPECT_EQ(hero->GetPlayerHotSlotCtrl().GetHotSlotOption(3), nullptr);

    // The second icon of the first column, highlighted under the mouse, then picked.
    Open(3);
    // One row down is 40 + 2 = 42, and 10 more in each direction lands inside the second icon,
    // clear of the gap.
    const Vec2 second(grid.x + 10.0f, grid.y + 42.0f + 10.0f);
    Hud().HandleMouseEvent(Mouse(second.x, second.y, MouseType::TypeState), Vec2(), nullptr);
    ASSERT_TRUE(chooser.GetColumns()[0].icons[1]->IsHighlighted());
    EXPECT_FALSE(chooser.GetColumns()[0].icons[0]->IsHighlighted());
    Hud().HandleMouseEvent(Mouse(second.x, second.y, MouseType::TypeLeftDown), Vec2(), nullptr);
    EXPECT_FALSE(chooser.IsVisible());
    EXPECT_TRUE(chooser.GetColumns().empty());
    const HotSlotOption* stored = hero->GetPlayerHotSlotCtrl().GetHotSlotOption(3);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetSkillId(), SkillId(kBolt));

    // The empty choice clears it again; Escape closes an open chooser only.
    Open(3);
    // The empty choice is the last icon of the last column. With columns of 5, 5 and 2 that is
    // column 2, icon 1, so the point lies two cell steps right and 42 + 5 = 47 down.
    const size_t lastColumn = chooser.GetColumns().size() - 1;
    const float x = grid.x + static_cast<float>(lastColumn) * (chooser.GetCellWidth() + 4.0f) + 5.0f;
    const float y = grid.y + static_cast<float>(chooser.GetColumns()[lastColumn].icons.size() - 1) * 42.0f + 5.0f;
    // A right press picks just as the left one did above, and here it goes straight to the chooser
    // instead of through the HUD.
    EXPECT_TRUE(chooser.HandleMouseEvent(Mouse(x, y, MouseType::TypeRightDown), Vec2(), nullptr));
    EXPECT_EQ(hero->GetPlayerHotSlotCtrl().GetHotSlotOption(3), nullptr);
    Open(3);
    EXPECT_TRUE(chooser.HandleEscape());
    EXPECT_FALSE(chooser.IsVisible());
    // With the chooser already closed Escape is not taken, so the caller can tell from the result
    // whether it closed something.
    EXPECT_FALSE(chooser.HandleEscape());
}

} // namespace
} // namespace GAME
