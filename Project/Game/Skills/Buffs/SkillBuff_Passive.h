#pragma once

#include "Game/Skills/SkillBuff.h"

namespace GAME {

// A helpful buff: a dispel removes it unless its record forbids it.
class SkillBuff_Passive : public SkillBuff
{
    GAME_DECLARE_CLASS(SkillBuff_Passive)

public:
    SkillBuff_Passive();

    void DispelBuff(Character& host) override;
};

} // namespace GAME
