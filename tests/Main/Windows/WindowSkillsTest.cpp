#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIMasteryPane.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "SkillsWindowFixture.h"
#include "Support/Game/RecordingGameUI.h"

namespace GAME {
namespace {

const Vec2 kFirstTab(245, 66);
const Vec2 kSecondTab(545, 66);
const Vec2 kUndoMastery(640, 480);
const Vec2 kClose(660, 530);

using WindowSkillsTest = SkillsWindowFixture;

int KindOf(const UIPane* pane) { return pane != nullptr ? pane->GetKind() : -1; }

TEST(WindowSkillsMapTest, MasteriesMapToTheirSkillTreesAndBack)
{
    const int panes[9] = {6, 7, 4, 5, 3, 2, 1, 0, 8};
    for (int enumeration = 0; enumeration < 9; ++enumeration) {
        EXPECT_EQ(UIWindowSkills::PaneIndexFromMastery(enumeration), panes[enumeration]) << enumeration;
        EXPECT_EQ(UIWindowSkills::MasteryTypeToPaneIndex(panes[enumeration]), enumeration) << enumeration;
    }
    for (int outside : {-1, 9, 1000})
        EXPECT_EQ(UIWindowSkills::PaneIndexFromMastery(outside), -1) << outside;
    EXPECT_EQ(UIWindowSkills::MasteryTypeToPaneIndex(9), -1);
}

TEST_F(WindowSkillsTest, ANewHeroWithOneMasteryAllowedChoosesOnTheFirstTab)
{
    ASSERT_NE(Start(1, 3), nullptr);
    auto window = OpenWindow();
    EXPECT_EQ(KindOf(window->GetPane(0)), UIPane::KindMasteryChoice);
    EXPECT_EQ(window->GetPane(1), nullptr);
    EXPECT_TRUE(window->GetTabButton(1).IsDisabled());
    Click(*window, kSecondTab);
    EXPECT_EQ(window->GetCurrentTab(), 0) << "a tab without a page cannot be chosen";
}

TEST_F(WindowSkillsTest, NoPlayerNoPagesAndNoMasteryAllowedNoPage)
{
    ASSERT_NE(Start(0, 3), nullptr);
    auto window = OpenWindow();
    EXPECT_EQ(window->GetPane(0), nullptr);
    EXPECT_EQ(window->GetPane(1), nullptr);
    UIWindowSkills alone;
    alone.LoadFromRecord(kWindow);
    alone.SetPlayer(0);
    alone.SetVisible(true);
    alone.Update(16);
    EXPECT_EQ(alone.GetPane(0), nullptr);
}

// The choice makes the tab a skill tree at once; its undo-mastery button
// brings the choice back in the same frame, and each replaced page lives,
// disabled, until the window's next update.
TEST_F(WindowSkillsTest, ChoosingAMasteryAndUndoingItSwapsThePagesWithinTheFrame)
{
    ASSERT_NE(Start(1, 3), nullptr);
    auto window = OpenWindow();
    Click(*window, kSkillsFirstMastery);
    UIPane* tree = window->GetPane(0);
    ASSERT_EQ(KindOf(tree), UIPane::KindSkillTree);
    EXPECT_EQ(tree->GetMasteryIndex(), 0) << "Warfare's skill tree";
    EXPECT_EQ(window->GetRetiredPaneCount(), 1u);
    window->Update(16);
    EXPECT_EQ(window->GetRetiredPaneCount(), 0u);
    EXPECT_EQ(hero->GetSkillManager().GetSkillMasteriesActive(), 0u) << "choosing spends nothing";

    Click(*window, kUndoMastery);
    EXPECT_EQ(KindOf(window->GetPane(0)), UIPane::KindMasteryChoice);
    EXPECT_TRUE(tree->IsDisabled());
    EXPECT_EQ(window->GetRetiredPaneCount(), 1u);
    window->Update(16);
    EXPECT_EQ(window->GetRetiredPaneCount(), 0u);

    // A chosen tree survives hiding and showing until undone.
    Click(*window, kSkillsSecondMastery);
    window->SetVisible(false);
    window->SetVisible(true);
    ASSERT_EQ(KindOf(window->GetPane(0)), UIPane::KindSkillTree);
    EXPECT_EQ(window->GetPane(0)->GetMasteryIndex(), 1) << "Defense's skill tree";
}

// Once a mastery is learned and a second becomes allowed, the window turns
// to the second tab's choice, where the first tab's mastery cannot be taken;
// while the first tab is shown, the second tab's label pulses.
TEST_F(WindowSkillsTest, ASecondMasteryAllowedOpensItsChoiceWithTheFirstExcluded)
{
    ASSERT_NE(Start(1, 3), nullptr);
    SkillOf(kWarfare)->IncrementSkillLevel(1);
    auto window = OpenWindow();
    ASSERT_EQ(KindOf(window->GetPane(0)), UIPane::KindSkillTree);
    EXPECT_EQ(window->GetCurrentTab(), 0);

    hero->GetSkillManager().DebugIncrementMasteriesAllowed();
    window->Update(16);
    auto* choice = dynamic_cast<UIMasteryPane*>(window->GetPane(1));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_TRUE(window->GetTabButton(1).IsPressed());
    EXPECT_FALSE(window->GetTabButton(0).IsPressed());
    ASSERT_EQ(choice->GetEntries().size(), 2u);
    EXPECT_TRUE(choice->GetEntries()[0].button->IsDisabled()) << "Warfare is taken on the other tab";
    EXPECT_FALSE(choice->GetEntries()[1].button->IsDisabled());
    Click(*window, kSkillsFirstMastery);
    EXPECT_EQ(window->GetPane(1), choice) << "a taken mastery cannot be pressed";

    Click(*window, kFirstTab);
    EXPECT_EQ(window->GetCurrentTab(), 0);
}

TEST_F(WindowSkillsTest, TheWaitingTabsLabelPulsesOnlyWhileTheOtherTabIsShown)
{
    ASSERT_NE(Start(2, 3), nullptr);
    SkillOf(kWarfare)->IncrementSkillLevel(1);
    auto window = OpenWindow();
    ASSERT_EQ(KindOf(window->GetPane(1)), UIPane::KindMasteryChoice);
    ASSERT_NE(window->GetTabPulse(), nullptr);
    const Color before = window->GetInactiveLabel(1).GetColor();
    window->Update(50);
    EXPECT_TRUE(window->GetInactiveLabel(1).GetColor() == before) << "not while its own tab is shown";
    Click(*window, kFirstTab);
    window->Update(50);
    EXPECT_TRUE(window->GetTabPulse()->IsPulsing());
    EXPECT_TRUE(window->GetInactiveLabel(1).GetColor() == window->GetTabPulse()->GetColor());
    EXPECT_FALSE(window->GetInactiveLabel(1).GetColor() == before);
}

// At a reallocator a tab whose mastery is still to be chosen is covered by
// its hide bitmap and cannot be chosen; the window turns to the other tab.
TEST_F(WindowSkillsTest, AtAReallocatorAChoiceTabIsCoveredAndCannotBeChosen)
{
    ASSERT_NE(Start(2, 3), nullptr);
    SkillOf(kWarfare)->IncrementSkillLevel(1);
    auto window = OpenWindow();
    ASSERT_EQ(window->GetCurrentTab(), 1) << "the second mastery's choice is shown first";
    window->SetVisible(false);
    window->SetReallocationMode(true);
    window->SetVisible(true);
    EXPECT_TRUE(window->GetPane(0)->IsReallocationMode());
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_TRUE(window->GetTabButton(1).IsDisabled());
    Click(*window, kSecondTab);
    EXPECT_EQ(window->GetCurrentTab(), 0);

    Clear();
    window->Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    EXPECT_GE(IndexOfDrawnRect(DrawnRects(), Rect(400, 50, 77, 33)), 0) << "the second tab's hide bitmap";
    EXPECT_LT(IndexOfDrawnRect(DrawnRects(), Rect(100, 50, 76, 33)), 0);
}

// A type outside the table retires the old page and leaves the tab empty.
TEST_F(WindowSkillsTest, AnUnknownPageTypeLeavesTheTabEmpty)
{
    ASSERT_NE(Start(1, 3), nullptr);
    auto window = OpenWindow();
    ASSERT_NE(window->GetPane(0), nullptr);
    for (int type : {-1, 10, 1000}) {
        SCOPED_TRACE(type);
        window->SetPane(0, type);
        EXPECT_EQ(window->GetPane(0), nullptr);
        window->SetPane(0, UIWindowSkills::kMasteryChoicePane);
    }
    window->SetPane(2, UIWindowSkills::kMasteryChoicePane);
    window->SetPane(-1, UIWindowSkills::kMasteryChoicePane);
    EXPECT_EQ(window->GetRetiredPaneCount(), 3u);
    // Pages still retired go with the window.
}

// Closing after a visit ends the reallocator's talk and saves once; an
// ordinary closing saves nothing.
TEST_F(WindowSkillsTest, ClosingAfterAVisitSavesOnceAndEndsTheVisit)
{
    ASSERT_NE(Start(1, 3, 1000), nullptr);
    RecordingGameUI ui;
    rules->SetUI(&ui);
    rules->SetAutoSave(true);
    SkillOf(kWarfare)->IncrementSkillLevel(1);
    auto window = OpenWindow();
    Click(*window, kClose);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(ui.calls.empty()) << "an ordinary closing does not save";

    auto* npc = ObjectManager::Get()->CreateObjectFromClassName("NpcSkillReallocator");
    ASSERT_NE(npc, nullptr);
    window->SetReallocationMode(true);
    window->SetReallocator(npc->GetObjectId());
    window->SetVisible(true);
    EXPECT_TRUE(window->HandleEscape());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(ui.calls, std::vector<std::string>{"SaveGame"});
    EXPECT_EQ(window->GetReallocator(), 0u);
    EXPECT_FALSE(window->IsReallocationMode());
    EXPECT_FALSE(window->GetPane(0)->IsReallocationMode());
    EXPECT_FALSE(window->HandleEscape()) << "a hidden window takes no Escape";
    EXPECT_EQ(ui.calls.size(), 1u);
    rules->SetUI(nullptr);
}

// A layout that names the skills window gives the HUD its own; its key
// action opens it over the player's masteries.
TEST_F(WindowSkillsTest, TheHudsSkillsActionOpensItsOwnWindow)
{
    records.Record("Records/ZIrad/UI/Hud/Hud.dbr", {Text("hudSkillsWindow", kWindow)});
    ASSERT_NE(Start(1, 3), nullptr);
    UIPlayerHud hud;
    hud.LoadLayout();
    UIWindowSkills* window = hud.GetSkillsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hud.GetWindow(HudWindow::Skills), window);
    hud.SetPlayer(hero->GetObjectId());
    EXPECT_EQ(window->GetPlayerId(), hero->GetObjectId());
    EXPECT_TRUE(hud.HandleAction(2, false, false, false));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(KindOf(window->GetPane(0)), UIPane::KindMasteryChoice);
    EXPECT_TRUE(hud.HandleAction(2, false, false, false));
    EXPECT_FALSE(window->IsVisible());
}

// The HUD puts its skills window into a visit when the player has a mastery.
TEST_F(WindowSkillsTest, TheHudOpensAVisitOnlyForAPlayerWithAMastery)
{
    ASSERT_NE(Start(1, 3), nullptr);
    auto window = std::make_unique<UIWindowSkills>();
    window->LoadFromRecord(kWindow);
    UIPlayerHud hud;
    hud.SetWindow(HudWindow::Skills, window.get());
    hud.SetPlayer(hero->GetObjectId());
    window->SetPlayer(hero->GetObjectId());
    EXPECT_FALSE(hud.DisplaySkillReallocationWindow(77));
    EXPECT_FALSE(window->IsVisible());

    SkillOf(kWarfare)->IncrementSkillLevel(1);
    EXPECT_TRUE(hud.DisplaySkillReallocationWindow(77));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsReallocationMode());
    EXPECT_EQ(window->GetReallocator(), 77u);
    hud.SetWindow(HudWindow::Skills, nullptr);
}

} // namespace
} // namespace GAME
