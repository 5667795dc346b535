#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIItemIcon.h"

namespace GAME {

class InGameUI;
class InventorySack;

// The item grid of the trade and caravan windows over a sack the window
// hands it (not owned): it sizes the sack to its grid, sorts it, shows its
// items as icons on a shaded background and points its rollover icon at the
// item under the mouse. As the own offer of a trade it takes items from the
// cursor and gives them back; as the partner's offer it only shows them.
class UISackView : public UIWidget
{
public:
    UISackView() = default;
    ~UISackView() override;

    // The grid rectangle from inventoryX, inventoryY, inventoryXSize and
    // inventoryYSize (design units, scaled on a downsized screen), the
    // background shade and fails-requirements colours; a sack already set is
    // sized to it.
    void LoadFromRecord(const std::string& recordName) override;
    // The icons made anew for the sack's items.
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // The own offer of a trade: inside the grid a held item is offered on a
    // left press (never a quest item), and a left press without one picks
    // the item under the mouse up and withdraws it from the offer, which
    // clears both sides' confirmations even over an empty cell.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    // The partner's offer: only the rollover; clicks do nothing.
    bool HandleMouseEventReadOnly(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker);
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }

    // The sack gets as many whole cells as fit the grid; a grid without width
    // or height leaves its size alone.
    void SetSack(InventorySack* value);
    InventorySack* GetSack() const { return sack; }
    const Rect& GetGridRect() const { return gridRect; }
    Rect GetRect() override { return gridRect; }
    const Color& GetBackgroundShadeColor() const { return backgroundShadeColor; }
    const Color& GetFailsRequirementsColor() const { return failsRequirementsColor; }
    // Tries the sack's sort modes from the next one until one moves an item
    // (seven tries at most); the next sort starts past the modes that failed.
    void SortSack();
    int32_t GetSortMode() const { return sortMode; }
    // Points the rollover icon at the item under the mouse and makes it the
    // taker; over an empty cell or outside the grid nothing changes.
    void FindHoveredItem(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker);
    const std::vector<UIItemIcon*>& GetIcons() const { return icons; }
    UIItemIcon& GetRolloverIcon() { return rolloverIcon; }

private:
    void DeleteIcons();

    int32_t sortMode = 0;
    InventorySack* sack = nullptr;
    Rect gridRect;
    std::vector<UIItemIcon*> icons;
    UIItemIcon rolloverIcon;
    InGameUI* inGameUI = nullptr;
    // Emptied at every mouse event; kept for the windows that fill it.
    std::vector<Rect> rectangles;
    Color backgroundShadeColor;
    Color failsRequirementsColor;
    uint32_t backgroundShadeReduction = 0;
};

} // namespace GAME
