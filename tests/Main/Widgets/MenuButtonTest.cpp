/*
 * Drives the button controls, the border skin and a wrapped label with made-up mouse events and
 * checks what they draw and whom they notify. A test builds a control, feeds it events at screen
 * coordinates, then reads back the listeners' journal, the sound count or the recorded images and
 * texts. Textures are told apart by their width, so the width of a drawn image says which state or
 * piece was chosen. Clear comes before a Render whose output is examined, because recorded drawing
 * piles up otherwise.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "Main/Widgets/MenuWindow.h"
#include "MenuFixture.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

// A screen that notes which of its buttons fired, under its name.
class JournalWindow : public MenuWindow
{
public:
    // The journal is held by reference and shared, so entries of several windows show the order in
    // which they were called; it must outlive them all.
    JournalWindow(std::string name, std::vector<std::string>& journal)
        : MenuWindow(nullptr, nullptr, Color()), name(std::move(name)), journal(journal)
    {
    }
    void OnButtonEvent(MenuButton* button) override
    {
        // The checked state is read during the callback. An entry without " checked" therefore
        // shows that a push button has already let go before its listeners run, while a toggle has
        // already taken its new state.
        journal.push_back(name + (button->IsChecked() ? " checked" : ""));
    }

private:
    std::string name;
    std::vector<std::string>& journal;
};

class MenuButtonTest : public MenuFixture
{
protected:
    // A fatal assertion in a called function returns from that function alone, so both steps are
    // wrapped to stop the set-up here as well. The base part has to be done before Start.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MenuFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // A small button at (100, 100), 64 × 20.
    MenuButton* MakeButton(MenuControl* parent, const Color& colour = Color(1.0f, 1.0f, 1.0f, 1.0f),
                           bool toggle = false)
    {
        // With a null parent the caller must delete the button; a button handed to AddChild is
        // deleted with its parent. The colour is the text's and decides whether there is a drop
        // shadow.
        return new MenuButton(parent, "tagMenuButton09", "Menu/ButtonSmall*01.tex", "Fonts/Albertus MT Light.fnt",
                              16.0f, colour, 100.0f, 100.0f, "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr",
                              kRolloverPak, toggle, false, 0);
    }
};

// Lays the eight pieces around several areas. Corners keep their own size and an edge gets what
// lies between them: the top edge of a 200 wide area is 200 - 6 - 8 = 186 wide. An edge longer
// than its texture is stretched, while a shorter one shows the texture's middle at its own scale.
TEST_F(MenuButtonTest, BorderPiecesStretchLongEdgesShowTheMiddleOfShortOnesAndClampTheirTextures)
{
    MenuBorderSkin skin(engine->GetGraphicsEngine(), "Menu/BorderSimple*01.tex");
    EXPECT_EQ(MenuBorderSkin::PieceName("Menu/BorderSimple*01.tex", MenuBorderSkin::PieceRightCentre),
              "Menu/BorderSimpleRC01.tex");
    // Without an asterisk the whole name serves as both the part before and the part after the
    // piece's letters, hence the doubled name.
    EXPECT_EQ(MenuBorderSkin::PieceName("Frame.tex", MenuBorderSkin::PieceLeftTop), "Frame.texLTFrame.tex");

    const struct
    {
        const char* what;
        Rect area;
        // A width of -1 takes the whole area. Otherwise the top edge starts that far from the
        // right side: for 50 it runs from 300 - 50 = 250 to the right corner at 292, 42 wide. For
        // 18 it is 10 wide, less than its 20 texels, so it shows texels 5 to 15.
        int width;
        int textureWidth;  // identifies the piece
        Rect destination;
        Rect source;       // in texels
    } cases[] = {
        {"top-left corner", Rect(100, 100, 200, 100), -1, 6, Rect(100, 100, 6, 7), Rect(0, 0, 6, 7)},
        {"long top edge stretches", Rect(100, 100, 200, 100), -1, 20, Rect(106, 100, 186, 5), Rect(0, 0, 20, 5)},
        {"top-right corner", Rect(100, 100, 200, 100), -1, 8, Rect(292, 100, 8, 7), Rect(0, 0, 8, 7)},
        {"long left edge stretches", Rect(100, 100, 200, 100), -1, 4, Rect(100, 107, 4, 84), Rect(0, 0, 4, 30)},
        {"right edge", Rect(100, 100, 200, 100), -1, 5, Rect(295, 107, 5, 84), Rect(0, 0, 5, 30)},
        {"bottom-left corner", Rect(100, 100, 200, 100), -1, 7, Rect(100, 191, 7, 9), Rect(0, 0, 7, 9)},
        {"bottom edge", Rect(100, 100, 200, 100), -1, 21, Rect(107, 194, 184, 6), Rect(0, 0, 21, 6)},
        {"bottom-right corner", Rect(100, 100, 200, 100), -1, 9, Rect(291, 191, 9, 9), Rect(0, 0, 9, 9)},
        {"short top edge shows the middle", Rect(0, 0, 24, 100), -1, 20, Rect(6, 0, 10, 5), Rect(5, 0, 10, 5)},
        {"short left edge shows the middle", Rect(0, 0, 200, 26), -1, 4, Rect(0, 7, 4, 10), Rect(0, 10, 4, 10)},
        {"short bottom edge", Rect(0, 0, 24, 100), -1, 21, Rect(7, 94, 8, 6), Rect(6.5f, 0, 8, 6)},
        {"a width shortens the top edge", Rect(100, 100, 200, 100), 50, 20, Rect(250, 100, 42, 5),
         Rect(0, 0, 20, 5)},
        {"a narrow width cuts it", Rect(100, 100, 200, 100), 18, 20, Rect(282, 100, 10, 5), Rect(5, 0, 10, 5)},
    };
    for (const auto& c : cases) {
        Clear();
        skin.Render(Canvas(), c.area, c.width);
        int found = 0;
        for (const MenuDrawnImage& image : Images()) {
            // The eight pieces have eight different texture widths, so the width alone singles out
            // the piece under test.
            if (image.textureWidth != c.textureWidth)
                continue;
            ++found;
            EXPECT_EQ(image.rect, c.destination) << c.what;
            // Every piece's texture is as high as its source plus twice the
            // source's start (the middle of a short edge, else all of it).
            const Rect size(0, 0, static_cast<float>(c.textureWidth), c.source.height + 2 * c.source.y);
            // Texture coordinates are fractions of the texture, so they are scaled back to texels.
            // For the short left edge the height is 10 + 2 × 10 = 30, and a y of one third gives
            // texel 10.
            EXPECT_NEAR(image.texCoords.x * size.width, c.source.x, 1e-3) << c.what;
            EXPECT_NEAR(image.texCoords.y * size.height, c.source.y, 1e-3) << c.what;
            EXPECT_NEAR(image.texCoords.width * size.width, c.source.width, 1e-3) << c.what;
            EXPECT_NEAR(image.texCoords.height * size.height, c.source.height, 1e-3) << c.what;
            EXPECT_EQ(image.color, Color(1.0f, 1.0f, 1.0f, 1.0f)) << c.what;
        }
        // Without this count a piece that was never drawn would pass, since the loop would compare
        // nothing.
        EXPECT_EQ(found, 1) << c.what;
    }

    Clear();
    skin.Render(Canvas(), Rect(0, 0, 100, 100), -1);
    std::vector<std::vector<double>> samplerStates;
    for (const NullDeviceCall& call : Calls("SetSamplerState"))
        samplerStates.push_back(call.values);
    // Fatal, because the four entries are indexed next. The last two clamp both directions; with
    // wrapping, filtering at a piece's border could blend in texels from its opposite side.
    ASSERT_GE(samplerStates.size(), 4u);
    EXPECT_EQ(samplerStates[0], (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(samplerStates[1], (std::vector<double>{0, 1, 1}));
    EXPECT_EQ(samplerStates[2], (std::vector<double>{0, RenderSamplerAddressU, RenderAddressClamp}));
    EXPECT_EQ(samplerStates[3], (std::vector<double>{0, RenderSamplerAddressV, RenderAddressClamp}));
    EXPECT_EQ(Images().size(), 8u);

    skin.HideAllPieces();
    skin.ShowPiece(MenuBorderSkin::PieceRightBottom);
    Clear();
    skin.Render(Canvas(), Rect(0, 0, 100, 100), -1);
    ASSERT_EQ(Images().size(), 1u);
    // Hiding the other pieces does not move this one: the 9 × 9 corner still ends at the area's
    // corner, 100 - 9 = 91.
    EXPECT_EQ(Images()[0].rect, Rect(91, 91, 9, 9));
}

// Follows a press through release, then one broken off by leaving the button. The button covers x
// from 100 up to but not including 164 and y from 100 up to 120, so a release at (163, 119) still
// counts and a move to x 164 is already outside.
TEST_F(MenuButtonTest, APushButtonFiresOnceOnReleaseOverItInRegistrationOrder)
{
    std::vector<std::string> journal;
    JournalWindow first("first", journal);
    JournalWindow second("second", journal);
    JournalWindow third("third", journal);
    // Declared after the listeners, so the screen and the button it owns are destroyed first and
    // the button never outlives a window it points to.
    MenuControl screen(nullptr);
    MenuButton* button = MakeButton(&screen);
    screen.AddChild(button);
    EXPECT_EQ(button->GetPosition(), Rect(100, 100, 64, 20));
    button->AddListener(&first);
    button->AddListener(&second);
    button->AddListener(&third);
    button->RemoveListener(&second);
    // Removing a listener that is no longer registered must change nothing, and the other two keep
    // their order.
    button->RemoveListener(&second);

    EXPECT_TRUE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 110, 110)));
    EXPECT_TRUE(button->IsChecked()) << "held";
    EXPECT_TRUE(journal.empty()) << "nothing on the press";
    // Moves are acted on but not reported as taken, so a true result here belongs to the press and
    // the release.
    EXPECT_FALSE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, 120, 105)));
    EXPECT_TRUE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftUp, 163, 119)));
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(button->IsChecked());
    EXPECT_FALSE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftUp, 110, 110))) << "no second release";

    // Moving out between press and release cancels the press.
    journal.clear();
    EXPECT_TRUE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 110, 110)));
    EXPECT_FALSE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, 164, 110)));
    EXPECT_FALSE(button->IsChecked());
    // Coming back over the button does not take up the cancelled press again, so the release that
    // follows is neither taken nor passed to listeners.
    EXPECT_FALSE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, 110, 110)));
    EXPECT_FALSE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftUp, 110, 110)));
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(screen.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 90, 110))) << "outside";
}

// SetVisible(false) makes a button inactive without stopping it from working: it is still drawn
// and still notifies its listener, but plays no sound and keeps its plain image, 64 wide.
TEST_F(MenuButtonTest, AnInactiveButtonStillFiresButSilentlyAndAtHalfIntensity)
{
    std::vector<std::string> journal;
    JournalWindow listener("fired", journal);
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        journal.clear();
        MenuButton* button = MakeButton(nullptr);
        button->AddListener(&listener);
        button->SetVisible(active);
        // The sound count keeps growing across both passes, so the checks use the difference. For
        // the active button that is 1 after the rollover and 2 after the click.
        const int before = SoundsPlayed();
        button->HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, 110, 110));
        EXPECT_EQ(SoundsPlayed() - before, active ? 1 : 0) << "rollover";
        button->HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 110, 110));
        EXPECT_EQ(SoundsPlayed() - before, active ? 2 : 0) << "click";

        Clear();
        button->Render(Canvas());
        std::vector<MenuDrawnImage> images = Images();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].textureWidth, active ? 66 : 64) << "held: the Down image while active only";
        // Inactivity halves red, green and blue and leaves alpha at 1, unlike the toggle button,
        // which halves alpha.
        const float a = active ? 1.0f : 0.5f;
        EXPECT_EQ(images[0].color, Color(a, a, a, 1.0f));

        button->HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftUp, 110, 110));
        EXPECT_EQ(journal, (std::vector<std::string>{"fired"}));
        Clear();
        button->Render(Canvas());
        EXPECT_EQ(Images().at(0).textureWidth, active ? 65 : 64) << "hovered: the Over image while active only";
        delete button;
    }
}

TEST_F(MenuButtonTest, WhiteTextHasADropShadowAndDarkTextNone)
{
    for (const bool white : {true, false}) {
        MenuButton* button = MakeButton(nullptr, white ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1));
        EXPECT_EQ(button->HasDropShadow(), white);
        Clear();
        button->Render(Canvas());
        const std::vector<MenuDrawnText> texts = Texts();
        ASSERT_EQ(texts.size(), white ? 2u : 1u) << "the shadow is a second run";
        // "OK" at size 16 is 16 wide: centred on the button's centre (132, 110).
        EXPECT_FLOAT_EQ(texts.back().x, 124.0f);
        // The last run is the label itself in both passes, at 132 - 16 / 2 = 124; a shadow comes
        // before it. The width with text is the plain sum of button and label, although the label
        // is drawn on the button.
        EXPECT_EQ(texts.back().text, u"OK");
        EXPECT_FLOAT_EQ(button->GetWidthWithText(), 64.0f + 16.0f);
        delete button;
    }
}

// A toggle changes and notifies on the press, not on the release. Its hit area runs from x 10 up
// to but not including 42, the box and the label side by side, so x 40 hits and x 42 misses.
TEST_F(MenuButtonTest, AToggleTakesClicksOnItsLabelAndIgnoresTheMouseWhileInactive)
{
    std::vector<std::string> journal;
    JournalWindow listener("toggle", journal);
    // "OK" beside a 16 × 16 box at (10, 10): the hit area is 32 wide.
    MenuToggleButton toggle(nullptr, "tagMenuButton09", "Menu/Check*01.tex", "Fonts/Albertus MT Light.fnt", 16.0f,
                            Color(1, 1, 1, 1), 10.0f, 10.0f, 0, false);
    toggle.AddListener(&listener);
    EXPECT_EQ(toggle.GetHitRect(), Rect(10, 10, 32, 16));

    EXPECT_TRUE(toggle.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 40, 12))) << "on the label";
    EXPECT_TRUE(toggle.IsChecked());
    EXPECT_FALSE(toggle.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftUp, 40, 12)));
    EXPECT_FALSE(toggle.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 42, 12))) << "past the label";
    EXPECT_EQ(journal, (std::vector<std::string>{"toggle checked"}));
    Clear();
    toggle.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, 12, 12));
    toggle.Render(Canvas());
    EXPECT_EQ(Images().at(0).textureWidth, 19) << "checked under the pointer";

    // An inactive toggle ignores the press altogether, unlike the push button: it keeps its
    // checked state and calls nobody. The pointer was last over the box, yet the image goes back
    // from 19 to 18.
    toggle.SetVisible(false);
    EXPECT_FALSE(toggle.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 12, 12)));
    EXPECT_TRUE(toggle.IsChecked());
    EXPECT_EQ(journal.size(), 1u);
    Clear();
    toggle.Render(Canvas());
    EXPECT_EQ(Images().at(0).textureWidth, 18) << "checked, not hovered while inactive";
    EXPECT_EQ(Images().at(0).color, Color(1, 1, 1, 0.5f));
}

// Characters are 8 wide at size 16. The first eleven take 88 and all eighteen 144, which is more
// than the 100 allowed, so the text breaks once, before the last word.
TEST_F(MenuButtonTest, AWrappedCentredLabelCentresEachLineOnItsX)
{
    MenuRichText label(nullptr, nullptr, nullptr, "Fonts/Albertus MT Light.fnt", 16.0f, Color(1, 1, 1, 1), 300.0f,
                       200.0f, false, 100, 200);
    label.SetText(u"aaaaaaaa bb cccccc");
    Clear();
    label.Render(Canvas());
    const std::vector<MenuDrawnText> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    // Only the first eleven characters are compared, which leaves room for the space at the break
    // to stay on the line.
    EXPECT_EQ(texts[0].text.substr(0, 11), u"aaaaaaaa bb");
    EXPECT_EQ(texts[1].text, u"cccccc");
    // Half a line is 4 per character, so the six characters of the second line start at 300 - 24 =
    // 276. The length is that of the drawn run, with a trailing space if it holds one.
    for (const MenuDrawnText& line : texts)
        EXPECT_FLOAT_EQ(line.x + static_cast<float>(line.text.size()) * 4.0f, 300.0f) << "centred on the label's x";
    EXPECT_FLOAT_EQ(texts[1].y - texts[0].y, 24.0f) << "1.5 × the size apart";

    // The measured size ignores wrapping: 18 × 8 = 144 wide and one line high, though two lines
    // were drawn. A label without a font measures zero instead of failing.
    EXPECT_FLOAT_EQ(label.GetTextWidth(), 18.0f * 8.0f);
    EXPECT_FLOAT_EQ(label.GetTextHeight(), 16.0f);
    MenuRichText fontless(nullptr, nullptr, nullptr, nullptr, 16.0f, Color(), 0, 0, false, -1, 50);
    fontless.SetText(u"abc");
    EXPECT_EQ(fontless.GetTextWidth(), 0.0f);
    EXPECT_EQ(fontless.GetTextHeight(), 0.0f);
}

} // namespace
} // namespace GAME
