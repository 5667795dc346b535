// The tutorial window: pages in the order unlocked, the newest popping up
// unless pop-up is off, the page counter, the automatic close and what stops
// it, the centre's height limits, and texts that name the key bound now.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/PlayerHudFixture.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"
#include "Main/Windows/UITutorialWindow.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

// Four pages listed 0 to 3: page 0 a short text, page 1 a text naming the
// map key, page 2 a tall column of spaced images (1000 high), page 3 closing
// after 2 seconds. The window's centre keeps between 100 and 400 pixels.
class TutorialWindowTest : public PlayerHudFixture
{
protected:
    // Only the last test loads this record, over the one the window was built with.
    static constexpr const char* kGapped = "Records/InGameUI/TutorialWindow/Gapped.dbr";

    // The order matters: texts, texture and records must be written before InGameUI is built,
    // since nothing here tells the window to load and it already has its four pages by the end.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayerHudFixture::SetUp());
        // The %t0 in tagMapKey is where the key's name goes, taken from the keyOperation of the
        // MapKey record.
        const std::string table = "SimpleStringFormat=%s0\ntagShort=Walk by clicking\n"
                                  "tagMapKey=Press %t0 to see the map\n";
        WriteData("Text_EN/Tutorial.txt", std::vector<uint8_t>(table.begin(), table.end()));
        WriteTexture("InGameUI/Test/Page.tex", 300, 250);
        const std::string dir = "Records/InGameUI/TutorialWindow/";
        auto text = [](const char* key, const std::string& value) { return GameRecordWriter::Field{key, value}; };
        records.Record(dir + "Short.dbr", {text("TextTag", "tagShort"), text("TextStyle", kPausedStyle)});
        records.Record(dir + "MapKey.dbr", {text("TextTag", "tagMapKey"), text("TextStyle", kPausedStyle),
                                            text("keyOperation", "MapWindow")});
        // Each picture takes 250 of spacing plus 250 of texture; page 2 lists it twice, so 2 x 500
        // = 1000.
        records.Record(dir + "Picture.dbr", {text("Image", "InGameUI/Test/Page.tex"), {"TopSpacing", 250}});
        records.Record(dir + "Page0.dbr", {{"NuggetArray", std::vector<std::string>{dir + "Short.dbr"}}});
        records.Record(dir + "Page1.dbr", {{"NuggetArray", std::vector<std::string>{dir + "MapKey.dbr"}}});
        records.Record(dir + "Page2.dbr", {{"NuggetArray", std::vector<std::string>{dir + "Picture.dbr", dir + "Picture.dbr"}}});
        records.Record(dir + "Page3.dbr", {{"FadeSeconds", 2.0f},
                                           {"NuggetArray", std::vector<std::string>{dir + "Short.dbr"}}});
        // A slide takes 400 ms between x = 1100 off screen and x = 600, so tests step by 400 to
        // finish one.
        records.Record(UITutorialWindow::kRecord,
                       {{"windowDefaultX", 600},
                        {"windowDefaultY", 100},
                        {"windowDefaultExtentX", 360},
                        {"windowDefaultExtentY", 500},
                        {"windowOffScreenX", 1100},
                        {"windowOffScreenY", 100},
                        {"slideTime", 400},
                        {"PageWidth", 320},
                        {"PageInstanceArray", std::vector<std::string>{dir + "Page0.dbr", dir + "Page1.dbr",
                                                                       dir + "Page2.dbr", dir + "Page3.dbr"}}});
        // A data set with records for pages 1 and 3 only.
        records.Record(kGapped, {{"windowDefaultX", 600},
                                 {"windowDefaultY", 100},
                                 {"windowDefaultExtentX", 360},
                                 {"windowDefaultExtentY", 500},
                                 {"PageWidth", 320},
                                 {"PageInstanceArray", std::vector<std::string>{"", dir + "Page0.dbr", "", dir + "Page1.dbr"}}});
        ASSERT_NE(StartWithHero(), nullptr);
        ui = std::make_unique<InGameUI>(nullptr);
        window = ui->GetPlayerHud()->GetTutorialWindow();
        ASSERT_NE(window, nullptr);
        // The tests index this list from 0 to 3, so a wrong size has to stop them here.
        ASSERT_EQ(window->GetAllPages().size(), 4u);
    }

    void TearDown() override
    {
        // The UI goes first, while the world the fixture set up before it still stands; window
        // dangles from here on.
        ui.reset();
        PlayerHudFixture::TearDown();
    }

    // Images and empty text blocks are passed over. The line is returned as a copy, so it outlives
    // a rebuild of the page.
    std::u16string FirstLine() const
    {
        for (const std::unique_ptr<UIWidget>& nugget : window->GetNuggets())
            if (auto* block = dynamic_cast<const UITextBlock*>(nugget.get()); block != nullptr && !block->GetLines().empty())
                return block->GetLines().front();
        return std::u16string();
    }

    std::unique_ptr<InGameUI> ui;
    // Not owned: it points into the HUD held by ui.
    UITutorialWindow* window = nullptr;
};

