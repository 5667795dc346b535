/*
 * Drives the HUD's character window through showing, hiding, button events and timed updates, and
 * checks the effect on the hero's bags and equipment, the cursor and the game's save switch. SetUp
 * takes the window from the HUD and loads a test record into it. The tests then send button events
 * straight to the window and use Hold to put a carried item on the cursor. The pulse, slide and
 * rotation tests advance time through the argument of Update, so their expected values can be
 * worked out by hand.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "CharacterWindowFixture.h"

namespace GAME {
namespace {

class WindowCharacterTest : public CharacterWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so without this macro
        // the next line would go on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        window = ui->GetPlayerHud()->GetCharacterWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(ui->GetPlayerHud()->GetWindow(HudWindow::Character), window) << "the HUD's own window";
        window->LoadFromRecord(kWindow);
    }
    void TearDown() override
    {
        // Done before the base teardown, so that no handler from Hold, which was given the hero,
        // is still installed while the fixture is taken down.
        Cursor().SetCursorHandler(nullptr);
        CharacterWindowTest::TearDown();
    }
    // Puts a carried item on the cursor and returns its id, which the tests then look for in the
    // bags or the equipment. The handler gets its player and item before it is installed.
    uint32_t Hold(const std::string& record)
    {
        Item* item = Carried(record);
        auto* handler = new CursorHandlerItemMove();
        handler->SetPlayer(hero);
        handler->SetId(item->GetObjectId());
        Cursor().SetCursorHandler(handler, true);
        return item->GetObjectId();
    }
    // Calls the window's listener directly, so no screen position is needed. A Press without a
    // Release stands for a button that is held down.
    void Press(UIBitmapButton& button) { window->OnButtonEvent(UIButtonListener::EventPressed, &button); }
    void Release(UIBitmapButton& button) { window->OnButtonEvent(UIButtonListener::EventReleased, &button); }

    UIWindowCharacter* window = nullptr;
};

TEST_F(WindowCharacterTest, ShowingStopsSavingAndUnlocksTheTutorialPageHidingSavesAndForgetsTheMerchant)
{
    ASSERT_TRUE(gGameEngine->IsSaveEnabled());
    // Set before showing, so that hiding has a merchant to forget, both in the window and in the
    // first grid's rollover icon.
    window->SetMarketId(kMarket);
    window->SetVisible(true);
    EXPECT_FALSE(gGameEngine->IsSaveEnabled());
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(15));
    EXPECT_TRUE(ui->GetPlayerHud()->IsWindowVisible(HudWindow::Character));
    // Escape closes it through its close button.
    EXPECT_TRUE(window->HandleEscape());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(gGameEngine->IsSaveEnabled());
    EXPECT_EQ(window->GetMarketId(), 0u);
    EXPECT_EQ(window->GetGrid(0).GetRolloverIcon().GetMarketId(), 0u);
    EXPECT_FALSE(window->HandleEscape()) << "hidden, Escape is not its";
}

TEST_F(WindowCharacterTest, ClosingWhileHoldingGivesTheItemBackAndTurnsTheFigureHome)
{
    window->SetVisible(true);
    const uint32_t pebble = Hold(kPebble);
    // The held item must be out of the bags here, or finding it there after the close would prove
    // nothing.
    ASSERT_FALSE(InBags(pebble));
    window->GetFigure().SetRotation(1.0f);
    window->SetVisible(false);
    EXPECT_TRUE(InBags(pebble));
    EXPECT_EQ(window->GetFigure().GetRotation(), 0.0f);
}

TEST_F(WindowCharacterTest, SortPressesCountFromZeroAndTabsAppearWithTheSacks)
{
    window->SetVisible(true);
    for (int press = 0; press < 3; ++press) {
        // Read before each press, so the loop sees 0, 1 and 2. The count at index 1 stays 0
        // because each index has its own.
        EXPECT_EQ(window->GetSortPressCount(0), press);
        Press(*window->GetButton("invSortButton1"));
    }
    EXPECT_EQ(window->GetSortPressCount(0), 3);
    EXPECT_EQ(window->GetSortPressCount(1), 0);

    window->Update(16);
    EXPECT_EQ(window->GetTabButtonCount(), Bags().GetNumberOfSacks() - 1);
    while (Bags().GetNumberOfSacks() < 4)
        ASSERT_TRUE(Bags().AddSack());
    window->Update(16);
    EXPECT_EQ(window->GetTabButtonCount(), 3u);
    // A tab selects its sack and stops its pulse.
    Bags().SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(true, 2);
    Press(*window->GetButton("inventoryTab2Button"));
    EXPECT_EQ(Bags().GetSelectedSackNumber(), 2u);
    EXPECT_FALSE(Bags().IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(2));
}

TEST_F(WindowCharacterTest, TheTabPulseSwingsItsAlphaBetweenPointThreeAndZeroEachSecond)
{
    window->SetVisible(true);
    struct Step
    {
        // Time since the previous step, not since the start.
        int elapsed;
        float alpha;
    };
    // The first update restarts the timer at the period; then half a period
    // at a time.
    const Step steps[] = {{0, 0.0f}, {500, 0.15f}, {500, 0.3f}, {500, 0.15f}, {500, 0.0f}};
    // Alpha moves by 0.3 in 1000 ms and then turns back: 0.15 after 500 ms, 0.3 after 1000, 0.15
    // after 1500 and 0 after 2000. A full swing up and down thus takes two seconds.
    for (const Step& step : steps) {
        window->Update(step.elapsed);
        EXPECT_NEAR(UIWindowCharacter::GetPulseColor().alpha, step.alpha, 1e-4f) << step.elapsed;
    }
    EXPECT_FLOAT_EQ(UIWindowCharacter::GetPulseColor().red, 1.0f);
    EXPECT_FLOAT_EQ(UIWindowCharacter::GetPulseColor().green, 0.9f);
}

TEST_F(WindowCharacterTest, ASlideMovesFromTheDefaultToTheCentredPlaceOverSlideTime)
{
    window->SetVisible(true);
    const Vec2 centred = window->GetCenteredPosition();
    const Rect& start = window->GetDefaultRect();
    // Centred, the record's x becomes an offset from the middle.
    EXPECT_FLOAT_EQ(centred.x, GetScreenWidth() / 2.0f + 40.0f - 200.0f);
    window->StartSlide();
    // The slide lasts 400 ms here: after 200 ms the window is midway between the default and the
    // centred x, and another 200 ms bring it to the centre.
    window->Update(200);
    EXPECT_NEAR(window->GetWindowRect().x, centred.x + 0.5f * (start.x - centred.x), 0.01f);
    window->Update(200);
    EXPECT_NEAR(window->GetWindowRect().x, centred.x, 0.01f);
    // Stopped, it stays centred while no other window is open.
    window->StopSlide();
    window->Update(16);
    EXPECT_NEAR(window->GetWindowRect().x, centred.x, 0.01f);
}

TEST_F(WindowCharacterTest, AHeldRotateButtonTurnsTheFigureAStepEveryTwentyFiveMilliseconds)
{
    window->SetVisible(true);
    Press(*window->GetButton("rotateLeftButton"));
    // The turn comes from Update, not from the press. The first 1 ms takes the step timer below 0,
    // which turns the figure by 0.15 and restarts the timer at 25. The next 25 ms bring it to
    // exactly 0, which is no step yet, and 1 ms more makes the second step.
    window->Update(1);
    EXPECT_NEAR(window->GetFigure().GetRotation(), 0.15f, 1e-5f);
    window->Update(25);
    EXPECT_NEAR(window->GetFigure().GetRotation(), 0.15f, 1e-5f) << "the step timer is not below 0 yet";
    window->Update(1);
    EXPECT_NEAR(window->GetFigure().GetRotation(), 0.30f, 1e-5f);
    Release(*window->GetButton("rotateLeftButton"));
    window->Update(100);
    EXPECT_NEAR(window->GetFigure().GetRotation(), 0.30f, 1e-5f);
}

TEST_F(WindowCharacterTest, TheGoldIsGroupedByThousands)
{
    // AddMoney adds to what the hero has, so only the difference to 1234567 is handed over.
    hero->AddMoney(1234567u - hero->GetCurrentMoney());
    window->SetVisible(true);
    window->Update(16);
    EXPECT_EQ(window->GetGoldText().GetText(), u"1,234,567");
}

TEST_F(WindowCharacterTest, TheFigureDropsARingOnTheSecondFingerAndAWeaponInTheLeftHandWhenTaken)
{
    struct Case
    {
        const char* name;
        // Record of the item already equipped at wornAt before the drop; null leaves the equipment
        // empty.
        const char* worn;
        EquipmentCtrlLocation wornAt;
        const char* held;
        EquipmentCtrlLocation expected;
    };
    const Case cases[] = {
        {"first ring free", nullptr, EquipmentCtrlLocation_None, kRing, EquipmentCtrlLocation_Finger1},
        {"first ring taken", kRing, EquipmentCtrlLocation_Finger1, kRing, EquipmentCtrlLocation_Finger2},
        {"right hand taken", kSword, EquipmentCtrlLocation_HandRight, kShield, EquipmentCtrlLocation_HandLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.worn != nullptr) {
            uint32_t id = Carried(c.worn)->GetObjectId();
            Equipment().PlaceItem(c.wornAt, id);
        }
        const uint32_t held = Hold(c.held);
        UIWidget* taker = nullptr;
        window->GetFigure().OnClick(true, true, &taker);
        EXPECT_EQ(Equipment().GetItem(c.expected), held);
        // All cases share one hero, so each location a case may have filled is emptied again. A
        // ring left on the first finger would otherwise still be there when the next case places
        // its own.
        for (EquipmentCtrlLocation location : {EquipmentCtrlLocation_Finger1, EquipmentCtrlLocation_Finger2,
                                               EquipmentCtrlLocation_HandRight, EquipmentCtrlLocation_HandLeft})
            if (uint32_t id = Equipment().GetItem(location))
                Equipment().RemoveItem(id);
        Cursor().SetCursorHandler(nullptr);
    }
}

TEST_F(WindowCharacterTest, EquippedIconsOfTheItemsTypeAreCollectedForComparison)
{
    uint32_t helm = Carried(kHelm)->GetObjectId();
    Equipment().PlaceItem(EquipmentCtrlLocation_Head, helm);
    window->SetVisible(true);
    window->Update(16);
    std::vector<UIWidget*> icons;
    // The item compared is a second helm from another record that is not worn, so the one icon
    // found must belong to the helm on the head.
    ui->GetPlayerHud()->CollectEquippedIcons(*Carried(kOtherHelm), icons);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(static_cast<UIItemIcon*>(icons.front())->GetItemId(), Equipment().GetItem_Head());
    icons.clear();
    ui->GetPlayerHud()->CollectEquippedIcons(*Carried(kRing), icons);
    EXPECT_TRUE(icons.empty());
}

} // namespace
} // namespace GAME
