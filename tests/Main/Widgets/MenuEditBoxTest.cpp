/*
 * Feeds key, mouse, clipboard and time input to an edit box and a slider, then compares their
 * state and the draw calls they leave on the recording device. The fixture builds its box from a
 * font made for these tests, so pixel positions can be worked out by hand. Time moves through
 * Tick, while key repetition and scrolling take effect in Render, so a test has to render before
 * it reads their result. The slider tests share the base fixture but build their own controls, and
 * there too the thumb can be grabbed only after a first Render.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlDataFixture.h"
#include "Engine/Platform/Clipboard.h"
#include "Engine/Platform/SdlWindow.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuListeners.h"
#include "Main/Widgets/MenuSlider.h"
#include "Support/NullCanvas.h"
#include "Support/ScopedEnvironment.h"
#include "Writers/FntWriter.h"

namespace GAME {
namespace {

constexpr uint32_t kKeyV = 47;
constexpr uint32_t kKeyHome = 120;
constexpr uint32_t kKeyLeft = 123;
constexpr uint32_t kKeyF1 = 59;
constexpr uint32_t kKeyB = 48;
constexpr uint32_t kKeyDigit7 = 8;

// At size 16 a letter or digit is 8 pixels wide and '*' only 4, so that
// whatever is measured on the mask shows.
constexpr const char* kNarrowStarFont = "Fonts/NarrowStar.fnt";
constexpr int kLetterWidth = 8;
constexpr int kStarWidth = 4;

// Builds one glyph for each code from 32 to 126, alike but for the advance, so a run's width is
// the sum of its advances: six letters take 48 pixels, six stars 24. The é of the filter test has
// no glyph here, but that test reads the text back and never renders.
std::vector<uint8_t> WriteNarrowStarFont()
{
    std::vector<FontFileGlyph> glyphs;
    for (uint16_t code = 32; code <= 126; ++code) {
        FontFileGlyph glyph;
        glyph.code = code;
        glyph.width = 2;
        glyph.height = 2;
        glyph.advance = code == u'*' ? kStarWidth : kLetterWidth;
        glyphs.push_back(glyph);
    }
    return WriteFontFile(16, 2, 2, glyphs, std::vector<uint8_t>(4, 255));
}

// Registered on the box that SetUp makes. Boxes from MakeBox have no listener, so their changes
// are not counted.
struct ChangeCounter : MenuEditBoxListener
{
    void OnEditBoxEvent(MenuEditBox*) override { ++changes; }
    int changes = 0;
};

// An edit box at (100, 50), 120 × 20, in the narrow-star font at size 16,
// with the clipboard of SDL's dummy video driver.
class MenuEditBoxTest : public ControlDataFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves only the function it stands in, so without this wrapper SetUp
        // would go on after the base had failed.
        ASSERT_NO_FATAL_FAILURE(ControlDataFixture::SetUp());
        WriteData(kNarrowStarFont, WriteNarrowStarFont());
        // The clipboard lives with the video subsystem that a window brings.
        ASSERT_TRUE(window.Create("clipboard", 0, 0, 64, 64, WindowFrameDecorated, nullptr));
        box = std::make_unique<MenuEditBox>(nullptr, "Menu/BorderTextBox*01.tex", kNarrowStarFont,
                                            Color(1, 0, 0, 1), 16.0f, Rect(100, 50, 120, 20), false);
        box->AddListener(&counter);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the box goes before the window whose clipboard it uses and
        // before the engine under it.
        box.reset();
        window.Destroy();
        ControlDataFixture::TearDown();
    }

    // The box comes back focused, because without focus it would take no keys. It has the place
    // and size of the fixture's own box.
    std::unique_ptr<MenuEditBox> MakeBox(bool digitsOnly)
    {
        auto made = std::make_unique<MenuEditBox>(nullptr, "Menu/BorderTextBox*01.tex", kNarrowStarFont,
                                                  Color(1, 1, 1, 1), 16.0f, Rect(100, 50, 120, 20), digitsOnly);
        made->SetFocus(true);
        return made;
    }

    // Works on the fixture's box, so a test that wants another one must store it there first. The
    // key event carries the text "v" as well, yet none of the expected texts contains it: the
    // shortcut has to win over plain typing.
    void Paste(const std::u16string& text)
    {
        ASSERT_TRUE(SetClipboardText(text));
        EXPECT_TRUE(Key(*box, kKeyV, u"v", false, true));
    }

    // The texts drawn, with their x positions.
    std::vector<std::pair<double, std::u16string>> DrawnTexts()
    {
        std::vector<std::pair<double, std::u16string>> texts;
        for (const NullDeviceCall& call : TextDraws())
            texts.emplace_back(call.values[0], call.text);
        return texts;
    }

    // Declared first so that the variable is set before SetUp creates the window and is restored
    // only after the window is gone.
    ScopedEnvironment dummyVideo{"SDL_VIDEODRIVER", "dummy"};
    SdlWindow window;
    // Declared before the box, so it is destroyed after it and the box never holds a dead
    // listener.
    ChangeCounter counter;
    std::unique_ptr<MenuEditBox> box;
};

TEST_F(MenuEditBoxTest, ThePressFocusesWithoutTakingTheClickAndPlacesTheCaret)
{
    box->SetText(u"abcdef");
    EXPECT_FALSE(Key(*box, kKeyB, u"b")) << "an unfocused box takes no keys";

    // 4 pixels of inset, then 8 a letter: 21 pixels in lies within "c".
    EXPECT_FALSE(box->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, 100 + 4 + 21, 60)));
    EXPECT_TRUE(box->HasFocus());
    // The letter "c" spans pixels 16 to 24, and the caret goes behind the letter that was hit,
    // hence 3 and not 2. The "b" typed next lands between "abc" and "def".
    EXPECT_EQ(box->GetCaret(), 3);
    EXPECT_TRUE(Key(*box, kKeyB, u"b"));
    EXPECT_EQ(box->GetText(), u"abcbdef");

    // A press outside the box drops the focus, and like the press inside it is not taken, so other
    // controls still get it.
    EXPECT_FALSE(box->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, 10, 10)));
    EXPECT_FALSE(box->HasFocus());
}

TEST_F(MenuEditBoxTest, TwoPressesWithin200MillisecondsSelectAll)
{
    box->SetText(u"hello");
    const auto press = [&] { box->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, 110, 60)); };
    press();
    EXPECT_FALSE(box->HasSelection()) << "the first press, however soon after the box was made";
    Tick(250);
    press();
    EXPECT_FALSE(box->HasSelection()) << "250 ms apart";
    // Exactly 200 ms still counts as a double press, while the 250 ms before did not. The caret
    // ends behind the last letter, at the end of the selection.
    Tick(200);
    press();
    EXPECT_TRUE(box->HasSelection());
    EXPECT_EQ(box->GetSelectionStart(), 0);
    EXPECT_EQ(box->GetSelectionEnd(), 5);
    EXPECT_EQ(box->GetCaret(), 5);
}

TEST_F(MenuEditBoxTest, TheMaximumLengthStopsTypingAndCutsPastes)
{
    box->SetFocus(true);
    // No maximum has been set, so this fills the box to its default of 25 characters.
    box->SetText(std::u16string(25, u'a'));
    // The 26th character does nothing, and its repetition stops: room made
    // while the key is still down is not filled.
    EXPECT_TRUE(Key(*box, kKeyB, u"b", false, false, false));
    EXPECT_EQ(box->GetText(), std::u16string(25, u'a'));
    EXPECT_EQ(counter.changes, 0);
    // Makes room for five characters, then waits 300 ms, longer than the 220 ms after which a held
    // key first repeats. A repetition still pending would add a "b" in this Render.
    box->SetText(std::u16string(20, u'a'));
    Tick(300);
    box->Render(Canvas());
    EXPECT_EQ(box->GetText(), std::u16string(20, u'a'));
    Release(*box, kKeyB);

    // A paste goes in whole, then the text is cut and the caret kept inside.
    Paste(u"bcdefghijk");
    EXPECT_EQ(box->GetText(), std::u16string(20, u'a') + u"bcdef");
    // 20 letters and 10 pasted ones put the caret at 30. The text is cut to 25 and the caret is
    // held at 24, one place before the end.
    EXPECT_EQ(box->GetCaret(), 24);
    // One change for the paste alone: neither SetText nor the refused key told the listener.
    EXPECT_EQ(counter.changes, 1);

    box->SetText(u"abcdef");
    // A lower maximum cuts the text already there at once, keeping its front.
    box->SetMaxLength(3);
    EXPECT_EQ(box->GetText(), u"abc");
}

TEST_F(MenuEditBoxTest, TheFilterDecidesWhatKeysAndPastesMayInsert)
{
    struct Case
    {
        bool digitsOnly;
        bool paste;
        std::u16string text;
        std::u16string expected;
    };
    // A paste is accepted or refused as a whole: "a:b" inserts nothing, not "ab". A digits-only
    // box takes one digit at a time, so the key text "12" and the paste "78" are both refused
    // although they hold nothing but digits.
    const Case cases[] = {
        {false, false, u"x", u"x"},          {false, false, u"'", u"'"},
        {false, true, u"a b-c_d+e", u"a b-c_d+e"}, {false, true, u"a:b", u""},
        {false, true, u"a/b", u""},          {false, true, u"a?", u""},
        {false, false, u"\u00e9", u"\u00e9"}, {false, false, u"!", u""},
        {true, false, u"7", u"7"},           {true, false, u"x", u""},
        {true, false, u"12", u""},           {true, false, u"", u""},
        {true, true, u"7", u"7"},            {true, true, u"78", u""},
    };
    for (const Case& c : cases) {
        // A fresh box for each case, so the text starts empty and the expected value is exactly
        // what the case inserted.
        box = MakeBox(c.digitsOnly);
        // The key code is the digit 7 even when the text is "x" or "é": what gets inserted follows
        // the event's text, not its code.
        if (c.paste)
            Paste(c.text);
        else
            EXPECT_TRUE(Key(*box, c.text.empty() ? kKeyF1 : kKeyDigit7, c.text)) << "a focused box swallows keys";
        EXPECT_EQ(box->GetText(), c.expected) << (c.paste ? "paste " : "key ") << c.digitsOnly << " "
                                              << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(MenuEditBoxTest, HeldBackspaceDeletesAtOnceAfter220MillisecondsThenEvery30)
{
    box->SetFocus(true);
    box->SetText(u"abcdefgh");
    EXPECT_TRUE(Key(*box, kKeyBackspace, u"", false, false, false));
    EXPECT_EQ(box->GetText().size(), 7u);
    // Each pair is a wait and the length after it. Counted from the press, the frames fall at 219,
    // 220, 249, 250, 280 and 310 ms, so both limits are met from just below and exactly on them.
    const std::vector<std::pair<int, size_t>> frames = {{219, 7}, {1, 6}, {29, 6}, {1, 5}, {30, 4}, {30, 3}};
    for (const auto& [milliseconds, length] : frames) {
        Tick(milliseconds);
        box->Render(Canvas());
        EXPECT_EQ(box->GetText().size(), length) << "after " << milliseconds << " more";
    }
    // After the release even 500 ms bring no further deletion.
    Release(*box, kKeyBackspace);
    Tick(500);
    box->Render(Canvas());
    EXPECT_EQ(box->GetText(), u"abc");
}

TEST_F(MenuEditBoxTest, ShiftLeftTwiceFromTheEndSelectsTheLastTwoLetters)
{
    box->SetFocus(true);
    // Leaves the caret at the end, 3, so two steps left take it to 1. The selection start is the
    // lower end, although the caret is there and the anchor is at 3.
    box->SetText(u"abc");
    Key(*box, kKeyLeft, u"", true);
    Key(*box, kKeyLeft, u"", true);
    EXPECT_TRUE(box->HasSelection());
    EXPECT_EQ(box->GetSelectionStart(), 1);
    EXPECT_EQ(box->GetSelectionEnd(), 3);
    // With a selection, Backspace removes the whole of it, "bc", rather than one letter.
    Key(*box, kKeyBackspace);
    EXPECT_EQ(box->GetText(), u"a");
}

TEST_F(MenuEditBoxTest, ALongTextScrollsToKeepTheCaretInside)
{
    // The default maximum of 25 would cut the 30 letters below.
    box->SetMaxLength(40);
    box->SetFocus(true);
    box->SetText(std::u16string(30, u'w'));
    box->Render(Canvas());
    // The caret at 240 pixels in a box of 120: 111 - 240.
    EXPECT_EQ(box->GetScrollOffset(), 111 - 240);
    EXPECT_EQ(DrawnTexts().front().first, 100 + 4 + 111 - 240);

    // With the caret back at 0 the text no longer needs shifting, so the offset of -129 returns to
    // 0 at the next Render.
    Key(*box, kKeyHome);
    box->Render(Canvas());
    EXPECT_EQ(box->GetScrollOffset(), 0);
}

TEST_F(MenuEditBoxTest, AMaskedBoxShowsAStarForEachCharacterAndMeasuresTheStars)
{
    box->SetMasked(true);
    box->SetText(u"abcdef");
    // 10 pixels in: past the second star (8), not past the second letter (16).
    box->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, 100 + 4 + 10, 60));
    EXPECT_EQ(box->GetCaret(), 3);
    Key(*box, kKeyB, u"b");
    EXPECT_EQ(box->GetText(), u"abcbdef") << "the real text is kept";

    // Typing moved the caret from 3 to 4, so Shift and Home select 0 to 4.
    Key(*box, kKeyHome, u"", true);
    ClearCalls();
    box->Render(Canvas());
    const std::vector<std::pair<double, std::u16string>> texts = DrawnTexts();
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0].second, u"*******");
    // The selection covers the four stars before the caret: 4 × 4 + 2 wide.
    bool selectionDrawn = false;
    // The selection is recognised by its grey among all the shapes. The flag is needed because a
    // selection that was never drawn would otherwise pass the loop unchecked.
    for (const NullDeviceCall& shape : Shapes())
        if (ColorOf(shape) == Color(0.3f, 0.3f, 0.3f, 1.0f)) {
            EXPECT_EQ(RectOf(shape), Rect(100 + 4 - 1, 51, 4 * kStarWidth + 2, 18));
            selectionDrawn = true;
        }
    EXPECT_TRUE(selectionDrawn);

    // Scrolling follows the stars: 30 of them are 120 pixels, not 240.
    box->SetMaxLength(40);
    box->SetText(std::u16string(30, u'w'));
    box->Render(Canvas());
    EXPECT_EQ(box->GetScrollOffset(), 111 - 30 * kStarWidth);
    EXPECT_EQ(box->GetText(), std::u16string(30, u'w'));
}

TEST_F(MenuEditBoxTest, EscapeAndEnterEndTheFocusAndAreTaken)
{
    for (uint32_t key : {uint32_t(kKeyEscape), uint32_t(kKeyEnter)}) {
        box->SetFocus(true);
        EXPECT_TRUE(Key(*box, key));
        EXPECT_FALSE(box->HasFocus());
    }
    box->SetFocus(true);
    // The key is refused even though the box has the focus.
    EXPECT_FALSE(Key(*box, kKeyLeftShift)) << "modifiers are left to others";
}

// Reads the value inside the callback, so the slider must have stored the new value before it
// tells its listeners.
struct SliderCounter : MenuSliderListener
{
    void OnSliderEvent(MenuSlider* slider) override { values.push_back(slider->GetValue()); }
    std::vector<float> values;
};

using MenuSliderTest = ControlDataFixture;

TEST_F(MenuSliderTest, ADragClampsAtBothEndsTellsEveryStepAndEndsAtTheRelease)
{
    MenuControl panel(nullptr);
    panel.SetRect(100, 100, 400, 100);
    // The rectangle is relative to the panel, which puts the slider at (110, 120) on the screen.
    MenuSlider slider(&panel, Rect(10, 20, 200, 20));
    SliderCounter counter;
    slider.AddListener(&counter);
    ASSERT_EQ(slider.GetValue(), 0.5f);
    EXPECT_FALSE(slider.HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, 205, 130)))
        << "the thumb is only known once drawn";
    slider.Render(Canvas());
    // Half of the 190 pixels of travel.
    EXPECT_EQ(slider.GetThumbRect(), Rect(110 + 95, 120 + 5, kGemSize, kGemSize));

    const auto event = [&](int type, float x) { return slider.HandleMouseEvent(Mouse(type, x, 130)); };
    // The thumb spans 205 to 215. Grabbing it tells no value: the four values below come from the
    // four moves.
    EXPECT_TRUE(event(InputDevice::MouseEvent::TypeLeftDown, 207));
    EXPECT_TRUE(event(InputDevice::MouseEvent::TypeState, 0));
    EXPECT_TRUE(event(InputDevice::MouseEvent::TypeState, 1000));
    EXPECT_TRUE(event(InputDevice::MouseEvent::TypeState, 1000));
    // The centre follows the pointer: x - 5 - 110 of 190.
    EXPECT_TRUE(event(InputDevice::MouseEvent::TypeState, 115 + 38));
    // 0 and 1000 lie beyond the ends and give 0 and 1. The repeated 1000 is told again though
    // nothing changed, and 153 gives 38 / 190 = 0.2.
    EXPECT_EQ(counter.values, (std::vector<float>{0.0f, 1.0f, 1.0f, 0.2f}));
    EXPECT_FALSE(event(InputDevice::MouseEvent::TypeLeftUp, 153));
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_FALSE(event(InputDevice::MouseEvent::TypeState, 300));
    EXPECT_EQ(counter.values.size(), 4u);
}

TEST_F(MenuSliderTest, ASliderWithoutTravelStaysAtItsMinimum)
{
    struct Case
    {
        float minimum, maximum, width;
    };
    // No span; exactly as wide as the thumb; narrower than it.
    const Case cases[] = {{0.5f, 0.5f, 200.0f}, {0.0f, 1.0f, kGemSize}, {0.0f, 1.0f, 6.0f}};
    // The travel is the width less the thumb: 0 when they are equal, -4 at a width of 6. Neither
    // that nor an empty span may move the value off the minimum.
    for (const Case& c : cases) {
        MenuSlider slider(nullptr, Rect(100, 100, c.width, 20));
        slider.SetMin(c.minimum);
        slider.SetMax(c.maximum);
        slider.SetValue(c.minimum);
        slider.Render(Canvas());
        const Rect thumb = slider.GetThumbRect();
        EXPECT_EQ(thumb.x, 100.0f) << c.width;
        ASSERT_TRUE(slider.HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, thumb.x + 1, 110)));
        // Right of the slider, on the thumb, and left of the slider, all within one drag.
        for (float x : {300.0f, 101.0f, 0.0f}) {
            slider.HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeState, x, 110));
            EXPECT_EQ(slider.GetValue(), c.minimum) << c.width << " at " << x;
        }
        slider.Render(Canvas());
        EXPECT_EQ(slider.GetThumbRect().x, 100.0f);
    }
}

} // namespace
} // namespace GAME
