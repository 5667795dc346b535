// The key-binding page: the list of actions and their keys, the capture box and the question
// when a key is taken already.
#include <algorithm>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Menus/MenuKeyBindingList.h"
#include "Main/Menus/MenuOptionsPage.h"
#include "OptionsScreenFixture.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Drives the key page of the options screen with simulated mouse and key input and checks that the
// binding map, the list's texts and the message boxes agree. A click on a key cell opens the
// capture box on the next Pass, and the input that follows either binds at once or, for a taken
// key, brings up a question. The list and the map are both fetched from the screen, and the tests
// that change the map directly call RefreshKeys so that the list follows. Actions count from 1 and
// rows from 0; key 0 means an empty slot.
constexpr int kKeyListCharacterAction = 1;  // keys 46 and 23 by default
constexpr int kKeyListQuestAction = 3;      // key 16 only
constexpr int kKeyListZoomInAction = 21;    // the wheel's up step, 145
constexpr int kKeyListZoomOutAction = 22;   // 146
constexpr int kKeyListFreeKey = 30;         // bound to nothing by default

class KeyBindingListTest : public OptionsScreenFixture
{
protected:
    void SetUp() override
    {
        OptionsScreenFixture::SetUp();
        OpenOptions();
        Screen()->SelectPage(MenuOptionsMenu::kKeyBindingPage);
        list = Screen()->GetKeyList();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the list
        // without checking it again.
        ASSERT_NE(list, nullptr);
        keys = Screen()->GetKeyMap();
    }
    // The middle of a cell of a row shown without scrolling.
    Vec2 Cell(int action, int column) const
    {
        const Rect& rows = list->GetRowsRect();
        // Left edge of each column: the action text, then slot 0, then slot 1. With widths of 370
        // and 170, column 2 starts at 540 and its middle is 625 from the rows' left edge.
        const float left[] = {0.0f, MenuKeyBindingList::kActionWidth,
                              MenuKeyBindingList::kActionWidth + MenuKeyBindingList::kKeyWidth};
        const float width = column == 0 ? MenuKeyBindingList::kActionWidth : MenuKeyBindingList::kKeyWidth;
        return Vec2(rows.x + left[column] + width * 0.5f,
                    rows.y + 3.0f + list->GetRowHeight() * static_cast<float>(action - 1) + 9.0f);
    }
    // A click on the cell, then the frame that opens the capture box.
    void StartCapture(int action, int slot)
    {
        // Column 0 holds the action's name, so slot 0 is column 1 and slot 1 is column 2.
        Mouse(InputDevice::MouseEvent::TypeLeftDown, Cell(action, slot + 1));
        Pass();
        ASSERT_NE(dynamic_cast<MenuKeyCaptureBox*>(Screen()->GetActiveMessageBox()), nullptr) << "no capture box";
    }
    bool QuestionShown() const
    {
        MenuMessageBox* box = Screen()->GetActiveMessageBox();
        // The capture box is a message box too, so only the type tells a question from a capture
        // still waiting for its key.
        return box != nullptr && dynamic_cast<MenuKeyCaptureBox*>(box) == nullptr;
    }

    MenuKeyBindingList* list = nullptr;
    KeyBindingMap* keys = nullptr;
};

TEST_F(KeyBindingListTest, ListsActionsOneToFortySixWithTheirKeysNamedByTheInputDevice)
{
    ASSERT_EQ(list->GetNumRows(), 46);
    ASSERT_EQ(list->GetNumColumns(), 3);
    EXPECT_EQ(list->GetRowData(0), 1) << "action 0 has no row";
    EXPECT_EQ(list->GetRowData(45), 46);
    EXPECT_EQ(list->GetCellText(0, 0), Text("tagKeybind01"));
    for (int action = 1; action <= 46; ++action)
        for (int slot = 0; slot < 2; ++slot) {
            // Stays empty for key 0, so an unbound slot must show an empty cell.
            std::u16string name;
            const int key = keys->GetKey(action, slot);
            if (key != 0)
                ASSERT_TRUE(gEngine->GetInputDevice()->GetKeyName(static_cast<uint32_t>(key), name)) << key;
            EXPECT_EQ(list->GetCellText(action - 1, slot + 1), name) << action << " " << slot;
        }
    EXPECT_EQ(list->GetCellText(kKeyListZoomInAction - 1, 1), u"Wheel Up");
}

