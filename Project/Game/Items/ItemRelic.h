#pragma once

#include <string>

#include "Game/Items/Item.h"

namespace GAME {

class Character;
class CursorHandler;
class Entity;

// A relic or charm that is fitted into another item. Fitting and the relic's
// bonuses come with the items; so far a fitting names the relic in the item's
// replica info and uses up one level.
class ItemRelic : public Item
{
    GAME_DECLARE_CLASS(ItemRelic)

public:
    // The equipment kinds a relic may go into, as its record names them.
    static constexpr const char* kAllowedItemKeys[] = {"amulet", "bracelet", "ring",   "armband", "helmet",
                                                       "greaves", "bodyArmor", "shield", "bow",    "spear",
                                                       "staff",   "axe",      "mace",  "sword"};
    static constexpr unsigned kAllowedItemKinds = sizeof(kAllowedItemKeys) / sizeof(kAllowedItemKeys[0]);

    void Load(const LoadTable& table) override;
    // Complete once its level reaches "completedRelicLevel".
    bool IsComplete() const override { return relicLevel >= completedLevel; }

    // False when the target is not an item or the relic has no level left.
    virtual bool UseRelicOn(Entity* item, bool byPlayer);
    // Whether the relic combines with the target: an incomplete relic with an
    // incomplete one of its record; with equipment, a relic of its record
    // already fitted there, or an empty place the equipment kind allows
    // (fitsIntoItem set; Epic and Legendary items refuse, with the dialog
    // when showError).
    virtual bool CanRelicBeUsedOn(Entity* target, bool& fitsIntoItem, bool showError);
    unsigned GetRelicLevel() const { return relicLevel; }
    void SetRelicLevel(unsigned level) { relicLevel = level; }
    unsigned GetCompletedLevel() const { return completedLevel; }

    // A combining handler while the character meets the relic's requirements.
    CursorHandler* CreateSecondaryCursorHandler(Character* character) override;

protected:
    // Same record (any case or separator) and the other one incomplete.
    virtual bool TestCompatibility(const ItemRelic* other) const;
    // The allowed-items table against the equipment's class.
    virtual bool ItemUseFilter(Entity* target) const;

private:
    bool SameRecord(const std::string& record) const;

    unsigned relicLevel = 1;
    unsigned completedLevel = 0;
    bool allowed[kAllowedItemKinds] = {};
};

} // namespace GAME
