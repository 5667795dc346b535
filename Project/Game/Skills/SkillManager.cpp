#include "Game/Skills/SkillManager.h"

#include "Engine/Files/FileSystem.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

void SkillManager::Initialize(CombatManager* combatManager, Character* character)
{
    combat = combatManager;
    owner = character;
}

void SkillManager::Load(const LoadTable& /*table*/) {}

bool SkillManager::PreLoad(int /*priority*/, bool /*force*/)
{
    return true;
}

void SkillManager::Update(int /*elapsedMs*/) {}

uint32_t SkillManager::FindSkillId(const std::string& skillName) const
{
    std::string wanted = skillName;
    FileSystem::ConvertFileName(wanted);
    if (wanted.empty())
        return 0;
    for (const uint32_t id : skillIds) {
        const Object* skill = ObjectManager::Get()->GetObject(id);
        if (skill == nullptr)
            continue;
        std::string name = skill->GetObjectName();
        FileSystem::ConvertFileName(name);
        if (name == wanted)
            return id;
    }
    return 0;
}

} // namespace GAME
