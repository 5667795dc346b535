#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIItemIcon.h"

namespace GAME {

class ControllerPlayer;
class CursorHandler;
class InGameUI;
class Player;
class SoundPak;

// One sack of the player's bags as a grid of item icons: items are picked
// up, put down and swapped through the cursor item, equipped with a right
// click or sold to the open merchant, and the held item's placement is
// highlighted while it is over the grid.
class UIInventory : public UIWidget
{
public:
    static constexpr float kHighlightAlpha = 0.5f;

    explicit UIInventory(uint32_t sackNumber);
    ~UIInventory() override;

    // inventoryX, inventoryY, inventoryXSize, inventoryYSize, the background
    // shade and fails-requirements colours and the pick-up sound.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }

    void SetPlayerId(uint32_t id) { playerId = id; }
    void SetMarketId(uint32_t id) { marketId = id; }
    uint32_t GetSackNumber() const { return sackNumber; }
    const Rect& GetGridRect() const { return rect; }
    const std::vector<std::pair<bool, std::unique_ptr<UIItemIcon>>>& GetIcons() const { return icons; }
    UIItemIcon& GetRolloverIcon() { return rolloverIcon; }
    const std::vector<Rect>& GetPlaceRects() const { return placeRects; }
    const std::vector<Rect>& GetSwapRects() const { return swapRects; }
    const std::vector<Rect>& GetBlockedRects() const { return blockedRects; }

private:
    // Null unless the id names a player driven by a player controller.
    ControllerPlayer* ResolveController(Player** player) const;
    // Hands the new handler (null: none) the player, merchant and item and
    // puts it on the cursor; false without a handler.
    bool PutOnCursor(CursorHandler* handler, uint32_t itemId, Player& player, bool primary);
    // Equips the item with a right click; false when it could not.
    bool EquipDirectly(uint32_t itemId, ControllerPlayer& controller, Player& player);
    // Sells the item (and the potions stacked under it) with quickBuy on;
    // false when the merchant refused the item.
    bool QuickSell(uint32_t itemId, ControllerPlayer& controller);
    void PlayPickUpSound();
    void RenderPotionWipe(GraphicsCanvas& canvas, const UIItemIcon& icon, const Vec2& origin);

    uint32_t sackNumber;
    Rect rect;
    InGameUI* inGameUI = nullptr;
    uint32_t playerId = 0;
    uint32_t marketId = 0;
    std::vector<Rect> blockedRects;
    std::vector<Rect> placeRects;
    std::vector<Rect> swapRects;
    std::vector<std::pair<bool, std::unique_ptr<UIItemIcon>>> icons;
    SoundPak* pickUpSound = nullptr;
    Color backgroundShadeColor;
    int backgroundShadeReduction = 0;
    Color failsRequirementsColor;
    Color blockedColor;
    Color placeColor;
    Color swapColor;
    bool notCapable = false;
    UIItemIcon rolloverIcon;
};

} // namespace GAME
