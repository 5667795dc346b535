// The options screen of the front end: its pages, the private copy of the settings, Apply and
// the questions on the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Framework/Options.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Menus/MenuKeyBindingList.h"
#include "Main/Menus/MenuOptionsPage.h"
#include "Main/Widgets/MenuSlider.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "OptionsScreenFixture.h"

namespace GAME {
namespace {

// The key-binding file after the factory keys with action 3's second key set to 30 (A).
constexpr const char* kOptionsGoldenKeys =
    "0: 0 0\n1: 46 23\n2: 31 0\n3: 16 30\n4: 50 0\n5: 20 0\n6: 25 0\n7: 34 0\n8: 35 0\n9: 2 0\n"
    "10: 3 0\n11: 4 0\n12: 5 0\n13: 6 0\n14: 7 0\n15: 8 0\n16: 9 0\n17: 10 0\n18: 11 0\n19: 126 0\n"
    "20: 121 0\n21: 145 0\n22: 146 0\n23: 79 0\n24: 81 0\n25: 80 0\n26: 18 0\n27: 19 0\n28: 82 0\n"
    "29: 32 0\n30: 38 0\n31: 17 0\n32: 44 0\n33: 56 118\n34: 45 0\n35: 29 107\n36: 42 54\n37: 57 0\n"
    "38: 14 0\n39: 43 0\n40: 21 0\n41: 60 0\n42: 61 0\n43: 62 0\n44: 63 0\n45: 64 0\n46: 65 0\n47: 0 0\n";

// Drives the options screen with made-up mouse and key events and compares three places a setting
// can live: the screen's own copy, the running engine's options and the files on disk. Dragged
// sliders reach the copy and the engine at once, while the files change only through Apply or a
// Yes to the question. Every test opens the screen with OpenOptions before touching it, and
// Screen() turns null once another screen takes its place. Tests that reopen the screen in a loop
// end each round with StopGame, so the next round starts the program anew.
class OptionsMenuTest : public OptionsScreenFixture
{
protected:
    // Uses Screen() without a null check, so it may be called only while the options screen is
    // open.
    MenuOptionsPage* Page(int index) const { return Screen()->GetPage(index); }
    // A check box of the gameplay page clicked: the screen has a change to apply.
    void ToggleQuickBuy()
    {
        // The click is sent to a position, not to the control itself, so the gameplay page has to
        // be in front before its check box is aimed at.
        Screen()->SelectPage(MenuOptionsMenu::kGameplayPage);
        Click(Page(MenuOptionsMenu::kGameplayPage)->FindCheckBox(Options::quickBuy));
    }
    // The thumb dragged to the slider's left end.
    void DragToLeftEnd(MenuSlider* slider)
    {
        Pass();  // the thumb is placed when drawn
        // The grab point is measured once, before the press, and its y is kept for the whole drag,
        // so the pointer moves only sideways.
        const Vec2 thumb = Middle(slider->GetThumbRect());
        Mouse(InputDevice::MouseEvent::TypeLeftDown, thumb);
        // The target lies 50 beyond the slider's left edge, so the value has to stop at the lower
        // end: with the edge at x = 200 the pointer goes to 150. The callers expect exactly 0 from
        // this. The release happens at the same spot and adds no further movement.
        Mouse(InputDevice::MouseEvent::TypeState, Vec2(slider->GetPosition().x - 50.0f, thumb.y));
        Mouse(InputDevice::MouseEvent::TypeLeftUp, Vec2(slider->GetPosition().x - 50.0f, thumb.y));
    }
    // Both halves are needed: a null Screen() says only that the options screen is not on top, and
    // the menu state says that the main menu is what replaced it.
    bool Gone() const { return Screen() == nullptr && menus->GetMenuState() == MenuManager::kMainMenuState; }
};

TEST_F(OptionsMenuTest, FourPagesOnAPanelWithTheirTabsAndOnlyTheApplyButtonHidden)
{
    OpenOptions();
    MenuOptionsMenu* screen = Screen();
    const Rect& panel = screen->GetPanel()->GetPosition();
    EXPECT_FLOAT_EQ(panel.width, 780.0f);
    EXPECT_FLOAT_EQ(panel.height, 450.0f);
    // The panel is centred on a width of 1024, which puts its left edge at (1024 - 780) / 2 = 122.
    EXPECT_FLOAT_EQ(panel.x, (1024.0f - 780.0f) * 0.5f);
    // The tags stand in page order, because the loop uses one index for the tab, its title and the
    // page it opens.
    const char* tabs[] = {"tagGameplayTitle", "tagKeybindingTitle01", "tagAudioTitle", "tagVideoTitle"};
    for (int i = 0; i < MenuOptionsMenu::kPageCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen->GetTabButton(i)->GetText(), Text(tabs[i]));
        Click(screen->GetTabButton(i));
        EXPECT_EQ(screen->GetCurrentPage(), Page(i));
        // Exactly one tab may be checked: after the click on tab 2, tabs 0, 1 and 3 have to be
        // unchecked again.
        for (int j = 0; j < MenuOptionsMenu::kPageCount; ++j)
            EXPECT_EQ(screen->GetTabButton(j)->IsChecked(), i == j);
        // The pages share one place inside the panel, so changing tabs must not shift the content.
        EXPECT_FLOAT_EQ(Page(i)->GetPosition().x, panel.x + 15.0f);
        EXPECT_FLOAT_EQ(Page(i)->GetPosition().y, panel.y + 67.0f);
    }
    // Looking through the pages changes no setting, so four tab clicks must not bring up Apply.
    EXPECT_FALSE(screen->AreApplyButtonsShown());
    EXPECT_EQ(screen->GetApplyButton()->GetParent(), nullptr) << "a hidden apply button takes no clicks";
    EXPECT_EQ(screen->GetCloseButton()->GetText(), Text("tagMenuButton06"));
}

TEST_F(OptionsMenuTest, TheDeveloperOptionWidensThePanel)
{
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        // The program has not been started yet in the first round, so the folder may not exist.
        // The call does no harm when it does.
        std::filesystem::create_directories(UserPath("Settings"));
        // The temporary stream is closed at the end of this statement, so the line is on disk
        // before OpenOptions starts the program.
        std::ofstream(OptionsPath()) << "developer = " << (developer ? "true" : "false") << "\n";
        OpenOptions();
        const float width = developer ? 878.0f : 780.0f;
        const Rect& panel = Screen()->GetPanel()->GetPosition();
        EXPECT_FLOAT_EQ(panel.width, width);
        // The button moves with the panel's width: 780 * 0.65 + 110 = 617 from the left edge, or
        // 878 * 0.65 + 110 = 680.7 on the wide panel.
        EXPECT_FLOAT_EQ(Screen()->GetCloseButton()->GetPosition().x, panel.x + width * 0.65f + 110.0f);
        StopGame();
    }
}

