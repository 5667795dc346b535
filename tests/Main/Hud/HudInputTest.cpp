#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "PlayerHudFixture.h"

namespace GAME {
namespace {

// A window in one of the HUD's places that notes the input it gets and may
// take Escape by closing itself.
class HudInputTestWindow : public UIWindow
{
public:
    bool HandleEscape() override
    {
        if (!takesEscape || !IsVisible())
            return false;
        SetVisible(false);
        return true;
    }
    bool HandleAction(int action, bool, bool, bool) override
    {
        actions.push_back(action);
        return false;
    }
    bool takesEscape = false;
    std::vector<int> actions;
};

// Every window place of the HUD filled with a test window.
class HudInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A game running: time paused would hold the mouse back and make
        // Escape resume.
        UnpauseGameTime();
        for (int place = 0; place < static_cast<int>(HudWindow::Count); ++place)
            hud.SetWindow(static_cast<HudWindow>(place), &windows[place]);
    }
    void TearDown() override { UnpauseGameTime(); }

    HudInputTestWindow& Window(HudWindow which) { return windows[static_cast<int>(which)]; }
    std::set<HudWindow> Open()
    {
        std::set<HudWindow> open;
        for (int place = 0; place < static_cast<int>(HudWindow::Count); ++place)
            if (windows[place].IsVisible())
                open.insert(static_cast<HudWindow>(place));
        return open;
    }

    HudInputTestWindow windows[static_cast<int>(HudWindow::Count)];
    UIPlayerHud hud;
};

// Each window button's action opens its window and closes the windows its
// group excludes: the quest window the social and shop windows, the
// character and map windows the item windows, the skills window all. The
// party key does nothing in single player, the quest key nothing while the
// quest button is still hidden.
TEST_F(HudInputTest, WindowButtonsKeepTheirExclusiveGroupsApart)
{
    using W = HudWindow;
    const std::set<W> before = {W::Character, W::Quest, W::Party,   W::Inspect,
                                W::WorldMap,  W::Skills, W::Map, W::Trade};
    struct Case
    {
        const char* name;
        int action;
        W target;
        bool questButtonShown;
        std::set<W> after;
    };
    const Case cases[] = {
        {"character", 1, W::Character, true, {W::Character, W::Quest, W::Party, W::Trade}},
        {"quest", 3, W::Quest, true, {W::Quest, W::Character, W::Map}},
        {"skills", 2, W::Skills, true, {W::Skills}},
        {"map", 4, W::Map, true, {W::Map, W::Quest, W::Party, W::Trade}},
        {"party in single player", 6, W::Party, true,
         {W::Character, W::Quest, W::Inspect, W::WorldMap, W::Skills, W::Map, W::Trade}},
        {"quest button hidden", 3, W::Quest, false,
         {W::Character, W::Party, W::Inspect, W::WorldMap, W::Skills, W::Map, W::Trade}},
    };
    for (const Case& row : cases) {
        HudInputTestWindow places[static_cast<int>(W::Count)];
        UIPlayerHud hud;
        for (int place = 0; place < static_cast<int>(W::Count); ++place)
            hud.SetWindow(static_cast<W>(place), &places[place]);
        if (row.questButtonShown)
            hud.HighlightQuestButton(true);
        for (W which : before)
            if (which != row.target)
                places[static_cast<int>(which)].SetVisible(true);
        EXPECT_TRUE(hud.HandleAction(row.action, false, false, false)) << row.name;
        std::set<W> open;
        for (int place = 0; place < static_cast<int>(W::Count); ++place)
            if (places[place].IsVisible())
                open.insert(static_cast<W>(place));
        EXPECT_EQ(open, row.after) << row.name;
        if (open.count(row.target) != 0) {
            EXPECT_TRUE(hud.GetWindowButton(row.action)->IsPressed()) << row.name;
        }
    }
}

