#pragma once

#include "Game/Skills/Secondary/SkillSecondary_Chain.h"

namespace GAME {

// A bonus that chains from the target through further friends.
class SkillSecondary_ChainBonus : public SkillSecondary_Chain
{
    GAME_DECLARE_CLASS(SkillSecondary_ChainBonus)

public:
    SkillSecondary_ChainBonus() { kindLabel = "^bSecondary Skill Chain Bonus"; }

protected:
    bool ChainsFriends() const override { return true; }
    void CompleteLink(Character& character, uint32_t targetId, const WorldVec3& end, const WorldVec3& start) override;
};

} // namespace GAME
