// The hero's gold in the program on the demo data set: the character window shows it, drawn
// inside the window, and follows what the hero holds; at a merchant that window stands beside
// the stock, so the gold is in sight while buying.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowMarket.h"
#include "Support/DrawnTexts.h"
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

TEST_F(DemoGoldTest, AtTheMerchantTheGoldIsDrawnBesideTheStock)
{
    Player* hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    NpcMerchant* merchant = nullptr;
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects)
        if (auto* found = DynamicCast<NpcMerchant>(object); found != nullptr && found->IsInWorld())
            merchant = found;
    ASSERT_NE(merchant, nullptr) << "the demo world has a merchant";
    hero->SubtractMoney(hero->GetCurrentMoney());
    hero->AddMoney(1234);

    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    hud->OpenMarket(merchant->GetObjectId());
    game->RunPass();
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->ClearCalls();
    game->RunPass();

    UIWindowMarket* market = hud->GetMarketWindow();
    ASSERT_TRUE(market->IsVisible());
    ASSERT_TRUE(hud->GetCharacterWindow()->IsVisible());
    const std::vector<DrawnRun> drawn = DrawnTextRuns(control);
    const DrawnRun* gold = FindDrawnRun(drawn, u"1,234");
    ASSERT_NE(gold, nullptr) << "the gold is drawn while the merchant is open";
    // The character window stands right of the stock and on the screen: the gold is not under
    // the merchant window, which is drawn after it.
    const Rect& stock = market->GetWindowRect();
    const Rect& character = hud->GetCharacterWindow()->GetWindowRect();
    EXPECT_GE(gold->x, static_cast<int>(stock.x + stock.width))
        << "gold at " << gold->x << ", the merchant window ends at " << stock.x + stock.width;
    EXPECT_LE(character.x + character.width, static_cast<float>(GetScreenWidth()));
    // The two stand centred as a pair, the character window's record's gap between them.
    const int gap = hud->GetCharacterWindow()->GetPairSpacing();
    EXPECT_GT(gap, 0) << "the demo's character window asks for a gap";
    EXPECT_EQ(character.x, stock.x + stock.width + static_cast<float>(gap));
    const int total = static_cast<int>(static_cast<float>(gap) + character.width + stock.width);
    EXPECT_EQ(stock.x, static_cast<float>(GetScreenWidth() / 2 - total / 2));
}

} // namespace
} // namespace GAME
