#pragma once

namespace GAME {

// The skill attributes of a character summed per type. So far it carries no
// attribute: the skill attributes come with the skills.
class SkillAttributeAccumulator
{
public:
    SkillAttributeAccumulator() = default;
    virtual ~SkillAttributeAccumulator() = default;

    void Clear() {}
};

} // namespace GAME
