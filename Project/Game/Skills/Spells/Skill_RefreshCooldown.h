#pragma once

#include <vector>

#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"

namespace GAME {

// Shortens the cooldowns of all the caster's other skills by the level's
// refresh time ("refreshTime", seconds per level), or ends them at once when
// that time is 0. Its own cooldown is never shortened.
class Skill_RefreshCooldown : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(Skill_RefreshCooldown)

public:
    Skill_RefreshCooldown();

    void Load(const LoadTable& table) override;
    void CreateUISpecializedText1(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;
    void CreateUINextSpecializedText1(std::vector<GameTextLine>& lines) const override;
    void EndCooldown(int /*ms*/) override {}
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    // Whole milliseconds, 0 at level 0 or without times; past the list the last.
    int GetRefreshTime(unsigned level) const;

private:
    void AddRefreshLine(GameTextClass textClass, unsigned level, std::vector<GameTextLine>& lines) const;

    std::vector<float> refreshTimes;
};

} // namespace GAME
