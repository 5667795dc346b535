#pragma once

#include <memory>

#include "Game/Control/Cursor/CursorHandler.h"

namespace GAME {

class GraphicsTexture;

// A hot-slot entry (a skill icon) dragged onto a hot slot. The interface
// drags its icons by its own means; this handler is made only directly.
class CursorHandlerHotSlotOption : public CursorHandler
{
public:
    ~CursorHandlerHotSlotOption() override;

    bool IsHotSlotCapable() const override { return true; }
    bool IsInventoryCapable() const override { return false; }
    bool IsMarketCapable() const override { return false; }
    bool IsEquipCapable() const override { return false; }
    bool IsTradeCapable() const override { return false; }
    bool IsEnchanterCapable() const override { return false; }
    bool IsStashCapable() const override { return false; }
    bool IsTransferCapable() const override { return false; }

    void Render(GraphicsCanvas& canvas) const override;
    bool IsComplete() const override { return option == nullptr; }
    void ActivateWorld() override { SetOption(nullptr); }
    bool Cancel() override;
    // Takes the option (owned) and loads its picture.
    void SetOption(HotSlotOption* newOption) override;
    // An option for the skill of that id, when it names one.
    void SetId(uint32_t skillId) override;
    HotSlotOption* GetOption() const override { return option.get(); }

private:
    void UnloadTexture();

    std::unique_ptr<HotSlotOption> option;
    const GraphicsTexture* texture = nullptr;
};

} // namespace GAME
