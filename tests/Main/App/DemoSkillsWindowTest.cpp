// The skills window of the program on the demo data set.

#include <gtest/gtest.h>

#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

using DemoSkillsWindowTest = ProgramFixture;

// A new demo hero has no mastery and may choose none yet; once it has learned both demo
// masteries the window shows Warfare's tree on the first tab and Storm's on the second, each
// with its buttons attached to the hero's skills.
TEST_F(DemoSkillsWindowTest, TheHudsSkillsWindowShowsTheHerosTwoTrees)
{
    Player* hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(game->GetInGameUI(), nullptr);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIWindowSkills* window = hud->GetSkillsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(hud->GetWindow(HudWindow::Skills), window);
    SkillManager& skills = hero->GetSkillManager();
    EXPECT_EQ(skills.GetSkillMasteriesActive(), 0u);
    EXPECT_EQ(skills.GetSkillMasteriesAllowed(), 0u);
    for (const char* record : {"Records/Skills/Demo/WarfareMastery.dbr", "Records/Skills/Demo/StormMastery.dbr"}) {
        skills.DebugIncrementMasteriesAllowed();
        auto* mastery = ObjectManager::Get()->GetObject<Skill>(skills.FindSkillId(record));
        ASSERT_NE(mastery, nullptr) << record;
        mastery->IncrementSkillLevel(1);
    }
    hud->ShowWindow(HudWindow::Skills, true);
    game->RunPass();
    EXPECT_TRUE(window->IsVisible());

    struct Case
    {
        int tab;
        int tree;
        size_t buttons;
    };
    for (const Case& c : {Case{0, 0, 7}, Case{1, 3, 5}}) {
        SCOPED_TRACE(c.tab);
        auto* pane = dynamic_cast<UISkillPane*>(window->GetPane(c.tab));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->GetMasteryIndex(), c.tree);
        ASSERT_EQ(pane->GetEntries().size(), c.buttons);
        for (const UISkillPane::SkillButtonEntry& entry : pane->GetEntries()) {
            EXPECT_NE(ObjectManager::Get()->GetObject<Skill>(entry.skillId), nullptr);
            EXPECT_TRUE(entry.button->GetUpFace().HasTexture());
        }
    }
    hud->ShowWindow(HudWindow::Skills, false);
    game->RunPass();
    EXPECT_FALSE(window->IsVisible());
}

} // namespace
} // namespace GAME
