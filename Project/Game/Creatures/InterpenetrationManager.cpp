#include "Game/Creatures/InterpenetrationManager.h"

namespace GAME {

void InterpenetrationManager::FixupCharacterCollisions(GameCamera* /*camera*/)
{
    ++fixupCount;
}

} // namespace GAME
