#pragma once

#include <cstdint>
#include <map>

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

class Item;
class OneShot_Potion;

// A grid of item rectangles (the stash, the transfer sack, the sacks of a
// player and of the markets). It holds item ids only; the object manager
// owns the items. Until the inventory rules come, an item's footprint is
// one cell.
class InventorySack
{
public:
    InventorySack() = default;
    virtual ~InventorySack() = default;

    // Enters the item at the pixel position; an item already held keeps its
    // place. False for no item.
    bool AddItem(const Vec2& position, Item* item, bool silent);
    // False when the id is not held.
    bool RemoveItem(uint32_t itemId);
    bool ContainsItem(uint32_t itemId) const { return items.count(itemId) != 0; }
    const std::map<uint32_t, Rect>& GetInventory() const { return items; }
    // Merges the potion into the first potion of the same record (lowest id
    // first) that stands for fewer than 4 more; the merged object is
    // destroyed. False when there is none.
    bool GobblePotion(OneShot_Potion* potion);

private:
    static constexpr unsigned kMaxGobbledStack = 4;
    float cellWidth = 32.0f;
    float cellHeight = 32.0f;
    std::map<uint32_t, Rect> items;
};

} // namespace GAME