// A shown window presses its toolbar button, a hidden one releases it; the
// button's action then closes the window. Hiding the enchanter takes the
// character window with it; hiding the character window while a merchant
// is open says goodbye to it and closes everything.
TEST_F(HudInputTest, WindowVisibilityKeepsButtonsAndPairsInStep)
{
    Window(HudWindow::Character).SetVisible(true);
    EXPECT_TRUE(hud.GetWindowButton(1)->IsPressed());
    EXPECT_TRUE(hud.HandleAction(1, false, false, false));
    EXPECT_FALSE(Window(HudWindow::Character).IsVisible());
    EXPECT_FALSE(hud.GetWindowButton(1)->IsPressed());

    Window(HudWindow::Character).SetVisible(true);
    Window(HudWindow::Enchanter).SetVisible(true);
    Window(HudWindow::Enchanter).SetVisible(false);
    EXPECT_FALSE(Window(HudWindow::Character).IsVisible());

    hud.OpenMarket(77);
    EXPECT_EQ(Open(), (std::set<HudWindow>{HudWindow::Character, HudWindow::Market}));
    EXPECT_EQ(hud.GetMarketMerchantId(), 77u);
    Window(HudWindow::Quest).SetVisible(true);
    EXPECT_TRUE(hud.IsAnyWindowOpen());
    Window(HudWindow::Character).SetVisible(false);
    EXPECT_TRUE(Open().empty()) << "the goodbye closes every window";
    EXPECT_EQ(hud.GetMarketMerchantId(), 0u);
    EXPECT_FALSE(hud.IsAnyWindowOpen());
}

// Escape with nothing open opens the exit window and presses the options
// button; while it is up every action is its own and no button works;
// Escape again closes it. A window that takes Escape keeps the exit window
// shut.
TEST_F(HudInputTest, EscapeOpensAndClosesTheExitWindow)
{
    Window(HudWindow::Quest).takesEscape = true;
    Window(HudWindow::Quest).SetVisible(true);
    EXPECT_TRUE(hud.HandleEscape());
    EXPECT_FALSE(Window(HudWindow::Quest).IsVisible());
    EXPECT_FALSE(hud.IsExitWindowShown());

    EXPECT_TRUE(hud.HandleEscape());
    EXPECT_TRUE(hud.IsExitWindowShown());
    EXPECT_TRUE(hud.GetWindowButton(7)->IsPressed());
    hud.Update(10);
    EXPECT_TRUE(IsGameTimePaused()) << "the exit window pauses the game";

    EXPECT_FALSE(hud.HandleAction(1, false, false, false)) << "the exit window did not take it";
    EXPECT_EQ(Window(HudWindow::Exit).actions, (std::vector<int>{1}));
    EXPECT_FALSE(Window(HudWindow::Character).IsVisible());

    EXPECT_TRUE(hud.HandleEscape());
    EXPECT_FALSE(hud.IsExitWindowShown());
    EXPECT_FALSE(hud.GetWindowButton(7)->IsPressed());

}

// The message dialog sits in two layers of the HUD: a top-layer one answers
// Escape before the exit window, a lower-layer one only once no exit window
// is up; any dialog queued holds back the key-bound actions.
TEST_F(HudInputTest, EscapeAndActionsReachTheDialogOfItsLayer)
{
    constexpr int kParty = 6;
    struct Case
    {
        const char* name;
        bool onTop;
        bool exitShown;
        // Escape answered the dialog (No); otherwise the exit window closed.
        bool dialogAnswered;
    };
    // Its buttons join their group as the record is read, even a record that is missing.
    hud.GetDialogWindow().LoadFromRecord(UIPlayerHud::kDialogRecord);
    for (const Case& c : {Case{"top layer over the exit window", true, true, true},
                          Case{"lower layer under the exit window", false, true, false},
                          Case{"lower layer, nothing open", false, false, true}}) {
        SCOPED_TRACE(c.name);
        DialogManager dialogs;
        hud.GetDialogWindow().SetDialogManager(&dialogs);
        dialogs.AddDialog(1, c.onTop, kParty, std::u16string(u"Join?"), false, true);
        if (c.exitShown)
            hud.ShowExitWindow();
        hud.Update(10);
        UnpauseGameTime();

        EXPECT_TRUE(hud.HandleEscape());
        EXPECT_EQ(dialogs.GetNumDialog(), c.dialogAnswered ? 0 : 1);
        EXPECT_EQ(dialogs.GetNumResponsesFor(kParty), c.dialogAnswered ? 1 : 0);
        EXPECT_EQ(hud.IsExitWindowShown(), c.exitShown && c.dialogAnswered);
        if (hud.IsExitWindowShown())
            hud.HideExitWindow();
        UnpauseGameTime();

        // Still queued or not: with one queued no action opens a window.
        dialogs.AddDialog(0, c.onTop, kParty, std::u16string(u"Note"), false, true);
        hud.Update(10);
        EXPECT_TRUE(hud.HandleAction(1, false, false, false));
        EXPECT_FALSE(Window(HudWindow::Character).IsVisible());
        hud.GetDialogWindow().SetDialogManager(nullptr);
    }
}

