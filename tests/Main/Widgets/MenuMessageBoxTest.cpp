/*
 * Builds message, question, input and progress boxes without a parent and checks their layout, the
 * events they take and the results they hand back. The fixture supplies the tagged texts and a
 * canvas that records what is drawn, so layout is read from the controls and the bar's fill from
 * the recorded images. Answers come back through pointers given to the constructors, which is why
 * the tests preset those variables to the opposite value before sending a key or a click. The
 * boxes live on the stack, so a closed box can still be asked for its state.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Menus/ImportProgressBox.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuInputBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuProgressBar.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "Main/Widgets/MenuQuestionBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "MenuFixture.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

class MenuMessageBoxTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns only from that function; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(MenuFixture::SetUp());
        // The tags go in before Start(), so that boxes made later can find their texts. The runs
        // of 30, 60 and 200 letters each fall into a different size class of the message box, and
        // %t0 is the place where a question box puts its name: "Join %t0?" with "Bo" reads "Join
        // Bo?".
        moreTags = "tag30=" + std::string(30, 'a') + "\ntag60=" + std::string(60, 'b') + "\ntag200=" +
                   std::string(200, 'c') + "\ntagAsk=Join %t0?\ntagPassword=Password\ntagWorking=Working\n";
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // Presses the button and lets it go again.
    static void Click(MenuControl& root, MenuButton* button)
    {
        // One pixel in from the top-left corner is inside the button, so the result does not hang
        // on how the edge itself is treated. Both halves of the click go to the root control,
        // which has to pass them down to the button.
        const Rect& area = button->GetPosition();
        // The qualified name calls the fixture's helper that builds an event, while Mouse:: before
        // an enumerator finds the type alias, because lookup in front of :: skips functions.
        root.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, area.x + 1, area.y + 1));
        root.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftUp, area.x + 1, area.y + 1));
    }
};

TEST_F(MenuMessageBoxTest, ThePanelFollowsTheLengthOfTheMessage)
{
    // Two thirds of the 1024-wide screen, about 682.67. The 30-letter text gets 0.7 of that, about
    // 477.87, and the longer ones get all of it.
    const float third = 1024.0f * 2.0f / 3.0f;
    const struct
    {
        const char* tag;
        float width;
        float height;
        float fontSize;
    } cases[] = {
        {"tag30", third * 0.7f, 128.0f, 20.0f},
        {"tag60", third, 256.0f * 0.65f, 20.0f},
        {"tag200", third, 256.0f, 16.0f},
    };
    for (const auto& c : cases) {
        MenuMessageBox box(nullptr, nullptr, c.tag, false);
        // The panel is centred on a 1024 by 768 screen. For tag30 that gives x = (1024 - 477.87) /
        // 2, about 273.07, and y = (768 - 128) / 2 = 320.
        const Rect& panel = box.GetPanel()->GetPosition();
        EXPECT_FLOAT_EQ(panel.width, c.width) << c.tag;
        EXPECT_FLOAT_EQ(panel.height, c.height) << c.tag;
        EXPECT_FLOAT_EQ(panel.x, (1024.0f - c.width) * 0.5f) << c.tag;
        EXPECT_FLOAT_EQ(panel.y, (768.0f - c.height) * 0.5f) << c.tag;
        EXPECT_FLOAT_EQ(box.GetLabel()->GetFontSize(), c.fontSize) << c.tag;
        // The wrap width is the panel less 20, cut down to a whole number: 457.87 becomes 457 for
        // tag30 and 662.67 becomes 662 for the other two.
        EXPECT_EQ(box.GetLabel()->GetWrapWidth(), static_cast<int>(c.width - 20.0f)) << c.tag;
        // The OK button: centred, three quarters down the panel.
        const Rect& ok = box.GetOkButton()->GetPosition();
        EXPECT_FLOAT_EQ(ok.x, panel.x + (c.width - 64.0f) * 0.5f) << c.tag;
        EXPECT_FLOAT_EQ(ok.y, panel.y + c.height * 0.75f) << c.tag;
        EXPECT_EQ(box.GetOkButton()->GetText(), u"OK");
    }
    // A wide text sizes the box by its length and leaves the label empty.
    MenuMessageBox wide(nullptr, nullptr, std::u16string(60, u'x'), false);
    // Sixty letters give the same 166.4 as tag60 above, so the length rule is shared by tagged and
    // wide texts.
    EXPECT_FLOAT_EQ(wide.GetPanel()->GetPosition().height, 256.0f * 0.65f);
    EXPECT_TRUE(wide.GetLabel()->GetText().empty());
    wide.SetText(u"Shown now");
    EXPECT_EQ(wide.GetLabel()->GetText(), u"Shown now");
    EXPECT_EQ(wide.GetText(), u"Shown now");
}

TEST_F(MenuMessageBoxTest, KeysAnswerAMessageBoxAndAQuestionBoxSwallowsTheRest)
{
    const struct
    {
        // Each row is one key event and what both kinds of box make of it. Space closes a message
        // box but leaves a question open, Enter answers yes, Escape answers no, and the release of
        // Enter does nothing in either.
        uint32_t key;
        bool released;
        bool messageTakes;
        bool messageCloses;
        bool questionCloses;
        bool answer;
    } cases[] = {
        {kKeySpace, false, true, true, false, false},  {kKeyEnter, false, true, true, true, true},
        {kKeyEscape, false, true, true, true, false},  {kKeyA, false, false, false, false, false},
        {kKeyEnter, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.released ? " up" : " down"));
        MenuMessageBox message(nullptr, nullptr, "tag30", false);
        EXPECT_EQ(message.HandleKeyEvent(MenuFixture::Key(c.key, c.released)), c.messageTakes);
        EXPECT_EQ(message.IsClosed(), c.messageCloses);

        // With the last argument true the box has no OK button, and then even Enter and Escape
        // pass through it and leave it open.
        MenuMessageBox silent(nullptr, nullptr, "tag30", true);
        EXPECT_EQ(silent.GetOkButton(), nullptr);
        EXPECT_FALSE(silent.HandleKeyEvent(MenuFixture::Key(c.key, c.released))) << "no button: no keys";
        EXPECT_FALSE(silent.IsClosed());

        // Both variables start at the wrong value, so a box that never wrote to them would fail:
        // for Enter the answer starts false and must become true, and the closed flag starts true
        // and must be cleared by the constructor.
        bool answer = !c.answer;
        bool closedOut = true;
        MenuQuestionBox question(nullptr, nullptr, "tagAsk", u"Ava", &answer, &closedOut, false);
        EXPECT_FALSE(closedOut) << "cleared at construction";
        // A question box takes any press in the table, even A, on which it does not act, so the
        // key goes no further. A release is not taken.
        EXPECT_EQ(question.HandleKeyEvent(MenuFixture::Key(c.key, c.released)), !c.released) << "swallowed";
        EXPECT_EQ(question.IsClosed(), c.questionCloses);
        EXPECT_EQ(closedOut, c.questionCloses);
        // The answer is looked at only when the box closed; the rows that leave it open promise
        // nothing about the variable.
        if (c.questionCloses)
            EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(MenuMessageBoxTest, AQuestionBoxAnswersByItsButtonsYesOnTheLeft)
{
    for (const bool first : {true, false}) {
        bool answer = !first;
        bool closed = false;
        // The last argument chooses the captions: true gives Yes and No, and false, as in the
        // plain box further down, makes the second button Cancel.
        MenuQuestionBox box(nullptr, nullptr, "tagAsk", u"Bo", &answer, &closed, true);
        EXPECT_EQ(box.GetLabel()->GetText(), u"Join Bo?");
        MenuButton* yes = box.GetOkButton();
        MenuButton* no = box.GetSecondButton();
        EXPECT_EQ(yes->GetText(), u"Yes");
        EXPECT_EQ(no->GetText(), u"No");
        const Rect& panel = box.GetPanel()->GetPosition();
        // With buttons 64 wide, Yes spans -96 to -32 from the panel's middle and No spans 32 to
        // 96, so they lie evenly about the centre.
        EXPECT_FLOAT_EQ(yes->GetPosition().x, panel.x + panel.width * 0.5f - 96.0f);
        EXPECT_FLOAT_EQ(no->GetPosition().x, panel.x + panel.width * 0.5f + 32.0f);
        Click(box, first ? yes : no);
        EXPECT_TRUE(box.IsClosed());
        EXPECT_TRUE(closed);
        EXPECT_EQ(answer, first);
    }
    bool answer = false;
    // The pointer for the closed flag may be null: the click still closes the question and
    // delivers the answer.
    MenuQuestionBox plain(nullptr, nullptr, u"Go on?", &answer, nullptr, false);
    EXPECT_EQ(plain.GetLabel()->GetText(), u"Go on?");
    EXPECT_EQ(plain.GetSecondButton()->GetText(), u"Cancel");
    Click(plain, plain.GetOkButton());
    EXPECT_TRUE(answer);
}

TEST_F(MenuMessageBoxTest, InAnInputBoxTheFirstEnterEndsTheTypingAndTheSecondAnswers)
{
    bool answer = false;
    MenuInputBox box(nullptr, nullptr, "tagAsk", "tagPassword", &answer);
    EXPECT_EQ(box.GetFieldLabel()->GetText(), u"Password");
    MenuEditBox* edit = box.GetEditBox();
    ASSERT_NE(edit, nullptr);
    const Rect& panel = box.GetPanel()->GetPosition();
    EXPECT_FLOAT_EQ(edit->GetPosition().x, panel.x + panel.width / 3.0f);
    EXPECT_FLOAT_EQ(box.GetLabel()->GetPosition().y, panel.y + panel.height * 0.25f);

    box.SetText(u"secret");
    EXPECT_EQ(box.GetText(), u"secret");
    // Focus sends the next Enter to the edit box. That call returns false and leaves the box open;
    // the same key a second time reaches the box itself and answers it.
    edit->SetFocus(true);
    EXPECT_FALSE(box.HandleKeyEvent(MenuFixture::Key(kKeyEnter))) << "the edit box takes it";
    EXPECT_FALSE(box.IsClosed());
    EXPECT_TRUE(box.HandleKeyEvent(MenuFixture::Key(kKeyEnter)));
    EXPECT_TRUE(box.IsClosed());
    EXPECT_TRUE(answer);
    // Closing does not drop the typed text, so a caller can fetch it after the answer.
    EXPECT_EQ(box.GetText(), u"secret");
}

TEST_F(MenuMessageBoxTest, AProgressBarFillsItsEndsPlusItsShareOfTheRest)
{
    MenuProgressBox box(nullptr, nullptr, "tagWorking", nullptr, false);
    MenuProgressBar* bar = box.GetBar();
    const Rect& panel = box.GetPanel()->GetPosition();
    // A copy, not a reference: the checks below measure against the bar's place as it was at the
    // start.
    const Rect area = bar->GetPosition();
    // The bar is the panel less 40, rounded down to whole pixels; a panel 477.87 wide would give
    // 437.
    EXPECT_EQ(area.width, std::floor(panel.width - 40.0f));
    EXPECT_EQ(area.height, 10.0f) << "the backdrop's height";
    EXPECT_FLOAT_EQ(area.x, panel.x + (panel.width - area.width) * 0.5f);
    EXPECT_FLOAT_EQ(area.y, panel.y + panel.height * 0.5f - 5.0f);
    EXPECT_FLOAT_EQ(bar->GetEndsWidth(), 13.0f);

    // Glass ends 5 and 9, centre 12; fill ends 3 and 4, centre 11.
    auto fillOf = [&]() {
        // The recorder is emptied first, so that only this render counts. The fill's right end is
        // the one image 4 wide, and its right edge tells how far the fill reaches; if it was not
        // drawn, the fill counts as 0.
        Clear();
        bar->Render(Canvas());
        float right = -1.0f;
        for (const MenuDrawnImage& image : Images())
            if (image.textureWidth == 4)
                right = image.rect.x + image.rect.width;
        return right < 0.0f ? 0.0f : right - area.x;
    };
    EXPECT_EQ(fillOf(), 0.0f) << "maximum 0, value 0: empty";
    // Half way, the fill is the 13 pixels of its ends plus half of what remains. On a bar 437 wide
    // that is 13 + 424 * 0.5 = 225.
    box.SetMaximum(100);
    box.SetValue(50);
    // The device gets whole pixels.
    EXPECT_NEAR(fillOf(), 13.0f + (area.width - 13.0f) * 0.5f, 1.0f);
    box.SetValue(100);
    EXPECT_NEAR(fillOf(), area.width, 1.0f);
    // The glass covers the whole bar; the centre is laid 1:1, not stretched.
    bool glassCentre = false;
    // These are still the images of the last fillOf() call, made with the bar full; another
    // Clear() before this loop would leave nothing to inspect.
    for (const MenuDrawnImage& image : Images())
        if (image.textureWidth == 12) {
            glassCentre = true;
            EXPECT_NEAR(image.rect.x, area.x + 5.0f, 0.5f);
            EXPECT_EQ(image.rect.width, area.width - 14.0f);
            // Texture coordinates count in texture widths, so times 12 they are pixels. The 14 is
            // the two glass ends, 5 + 9; on a bar 437 wide the centre is 423 pixels and repeats
            // its texture 35.25 times.
            EXPECT_FLOAT_EQ(image.texCoords.width * 12.0f, area.width - 14.0f);
        }
    EXPECT_TRUE(glassCentre);

    // NaN needs a row of its own because comparisons with it are false; the bar must turn it into
    // 0 instead of keeping it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float given;
        float kept;
    } fractions[] = {{-0.5f, 0.0f}, {nan, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f},
                     {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& f : fractions) {
        bar->SetFraction(f.given);
        EXPECT_EQ(bar->GetFraction(), f.kept) << f.given;
    }
    // With a maximum of 0 there is nothing to divide by: a positive value counts as full, zero or
    // less as empty. Otherwise it is value over maximum, held to 0..1: 150 of 100 gives 1, and -2
    // of -4 gives 0.5.
    const struct
    {
        int maximum;
        int value;
        float fraction;
    } counts[] = {{0, 0, 0.0f}, {0, 5, 1.0f}, {0, -5, 0.0f}, {100, 50, 0.5f}, {100, 150, 1.0f}, {-4, -2, 0.5f}};
    for (const auto& c : counts) {
        box.SetMaximum(c.maximum);
        box.SetValue(c.value);
        EXPECT_FLOAT_EQ(box.GetFraction(), c.fraction) << c.value << " of " << c.maximum;
    }
}

TEST_F(MenuMessageBoxTest, AProgressBoxForgetsItsOkButtonAndOnlyItsCancelButtonClosesIt)
{
    MenuProgressBox plain(nullptr, nullptr, "tagWorking", nullptr, false);
    EXPECT_EQ(plain.GetOkButton(), nullptr) << "deleted, and forgotten";
    EXPECT_EQ(plain.GetCancelButton(), nullptr);
    // A null pointer alone would not prove the button gone, so the panel's children are searched
    // for a leftover one.
    for (MenuControl* child : plain.GetPanel()->GetChildren())
        EXPECT_EQ(dynamic_cast<MenuButton*>(child), nullptr);
    // A button that belongs to no box. With no cancel button to match it, its event must not close
    // the progress box.
    MenuButton stray(nullptr, nullptr, "Menu/ButtonSmall*01.tex", nullptr, 16.0f, Color(), 0, 0, nullptr, nullptr,
                     false, false, 0);
    plain.OnButtonEvent(&stray);
    EXPECT_FALSE(plain.IsClosed());
    for (const uint32_t key : {kKeyEscape, kKeyEnter, kKeySpace})
        EXPECT_FALSE(plain.HandleKeyEvent(MenuFixture::Key(key)));
    EXPECT_FALSE(plain.IsClosed());
    EXPECT_EQ(plain.GetLabel()->GetText(), u"Working");

    // Starts true, so the false written by Cancel can be seen.
    bool result = true;
    MenuProgressBox cancellable(nullptr, nullptr, "tagWorking", &result, true);
    MenuButton* cancel = cancellable.GetCancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetText(), u"Cancel");
    const Rect& panel = cancellable.GetPanel()->GetPosition();
    EXPECT_FLOAT_EQ(cancel->GetPosition().x, panel.x + (panel.width - 64.0f) * 0.5f);
    Click(cancellable, cancel);
    EXPECT_TRUE(cancellable.IsClosed());
    EXPECT_FALSE(result);

    // The import box builds on the same box.
    ImportProgressBox import(nullptr, nullptr);
    EXPECT_EQ(import.GetOkButton(), nullptr);
    // The y axis points down, so a greater y puts the import box's line of text below its bar.
    EXPECT_GT(import.GetLine()->GetPosition().y, import.GetBarRect().y);
}

} // namespace
} // namespace GAME