// Whatever the capture box takes ends in the slot: keys as they are, Enter included, and the
// middle button and the wheel as their key codes. A key held elsewhere moves after a Yes.
TEST_F(KeyBindingListTest, TheCaptureBoxTakesTheNextKeyOrMouseButton)
{
    // A previousHolder of 0 means that no action holds the key and no question may come up.
    const struct
    {
        const char* what;
        bool mouse;
        int input;  // key code or mouse event type
        int expected;
        int previousHolder;
    } cases[] = {
        {"a free key", false, kKeyListFreeKey, kKeyListFreeKey, 0},
        {"Enter", false, 28, 28, 0},
        {"middle button", true, InputDevice::MouseEvent::TypeMiddleDown, 147, 0},
        {"wheel up", true, InputDevice::MouseEvent::TypeWheelUp, 145, kKeyListZoomInAction},
        {"wheel down", true, InputDevice::MouseEvent::TypeWheelDown, 146, kKeyListZoomOutAction},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // The map is not reset between cases: each one overwrites the key the last one left in
        // slot 1, so the slot goes from 30 to 28, 147, 145 and 146.
        StartCapture(kKeyListQuestAction, 1);
        const Vec2 away(5.0f, 5.0f);
        if (entry.mouse)
            Mouse(entry.input, away);
        else
            Key(static_cast<uint32_t>(entry.input));
        Pass();
        if (entry.previousHolder != 0) {
            ASSERT_TRUE(QuestionShown());
            // Enter answers the question here, whereas the capture box takes it as a key to bind.
            Key(kKeyEnter);  // Yes
            Pass();
        }
        EXPECT_FALSE(QuestionShown());
        EXPECT_EQ(keys->GetKey(kKeyListQuestAction, 1), entry.expected);
        // The lookup from key to action must agree with the one from action to key, or the page
        // and the key's effect would differ.
        EXPECT_EQ(keys->GetAction(entry.expected), kKeyListQuestAction);
        if (entry.previousHolder != 0)
            EXPECT_EQ(keys->GetKey(entry.previousHolder, 0), 0) << "the other action lost the key";
        EXPECT_EQ(list->GetCellText(kKeyListQuestAction - 1, 2), MenuKeyBindingList::KeyName(entry.expected));
        EXPECT_TRUE(Screen()->AreApplyButtonsShown());
    }
}

TEST_F(KeyBindingListTest, EscapeCancelsAndTheActionColumnNeverCaptures)
{
    StartCapture(kKeyListQuestAction, 0);
    Key(kKeyEscape);
    Pass();
    EXPECT_EQ(Screen()->GetActiveMessageBox(), nullptr);
    // Key 16 is the slot's default, so Escape was neither bound nor treated as a clear.
    EXPECT_EQ(keys->GetKey(kKeyListQuestAction, 0), 16);
    EXPECT_FALSE(Screen()->IsCapturingKey());
    EXPECT_FALSE(Screen()->AreApplyButtonsShown());
    EXPECT_FALSE(Screen()->IsDone()) << "the Escape was the box's";

    // Sent directly because StartCapture would fail when no box opens.
    Mouse(InputDevice::MouseEvent::TypeLeftDown, Cell(kKeyListQuestAction, 0));
    Pass();
    EXPECT_EQ(Screen()->GetActiveMessageBox(), nullptr);
    EXPECT_FALSE(Screen()->IsCapturingKey());
}

// The selected key cell is framed: the frame's pieces fill the cell, 370 (the action column)
// or 540 in from the rows' left edge and 170 wide, over the row; an action cell gets none.
TEST_F(KeyBindingListTest, TheSelectedKeyCellIsFramed)
{
    // Selects a cell, draws the list alone and returns the union of the frame's pieces, or a width
    // of -1 if there are none. No Pass follows the click, so the frame that opens the capture box
    // does not run. The calls are cleared just before drawing so that only this drawing is
    // measured.
    const auto frameOf = [&](int column) {
        Mouse(InputDevice::MouseEvent::TypeLeftDown, Cell(kKeyListQuestAction, column));
        GetNullDevice()->ClearCalls();
        list->Render(gEngine->GetGraphicsEngine()->GetCanvas());
        // The row as this drawing placed it.
        const Rect row = list->GetSelectionRect();
        // The textured pieces drawn within the row, right of the action column.
        Rect bounds(0.0f, 0.0f, -1.0f, -1.0f);
        for (const NullDeviceCall& call : ShapesOf(GetNullDevice())) {
            const Rect r = RectOf(call);
            // Skips untextured shapes, pieces reaching outside the row and those starting in the
            // action column. The 0.01 allows for float rounding at the row's bottom edge.
            if (call.name != "DrawTexturedRect" || r.y < row.y || r.y + r.height > row.y + row.height + 0.01f ||
                r.x < list->GetRowsRect().x + MenuKeyBindingList::kActionWidth)
                continue;
            if (bounds.width < 0.0f) {
                bounds = r;
                continue;
            }
            // Right and bottom are worked out before x and y move, since they need the old origin.
            // Bounds at 370 and 10 wide joined with a piece at 530 and 10 wide give right 540, so
            // the width becomes 170.
            const float right = std::max(bounds.x + bounds.width, r.x + r.width);
            const float bottom = std::max(bounds.y + bounds.height, r.y + r.height);
            bounds.x = std::min(bounds.x, r.x);
            bounds.y = std::min(bounds.y, r.y);
            bounds.width = right - bounds.x;
            bounds.height = bottom - bounds.y;
        }
        // Either nothing was drawn or the pieces together span the row's full height.
        EXPECT_TRUE(bounds.width < 0.0f || (bounds.y == row.y && bounds.height == row.height)) << column;
        return bounds;
    };
    const float left = list->GetRowsRect().x;
    const Rect first = frameOf(1);
    EXPECT_FLOAT_EQ(first.x, left + 370.0f);
    EXPECT_FLOAT_EQ(first.width, 170.0f);
    const Rect second = frameOf(2);
    EXPECT_FLOAT_EQ(second.x, left + 540.0f);
    EXPECT_FLOAT_EQ(second.width, 170.0f);
    EXPECT_LT(frameOf(0).width, 0.0f) << "no frame on the action column";
}

