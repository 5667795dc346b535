#pragma once

#include <cstdint>

#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsTexture;
class Item;

// The picture of one item in a grid or box. It holds no reference on the
// item: every use looks it up by id, so an item that has gone shows nothing.
class UIItemIcon : public UIWidget
{
public:
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    // The bitmap with its top-left corner at the position.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& /*event*/, const Vec2& /*offset*/,
                          UIWidget** /*taker*/) override
    {
        return false;
    }

    // Null: no item and no picture.
    virtual void SetItem(Item* item);
    // An id that names no item shows none.
    virtual void SetItemById(uint32_t id);
    virtual void SetTexture(const GraphicsTexture* value);
    virtual void SetPosition(float x, float y);
    // The parent offset of the last drawing plus the position.
    virtual Vec2 GetScreenPosition() const;

    uint32_t GetItemId() const { return itemId; }
    const GraphicsTexture* GetTexture() const { return texture; }
    const Rect& GetIconRect() const { return rect; }
    // The merchant whose price the rollover shows; 0 for none.
    void SetMarketId(uint32_t id) { marketId = id; }
    uint32_t GetMarketId() const { return marketId; }
    void SetPlayerId(uint32_t id) { playerId = id; }
    // True: the price the merchant pays; false: the price to buy.
    void SetSellFlag(bool value) { sell = value; }
    bool GetSellFlag() const { return sell; }
    void SetRequirementFlag(bool value) { requirement = value; }
    bool GetRequirementFlag() const { return requirement; }
    void SetComparisonFlag(bool value) { comparison = value; }
    bool GetComparisonFlag() const { return comparison; }
    void SetLastOffset(const Vec2& offset) { lastOffset = offset; }

private:
    uint32_t itemId = 0;
    uint32_t playerId = 0;
    bool sell = false;
    const GraphicsTexture* texture = nullptr;
    uint32_t marketId = 0;
    Rect rect;
    bool requirement = true;
    bool comparison = false;
    Vec2 lastOffset;
};

} // namespace GAME
