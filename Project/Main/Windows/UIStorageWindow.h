#pragma once

#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UITextBox.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UICaravanInventory.h"

namespace GAME {

// The caravan window's transfer tab: the area shared by the user's
// characters, loaded from its files when the caravan opens and saved to both
// when it closes. Shown and hidden only by the caravan window.
class UIStorageWindow : public UIWindow
{
public:
    UIStorageWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    bool HandleEscape() override { return false; }
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool /*value*/) override {}
    void OnShow() override;
    // Saves both files and closes the transfer.
    void OnHide() override;

    UICaravanInventory& GetGrid() { return grid; }
    const Vec2& GetLocation() const { return location; }
    // The first file the last save could not write; empty when all were.
    const std::string& GetFailedFile() const { return failedFile; }

private:
    void HandOverTransfer();

    Vec2 location;
    UICaravanInventory grid;
    UIRecordBitmap transferPlate;
    UITextBox infoBox;
    UIPushButtonGroup pushGroup;
    std::string failedFile;
};

} // namespace GAME
