#pragma once

#include <array>

#include "Game/Creatures/Monster.h"

namespace GAME {

// A monster with four skill effects that its controller can turn off; the
// effects themselves come with the creatures.
class Riroda : public Monster
{
    GAME_DECLARE_CLASS(Riroda)

public:
    static constexpr int kNumSkillEffects = 4;

    void DisableSkillEffects() { effectsOn.fill(false); }
    bool IsSkillEffectOn(int index) const
    {
        return index >= 0 && index < kNumSkillEffects && effectsOn[static_cast<std::size_t>(index)];
    }

private:
    std::array<bool, kNumSkillEffects> effectsOn{true, true, true, true};
};

} // namespace GAME
