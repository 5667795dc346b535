// Rollovers in the program on the demo data set: an item's, a skill's and a toolbar button's
// panel draws its text lines inside its frame, every line in a style the data names, as the
// recorded drawing of the headless device shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Windows/UIItemIcon.h"
#include "Main/Windows/UISkillButton.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

class DemoRolloverTest : public ProgramFixture
{
protected:
    struct Drawn
    {
        Vec2 size;
        int textsInside = 0;
        int shownLines = 0;
        int lines = 0;
        int unmeasuredLines = 0;
    };

    // The HUD's rollover shown for `source` once its delays have run, drawn on its own.
    Drawn ShowRolloverOf(UIWidget& source)
    {
        UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
        UIRollover* rollover = hud->GetRollover();
        rollover->SetSource(&source);
        rollover->Update(5000);
        Drawn drawn;
        const UIRolloverPanel& panel = rollover->GetMainPanel();
        drawn.size = panel.GetSize();
        for (const GameTextString& line : panel.GetRequest().lines) {
            ++drawn.lines;
            drawn.unmeasuredLines += line.width == 0 && !line.text.empty() ? 1 : 0;
            drawn.shownLines += line.text.empty() ? 0 : 1;
        }
        NullDeviceControl* control = GetNullDevice();
        if (control == nullptr)
            return drawn;
        const Vec2 at = rollover->GetMainPanelPosition(static_cast<float>(gEngine->GetGraphicsEngine()->GetWidth()),
                                                       static_cast<float>(gEngine->GetGraphicsEngine()->GetHeight()));
        const Rect inside(at.x, at.y, drawn.size.x, drawn.size.y);
        control->ClearCalls();
        rollover->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
        // The lines are drawn (each with its shadow) from points within the panel.
        for (const NullDeviceCall& call : control->GetCalls("Font::DrawTextW"))
            if (call.values.size() >= 2 && inside.Contains(Vec2(static_cast<float>(call.values[0]),
                                                                static_cast<float>(call.values[1]))))
                ++drawn.textsInside;
        rollover->SetSource(nullptr);
        return drawn;
    }
};

TEST_F(DemoRolloverTest, ItemSkillAndToolbarRolloversDrawTheirLinesInsideTheirPanels)
{
    Player* hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(game->GetInGameUI(), nullptr);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();

    // The item: a sword as the bag shows it.
    Item* sword = ObjectManager::Get()->CreateObjectFromFile<Item>("Records/Items/Sword.dbr", 0, true);
    ASSERT_NE(sword, nullptr);
    UIItemIcon icon;
    icon.SetItem(sword);
    icon.SetPosition(600.0f, 300.0f);

    // The skill: the first of Warfare's buttons once the hero has the mastery.
    SkillManager& skills = hero->GetSkillManager();
    skills.DebugIncrementMasteriesAllowed();
    auto* mastery = ObjectManager::Get()->GetObject<Skill>(skills.FindSkillId("Records/Skills/Demo/WarfareMastery.dbr"));
    ASSERT_NE(mastery, nullptr);
    mastery->IncrementSkillLevel(1);
    hud->ShowWindow(HudWindow::Skills, true);
    game->RunPass();
    auto* pane = dynamic_cast<UISkillPane*>(hud->GetSkillsWindow()->GetPane(0));
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->GetEntries().empty());

    struct Case
    {
        const char* name;
        UIWidget* source;
    };
    for (const Case& c : {Case{"item", &icon}, Case{"skill", pane->GetEntries().front().button.get()}}) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = ShowRolloverOf(*c.source);
        ASSERT_GE(drawn.shownLines, 2) << "a name and what it is";
        EXPECT_EQ(drawn.unmeasuredLines, 0) << "every line's style is one the data names";
        EXPECT_GT(drawn.size.x, 60.0f) << "the panel is as wide as its text";
        EXPECT_GT(drawn.size.y, 20.0f);
        EXPECT_GE(drawn.textsInside, drawn.shownLines) << "the text is drawn inside the panel";
    }
    ObjectManager::Get()->DestroyObjectEx(sword, __FILE__, __LINE__);

    // A toolbar button: the pointer on the character button names the window and its key.
    UIBitmapButton* characterButton = hud->GetWindowButton(1);
    ASSERT_NE(characterButton, nullptr);
    game->RunPass();
    const Vec2 button = characterButton->GetScreenPosition(false);
    const Rect face = characterButton->GetRect();
    InputDevice::MouseEvent over;
    over.x = button.x + face.width / 2.0f;
    over.y = button.y + face.height / 2.0f;
    UIWidget* taker = nullptr;
    hud->HandleMouseEvent(over, Vec2(), &taker);
    const Drawn drawn = ShowRolloverOf(*hud);
    ASSERT_GE(drawn.shownLines, 1) << "the button names its window";
    EXPECT_EQ(drawn.unmeasuredLines, 0);
    EXPECT_GE(drawn.textsInside, drawn.shownLines);
}

} // namespace
} // namespace GAME
