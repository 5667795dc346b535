#pragma once

#include <string>
#include <vector>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UICaravanInventory.h"

namespace GAME {

// The caravan window's stash tab: the character's own stash, which grows
// row by row up the layout's list of heights for the listed gold. Shown and
// hidden only by the caravan window.
class UIStorageExpandWindow : public UIWindow, public UIButtonListener
{
public:
    // The storage message party of the game's dialog queue.
    static constexpr int kDialogParty = 12;
    static constexpr const char* kNoMoneyTag = "xtagStorageError01";

    UIStorageExpandWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    bool HandleEscape() override { return false; }
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool /*value*/) override {}
    void OnShow() override;
    // Saves both files.
    void OnHide() override;
    void OnButtonEvent(int event, UIButton* button) override;

    // The gold for the next height; 0 at the last height or without lists.
    int GetExpansionCost() const;

    UICaravanInventory& GetGrid() { return grid; }
    UIBitmapButton& GetIncreaseButton() { return increaseButton; }
    UIText& GetCostText() { return costText; }
    const Vec2& GetLocation() const { return location; }
    // Which cover plate the last render drew: 0 none, 1 small, 2 large.
    int GetDrawnCoverPlate() const { return drawnCoverPlate; }
    const std::string& GetFailedFile() const { return failedFile; }

private:
    bool IsFullyExpanded() const;
    void HandOverStash();

    Vec2 location;
    UICaravanInventory grid;
    std::vector<int> heights;
    std::vector<int> costs;
    UIPushButtonGroup pushGroup;
    UIBitmapButton increaseButton;
    UIText costText;
    std::string canAffordStyle;
    std::string cannotAffordStyle;
    UIRecordBitmap largeCoverPlate;
    UIRecordBitmap smallCoverPlate;
    int drawnCoverPlate = 0;
    std::string failedFile;
};

} // namespace GAME
