#pragma once

#include "Game/Skills/Secondary/SkillSecondary_Chain.h"

namespace GAME {

// Lightning that chains from the struck target through further foes.
class SkillSecondary_ChainLightning : public SkillSecondary_Chain
{
    GAME_DECLARE_CLASS(SkillSecondary_ChainLightning)

public:
    SkillSecondary_ChainLightning() { kindLabel = "^bSecondary Skill Chain Lightning"; }

protected:
    bool ChainsFriends() const override { return false; }
    void CompleteLink(Character& character, uint32_t targetId, const WorldVec3& end, const WorldVec3& start) override;
};

} // namespace GAME
