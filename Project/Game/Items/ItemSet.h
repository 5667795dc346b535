#pragma once

#include <string>

#include "Game/Attributes/AttributePak.h"

namespace GAME {

// A set of items and its set bonuses, loaded from its record name: the
// bonuses are an attribute pak whose level is the number of the set's items
// a character wears.
class ItemSet
{
public:
    ItemSet() = default;
    virtual ~ItemSet() = default;

    void Load(const std::string& record)
    {
        recordName = record;
        bonuses.LoadFromDatabase(record);
    }
    const std::string& GetRecordName() const { return recordName; }

    // The bonus of a set of which `worn` items are worn.
    void GetCharAttributes(CharAttributeAccumulator& accumulator, unsigned worn) const
    {
        bonuses.GetCharAttributes(accumulator, worn);
    }
    void GetSkillAttributes(SkillAttributeAccumulator& accumulator, unsigned worn) const
    {
        bonuses.GetSkillAttributes(accumulator, worn);
    }
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator, unsigned worn) const
    {
        bonuses.GetDefenseAttributes(accumulator, worn);
    }
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator, unsigned worn) const
    {
        bonuses.GetOffensiveDamageAttributes(accumulator, worn);
    }
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator, unsigned worn) const
    {
        bonuses.GetOffensiveModifierAttributes(accumulator, worn);
    }
    void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator, unsigned worn) const
    {
        bonuses.GetRetaliationAttributes(accumulator, worn);
    }

private:
    std::string recordName;
    AttributePak bonuses;
};

} // namespace GAME
