#pragma once

#include <cstdint>

#include "Main/Widgets/InGame/UIButton.h"

namespace GAME {

class UIActiveSkillStrip;

// One running skill on the HUD's strip: the skill's button picture at 60 %,
// its heading as the rollover. It lives as long as each scan of its strip
// confirms the skill.
class UIActiveSkillIcon : public UIButton
{
public:
    static constexpr float kScale = 0.6f;
    static constexpr float kRolloverWidth = 180.0f;
    static constexpr const char16_t* kRolloverSample = u"The quick brown fox jumped over the lazy dog";
    static constexpr int kRolloverTextClass = 32;

    UIActiveSkillIcon(UIActiveSkillStrip* strip, uint32_t skillId);

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    // Asks the strip to remove it when the last scan did not confirm the
    // skill or the skill is gone; the strip deletes it then.
    void Update(int elapsed) override;
    void GetRollover(UIRolloverRequest& request) override;

    uint32_t GetSkill() const { return skill; }
    void Refresh() { refreshed = true; }
    bool IsRefreshed() const { return refreshed; }

private:
    uint32_t skill;
    bool refreshed = true;
    UIActiveSkillStrip* strip;
};

} // namespace GAME
