#pragma once

#include <cstdint>

#include "Game/Skills/Spells/Skill_AttackBuff.h"

namespace GAME {

// The debuff on every foe within the profile's radius of the chosen point,
// however far that point is.
class Skill_AttackBuffRadius : public Skill_AttackBuff
{
    GAME_DECLARE_CLASS(Skill_AttackBuffRadius)

public:
    Skill_AttackBuffRadius();

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
};

} // namespace GAME
