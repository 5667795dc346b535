#pragma once

#include "Game/Skills/Buffs/Skill_BuffSelfDuration.h"

namespace GAME {

// The caster roots itself for the buff's duration in overlapping
// quarter-second slices, one every 100 ms.
class Skill_BuffSelfImmobilize : public Skill_BuffSelfDuration
{
    GAME_DECLARE_CLASS(Skill_BuffSelfImmobilize)

public:
    Skill_BuffSelfImmobilize();

    void Update(Character& character, int ms) override;

    static constexpr int kPulseMs = 100;
    static constexpr float kSliceSeconds = 0.25f;

private:
    int countdown = 0;
};

} // namespace GAME
