// The play-through's merchant step on the real program and the demo, headless, on a test clock,
// the player's hand SDL's own mouse events: a click on the trader opens its window beside the
// character window; a ring dropped from the bag on the stock is sold, and a click on a health
// potion buys it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Main/Windows/UIWindowMarket.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

constexpr const char* kMerchantStepRing = "Records/Items/Ring.dbr";

std::string MerchantStepName(const Object& object)
{
    std::string name = object.GetObjectName();
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

NpcMerchant* MerchantStepFindTrader()
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* merchant = DynamicCast<NpcMerchant>(entity))
            return merchant;
    return nullptr;
}

class PlayThroughMerchantTest : public InProcessPlayTest
{
protected:
    UIPlayerHud& Hud() { return *game->GetInGameUI()->GetPlayerHud(); }
    size_t CountInBags(ControllerPlayer& controller, const std::string& record)
    {
        size_t count = 0;
        PlayerInventoryCtrl& bags = controller.GetInventoryCtrl();
        for (unsigned sack = 0; sack < bags.GetNumberOfSacks(); ++sack)
            for (const auto& [id, place] : bags.GetInventoryInSack(static_cast<int>(sack)))
                if (const Item* item = ObjectManager::Get()->GetObject<Item>(id); item != nullptr && MerchantStepName(*item) == record)
                    ++count;
        return count;
    }
};

TEST_F(PlayThroughMerchantTest, ARingIsSoldToTheTraderByDroppingItAndAPotionIsBought)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(3);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    // Made from its identity, as items are made in play, so that its price is computed.
    ItemReplicaInfo identity;
    identity.baseName = kMerchantStepRing;
    identity.seed = 1;
    Item* ring = Item::CreateItem(identity);
    ASSERT_NE(ring, nullptr);
    const uint32_t ringId = ring->GetObjectId();
    const unsigned ringPrice = ring->GetItemCost(false);
    ASSERT_GT(ringPrice, 0u) << "the demo's jewellery has a cost equation";
    hero->GetInventory().AddItemToInventory(ringId, true);
    if (controller->GetInventoryCtrl().GetNumberOfSacks() == 0) {
        ASSERT_TRUE(controller->GetInventoryCtrl().AddSack());
    }
    ASSERT_TRUE(controller->GetInventoryCtrl().AddItem(Vec2(0, 0), ringId, 0));

    // The trader stands a few steps from the spawn point; a click walks the hero to it and opens its market.
    NpcMerchant* trader = MerchantStepFindTrader();
    ASSERT_NE(trader, nullptr) << "no trader in the demo";
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *trader));
    const Vec2 body = BodyOnScreen(*trader);
    ASSERT_TRUE(InWindow(body)) << "the trader stands in view: " << body.x << ", " << body.y;
    Click(body);
    for (int frame = 0; frame < 200 && !Hud().IsWindowVisible(HudWindow::Market); ++frame)
        Frames(1);
    ASSERT_TRUE(Hud().IsWindowVisible(HudWindow::Market)) << "the market did not open";
    EXPECT_TRUE(Hud().IsWindowVisible(HudWindow::Character)) << "the bags open beside it";
    UIWindowMarket& market = *Hud().GetMarketWindow();
    EXPECT_EQ(market.GetMerchantId(), trader->GetObjectId());
    // The market's stock is made one item a frame.
    Frames(20);

    // The ring from the bag's first cell (demo layout: grid at (18, 380)) onto the stock (grid at
    // (22, 96) of the merchant window, 256 x 448).
    const unsigned moneyBefore = hero->GetCurrentMoney();
    const Rect& bags = Hud().GetCharacterWindow()->GetWindowRect();
    Click(Vec2(bags.x + 18 + 16, bags.y + 380 + 16));
    ASSERT_NE(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr) << "the ring was not picked up";
    const Rect& shop = market.GetWindowRect();
    Click(Vec2(shop.x + 22 + 240, shop.y + 96 + 430));
    EXPECT_EQ(game->GetInGameUI()->GetCursorItem()->GetCursorHandler(), nullptr);
    EXPECT_EQ(CountInBags(*controller, "records/items/ring.dbr"), 0u) << "the ring is still the hero's";
    EXPECT_EQ(hero->GetCurrentMoney(), moneyBefore + ringPrice) << "the ring's price";

    // The fourth tab (demo layout: 50 x 22 at (176, 70)) holds the potions.
    Click(Vec2(shop.x + 176 + 25, shop.y + 70 + 11));
    EXPECT_EQ(market.GetCurrentTab(), 3);
    Frames(2);
    const UIMarketGrid::Entry* potion = nullptr;
    for (const UIMarketGrid::Entry& entry : market.GetGrid().GetEntries())
        if (const Item* item = ObjectManager::Get()->GetObject<Item>(entry.icon->GetItemId());
            item != nullptr && MerchantStepName(*item) == "records/items/healthpotion.dbr")
            potion = &entry;
    ASSERT_NE(potion, nullptr) << "no potion on offer";
    const Rect& cell = potion->icon->GetIconRect();
    const unsigned moneyBeforePurchase = hero->GetCurrentMoney();
    Click(Vec2(shop.x + 22 + cell.x + cell.width / 2, shop.y + 96 + cell.y + cell.height / 2));
    for (int frame = 0; frame < 20 && CountInBags(*controller, "records/items/healthpotion.dbr") == 0; ++frame)
        Frames(1);
    EXPECT_EQ(CountInBags(*controller, "records/items/healthpotion.dbr"), 1u) << "the potion did not reach the bag";
    EXPECT_LT(hero->GetCurrentMoney(), moneyBeforePurchase);

    // Escape closes the market and the character window with it.
    market.HandleEscape();
    Frames(2);
    EXPECT_FALSE(Hud().IsWindowVisible(HudWindow::Market));
    EXPECT_FALSE(Hud().IsWindowVisible(HudWindow::Character));
}

} // namespace
} // namespace GAME
