/*
 * Checks that text entry is a state with a beginning and an end, and that a cursor change goes to
 * the cursor set given to the constructor, which may be null. The player HUD passes Update on to
 * the widgets registered with it; here those are local variables, so the HUD must hold them
 * without owning them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {
namespace {

class CountingWidget : public UIWidget
{
public:
    void LoadFromRecord(const std::string&) override {}
    void Update(int elapsed) override { updates.push_back(elapsed); }
    std::vector<int> updates;
};

TEST(InGameUITest, TextEntrySuspendsTheKeyBindingsUntilItEnds)
{
    InGameUI ui(nullptr);
    EXPECT_FALSE(ui.IsTextEntryActive());
    ui.BeginTextEntry();
    EXPECT_TRUE(ui.IsTextEntryActive());
    ui.EndTextEntry();
    EXPECT_FALSE(ui.IsTextEntryActive());
    EXPECT_EQ(ui.GetCursorItem()->GetCursorHandler(), nullptr);
    EXPECT_FALSE(ui.SetCursor(12)) << "no cursor set to change";
}

TEST(InGameUITest, ACursorChangeMayBeLimitedToOneCurrentCursor)
{
    UICursorSet cursors;
    InGameUI ui(&cursors);
    ui.SetCursor(12);
    EXPECT_EQ(cursors.GetCursorKind(), 12);
    ui.SetCursor(1, 5);
    EXPECT_EQ(cursors.GetCursorKind(), 12) << "5 is not the current cursor";
    ui.SetCursor(1, 12);
    EXPECT_EQ(cursors.GetCursorKind(), 1);
}

TEST(InGameUITest, TheHudForgetsAnUnregisteredWidgetWithoutDeletingIt)
{
    InGameUI ui(nullptr);
    UIPlayerHud* hud = ui.GetPlayerHud();
    ASSERT_NE(hud->GetRollover(), nullptr);
    EXPECT_EQ(hud->GetToolbarHeight(), 0.0f) << "no toolbar texture";
    CountingWidget first;
    CountingWidget second;
    hud->RegisterWidget(&first);
    hud->RegisterWidget(&second);
    // A second registration adds no entry, so Update(16) reaches the widget once and its list is
    // {16}, not {16, 16}.
    hud->RegisterWidget(&first);
    hud->Update(16);
    hud->UnregisterWidget(&first);
    // Unregistering a widget that is no longer held changes nothing.
    hud->UnregisterWidget(&first);
    hud->Update(20);
    EXPECT_EQ(first.updates, (std::vector<int>{16}));
    EXPECT_EQ(second.updates, (std::vector<int>{16, 20}));
    EXPECT_EQ(hud->GetWidgets(), (std::vector<UIWidget*>{&second}));
}

} // namespace
} // namespace GAME
