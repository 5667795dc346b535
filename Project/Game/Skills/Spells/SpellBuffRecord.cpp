/*
 * Puts a buff's record under a spell skill, and hands a target the instant bonus found in a
 * skill's profile. The bonus is read at the skill's current level at the moment of the call.
 */
#include "Game/Skills/Spells/SpellBuffRecord.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

std::string TakeSpellBuffRecord(Skill& skill, const LoadTable& table)
{
    std::string buff = table.GetValue("buffSkillName", "");
    ObjectManager* objects = ObjectManager::Get();
    if (buff.empty() || objects == nullptr)
        return buff;
    // The name is set before the table is looked up, so a buff whose table can't be loaded still
    // renames the skill but brings no resources.
    skill.SetObjectName(buff);
    const LoadTable* buffTable = objects->LoadTableFile(buff);
    if (buffTable == nullptr)
        return buff;
    skill.LoadOriginalSkillResource(*buffTable);
    skill.LoadResources(*buffTable);
    return buff;
}

void GiveSpellInstantBonus(const Skill& skill, Character& target)
{
    const SkillProfile* profile = skill.GetSkillProfile();
    const unsigned level = skill.GetCurrentLevel();
    Bonus bonus;
    bonus.lifePoints = profile->GetLifeBonus(level);
    bonus.manaPoints = profile->GetManaBonus(level);
    bonus.effectName = profile->GetBonusEffectName();
    target.TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
}

} // namespace GAME
