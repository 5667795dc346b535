#pragma once

#include <string>
#include <vector>

#include "Game/Attributes/RacialBonus.h"

namespace GAME {

class LoadTable;

// What every skill of one record shares: its attribute stores, racial bonus
// and display values. One per skill record, held by the game engine; the
// skill rules fill it.
class SkillProfile
{
public:
    SkillProfile() = default;
    virtual ~SkillProfile() = default;

    SkillProfile(const SkillProfile&) = delete;
    SkillProfile& operator=(const SkillProfile&) = delete;

    virtual void LoadProfile(const LoadTable& table);
    bool IsLoaded() const { return loaded; }

    const RacialBonus& GetRacialBonus() const { return racialBonus; }
    // "skillDisplayName": the tag of the name the interface shows.
    const std::string& GetDisplayNameTag() const { return displayNameTag; }
    // "isPetDisplayable": shown in the summary of a pet or ambient character.
    bool GetPetDisplayable() const { return petDisplayable; }
    void GetRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out, unsigned level) const
    {
        racialBonus.AddDamage(races, out, level);
    }
    void GetRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out, unsigned level) const
    {
        racialBonus.AddDefense(races, out, level);
    }

    // Tree values of the record.
    bool IsExclusiveSkill() const { return exclusiveSkill; }
    // The mastery level the skill's tier asks for.
    unsigned GetMasteryLevelRequirement() const { return masteryLevelRequirement; }
    // The record names of the skills this one needs.
    const std::vector<std::string>& GetSkillDependancy() const { return skillDependancy; }

private:
    bool loaded = false;
    RacialBonus racialBonus;
    std::string displayNameTag;
    bool petDisplayable = false;
    bool exclusiveSkill = false;
    unsigned masteryLevelRequirement = 0;
    std::vector<std::string> skillDependancy;
};

} // namespace GAME
