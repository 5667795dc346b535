#include "Game/Creatures/Monster.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Monster, Character)

bool Monster::ShouldLoadLoot() const
{
    if (IsRestored())
        return false;
    return gGameEngine == nullptr || gGameEngine->IsServerOrSingle();
}

} // namespace GAME
