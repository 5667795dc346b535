#pragma once

#include <cstdint>
#include <string>

#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Windows/UIEnchanterItemBox.h"

namespace GAME {

class InGameUI;
class SoundPak;

// The enchanter's second tab: parts an item from the relic fitted into it,
// for a fee of the item's cost times the game's recovery factor. Each of its
// two buttons asks first; the result comes back into the recovery box.
class UIEnchanterRecoveryTab : public UIWidget, public UIButtonListener
{
public:
    static constexpr int kRelicParty = 14;
    static constexpr int kItemParty = 15;
    static constexpr const char* kRelicQuestionTag = "xtagEnchantWarning03";
    static constexpr const char* kItemQuestionTag = "xtagEnchantWarning02";

    UIEnchanterRecoveryTab();
    ~UIEnchanterRecoveryTab() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;

    virtual void SetPlayerId(uint32_t id);
    virtual void SetInGameUI(InGameUI* ui) { box.SetInGameUI(ui); }
    // Hiding gives the box's item back.
    virtual void SetShown(bool value);
    // Only while shown: the box takes the result (giving back what it held).
    // False while hidden; the item is then not placed.
    bool ReceiveResult(uint32_t itemId);
    void OnButtonEvent(int event, UIButton* button) override;

    bool IsTabShown() const { return tabShown; }
    bool IsAwaitingAnswer() const { return awaitingAnswer; }
    bool IsTooExpensive() const { return tooExpensive; }
    int GetCost() const { return cost; }
    UIEnchanterRecoveryBox& GetBox() { return box; }
    UIBitmapButton& GetRelicButton() { return relicButton; }
    UIBitmapButton& GetItemButton() { return itemButton; }
    UIDynamicText& GetCostNumber() { return costNumber; }

private:
    void Recover(bool relic);

    bool tabShown = false;
    uint32_t playerId = 0;
    UIEnchanterRecoveryBox box;
    UIPushButtonGroup buttonGroup;
    UIBitmapButton relicButton;
    UIBitmapButton itemButton;
    UIDynamicText costNumber;
    UIDynamicText tooExpensiveCostNumber;
    UITagText costText;
    bool awaitingAnswer = false;
    bool tooExpensive = false;
    int cost = 0;
    SoundPak* resultSound = nullptr;
};

} // namespace GAME