class HudInputTestSlot : public UIWidget
{
public:
    void LoadFromRecord(const std::string&) override {}
    Rect GetRect() override { return Rect(100.0f, 200.0f, 32.0f, 32.0f); }
};

// The chooser opens over its hot slot and closes at the next left press
// anywhere.
TEST_F(HudInputTest, TheHotSlotChooserOpensOverItsSlotUntilTheNextPress)
{
    HudInputTestSlot slot;
    hud.ShowHotSlotChooser(&slot);
    HudInputTestWindow& chooser = Window(HudWindow::HotSlotChooser);
    EXPECT_TRUE(chooser.IsVisible());
    EXPECT_EQ(chooser.GetWindowRect().x, 100.0f);
    EXPECT_EQ(chooser.GetWindowRect().y, 200.0f);
    EXPECT_EQ(hud.GetChooserSlot(), &slot);

    InputDevice::MouseEvent move;
    move.x = 500.0f;
    move.y = 300.0f;
    hud.HandleMouseEvent(move, Vec2(), nullptr);
    EXPECT_TRUE(chooser.IsVisible()) << "a move leaves it";
    InputDevice::MouseEvent press = move;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    EXPECT_FALSE(hud.HandleMouseEvent(press, Vec2(), nullptr));
    EXPECT_FALSE(chooser.IsVisible());
}

// A key bound to ToggleHotSlotBar flips the bar as it goes down, not as it
// comes up; the secondary slot stays in the range of the current bar.
TEST(HudInputKeyTest, TheHotSlotBarFlipsOnThePressOfItsKey)
{
    InGameUI ui(nullptr);
    UIPlayerHud& hud = *ui.GetPlayerHud();
    hud.SetInGameUI(&ui);
    int key = ui.GetKeyBindings().GetKey(40, 0);
    if (key == 0) {
        key = 59;
        ASSERT_TRUE(ui.GetKeyBindings().Bind(key, 40, 0));
    }
    InputDevice::ButtonEvent press;
    press.key = static_cast<uint32_t>(key);
    InputDevice::ButtonEvent release = press;
    release.released = 1;

    EXPECT_EQ(hud.GetCurrentBar(), 0);
    hud.HandleKeyEvent(press);
    EXPECT_EQ(hud.GetCurrentBar(), 1);
    hud.HandleKeyEvent(release);
    EXPECT_EQ(hud.GetCurrentBar(), 1);
    hud.HandleKeyEvent(press);
    EXPECT_EQ(hud.GetCurrentBar(), 0);
}

class HudMouseTest : public PlayerHudFixture
{
};

// A press on the toolbar or a bar is the HUD's and never reaches the world;
// one over the world is not. A press on either bar flips the numbers of
// both and keeps the choice in the options.
TEST_F(HudMouseTest, PressesOnTheHudAreTakenAndTheBarsShareTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIPlayerHud hud;
    hud.LoadLayout();
    auto press = [&hud](float x, float y) {
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeLeftDown;
        event.x = x;
        event.y = y;
        event.left = 1;
        UIWidget* taker = nullptr;
        return hud.HandleMouseEvent(event, Vec2(), &taker);
    };
    EXPECT_TRUE(press(500.0f, 740.0f)) << "toolbar";
    EXPECT_TRUE(hud.IsOverHud());
    EXPECT_FALSE(press(500.0f, 300.0f)) << "the world";
    EXPECT_FALSE(hud.IsOverHud());

    const bool shown = hud.GetHealthBar().IsValueTextShown();
    ASSERT_EQ(hud.GetManaBar().IsValueTextShown(), shown);
    EXPECT_TRUE(press(200.0f, 605.0f)) << "health bar";
    EXPECT_NE(hud.GetHealthBar().IsValueTextShown(), shown);
    EXPECT_NE(hud.GetManaBar().IsValueTextShown(), shown);
    EXPECT_EQ(engine->GetOptions()->GetBool(Options::displayHealthManaNumbers), !shown);

    // The character button at (760, 724) opens its window through the toggle group.
    UIWindow character;
    hud.SetWindow(HudWindow::Character, &character);
    EXPECT_TRUE(press(780.0f, 744.0f));
    EXPECT_TRUE(character.IsVisible());
    EXPECT_TRUE(hud.GetWindowButton(1)->IsPressed());
    EXPECT_TRUE(press(780.0f, 744.0f));
    EXPECT_FALSE(character.IsVisible());
    hud.SetWindow(HudWindow::Character, nullptr);
}

} // namespace
} // namespace GAME
