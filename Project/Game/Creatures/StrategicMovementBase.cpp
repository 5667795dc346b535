#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementBase, Tile)

WorldVec3 StrategicMovementBase::GetMoveToPoint(uint32_t /*characterId*/)
{
    return GetCoords().GetOrigin();
}

} // namespace GAME
