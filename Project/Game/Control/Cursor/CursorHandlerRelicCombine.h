#pragma once

#include "Game/Control/Cursor/CursorHandler.h"

namespace GAME {

class GraphicsTexture;
class Item;
class ItemRelic;

// A relic or charm to combine with another relic or to fit into equipment.
// Fitting it into an item without a relic is permanent and asks the player
// first; while that question is open the handler draws nothing and ignores
// Escape. The relic stays in the bags while it is on the cursor.
class CursorHandlerRelicCombine : public CursorHandler
{
public:
    static constexpr int kDialogParty = 2;
    static constexpr unsigned kTutorialPage = 19;

    // The activation sound of the game engine record's
    // "relicCursorActivationSound".
    CursorHandlerRelicCombine();
    ~CursorHandlerRelicCombine() override;

    bool IsHotSlotCapable() const override { return false; }
    bool IsInventoryCapable() const override { return true; }
    bool IsMarketCapable() const override { return false; }
    bool IsEquipCapable() const override { return true; }
    bool IsTradeCapable() const override { return false; }
    bool IsEnchanterCapable() const override { return false; }
    bool IsStashCapable() const override { return false; }
    bool IsTransferCapable() const override { return false; }

    void Render(GraphicsCanvas& canvas) const override;
    // Takes the player's answer to the confirmation.
    void Update() override;
    bool IsComplete() const override { return relic == 0; }
    void ActivateWorld() override { relic = 0; }
    bool Cancel() override;
    bool Escape() override;
    WidgetCursorType GetGameCursorType() const override { return kWidgetCursorRelic; }
    void SetId(uint32_t id) override;
    uint32_t GetId() const override { return relic; }
    void SetEquipId(EquipmentCtrlLocation slot, uint32_t id) override;
    bool IsEquipConflict(EquipmentCtrlLocation slot, bool& requirementFlag) override;
    void GetInventoryHighlights(std::vector<Rect>& usable, std::vector<Rect>& own, std::vector<Rect>& unusable,
                                uint32_t& under) override;
    bool PrimaryInventoryActivate() override;
    bool SecondaryInventoryActivate() override { return PrimaryInventoryActivate(); }
    bool PrimaryEquipActivate(EquipmentCtrlLocation slot) override;
    bool SecondaryEquipActivate(EquipmentCtrlLocation slot) override { return PrimaryEquipActivate(slot); }
    uint32_t GetPendingTarget() const { return pendingTarget; }

protected:
    // The relic has no cursor picture of its own yet: drops any texture.
    virtual void CreateBitmap();

private:
    // The relic, or null after forgetting a relic that is gone.
    ItemRelic* FindRelic();
    bool CombineWith(Item* target, bool showError);

    uint32_t relic = 0;
    const GraphicsTexture* texture = nullptr;
    uint32_t pendingTarget = 0;
};

} // namespace GAME
