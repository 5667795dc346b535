/*
 * Shows one tab of a merchant's stock and turns clicks on it into purchases or sales. Update
 * rebuilds the icon entries from the merchant's sack on each call, and Render draws those still
 * for sale. HandleMouseEvent asks the sack itself what lies under the pointer and uses the entries
 * only to find the rollover. The player, market and sack index must be set for the lookups to find
 * anything; until then the grid stays empty.
 */
#include "Main/Windows/UIMarketGrid.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

// A channel missing from the record reads as 0, alpha included.
Color MarketGridReadColor(const LoadTable& table, const char* red, const char* green, const char* blue,
                          const char* alpha)
{
    return Color(table.GetFloat(red, 0.0f), table.GetFloat(green, 0.0f), table.GetFloat(blue, 0.0f),
                 table.GetFloat(alpha, 0.0f));
}

// Without a game engine nothing counts as for sale, so code past a true result may use gGameEngine
// without testing it again.
bool MarketGridIsForSale(uint32_t marketId, uint32_t itemId)
{
    return gGameEngine != nullptr && gGameEngine->GetMarketItemStatus(marketId, itemId) == MarketItemStatusAvailable;
}

} // namespace

void UIMarketGrid::LoadFromRecord(const std::string& recordName)
{
    // With no name or no table the rectangle and colours stay as they were.
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    rect = Rect(static_cast<float>(table->GetInt("inventoryX", 0)), static_cast<float>(table->GetInt("inventoryY", 0)),
                static_cast<float>(table->GetInt("inventoryXSize", 0)),
                static_cast<float>(table->GetInt("inventoryYSize", 0)));
    if (IsUIDownsized()) {
        // A copy is taken because rect is both the source and the target of the scaling.
        const Rect design = rect;
        ScaleRect(design, rect, UIScaleAll, false, true);
    }
    backgroundShadeColor = MarketGridReadColor(*table, "backgroundShadeColorRed", "backgroundShadeColorGreen",
                                               "backgroundShadeColorBlue", "backgroundShadeColorAlpha");
    backgroundShadeReduction = static_cast<uint32_t>(table->GetInt("backgroundShadeReduction", 0));
    // Green from the blue key and blue from the green key, as the equipment
    // boxes read them; the layouts are made for that.
    failsRequirementsColor = MarketGridReadColor(*table, "failsRequirementsColorRed", "failsRequirementsColorBlue",
                                                 "failsRequirementsColorGreen", "failsRequirementsColorAlpha");
    unaffordableBackgroundColor =
        MarketGridReadColor(*table, "unaffordableBackgroundColorRed", "unaffordableBackgroundColorGreen",
                            "unaffordableBackgroundColorBlue", "unaffordableBackgroundColorAlpha");
    unaffordableForegroundColor =
        MarketGridReadColor(*table, "unaffordableForegroundColorRed", "unaffordableForegroundColorGreen",
                            "unaffordableForegroundColorBlue", "unaffordableForegroundColorAlpha");
}

// Looked up on each call and not kept, so a change of market or tab takes effect at once. A result
// other than null also means that gGameEngine exists.
InventorySack* UIMarketGrid::Sack() const
{
    return gGameEngine != nullptr
                   ? gGameEngine->GetMarketInventorySack(marketId, static_cast<Market_TypeEnum>(sackIndex))
                   : nullptr;
}

void UIMarketGrid::Update(int /*elapsed*/)
{
    // Cleared before the lookups, so a missing player, controller or sack leaves an empty grid and
    // not old stock. This destroys the old icons, so pointers to them do not outlive an Update.
    entries.clear();
    Player* player = FindObject<Player>(playerId);
    auto* controller = player != nullptr ? FindObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    InventorySack* sack = controller != nullptr ? Sack() : nullptr;
    if (sack == nullptr)
        return;
    // Items without a place must be arranged before the positions are read below.
    sack->ArrangeUnpositionedItems();
    for (const auto& [id, place] : sack->GetInventory()) {
        Entry entry;
        entry.icon = std::make_unique<UIMerchantItemIcon>();
        entry.icon->SetMarketId(marketId);
        entry.icon->SetItemById(id);
        entry.icon->SetPosition(place.x, place.y);
        entry.icon->SetComparisonFlag(true);
        entry.icon->SetRequirementFlag(false);
        const Item* item = FindObject<Item>(id);
        // An item that cannot be found is not marked as failing its requirements.
        entry.failsRequirements = item != nullptr && !controller->GetEquipmentCtrl().AreRequirementsMet(item);
        entry.unaffordable = !gGameEngine->GetMarketIsItemAffordable(marketId, id);
        entries.push_back(std::move(entry));
    }
}

void UIMarketGrid::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    for (Entry& entry : entries) {
        // Asked again when drawing, since an item may have been sold after the last Update.
        if (!MarketGridIsForSale(marketId, entry.icon->GetItemId()))
            continue;
        // The background shows failed requirements only; the unaffordable flag has no part in it.
        entry.icon->RenderBackground(canvas, origin,
                                     entry.failsRequirements ? failsRequirementsColor : backgroundShadeColor,
                                     static_cast<float>(backgroundShadeReduction));
        entry.icon->Render(canvas, origin, 1.0f);
    }
}

bool UIMarketGrid::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    const Rect area(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    // Claimed before the sack is looked up, so the pointer belongs to the grid even when there is
    // no stock.
    if (taker != nullptr)
        *taker = this;
    // The sack works from the grid's own corner: with the grid at x 300, a pointer at 340 becomes
    // 40.
    const Vec2 relative(event.x - area.x, event.y - area.y);
    InventorySack* sack = Sack();
    if (sack == nullptr)
        return true;
    UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
    // While the cursor has a handler the event ends here, so a click meant to sell cannot also buy
    // the item beneath it.
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        // Both sell the held item to this merchant; a refused sale gives it back.
        if (handler->IsMarketCapable()) {
            if (event.type == Mouse::TypeLeftDown)
                handler->PrimaryMarketActivate();
            else if (event.type == Mouse::TypeRightDown)
                handler->SecondaryMarketActivate();
        }
        return true;
    }
    const uint32_t under = sack->GetItemUnderPoint(relative);
    // An id of 0 means that no item is there. Stock not for sale is treated the same way, matching
    // what Render leaves out.
    if (under == 0 || !MarketGridIsForSale(marketId, under))
        return true;
    const bool affordable = gGameEngine->GetMarketIsItemAffordable(marketId, under);
    // Affordability steers only the cursor here; it does not hold back the request below.
    if (inGameUI != nullptr)
        inGameUI->SetNoBuyCursor(!affordable);
    if (event.type == Mouse::TypeLeftDown || event.type == Mouse::TypeRightDown) {
        // Asked for even when unaffordable: the market refuses it and says why.
        gGameEngine->PlayerPurchaseRequest(marketId, under);
        return true;
    }
    // The entries date from the last Update, so the sack may hold an item with no entry yet. The
    // grid then stays the taker and no rollover is offered.
    for (Entry& entry : entries) {
        if (entry.icon->GetItemId() != under)
            continue;
        // The taker points at the member icon and not the entry's own, because the next Update
        // destroys the entry while the caller may still hold the pointer.
        rolloverIcon.TakeRolloverOf(*entry.icon);
        if (taker != nullptr)
            *taker = &rolloverIcon;
        break;
    }
    return true;
}

} // namespace GAME