// Apply writes the options file and the key file (the golden text), reloads the program's
// options and closes.
TEST_F(OptionsMenuTest, ApplyWritesBothFilesAndTheProgramTakesTheOptions)
{
    OpenOptions();
    // The starting value is read, not assumed. The test looks for the opposite value later and so
    // works with either default.
    const bool quickBuy = gEngine->GetOptions()->GetBool(Options::quickBuy);
    ToggleQuickBuy();
    // Key 30 goes to action 3 in slot 1, and slots count from 0, so this is the second key. It
    // shows up in the golden text as the line "3: 16 30".
    Screen()->GetKeyMap()->Bind(30, 3, 1);
    ASSERT_TRUE(Screen()->AreApplyButtonsShown());
    Click(Screen()->GetApplyButton());
    Pass();

    EXPECT_EQ(ReadFile(KeysPath()), kOptionsGoldenKeys);
    const std::string written = ReadFile(OptionsPath());
    // Names are padded to 25 characters before the equals sign: quickBuy has 8, which leaves 17
    // spaces. The line break at the end makes sure that the whole value is compared.
    const std::string line = "quickBuy" + std::string(25 - 8, ' ') + " = " + (quickBuy ? "false" : "true") + "\n";
    EXPECT_NE(written.find(line), std::string::npos) << written;
    EXPECT_EQ(gEngine->GetOptions()->GetBool(Options::quickBuy), !quickBuy);
    EXPECT_TRUE(Gone()) << "closed without a question";
}

