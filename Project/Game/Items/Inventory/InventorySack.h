#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

class ControllerPlayer;
class Item;
class OneShot_Potion;

// A grid of item rectangles in pixels (the player's sacks, the caravan
// sacks, a merchant's tabs, the trade windows). It holds item ids only; the
// object manager owns the items. An item's footprint is its bitmap's size,
// at least one cell each way; an item without a bitmap cannot be placed.
class InventorySack
{
public:
    InventorySack();
    virtual ~InventorySack() = default;

    // Grid size from pixels, cut to whole cells, and the search order.
    void SetDims(int widthPixels, int heightPixels, bool verticalSearch);
    unsigned GetGridWidth() const { return gridWidth; }
    unsigned GetGridHeight() const { return gridHeight; }
    unsigned GetCellWidth() const { return static_cast<unsigned>(cellWidth); }
    unsigned GetCellHeight() const { return static_cast<unsigned>(cellHeight); }
    const std::map<uint32_t, Rect>& GetInventory() const { return items; }

    Vec2 GridToPixels(const Vec2& cell) const;
    // Unrounded; (-1, -1) for a zero cell size.
    Vec2 PixelsToGrid(const Vec2& pixels) const;
    // The cell holding the point, or the cell just below the grid.
    Rect GetRectUnderPoint(const Vec2& point) const;
    // The lowest id whose rectangle holds the point; 0 when none.
    uint32_t GetItemUnderPoint(const Vec2& point) const;
    // (0, 0) for an id not held.
    Vec2 GetItemPosition(uint32_t itemId) const;
    uint32_t GetFirstItem() const { return items.empty() ? 0 : items.begin()->first; }
    bool ContainsItem(uint32_t itemId) const { return items.count(itemId) != 0; }

    bool IsSpaceForItem(const Item* item) const;
    // With findPosition the first free place (false when none), without it
    // no place yet (-1 each way). An item already held keeps its place.
    bool AddItem(Item* item, bool findPosition);
    // Enters the item at the pixel position unchecked; an item already held
    // keeps its place. False only for no item or one without a bitmap.
    bool AddItem(const Vec2& position, Item* item, bool silent);
    // The place taken, or (-1, -1) when there is none.
    Vec2 AddItemAndReturnPoint(Item* item);
    // Where a dragged item centred on the point would land, and the held
    // rectangles it would overlap (appended).
    void GetConflicts(const Vec2& point, Item* item, std::vector<Rect>& conflicts, Rect& placement) const;
    // Into the grid, then onto the cells.
    void AlignRect(Rect& rect) const;
    // False when the id is not held.
    bool RemoveItem(uint32_t itemId);
    // Forgets every entry; the objects stay.
    void RemoveAllItems() { items.clear(); }
    void DestroyAllItems();
    // Each item leaves through the controller's remove message.
    void TakeAllItems(ControllerPlayer* controller);
    // Each item goes to the controller's player, in id order (equipment first,
    // then the bags); the sack is left empty.
    void GiveAllItems(ControllerPlayer* controller);
    // Every item is made anew for the local main player (the argument is
    // not used); the old objects stay.
    void DeleteAndCreateAllItemsFor(ControllerPlayer* controller);
    // Places the entries without a place; those with no room leave the sack.
    bool ArrangeUnpositionedItems();
    // Packs the items anew; modes 0 to 5 (taken modulo 6) choose the order
    // and the scan. False when nothing moved or they do not all fit.
    bool Sort(unsigned mode);
    // Merges the potion into the first potion of the same record (lowest id
    // first) that stands for fewer than 4; the merged object is destroyed.
    bool GobblePotion(OneShot_Potion* potion);

    void SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(bool value) { itemAddedWhileNotSelected = value; }
    bool IsItemAddedWhileNotTheCurrentlySelectedInventoryTab() const { return itemAddedWhileNotSelected; }

protected:
    bool IsConflict(const Rect& rect) const;
    bool FindNextPosition(const Item* item, Rect& out) const;
    bool SearchHorizantal(Rect& rect) const;
    bool SearchVertical(Rect& rect) const;

private:
    static constexpr unsigned kMaxGobbledStack = 4;

    // False for no item or one without a bitmap.
    bool GetFootprint(const Item* item, float& width, float& height, bool adjust) const;

    bool itemAddedWhileNotSelected = false;
    float cellWidth = 32.0f;
    float cellHeight = 32.0f;
    unsigned gridWidth = 12;
    unsigned gridHeight = 5;
    bool verticalSearch = false;
    std::map<uint32_t, Rect> items;
};

} // namespace GAME
