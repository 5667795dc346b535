#pragma once

#include "Game/Skills/Buffs/Skill_BuffSelfDuration.h"

namespace GAME {

// The caster grows (or shrinks) smoothly to the profile's scale while the
// buff lasts and back to its own scale after; no attributes while scaling.
class Skill_BuffSelfColossus : public Skill_BuffSelfDuration
{
    GAME_DECLARE_CLASS(Skill_BuffSelfColossus)

public:
    Skill_BuffSelfColossus() { kindLabel = "^bBuff Self - Colossus"; }

    void Update(Character& character, int ms) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replica) override;
    // Moves the caster's scale towards the target; immediate jumps there.
    virtual void Scale(Character& character, int ms, bool immediate);

    bool IsScaling() const { return scaling; }
    float GetTargetScale() const { return targetScale; }

private:
    // Extents switch in pairs, so the caster's radius never drifts.
    void SwitchExtents(Character& character, bool large);

    bool scaling = false;
    int scaleTime = 0;
    float targetScale = 1.0f;
    float scaleDistance = 0.0f;
    bool extentsLarge = false;
};

} // namespace GAME
