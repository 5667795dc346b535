/*
 * Buff kind that answers a dispel with a removal request, unless the profile's not-dispel setting
 * is on.
 */
#include "Game/Skills/Buffs/SkillBuff_Passive.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff_Passive, SkillBuff)

SkillBuff_Passive::SkillBuff_Passive()
{
    kindLabel = "^bSkill Buff Passive";
    disruptionApplies = true;
}

void SkillBuff_Passive::DispelBuff(Character& /*host*/)
{
    if (!GetSkillProfile()->GetNotDispelSetting())
        RequestRemoval();
}

} // namespace GAME
