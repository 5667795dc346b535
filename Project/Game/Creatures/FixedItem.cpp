#include "Game/Creatures/FixedItem.h"

#include "Engine/World/WorldCoords.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor)

WorldVec3 FixedItem::GetMoveToPoint(uint32_t /*characterId*/) const
{
    return GetCoords().GetOrigin();
}

} // namespace GAME
