#include "Game/Skills/Buffs/Skill_BuffSelfColossus.h"

#include <cmath>

#include "Game/Characters/Character.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfColossus, Skill_BuffSelfDuration)

// The toggled handling pays, gives the bonus and fires the secondaries; it
// runs once, so a colossus that switches on does each once.
void Skill_BuffSelfColossus::ReceiveActiveUpdate(Character& character, const SkillActiveState& received,
                                                 bool replica)
{
    Skill_BuffSelfDuration::ReceiveActiveUpdate(character, received, replica);
    scaling = true;
    scaleTime = GetSkillProfile()->GetActorScaleTime();
    const float grown = GetSkillProfile()->GetActorScale();
    // A record without a scale leaves the caster as it is.
    targetScale = received.active && grown > 0.0f ? grown : character.GetBaseScale().x;
    scaleDistance = std::fabs(targetScale - character.GetCurrentScale().x);
    if (replica)
        Scale(character, 0, true);
    ApplyActivatedVisualEffects(character, received.active);
}

void Skill_BuffSelfColossus::Update(Character& character, int ms)
{
    Skill_BuffSelfDuration::Update(character, ms);
    suppressed = scaling;
    if (scaling)
        Scale(character, ms, false);
}

void Skill_BuffSelfColossus::Scale(Character& character, int ms, bool immediate)
{
    const float current = character.GetCurrentScale().x;
    if (immediate || scaleTime <= 0) {
        scaling = false;
        scaleTime = immediate ? 0 : scaleTime;
        character.SetScale(targetScale);
        // A restored caster takes the extents of the size it snaps to.
        SwitchExtents(character, targetScale > character.GetBaseScale().x);
        return;
    }
    if (current == targetScale) {
        scaling = false;
        return;
    }
    const bool growing = targetScale > current;
    const float step = static_cast<float>(ms) / static_cast<float>(scaleTime) * scaleDistance;
    float next = growing ? current + step : current - step;
    if ((growing && next >= targetScale) || (!growing && next <= targetScale)) {
        next = targetScale;
        scaling = false;
        SwitchExtents(character, growing);
    }
    character.SetScale(next);
}

void Skill_BuffSelfColossus::SwitchExtents(Character& character, bool large)
{
    if (large == extentsLarge)
        return;
    extentsLarge = large;
    if (large)
        character.SetExtentsLarge();
    else
        character.SetExtentsSmall();
}

} // namespace GAME
