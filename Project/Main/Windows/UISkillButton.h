#pragma once

#include <string>

#include "Game/Skills/SkillReasons.h"
#include "Main/Windows/UISkillIconButton.h"

namespace GAME {

class UISkillPane;

// A button of a skill tree: it names its skill in its record, carries the
// reasons its pane found against changing the skill, and shows the skill's
// full description as its rollover.
class UISkillButton : public UISkillIconButton
{
public:
    static constexpr const char16_t* kRolloverSample = u"The quick brown fox jumped over the lazy dog";
    static constexpr int kRolloverTextClass = 32;

    // skillName, then the icon button's keys; nothing for an empty path.
    void LoadFromRecord(const std::string& recordName) override;
    // Nothing while the id names no skill.
    void GetRollover(UIRolloverRequest& request) override;

    const std::string& GetSkillName() const { return skillName; }
    void SetOwnerPane(UISkillPane* pane) { ownerPane = pane; }
    UISkillPane* GetOwnerPane() const { return ownerPane; }
    SkillReasons& GetReasons() { return reasons; }
    const SkillReasons& GetReasons() const { return reasons; }

private:
    UISkillPane* ownerPane = nullptr;
    std::string skillName;
    SkillReasons reasons;
};

} // namespace GAME
