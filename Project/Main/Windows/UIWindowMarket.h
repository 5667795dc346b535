#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UIMarketGrid.h"

namespace GAME {

// A merchant's window: the heading with the merchant's name and kind of
// goods, five tabs over the merchant's stock sacks, the stock grid and a
// close button. Showing it opens the market on the game side and hiding it
// closes the market. While shown it takes every mouse event: it is modal.
class UIWindowMarket : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kTabs = 5;

    UIWindowMarket();
    ~UIWindowMarket() override = default;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool value) override;
    virtual void SetPlayerId(uint32_t id);
    // A merchant that is not an NpcMerchant keeps the generic heading and
    // the texts as they were.
    virtual void SetMerchant(uint32_t id);

    void OnButtonEvent(int event, UIButton* button) override;
    // Selects the tab showing that market type (any type but 1 to 4: tab 5)
    // through the tab group, so the grid follows.
    void SelectTabForMarketType(int type);

    // Market type of each tab (1 to 5); 5 for any other tab number.
    static int MarketTypeOfTab(int tab);
    // Tab (1 to 5) showing the market type; 5 for any other type.
    static int TabOfMarketType(int type);

    uint32_t GetMerchantId() const { return merchantId; }
    int GetMerchantType() const { return merchantType; }
    int GetCurrentTab() const { return currentTab; }
    int GetMarketType() const { return marketType; }
    UIMarketGrid& GetGrid() { return grid; }
    UIBitmapButton& GetTabButton(int tab) { return tabButtons[tab - 1]; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    UIDynamicText& GetHeadingText(int line) { return line == 1 ? heading1 : heading2; }
    // The heading drawn for the merchant type.
    UIRecordBitmap& GetShownHeading();

private:
    UIRecordBitmap background;
    UIRecordBitmap headingGeneric;
    UIRecordBitmap headingMage;
    UIRecordBitmap headingMelee;
    UIDynamicText heading1;
    UIDynamicText heading2;
    UIRolloverText headingRollover;
    UIRadioButtonGroup tabGroup;
    std::array<UIBitmapButton, kTabs> tabButtons;
    std::array<UIRolloverText, kTabs> tabRollovers;
    UITagText title;
    UIMarketGrid grid;
    UIPushButtonGroup closeGroup;
    UIBitmapButton closeButton;
    uint32_t playerId = 0;
    uint32_t merchantId = 0;
    int merchantType = 0;
    int currentTab = 0;
    int marketType = 0;
};

} // namespace GAME
