#pragma once

#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class SkillAttributeAccumulator;

// The skill attributes of one skill record, by level. So far a record holds
// none: the skill attributes come with the skills.
class SkillAttributeStore_Skill
{
public:
    SkillAttributeStore_Skill() = default;
    virtual ~SkillAttributeStore_Skill() = default;

    virtual void Load(const LoadTable& /*table*/) {}
    virtual void AddToAccumulator(SkillAttributeAccumulator& /*accumulator*/, unsigned /*level*/) const {}
    virtual void CreateText(std::vector<std::u16string>& /*texts*/, unsigned /*level*/) const {}
    virtual void CreateNextText(std::vector<std::u16string>& /*texts*/, unsigned /*level*/,
                                unsigned /*nextLevel*/) const
    {
    }
};

} // namespace GAME
