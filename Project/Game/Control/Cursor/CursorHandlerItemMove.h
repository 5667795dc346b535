#pragma once

#include <vector>

#include "Game/Control/Cursor/CursorHandler.h"

namespace GAME {

class InventorySack;

// An item taken out of the bags, the equipment, the caravan stash or the
// transfer sack, with the potions stacked under it: dropped into the bags
// (a drop onto one item swaps), onto a slot, into the caravan, offered in a
// trade, sold to the open merchant or thrown into the world.
class CursorHandlerItemMove : public CursorHandler
{
public:
    bool IsHotSlotCapable() const override { return false; }
    bool IsInventoryCapable() const override { return true; }
    bool IsMarketCapable() const override { return true; }
    bool IsEquipCapable() const override { return true; }
    bool IsTradeCapable() const override { return true; }
    bool IsEnchanterCapable() const override { return true; }
    bool IsStashCapable() const override { return true; }
    bool IsTransferCapable() const override { return true; }

    void Render(GraphicsCanvas& canvas) const override;
    bool IsComplete() const override { return held == 0; }
    void ActivateWorld() override;
    // Everything back to the player; false when something stays on the cursor.
    bool Cancel() override;
    // Right-button pick-up: sells at once to the open merchant with "quickBuy".
    void SecondaryInitialize() override;
    // Takes the item out of the bags, with the potions stacked under it.
    void SetId(uint32_t id) override;
    uint32_t GetId() const override { return held; }
    const std::vector<uint32_t>& GetStackedIds() const { return stacked; }

    void GetInventoryHighlights(std::vector<Rect>& landing, std::vector<Rect>& displaced, std::vector<Rect>& blocked,
                                uint32_t& under) override;
    bool PrimaryInventoryActivate() override;
    bool SecondaryInventoryActivate() override;
    bool QuickDropInInventory(unsigned sack) override;
    void SetEquipId(EquipmentCtrlLocation slot, uint32_t id) override;
    bool IsEquipConflict(EquipmentCtrlLocation slot, bool& requirementFlag) override;
    bool PrimaryEquipActivate(EquipmentCtrlLocation slot) override;
    bool SecondaryEquipActivate(EquipmentCtrlLocation slot) override;
    bool PrimaryTradeActivate() override;
    bool PrimaryStashActivate(const Vec2& point) override;
    void GetStashHighlights(std::vector<Rect>& blocked, std::vector<Rect>& displaced,
                            std::vector<Rect>& landing) override;
    bool PrimaryTransferActivate(const Vec2& point) override;
    void GetTransferHighlights(std::vector<Rect>& blocked, std::vector<Rect>& displaced,
                               std::vector<Rect>& landing) override;
    // The held item becomes an inventory item again, a caravan potion stack
    // one potion per unit.
    void CreateAndStackIds() override;
    void ClearStackCount(uint32_t id) override;
    bool PrimaryMarketActivate() override;
    bool SecondaryMarketActivate() override;
    void ReturnStackedIds() override;

private:
    enum class CaravanSack { Stash, Transfer };

    bool QuickBuyOn() const;
    // The merchant buys the held item (and its stack): it leaves the player.
    void Sell();
    bool QuickSell();
    bool CaravanDrop(CaravanSack which);
    void CaravanHighlights(CaravanSack which, std::vector<Rect>& blocked, std::vector<Rect>& displaced,
                           std::vector<Rect>& landing) const;

    uint32_t held = 0;
    std::vector<uint32_t> stacked;
};

} // namespace GAME
