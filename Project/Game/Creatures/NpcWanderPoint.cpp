#include "Game/Creatures/NpcWanderPoint.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcWanderPoint, Actor)

void NpcWanderPoint::Load(const LoadTable& table)
{
    Actor::Load(table);
    radius = table.GetFloat("radius", 1.0f);
}

} // namespace GAME
