// The hero's gold in the program on the demo data set: the character window shows it, drawn
// inside the window, and follows what the hero holds.
#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

using DemoGoldTest = ProgramFixture;

TEST_F(DemoGoldTest, TheCharacterWindowShowsTheHerosGold)
{
    Player* hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIWindowCharacter* window = hud->GetCharacterWindow();
    ASSERT_NE(window, nullptr);
    hud->ShowWindow(HudWindow::Character, true);
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);

    struct Case
    {
        unsigned money;
        std::u16string shown;
    };
    for (const Case& c : {Case{50, u"50"}, Case{1234, u"1,234"}}) {
        SCOPED_TRACE(c.money);
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(c.money);
        game->RunPass();
        control->ClearCalls();
        game->RunPass();
        UIDynamicText& gold = window->GetGoldText();
        EXPECT_EQ(gold.GetText(), c.shown);
        const Rect box = gold.GetTextRect();
        EXPECT_GT(box.width, 40.0f) << "the gold has a place in the window";
        // Drawn from a point in the window's lower part, below the bag.
        int drawn = 0;
        for (const NullDeviceCall& call : control->GetCalls("Font::DrawTextW"))
            drawn += call.values.size() >= 2 && call.values[1] > 500.0 ? 1 : 0;
        EXPECT_GE(drawn, 1) << "the gold is drawn";
    }
}

} // namespace
} // namespace GAME