TEST_F(TutorialWindowTest, PagesAreListedInUnlockOrderAndTheNewestPopsUp)
{
    EXPECT_FALSE(window->IsVisible());
    // Page 3 comes first so that unlock order and data set order differ.
    rules->UnlockTutorialPage(3, true);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsSliding());
    EXPECT_TRUE(window->IsSlidingIn());
    window->Update(16);
    EXPECT_EQ(window->GetCounterText(), u"1 / 1");

    rules->UnlockTutorialPage(0, true);
    // Unlocked with false, the page still takes its place in the list, third here.
    rules->UnlockTutorialPage(2, false);
    rules->UnlockTutorialPage(1, true);
    const std::vector<std::string>& pages = window->GetUnlockedPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0], window->GetAllPages()[3]);
    EXPECT_EQ(pages[1], window->GetAllPages()[0]);
    EXPECT_EQ(pages[2], window->GetAllPages()[2]);
    EXPECT_EQ(pages[3], window->GetAllPages()[1]);
    // The current page is a position in the unlocked list, not a page number: 3 is the fourth
    // unlocked, which is page 1 of the data set.
    EXPECT_EQ(window->GetCurrentPage(), 3);
    // One step of a whole slideTime ends the slide, whichever of the unlocks began it.
    window->Update(400);
    EXPECT_EQ(window->GetCounterText(), u"4 / 4");
    EXPECT_FALSE(window->IsSliding());
    EXPECT_EQ(window->GetWindowRect().x, 600.0f) << "slid in to its place";
    EXPECT_TRUE(window->GetPreviousButton().IsPressed() == false && !window->GetPreviousButton().IsHidden());
    EXPECT_TRUE(window->GetNextButton().IsHidden()) << "no page after the newest";
}

TEST_F(TutorialWindowTest, WithPopUpOffAnUnlockedPageIsCurrentButTheWindowStaysHidden)
{
    // This setting wins over the true passed with each unlock below.
    rules->SetDisableTutorialAutoPop(true);
    rules->UnlockTutorialPage(0, true);
    rules->UnlockTutorialPage(1, true);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetCurrentPage(), 1);
    EXPECT_EQ(window->GetUnlockedPages().size(), 2u);
}

