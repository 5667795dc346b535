#include "Game/Combat/CombatManager.h"

namespace GAME {

void CombatManager::Load(const LoadTable& /*table*/) {}

bool CombatManager::PreLoad(int /*priority*/, bool /*force*/)
{
    return true;
}

void CombatManager::Update(int /*elapsedMs*/, CharacterBio& /*bio*/) {}

} // namespace GAME
