/*
 * Tests the in-game edit box: typing and deleting, focus, caret placement and dragging, the cursor
 * swap, caret blinking, the selection highlight and scrolling. Load wires each box to the
 * fixture's in-game UI and listener, so a change of focus can be seen in IsTextEntryActive and the
 * end of an entry in the listener's codes. The expected pixels follow from 8-pixel glyphs in a box
 * that spans x 100 to 180 and holds ten of them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/Entry/UIEditBox.h"
#include "Main/Widgets/InGame/WidgetFixture.h"
#include "Support/NullCanvas.h"
#include "Support/ScriptedInput.h"

namespace GAME {
namespace {

class EditBoxTestListener : public UIEditBoxListener
{
public:
    void OnEditBoxEvent(int* code) override { codes.push_back(*code); }
    std::vector<int> codes;
};

// A box at (100, 50), 80 × 16, in the fixed-width font (8 pixels a glyph),
// red while in error, wired to an in-game UI and a listener.
class EditBoxTest : public WidgetFixture
{
protected:
    static constexpr const char* kBox = "Records/UI/Edit/Box.dbr";
    static constexpr const char* kDigits = "Records/UI/Edit/Digits.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        const std::vector<GameRecordWriter::Field> fields = {
            {"LocationX", 100}, {"LocationY", 50}, {"Width", 80}, {"Height", 16},
            Text("Style", kStyle16), Text("ErrorStyle", kRedStyle), Text("InvertedStyle", kStyle8)};
        records.Record(kBox, fields);
        // The digits box differs from the plain one only in NumericOnly, so a different result
        // comes from that field.
        std::vector<GameRecordWriter::Field> digits = fields;
        digits.push_back({"NumericOnly", true});
        records.Record(kDigits, digits);
        ASSERT_NO_FATAL_FAILURE(Start());
        cursors = std::make_unique<UICursorSet>();
        ui = std::make_unique<InGameUI>(cursors.get());
    }

    void TearDown() override
    {
        // The UI was built on a raw pointer to the cursor set, so it goes first.
        ui.reset();
        cursors.reset();
        WidgetFixture::TearDown();
    }

    void Load(UIEditBox& box, const char* record = kBox)
    {
        box.LoadFromRecord(record);
        box.SetInGameUI(ui.get());
        box.SetListener(&listener);
    }

    // A press and release of the key through the input layer; what the box
    // said of the press.
    bool Type(UIEditBox& box, uint32_t key, const std::u16string& text = std::u16string())
    {
        input->PressKey(key, text);
        input->ReleaseKey(key, text);
        InputDevice* device = engine->GetInputDevice();
        device->Update();
        bool taken = false;
        for (int i = 0; i < device->GetNumButtonEvents(); ++i) {
            const InputDevice::ButtonEvent event = device->GetButtonEvent(i);
            const bool result = box.HandleKeyEvent(event);
            // Only the press's answer is kept. Enter, for one, takes the focus away on the press,
            // so its release reaches an unfocused box.
            if (event.released == 0)
                taken = result;
        }
        return taken;
    }

    std::unique_ptr<UICursorSet> cursors;
    std::unique_ptr<InGameUI> ui;
    EditBoxTestListener listener;
};

TEST_F(EditBoxTest, TypedKeysEditTheTextAtTheSelection)
{
    struct Case
    {
        const char* name;
        const char* record;
        int maxLength;
        std::u16string text;
        int start;
        int end;
        uint32_t key;
        std::u16string typed;
        std::u16string expected;
        int caret;
        // Where a selection is left as it was.
        int selectionEnd;
    };
    // A selectionEnd of -1 means that the selection has collapsed to the caret. In a full box a
    // letter is refused even over a selection that would make room: "abc" with 0 to 3 selected
    // keeps both text and selection. The digits box also refuses "34", since one key may type only
    // one character there.
    const Case cases[] = {
        {"letter at the caret", kBox, 50, u"ac", 1, 1, 30, u"b", u"abc", 2, -1},
        {"letter over a selection", kBox, 50, u"abcd", 1, 3, 30, u"x", u"axd", 2, -1},
        {"digits only: a letter", kDigits, 50, u"12", 2, 2, 30, u"a", u"12", 2, -1},
        {"digits only: two characters", kDigits, 50, u"12", 2, 2, 30, u"34", u"12", 2, -1},
        {"digits only: a digit", kDigits, 50, u"12", 2, 2, 4, u"3", u"123", 3, -1},
        {"full", kBox, 3, u"abc", 3, 3, 30, u"d", u"abc", 3, -1},
        {"full, over a selection", kBox, 3, u"abc", 0, 3, 30, u"d", u"abc", 0, 3},
        {"a key that types nothing", kBox, 50, u"abc", 1, 1, 59, u"", u"abc", 1, -1},
        {"backspace at the start", kBox, 50, u"abc", 0, 0, 14, u"", u"abc", 0, -1},
        {"backspace", kBox, 50, u"abc", 2, 2, 14, u"", u"ac", 1, -1},
        {"backspace over a selection", kBox, 50, u"abcd", 1, 3, 14, u"", u"ad", 1, -1},
        {"delete", kBox, 50, u"abc", 1, 1, 129, u"", u"ac", 1, -1},
        {"delete at the end", kBox, 50, u"abc", 3, 3, 129, u"", u"abc", 3, -1},
        {"delete over a selection", kBox, 50, u"abcd", 0, 2, 129, u"", u"cd", 0, -1},
    };
    for (const Case& c : cases) {
        UIEditBox box;
        Load(box, c.record);
        box.SetMaxLength(c.maxLength);
        box.SetText(c.text);
        box.SetSelection(c.start, c.end);
        box.SetFocus(true);
        EXPECT_TRUE(Type(box, c.key, c.typed)) << c.name << ": every press is the box's";
        EXPECT_EQ(box.GetText(), c.expected) << c.name;
        EXPECT_EQ(box.GetSelectionStart(), c.caret) << c.name;
        EXPECT_EQ(box.GetSelectionEnd(), c.selectionEnd < 0 ? c.caret : c.selectionEnd) << c.name;
    }

    // Without focus the box neither takes the key nor changes its text.
    UIEditBox unfocused;
    Load(unfocused);
    EXPECT_FALSE(Type(unfocused, 30, u"a"));
    EXPECT_EQ(unfocused.GetText(), u"");
}

TEST_F(EditBoxTest, EnterAndEscapeGiveTheKeyboardBackAndTellTheListener)
{
    UIEditBox box;
    Load(box);
    box.SetFocus(true);
    EXPECT_TRUE(ui->IsTextEntryActive());
    EXPECT_TRUE(Type(box, 28));
    EXPECT_FALSE(box.IsFocused());
    EXPECT_FALSE(ui->IsTextEntryActive());
    EXPECT_EQ(listener.codes, std::vector<int>{0});

    box.SetFocus(true);
    // Escape ends the entry with code 1, where Enter gave 0, yet the call returns false even when
    // it cancelled something.
    EXPECT_FALSE(box.HandleEscape()) << "Escape is never the box's";
    EXPECT_FALSE(box.IsFocused());
    EXPECT_FALSE(ui->IsTextEntryActive());
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(listener.codes, (std::vector<int>{0, 1}));
    EXPECT_FALSE(box.HandleEscape());
    EXPECT_EQ(listener.codes.size(), 2u) << "unfocused: nothing to cancel";
}

TEST_F(EditBoxTest, APressPlacesTheCaretByHalvesOfCharactersAndTakesTheKeyboard)
{
    struct Case
    {
        float x;
        int caret;
    };
    // "abcd" from x 100; the last character is never split.
    const Case cases[] = {
        {100.0f, 0}, {103.0f, 0}, {104.0f, 1}, {113.0f, 2}, {121.0f, 3}, {124.0f, 4}, {125.0f, 4}, {170.0f, 4},
    };
    // The caret goes after a character from its middle on: 103 is 3 pixels into "a" and gives 0,
    // 104 is 4 in and gives 1. The last character is the exception: it starts at 124, and a press
    // right there already gives 4, though its middle is at 128.
    for (const Case& c : cases) {
        UIEditBox box;
        Load(box);
        box.SetText(u"abcd");
        PointerTo(box, c.x, 55.0f, LeftDown);
        EXPECT_TRUE(box.IsFocused()) << c.x;
        EXPECT_EQ(box.GetSelectionStart(), c.caret) << c.x;
        EXPECT_EQ(box.GetSelectionEnd(), c.caret) << c.x;
        PointerTo(box, c.x, 55.0f, LeftUp);
    }

    UIEditBox box;
    Load(box);
    box.SetText(u"abcd");
    PointerTo(box, 101.0f, 55.0f, LeftDown);
    EXPECT_TRUE(ui->IsTextEntryActive());
    // Held while the mouse moves.
    input->mouseState.buttons[0] = true;
    // 117 is 17 pixels into the text, short of the third character's middle at 20, so the end
    // moves to 2 while the start stays where the press put it.
    PointerTo(box, 117.0f, 55.0f);
    EXPECT_EQ(box.GetSelectionStart(), 0) << "dragged";
    EXPECT_EQ(box.GetSelectionEnd(), 2);
    input->mouseState.buttons[0] = false;
    PointerTo(box, 117.0f, 55.0f, LeftUp);
    // Were the drag still on, 125 would take the end to 4.
    PointerTo(box, 125.0f, 55.0f);
    EXPECT_EQ(box.GetSelectionEnd(), 2) << "released: no longer dragged";
    PointerTo(box, 300.0f, 55.0f, LeftDown);
    EXPECT_FALSE(box.IsFocused()) << "a press outside";
    EXPECT_FALSE(ui->IsTextEntryActive());
}

TEST_F(EditBoxTest, TheCursorSwapsOnEnteringAndLeavingTheBox)
{
    UIEditBox box;
    Load(box);
    ASSERT_TRUE(cursors != nullptr);
    // Entering swaps kCursorInside for kCursorOutside and leaving swaps it back, so the constants
    // read the other way round from the pointer's place. A cursor that is neither, such as 3
    // below, is left alone.
    cursors->SetCursor(UIEditBox::kCursorInside);
    PointerTo(box, 110.0f, 55.0f);
    EXPECT_EQ(cursors->GetCursorKind(), UIEditBox::kCursorOutside) << "entering";
    PointerTo(box, 300.0f, 55.0f);
    EXPECT_EQ(cursors->GetCursorKind(), UIEditBox::kCursorInside) << "leaving";
    cursors->SetCursor(3);
    PointerTo(box, 110.0f, 55.0f);
    EXPECT_EQ(cursors->GetCursorKind(), 3) << "another cursor stays";
}

TEST_F(EditBoxTest, TheCaretBlinksEveryHalfSecondWhileFocused)
{
    UIEditBox box;
    Load(box);
    box.SetText(u"ab");
    box.SelectEnd();
    box.SetFocus(true);
    std::vector<bool> visible;
    // Each round adds 501 milliseconds, just over half a second, so the caret changes once a
    // round.
    for (int i = 0; i < 4; ++i) {
        box.Update(250);
        box.Update(251);
        visible.push_back(box.IsCaretVisible());
    }
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, false}));

    // The loop ended with the caret hidden; one more half second shows it again for the drawing
    // check.
    box.Update(501);
    ASSERT_TRUE(box.IsCaretVisible());
    Clear();
    box.Render(Canvas(), Vec2(), 1.0f);
    const std::vector<NullDeviceCall> shapes = Shapes();
    ASSERT_FALSE(shapes.empty());
    // Two glyphs of 8 put the caret at 100 + 16. It is looked for as the last shape drawn.
    EXPECT_EQ(RectOf(shapes.back()), Rect(116.0f, 50.0f, 1.0f, 16.0f)) << "after the second character";
    box.SetFocus(false);
    Clear();
    box.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(Shapes().empty()) << "no caret without focus";
}

TEST_F(EditBoxTest, TheSelectionIsHighlightedUnderItsCharactersWhereverTheBoxIsDrawn)
{
    UIEditBox box;
    Load(box);
    box.SetText(u"abcd");
    // Drawn once at the offset before the selection is made, as a window does.
    box.Render(Canvas(), Vec2(30.0f, 40.0f), 1.0f);
    // The box has no focus here, so the highlight does not depend on it.
    box.SetSelection(1, 3);
    Clear();
    box.Render(Canvas(), Vec2(30.0f, 40.0f), 1.0f);
    const std::vector<NullDeviceCall> shapes = Shapes();
    ASSERT_FALSE(shapes.empty());
    // The offset moves the box to (130, 90); characters 1 and 2 then start at 130 + 8 and are 16
    // wide together.
    EXPECT_EQ(RectOf(shapes.front()), Rect(138.0f, 90.0f, 16.0f, 16.0f));
    const std::vector<DrawnText> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 130);
    EXPECT_EQ(texts[0].y, 90);
}

TEST_F(EditBoxTest, ALongTextScrollsToKeepItsEndInView)
{
    UIEditBox box;
    Load(box);
    box.SetText(u"abcdefghijkl");
    box.Update(0);
    // Twelve glyphs take 96 pixels, 16 more than the box is wide, so the text moves left by 16.
    // The scroll is therefore negative.
    EXPECT_EQ(box.GetScroll(), 80.0f - 96.0f);
    Clear();
    box.Render(Canvas(), Vec2(), 1.0f);
    const std::vector<DrawnText> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 100 - 16);

    // A text that fits again must lose the old scroll rather than stay shifted.
    box.SetText(u"abc");
    box.Update(0);
    EXPECT_EQ(box.GetScroll(), 0.0f);
}

} // namespace
} // namespace GAME
