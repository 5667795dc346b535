/*
 * Checks the merchant window first on its own and then as part of the HUD, where it opens and
 * closes together with the character window. WindowMarketTest owns its window and ties it by hand
 * to a mage merchant whose stock the tests fill, while HudMarketTest goes through OpenMarket and
 * ShowWindow. Tabs and market sacks are numbered differently, and the button and type lookups
 * count tabs from 1 while GetCurrentTab counts from 0, so the expected values convert between
 * them.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowMarket.h"
#include "MerchantFixture.h"

namespace GAME {
namespace {

class WindowMarketTest : public MerchantTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MerchantTest::SetUp());
        // Returns the merchant's market, which the tests stock, and writes the merchant's id to
        // merchantId, by which the window finds it.
        market = MakeMerchant(kMageMerchant, &merchantId);
        window.SetInGameUI(ui.get());
        window.LoadFromRecord(kMarketWindow);
        window.SetPlayerId(hero->GetObjectId());
        window.SetMerchant(merchantId);
    }

    StockedMarketClient* market = nullptr;
    uint32_t merchantId = 0;
    UIWindowMarket window;
};

TEST_F(WindowMarketTest, EachTabShowsOneMarketSackAndAnyOtherTypeShowsTheFifthTab)
{
    // Market type shown by tabs 1 to 5: the first tab shows sack 2, the second sack 3 and the
    // third sack 1. The last two match their own number.
    const int tabTypes[] = {2, 3, 1, 4, 5};
    for (int tab = 1; tab <= 5; ++tab)
        EXPECT_EQ(UIWindowMarket::MarketTypeOfTab(tab), tabTypes[tab - 1]) << tab;
    struct Case
    {
        int type;
        int tab;
    };
    // Neighbouring cases ask for different tabs, so a selection that did nothing would be noticed.
    // Type 1 gives tab 3, thus current tab 2 and sack 1, while 0, 9 and -1 fall to tab 5 and sack
    // 5.
    for (const Case& c : {Case{1, 3}, Case{2, 1}, Case{3, 2}, Case{4, 4}, Case{2, 1}, Case{0, 5}, Case{1, 3},
                          Case{9, 5}, Case{3, 2}, Case{-1, 5}}) {
        SCOPED_TRACE(c.type);
        window.SelectTabForMarketType(c.type);
        EXPECT_EQ(window.GetCurrentTab(), c.tab - 1);
        EXPECT_TRUE(window.GetTabButton(c.tab).IsPressed());
        EXPECT_EQ(window.GetMarketType(), tabTypes[c.tab - 1]);
        EXPECT_EQ(window.GetGrid().GetSackIndex(), static_cast<uint32_t>(tabTypes[c.tab - 1]));
    }
}

TEST_F(WindowMarketTest, TheHeadingFollowsTheMerchantKindAndAnyOtherObjectGetsTheGenericOne)
{
    uint32_t meleeId = 0;
    MakeMerchant(kMeleeMerchant, &meleeId);
    struct Case
    {
        const char* name;
        uint32_t id;
        int type;
        float headingX;
    };
    // The generic, mage and melee headings stand at x 10, 110 and 210.
    for (const Case& c : {Case{"mage", merchantId, 1, 110.0f}, Case{"melee", meleeId, 2, 210.0f},
                          Case{"the hero", hero->GetObjectId(), 0, 10.0f}, Case{"nothing", 0, 0, 10.0f}}) {
        SCOPED_TRACE(c.name);
        // The grid takes over the id as given, even for the hero or for 0, where the merchant type
        // falls back to 0.
        window.SetMerchant(c.id);
        EXPECT_EQ(window.GetMerchantType(), c.type);
        EXPECT_EQ(window.GetShownHeading().GetPosition().x, c.headingX);
        EXPECT_EQ(window.GetGrid().GetMarketId(), c.id);
    }
}

TEST_F(WindowMarketTest, OpeningOpensTheMarketOnATabWithStockAndClosingClosesIt)
{
    // The blade goes to sack 2, shown by the first tab, and the cap to the armor sack 1, shown by
    // the third. The default sack stays empty.
    const uint32_t blade = market->Stock(kBlade);
    market->Stock(kCap);
    window.SetVisible(true);
    EXPECT_TRUE(market->IsOpen());
    EXPECT_EQ(window.GetCurrentTab(), 0) << "the empty default sack gives way to the melee tab";
    EXPECT_EQ(window.GetGrid().GetSackIndex(), 2u);

    // The armor tab chosen, then closed.
    window.SelectTabForMarketType(1);
    EXPECT_EQ(window.GetCurrentTab(), 2);
    EXPECT_TRUE(window.HandleEscape());
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(market->IsOpen());

    // Reopened on the remembered armor tab while it has stock ...
    window.SetVisible(true);
    EXPECT_EQ(window.GetCurrentTab(), 2);
    window.SetVisible(false);
    // ... and on a tab with stock once it has none.
    for (const auto& [id, place] : std::map<uint32_t, Rect>(market->GetInventorySack(Market_TypeArmor).GetInventory()))
        market->GetInventorySack(Market_TypeArmor).RemoveItem(id);
    // The loop above walks a copy of the inventory, since removing items from the map being walked
    // would invalidate the iteration. With the armor sack empty, the remembered tab gives way to
    // the blade's.
    window.SetVisible(true);
    EXPECT_EQ(window.GetCurrentTab(), 0);
    EXPECT_EQ(window.GetGrid().GetSackIndex(), 2u);
    // The grid's entries are read after an update, and only the blade is left in stock.
    window.Update(16);
    ASSERT_EQ(window.GetGrid().GetEntries().size(), 1u);
    EXPECT_EQ(window.GetGrid().GetEntries()[0].icon->GetItemId(), blade);
}

TEST_F(WindowMarketTest, WhileShownTheWindowTakesEveryMouseEvent)
{
    UIWidget* taker = nullptr;
    EXPECT_FALSE(window.HandleMouseEvent(Mouse(900, 700, InputDevice::MouseEvent::TypeLeftDown), Vec2(), &taker));
    EXPECT_FALSE(window.HandleEscape());
    window.SetVisible(true);
    for (const Vec2& point : {Vec2(900, 700), Vec2(5, 5), Vec2(200, 300)}) {
        // Reset for each point, so no taker is carried over from the click before.
        taker = nullptr;
        EXPECT_TRUE(window.HandleMouseEvent(Mouse(point.x, point.y, InputDevice::MouseEvent::TypeLeftDown), Vec2(),
                                            &taker));
    }
    // None of the clicks closed the window either.
    EXPECT_TRUE(window.IsVisible());
}

// The HUD's own merchant window beside its character window.
class HudMarketTest : public MerchantTest
{
protected:
    UIPlayerHud& Hud() { return *ui->GetPlayerHud(); }
};

TEST_F(HudMarketTest, TalkingToAMerchantOpensBothWindowsAndClosingEitherSaysGoodbye)
{
    uint32_t merchantId = 0;
    StockedMarketClient* market = MakeMerchant(kMageMerchant, &merchantId);
    market->Stock(kBlade);
    ASSERT_NE(Hud().GetMarketWindow(), nullptr);
    // The second round opens the same merchant again, so it also shows that closing left both
    // windows fit for reuse.
    for (HudWindow closed : {HudWindow::Character, HudWindow::Market}) {
        Hud().OpenMarket(merchantId);
        EXPECT_TRUE(Hud().IsWindowVisible(HudWindow::Character));
        EXPECT_TRUE(Hud().IsWindowVisible(HudWindow::Market));
        EXPECT_EQ(Hud().GetMarketWindow()->GetMerchantId(), merchantId);
        EXPECT_EQ(Hud().GetCharacterWindow()->GetMarketId(), merchantId) << "bag items sell to this merchant";
        EXPECT_TRUE(market->IsOpen());

        // Only one window is hidden here. The other must follow, the merchant be forgotten and its
        // market closed, whichever of the two it was.
        Hud().ShowWindow(closed, false);
        EXPECT_FALSE(Hud().IsWindowVisible(HudWindow::Character));
        EXPECT_FALSE(Hud().IsWindowVisible(HudWindow::Market));
        EXPECT_EQ(Hud().GetMarketMerchantId(), 0u);
        EXPECT_FALSE(market->IsOpen());
    }
}

} // namespace
} // namespace GAME
