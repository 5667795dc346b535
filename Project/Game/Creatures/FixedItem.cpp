#include "Game/Creatures/FixedItem.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor)

WorldVec3 FixedItem::GetMoveToPoint(uint32_t /*characterId*/)
{
    return GetCoords().GetOrigin();
}

} // namespace GAME
