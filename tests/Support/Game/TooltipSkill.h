#pragma once

#include <vector>

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill whose tooltip parts are marker lines and whose state a test sets:
// the heading "heading", the current level's values "now" and the next
// level's "next".
class TooltipSkill : public Skill
{
public:
    void SetReason(Skill_UseQuery value) { reason = value; }
    void SetAsDefault() { defaultSkill = true; }
    void SetMastery(bool value) { mastery = value; }

    bool IsSkillTheMasterySkill() const override { return mastery; }
    void CreateUISkillHeading(std::vector<GameTextLine>& lines) const override
    {
        lines.emplace_back(GameTextClassSkillName, u"heading", false);
    }
    void CreateUIParameterText(std::vector<GameTextLine>& lines) const override
    {
        lines.emplace_back(GameTextClassSkillStatsCurrent, u"now", false);
    }
    void CreateUINextParameterText(std::vector<GameTextLine>& lines) const override
    {
        lines.emplace_back(GameTextClassSkillStatsNext, u"next", false);
    }

private:
    bool mastery = false;
};

} // namespace GAME