// A key another action holds, or the one the other slot of the same action holds, asks once:
// No leaves both bindings as they were, Yes moves the key.
TEST_F(KeyBindingListTest, ATakenKeyAsksOnceAndOnlyYesMovesIt)
{
    // In the second case action 1 holds 46 and 23: Yes puts 23 in slot 0, empties slot 1 and
    // leaves 46 out of both.
    const struct
    {
        const char* what;
        int action;
        int slot;
        int key;
        int holder;
        int holderSlot;
    } cases[] = {
        {"another action's key", kKeyListQuestAction, 1, 46, kKeyListCharacterAction, 0},
        {"the other slot's key", kKeyListCharacterAction, 0, 23, kKeyListCharacterAction, 1},
    };
    for (const auto& entry : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(entry.what) + (yes ? " yes" : " no"));
            // A Yes changes the map, so each round starts again from the defaults; otherwise the
            // key might no longer be held and no question would come.
            keys->SetDefaults();
            list->RefreshKeys();
            // 0 in the first case, whose slot is empty, and 46 in the second.
            const int before = keys->GetKey(entry.action, entry.slot);
            StartCapture(entry.action, entry.slot);
            Key(static_cast<uint32_t>(entry.key));
            Pass();
            ASSERT_TRUE(QuestionShown());
            const std::u16string question = ShownMessage();
            // The question must name both the key and the action that holds it.
            EXPECT_NE(question.find(MenuKeyBindingList::KeyName(entry.key)), std::u16string::npos);
            EXPECT_NE(question.find(MenuKeyBindingList::ActionName(entry.holder)), std::u16string::npos);
            Key(yes ? kKeyEnter : kKeyEscape);
            Pass();
            EXPECT_EQ(Screen()->GetActiveMessageBox(), nullptr) << "asked once";
            if (yes) {
                EXPECT_EQ(keys->GetKey(entry.action, entry.slot), entry.key);
                EXPECT_EQ(keys->GetKey(entry.holder, entry.holderSlot), 0);
            } else {
                EXPECT_EQ(keys->GetKey(entry.action, entry.slot), before);
                EXPECT_EQ(keys->GetKey(entry.holder, entry.holderSlot), entry.key);
            }
        }
    }
}

TEST_F(KeyBindingListTest, TheClearButtonEmptiesTheSlotWithoutAsking)
{
    StartCapture(kKeyListCharacterAction, 1);
    auto* box = dynamic_cast<MenuKeyCaptureBox*>(Screen()->GetActiveMessageBox());
    EXPECT_EQ(box->GetClearButton()->GetText(), Text("tagKeybindingButton01"));
    Click(box->GetClearButton());
    Pass();
    EXPECT_EQ(Screen()->GetActiveMessageBox(), nullptr);
    EXPECT_EQ(keys->GetKey(kKeyListCharacterAction, 1), 0);
    // 23 was this slot's default key; once cleared it leads to no action.
    EXPECT_EQ(keys->GetAction(23), 0);
    EXPECT_EQ(list->GetCellText(kKeyListCharacterAction - 1, 2), u"");

    // Slot 0 still holds 46, so a cancel that cleared the slot would show.
    StartCapture(kKeyListCharacterAction, 0);
    Click(dynamic_cast<MenuKeyCaptureBox*>(Screen()->GetActiveMessageBox())->GetCancelButton());
    Pass();
    EXPECT_EQ(keys->GetKey(kKeyListCharacterAction, 0), 46) << "cancel keeps the key";
}

TEST_F(KeyBindingListTest, TheDefaultsButtonRestoresTheFactoryKeys)
{
    // Replaces key 16, so the button has something to restore.
    keys->Bind(kKeyListFreeKey, kKeyListQuestAction, 0);
    list->RefreshKeys();
    MenuOptionsPage* page = Screen()->GetPage(MenuOptionsMenu::kKeyBindingPage);
    Click(page->GetDefaultsButton());
    EXPECT_EQ(keys->GetKey(kKeyListQuestAction, 0), 16);
    // Comparing the saved text with that of a newly made map covers the bindings of the other
    // actions as well.
    EXPECT_EQ(keys->SaveToText(), KeyBindingMap().SaveToText());
    // The test does not call RefreshKeys after the click, so the button itself has to bring the
    // list up to date.
    EXPECT_EQ(list->GetCellText(kKeyListQuestAction - 1, 1), MenuKeyBindingList::KeyName(16));
}

} // namespace
} // namespace GAME
