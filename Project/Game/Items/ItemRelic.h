#pragma once

#include "Game/Items/Item.h"

namespace GAME {

class Entity;

// A relic or charm that is fitted into another item. Fitting and the relic's
// bonuses come with the items; so far a fitting names the relic in the item's
// replica info and uses up one level.
class ItemRelic : public Item
{
    GAME_DECLARE_CLASS(ItemRelic)

public:
    void Load(const LoadTable& table) override;

    // False when the target is not an item or the relic has no level left.
    virtual bool UseRelicOn(Entity* item, bool byPlayer);
    unsigned GetRelicLevel() const { return relicLevel; }

private:
    unsigned relicLevel = 1;
};

} // namespace GAME
