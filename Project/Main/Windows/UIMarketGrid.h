#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIItemIcon.h"

namespace GAME {

class InGameUI;
class InventorySack;

// The stock of one tab of a merchant as item icons: a click on an item for
// sale asks to buy it, an item dropped from the cursor is sold to the
// merchant, and the rollover shows the buying price. Stock that is not for
// sale is neither drawn nor clickable.
class UIMarketGrid : public UIWidget
{
public:
    // One shown item and what its background says about it.
    struct Entry
    {
        bool failsRequirements = false;
        bool unaffordable = false;
        std::unique_ptr<UIMerchantItemIcon> icon;
    };

    UIMarketGrid() = default;
    ~UIMarketGrid() override = default;

    // The grid rectangle, the background shade, fails-requirements and
    // unaffordable colours. The fails-requirements colour takes its green
    // channel from the blue key and its blue channel from the green key.
    void LoadFromRecord(const std::string& recordName) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    Rect GetRect() override { return rect; }
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }

    void SetPlayerId(uint32_t id) { playerId = id; }
    void SetMarketId(uint32_t id) { marketId = id; }
    // Market type 1 to 5 of the merchant's sacks.
    void SetSackIndex(uint32_t index) { sackIndex = index; }
    uint32_t GetSackIndex() const { return sackIndex; }
    uint32_t GetMarketId() const { return marketId; }
    const std::vector<Entry>& GetEntries() const { return entries; }
    UIMerchantItemIcon& GetRolloverIcon() { return rolloverIcon; }
    const Color& GetFailsRequirementsColor() const { return failsRequirementsColor; }
    const Color& GetBackgroundShadeColor() const { return backgroundShadeColor; }

private:
    InventorySack* Sack() const;

    Rect rect;
    InGameUI* inGameUI = nullptr;
    uint32_t playerId = 0;
    uint32_t marketId = 0;
    uint32_t sackIndex = 0;
    std::vector<Entry> entries;
    Color backgroundShadeColor;
    Color failsRequirementsColor;
    uint32_t backgroundShadeReduction = 0;
    // Read from the layout; the grid marks unaffordable items with the
    // no-buy cursor and draws them as any other.
    Color unaffordableBackgroundColor;
    Color unaffordableForegroundColor;
    UIMerchantItemIcon rolloverIcon;
};

} // namespace GAME
