#include "Game/Skills/Skill.h"

#include "Engine/Core/Name.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill, Object)

void Skill::Load(const LoadTable& table)
{
    Object::Load(table);
    if (gGameEngine != nullptr)
        profile = gGameEngine->LoadSkillResource(Name::Create(GetObjectName()), table);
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

} // namespace GAME
