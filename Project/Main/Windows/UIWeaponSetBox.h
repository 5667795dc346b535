#pragma once

#include <cstdint>
#include <vector>

#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIEquipBox.h"

namespace GAME {

class InGameUI;
class Item;

// The two hands of the active weapon set side by side: a click that the
// hand under the mouse refuses is tried on the other hand, which then lends
// its colours to the hand under the mouse.
class UIWeaponSetBox : public UIWidget
{
public:
    // Use LoadFromRecord(right, left).
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void LoadFromRecord(const std::string& rightRecord, const std::string& leftRecord);
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

    virtual void SetPlayerId(uint32_t id);
    virtual void SetMarketId(uint32_t id);
    virtual void SetInGameUI(InGameUI* ui);
    // With the right hand full and the left empty the left box is tried
    // first; otherwise the right box.
    virtual bool HandleClick(bool isPress, bool isLeft, UIWidget** taker);

    bool HasItemOfType(const Item& item) const;
    // The right icon, then the left one, when their items have the item's
    // type; one two-handed item held in both hands is listed once.
    void CollectIconsOfType(const Item& item, std::vector<UIWidget*>& list);
    UIEquipBoxHandRight& GetRightBox() { return right; }
    UIEquipBoxHandLeft& GetLeftBox() { return left; }

private:
    uint32_t playerId = 0;
    InGameUI* inGameUI = nullptr;
    UIEquipBoxHandRight right;
    UIEquipBoxHandLeft left;
};

} // namespace GAME