// Escape with changes asks; No keeps the files as they were but what was previewed stays in
// effect; Yes applies. Without changes Escape just closes.
TEST_F(OptionsMenuTest, EscapeAfterAChangeAsksWhetherToApply)
{
    // Answer 0 is No, given with Escape, and answer 1 is Yes, given with Enter. Round 2 changes
    // nothing and must get no question.
    for (int answer = 0; answer < 3; ++answer) {
        SCOPED_TRACE(answer);
        // The Yes round writes both files. Left in place, the key file would make the next round
        // look applied, and the stored volume would be its starting value.
        std::filesystem::remove(OptionsPath());
        std::filesystem::remove(KeysPath());
        OpenOptions();
        // Read once the program is up, so whatever the start does to the file is already part of
        // the baseline. A missing file reads as an empty string.
        const std::string optionsBefore = ReadFile(OptionsPath());
        if (answer < 2) {
            Screen()->SelectPage(MenuOptionsMenu::kAudioPage);
            DragToLeftEnd(Page(MenuOptionsMenu::kAudioPage)->FindSlider(Options::masterVolume));
            EXPECT_FLOAT_EQ(gEngine->GetOptions()->GetFloat(Options::masterVolume), 0.0f) << "heard at once";
        }
        Key(kKeyEscape);
        Pass();
        if (answer < 2) {
            ASSERT_EQ(ShownMessage(), Text("tagMenuError25"));
            Key(answer == 0 ? kKeyEscape : kKeyEnter);
            Pass();
            Pass();
        }
        EXPECT_TRUE(Gone());
        const bool applied = answer == 1;
        EXPECT_EQ(ReadFile(OptionsPath()) != optionsBefore, applied);
        // masterVolume has 12 letters, so 13 spaces fill the 25 columns.
        const std::string silent = "masterVolume" + std::string(25 - 12, ' ') + " = 0\n";
        EXPECT_EQ(ReadFile(OptionsPath()).find(silent) != std::string::npos, applied);
        // No key was rebound here, yet applying writes the key file too, so its mere existence
        // tells whether Apply ran.
        EXPECT_EQ(std::filesystem::exists(KeysPath()), applied);
        if (answer < 2)
            EXPECT_FLOAT_EQ(gEngine->GetOptions()->GetFloat(Options::masterVolume), 0.0f) << "the preview stays";
        StopGame();
    }
}

// A new resolution needs a restart: whether applied by its button or by Yes to the question,
// the notice comes before the screen closes.
TEST_F(OptionsMenuTest, ANewResolutionShowsTheRestartNoticeBeforeClosing)
{
    for (bool byQuestion : {false, true}) {
        SCOPED_TRACE(byQuestion);
        // The first round stores 1280 x 1024. Without the removal the second round would open with
        // entry 2 selected instead of entry 1.
        std::filesystem::remove(OptionsPath());
        OpenOptions();
        Screen()->SelectPage(MenuOptionsMenu::kVideoPage);
        MenuDropBox* box = Screen()->GetResolutionBox();
        ASSERT_EQ(box->GetItemCount(), 3);
        EXPECT_EQ(box->GetItem(0), u"800 x 600");
        EXPECT_EQ(box->GetItem(1), u"1024 x 768");
        EXPECT_EQ(box->GetItem(2), u"1280 x 1024");
        EXPECT_EQ(box->GetSelectedIndex(), 1) << "the data set's 1024 x 768";
        Pick(box, 2);
        // The pick lands in the screen's copy first; the file is looked at only after Apply or
        // Yes.
        EXPECT_EQ(Screen()->GetOptionsCopy().GetInt2(Options::resolution), (Options::Int2{1280, 1024}));
        EXPECT_TRUE(Screen()->IsRestartNeeded());
        if (byQuestion) {
            Key(kKeyEscape);
            Pass();
            ASSERT_EQ(ShownMessage(), Text("tagMenuError25"));
            Key(kKeyEnter);
            Pass();  // the answer is taken
            Pass();  // the notice opens
        } else {
            Click(Screen()->GetApplyButton());
            Pass();
        }
        // The screen has to be still there, since the notice is its own message box. ShownMessage
        // gives an empty text without a screen, which would hide the real cause of a failure.
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(ShownMessage(), Text("tagMenuError24"));
        EXPECT_NE(ReadFile(OptionsPath()).find("1280 1024"), std::string::npos) << "applied before the notice";
        // Enter dismisses the notice, and only then may the screen close.
        Key(kKeyEnter);
        Pass();
        Pass();
        EXPECT_TRUE(Gone());
        StopGame();
    }
}

