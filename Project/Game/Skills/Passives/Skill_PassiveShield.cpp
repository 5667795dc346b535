#include "Game/Skills/Passives/Skill_PassiveShield.h"

#include "Game/Characters/Character.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_PassiveShield, Skill_Passive)

void Skill_PassiveShield::Install(Character* character)
{
    Skill_Passive::Install(character);
    if (character != nullptr)
        character->AddCombatFilter(this);
    InstallPetBonus();
}

void Skill_PassiveShield::UnInstall(Character* character)
{
    // The character must not keep calling a filter that is going away.
    if (character != nullptr)
        character->RemoveCombatFilter(this);
    Skill_Passive::UnInstall(character);
}

float Skill_PassiveShield::ModifyDamage(float damage, CombatAttributeType type)
{
    if (!IsSkillEnabled() || !GetSkillProfile()->IsQualifyingDamage(type))
        return damage;
    // Read at the current level each hit, so a level change counts at once.
    const unsigned level = GetCurrentLevel();
    return SkillBuff::AbsorbDamage(damage, GetSkillProfile()->GetDamageAbsorptionPercent(level),
                                   GetSkillProfile()->GetDamageAbsorption(level));
}

} // namespace GAME
