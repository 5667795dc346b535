#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsTexture;
class Item;
struct FontStyle;

// The picture of one item in a grid or box, with its overlay bitmap and text
// (a stack count) in the bottom-right corner, and the item's rollover. It
// holds no reference on the item: every use looks it up by id, so an item
// that has gone yields an empty rollover.
class UIItemIcon : public UIWidget
{
public:
    static constexpr const char* kSampleText = "The quick brown fox jumped";
    static constexpr float kRolloverWidth = 110.0f;

    UIItemIcon();

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    // The bitmap with its top-left corner at the position, then the overlay.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& /*event*/, const Vec2& /*offset*/,
                          UIWidget** /*taker*/) override
    {
        return false;
    }
    void GetRollover(UIRolloverRequest& request) override;

    // Fills the icon's rectangle, moved by the offset and shrunk by the inset
    // on every side; nothing without a picture.
    virtual void RenderBackground(GraphicsCanvas& canvas, const Vec2& offset, const Color& color, float inset);
    // Null: no item, no picture, no overlay.
    virtual void SetItem(Item* item);
    // An id that names no item clears the icon.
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
    // 0: the main player.
    void SetPlayerId(uint32_t id) { playerId = id; }
    // True: the price the merchant pays; false: the price to buy.
    void SetSellFlag(bool value) { sell = value; }
    bool GetSellFlag() const { return sell; }
    void SetRequirementFlag(bool value) { requirement = value; }
    bool GetRequirementFlag() const { return requirement; }
    void SetComparisonFlag(bool value) { comparison = value; }
    bool GetComparisonFlag() const { return comparison; }
    void SetLastOffset(const Vec2& offset) { lastOffset = offset; }
    // Becomes the icon the rollover describes: the shown icon's item, market and flags, placed
    // where the grid shows it, at no offset of its own.
    void TakeRolloverOf(const UIItemIcon& shown);
    const std::u16string& GetOverlayText() const { return overlayText; }
    const std::string& GetLabelTag() const { return labelTag; }

protected:
    explicit UIItemIcon(const char* label);
    // Where the bitmap is drawn for that offset.
    virtual Rect DrawnRect(const Vec2& offset) const;

    uint32_t itemId = 0;
    uint32_t playerId = 0;
    bool sell = false;
    const GraphicsTexture* texture = nullptr;
    uint32_t marketId = 0;
    Rect rect;
    bool requirement = true;
    bool comparison = false;
    Vec2 lastOffset;
    const GraphicsTexture* overlayTexture = nullptr;
    std::u16string overlayText;
    std::string overlayStyle;
    std::string labelTag;
};

// The merchant grid's icons.
class UIMerchantItemIcon : public UIItemIcon
{
public:
    UIMerchantItemIcon() : UIItemIcon("tagMerchantSlate") {}
};

// The equipment boxes' icons: the position is the centre of the picture.
class UIEquippedItemIcon : public UIItemIcon
{
public:
    UIEquippedItemIcon() : UIItemIcon("tagInventoryEquipped") {}
    // The top-left corner of the centred picture.
    Vec2 GetScreenPosition() const override;

protected:
    Rect DrawnRect(const Vec2& offset) const override;
};

} // namespace GAME