// Volumes and picture are heard and seen while the sliders move.
TEST_F(OptionsMenuTest, SlidersArePreviewedInTheRunningProgram)
{
    OpenOptions();
    const struct
    {
        int page;
        Options::FloatName option;
    } cases[] = {{MenuOptionsMenu::kAudioPage, Options::masterVolume},
                 {MenuOptionsMenu::kAudioPage, Options::musicVolume},
                 {MenuOptionsMenu::kAudioPage, Options::effectsVolume},
                 {MenuOptionsMenu::kAudioPage, Options::dialogVolume},
                 {MenuOptionsMenu::kVideoPage, Options::gamma}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.option);
        Screen()->SelectPage(entry.page);
        MenuSlider* slider = Page(entry.page)->FindSlider(entry.option);
        ASSERT_NE(slider, nullptr);
        // A slider that already stood at 0 would pass the checks below without having moved at
        // all.
        ASSERT_GT(gEngine->GetOptions()->GetFloat(entry.option), 0.0f);
        DragToLeftEnd(slider);
        EXPECT_FLOAT_EQ(Screen()->GetOptionsCopy().GetFloat(entry.option), 0.0f);
        EXPECT_FLOAT_EQ(gEngine->GetOptions()->GetFloat(entry.option), 0.0f);
    }
    EXPECT_TRUE(Screen()->AreApplyButtonsShown());
}

// The shadow box: "off" and three qualities over two options; the video page's reset keeps
// the window mode.
TEST_F(OptionsMenuTest, ShadowBoxEntriesAndTheVideoResetKeepsTheWindowMode)
{
    OpenOptions();
    Screen()->SelectPage(MenuOptionsMenu::kVideoPage);
    MenuOptionsPage* video = Page(MenuOptionsMenu::kVideoPage);
    MenuDropBox* shadows = video->GetShadowBox();
    ASSERT_EQ(shadows->GetItemCount(), 4);
    // A reference, not a snapshot, so the reads below see each pick as soon as it is made.
    Options& copy = Screen()->GetOptionsCopy();
    // Entry 0 is "off", so quality q is found at entry q + 1.
    EXPECT_EQ(shadows->GetSelectedIndex(), copy.GetQuality(Options::shadowQuality) + 1);
    // The rows build on each other. Entry 3 sets quality 2, and "off" after it clears only the
    // switch and leaves the 2; entry 1 sets quality 0, and the next "off" leaves that 0.
    // Reordering the rows would change the expected qualities.
    const struct
    {
        int entry;
        bool shadowsOn;
        int quality;
    } cases[] = {{3, true, 2}, {0, false, 2}, {1, true, 0}, {0, false, 0}, {2, true, 1}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.entry);
        Pick(shadows, entry.entry);
        EXPECT_EQ(copy.GetBool(Options::shadows), entry.shadowsOn);
        EXPECT_EQ(copy.GetQuality(Options::shadowQuality), entry.quality);
    }

    MenuToggleButton* fullscreen = video->FindCheckBox(Options::fullscreen);
    // Holds the fullscreen option as it was before the click, whichever way that is; the checks
    // below only compare against it.
    const bool windowed = copy.GetBool(Options::fullscreen);
    Click(fullscreen);
    ASSERT_NE(copy.GetBool(Options::fullscreen), windowed);
    // Turning shadows off gives the reset something to undo. Afterwards the box must be back at
    // quality + 1, not at entry 0.
    Pick(shadows, 0);
    Click(video->GetDefaultsButton());
    EXPECT_NE(copy.GetBool(Options::fullscreen), windowed) << "the reset left the window mode alone";
    EXPECT_EQ(fullscreen->IsChecked(), copy.GetBool(Options::fullscreen));
    EXPECT_EQ(shadows->GetSelectedIndex(), copy.GetQuality(Options::shadowQuality) + 1);
    // The resolution was not touched in this test, so the reset has to end on the same 1024 x 768,
    // with entry 1 still selected in the box.
    EXPECT_EQ(copy.GetInt2(Options::resolution), (Options::Int2{1024, 768}));
    EXPECT_EQ(Screen()->GetResolutionBox()->GetSelectedIndex(), 1);
}

} // namespace
} // namespace GAME
