#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/RacialBonus.h"
#include "Game/Items/Item.h"

namespace GAME {

// An item a character equips; the item rules fill it.
class ItemEquipment : public Item
{
    GAME_DECLARE_CLASS(ItemEquipment)

public:
    ItemEquipment() = default;

    // The item's own racial bonus, when its record has one.
    void Load(const LoadTable& table) override;
    // Adds the racial bonuses of the prefix and suffix records.
    void InitializeItem() override;

    // The item's racial bonuses (level 1) that match the races.
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const;
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const;
    const std::vector<std::unique_ptr<RacialBonus>>& GetRacialBonuses() const { return racialBonuses; }

private:
    // The record's own first, then the affixes'.
    std::vector<std::unique_ptr<RacialBonus>> racialBonuses;
    std::size_t ownRacialBonuses = 0;
};

} // namespace GAME
