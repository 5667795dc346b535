#include "Game/Skills/Skill.h"

#include "Engine/Core/Name.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill, Object)

void Skill::Load(const LoadTable& table)
{
    Object::Load(table);
    if (gGameEngine != nullptr)
        profile = gGameEngine->LoadSkillResource(Name::Create(GetObjectName()), table);
}

const std::string& Skill::GetDisplayNameTag() const
{
    static const std::string none;
    return profile != nullptr ? profile->GetDisplayNameTag() : none;
}

bool Skill::IsPetDisplayable() const
{
    return profile != nullptr && profile->GetPetDisplayable();
}

void Skill::CreateUINameText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    lines.emplace_back(textClass, LocalizationManager::Instance()->Localize("SimpleStringFormat", GetDisplayNameTag()),
                       false);
}

void Skill::CreateUIShortSummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    const bool next = textClass == GameTextClassSkillStatsNext;
    CreateUINameText(next ? GameTextClassPetSkillNameNext : GameTextClassPetSkillNameCurrent, lines);
}

float Skill::GetRange() const
{
    // Without the rules there are no ranges to read.
    if (gGameEngine == nullptr)
        return 1.0f;
    switch (GetRangeProfile()) {
    case Skill_RangeProfileMelee:
        return gGameEngine->GetMeleeRange();
    case Skill_RangeProfileShort:
        return gGameEngine->GetShortRange();
    case Skill_RangeProfileModerate:
        return gGameEngine->GetModerateRange();
    case Skill_RangeProfileLong:
        return gGameEngine->GetLongRange();
    case Skill_RangeProfileMaximum:
        return gGameEngine->GetMaximumRange();
    }
    return 1.0f;
}

void Skill::AddMastery(uint32_t id)
{
    if (id != 0)
        masteryId = id;
}

unsigned Skill::GetMasteryLevel() const
{
    const Skill* mastery = ObjectManager::Get()->GetObject<Skill>(masteryId);
    return mastery != nullptr ? mastery->GetCurrentLevel() : 0u;
}

void Skill::AddBaseSkill(uint32_t id)
{
    if (id != 0)
        baseSkills.push_back(id);
}

std::string Skill::GetBaseNameText() const
{
    if (baseSkills.empty())
        return std::string();
    const Skill* base = ObjectManager::Get()->GetObject<Skill>(baseSkills.front());
    return base != nullptr ? base->GetDisplayNameTag() : std::string();
}

unsigned Skill::GetMasteryLevelRequirement() const
{
    return profile != nullptr ? profile->GetMasteryLevelRequirement() : 0u;
}

const std::vector<std::string>& Skill::GetSkillDependancy() const
{
    static const std::vector<std::string> none;
    return profile != nullptr ? profile->GetSkillDependancy() : none;
}

} // namespace GAME
