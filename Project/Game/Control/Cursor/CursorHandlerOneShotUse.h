#pragma once

#include "Game/Control/Cursor/CursorHandler.h"

namespace GAME {

// A potion, usable scroll or dye used with the right button: it is used as
// soon as the handler starts, which completes it.
class CursorHandlerOneShotUse : public CursorHandler
{
public:
    bool IsHotSlotCapable() const override { return false; }
    bool IsInventoryCapable() const override { return true; }
    bool IsMarketCapable() const override { return false; }
    bool IsEquipCapable() const override { return false; }
    bool IsTradeCapable() const override { return false; }
    bool IsEnchanterCapable() const override { return false; }
    bool IsStashCapable() const override { return false; }
    bool IsTransferCapable() const override { return false; }

    void Render(GraphicsCanvas& /*canvas*/) const override {}
    bool IsComplete() const override { return id == 0; }
    void ActivateWorld() override {}
    bool Cancel() override { return false; }
    void SecondaryInitialize() override;
    void SetId(uint32_t itemId) override { id = itemId; }
    uint32_t GetId() const override { return id; }

private:
    uint32_t id = 0;
};

} // namespace GAME