TEST_F(TutorialWindowTest, APageClosesItselfAfterItsSecondsUnlessClickedOrTurned)
{
    rules->UnlockTutorialPage(3, true);
    EXPECT_EQ(window->GetAutoCloseMs(), 2000);
    // The clock already runs while the window slides in: 2000 - 400 - 1500 leaves 100.
    window->Update(400);
    window->Update(1500);
    EXPECT_EQ(window->GetAutoCloseMs(), 100);
    window->Update(200);
    // -1 means no clock is running. The 200 ms step overran the last 100 and began the slide out.
    EXPECT_EQ(window->GetAutoCloseMs(), -1);
    EXPECT_TRUE(window->IsSliding());
    EXPECT_FALSE(window->IsSlidingIn());
    // The step that ended the clock does not count towards the slide out, which needs its own 400
    // ms: halfway after this step, done after the next.
    window->Update(200);
    EXPECT_TRUE(window->IsVisible()) << "still sliding out";
    window->Update(200);
    EXPECT_FALSE(window->IsVisible());

    // A click inside the page stops the clock.
    rules->UnlockTutorialPage(0, false);
    // The unlock with false leaves the window closed, so it is shown by hand.
    window->SetVisible(true);
    // Lets the slide finish, so the press below is aimed at a window at rest.
    window->Update(400);
    rules->UnlockTutorialPage(1, true);
    // Page 1 sets no FadeSeconds and still has a clock; without one running, the click would prove
    // nothing.
    ASSERT_GT(window->GetAutoCloseMs(), 0);
    Mouse press;
    press.type = Mouse::TypeLeftDown;
    press.left = 1;
    press.x = window->GetWindowRect().x + 20.0f;
    press.y = window->GetWindowRect().y + 20.0f;
    UIWidget* taker = nullptr;
    EXPECT_TRUE(window->HandleMouseEvent(press, Vec2(), &taker));
    EXPECT_EQ(window->GetAutoCloseMs(), -1);

    // Turning a page shows it with its own clock, which turning stops.
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetPreviousButton());
    // Pages 3, 0 and 1 were unlocked in that order, so turning back goes from position 2 to 1.
    EXPECT_EQ(window->GetCurrentPage(), 1);
    EXPECT_EQ(window->GetAutoCloseMs(), -1);

    // Escape closes at once and still reaches the others.
    EXPECT_FALSE(window->HandleEscape());
    // 16 ms is far less than the 400 of a slide, so the window did not slide out.
    window->Update(16);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(TutorialWindowTest, TheCentreKeepsWithinItsLimitsAndATallPageScrolls)
{
    rules->UnlockTutorialPage(0, true);
    EXPECT_EQ(window->GetCenterHeight(), 100.0f) << "a short page keeps the least height";
    rules->UnlockTutorialPage(2, true);
    // The 1000 of page 2 is cut to the upper limit, yet both its pictures remain as nuggets.
    EXPECT_EQ(window->GetCenterHeight(), 400.0f);
    EXPECT_EQ(window->GetNuggets().size(), 2u);
}

TEST_F(TutorialWindowTest, ATextNamingAKeyActionShowsTheKeyBoundNow)
{
    // The two Bind calls differ in their first argument alone, and the name shown changes with it
    // from M to G.
    ui->GetKeyBindings().Bind(50, 4, 0);
    rules->UnlockTutorialPage(1, true);
    EXPECT_EQ(FirstLine(), u"Press M to see the map");
    ui->GetKeyBindings().Bind(34, 4, 0);
    EXPECT_EQ(FirstLine(), u"Press M to see the map") << "until the page is built again";
    // Binding a key does not touch text already built; this call builds the page again.
    ui->GetPlayerHud()->RefreshTutorialWindow();
    EXPECT_EQ(FirstLine(), u"Press G to see the map");
}

// Unlocks of pages the data set has no record for (an empty entry, or past the
// list) list nothing and pop nothing up: the window would only show again a page
// read before.
TEST_F(TutorialWindowTest, PagesWithoutARecordNeitherListNorPopUp)
{
    window->LoadFromRecord(kGapped);
    // Empty entries count too, which keeps page numbers equal to positions in the list.
    ASSERT_EQ(window->GetAllPages().size(), 4u);
    // A page is read and closed first, so that a wrong pop-up would have something to show.
    rules->UnlockTutorialPage(1, true);
    ASSERT_TRUE(window->IsVisible());
    ASSERT_FALSE(window->HandleEscape());
    window->Update(16);
    ASSERT_FALSE(window->IsVisible());

    // 0 and 2 are empty entries, 9 lies past the end of the four.
    for (unsigned page : {0u, 2u, 9u}) {
        SCOPED_TRACE(page);
        rules->UnlockTutorialPage(page, true);
        EXPECT_FALSE(window->IsVisible());
        EXPECT_EQ(window->GetUnlockedPages(), std::vector<std::string>{window->GetAllPages()[1]});
    }
    // A page with a record still pops up after the refused ones, at position 1, right behind page
    // 1.
    rules->UnlockTutorialPage(3, true);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetUnlockedPages().size(), 2u);
    EXPECT_EQ(window->GetCurrentPage(), 1);
}

} // namespace
} // namespace GAME
