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

} // namespace GAME
