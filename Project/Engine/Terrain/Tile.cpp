#include "Engine/Terrain/Tile.h"

namespace GAME {

GAME_REGISTER_CLASS(Tile, Actor)

Tile::Tile()
{
    SetPhysicsType(PhysicsTypeNone);
}

Tile::~Tile() = default;

void Tile::OnAddToLevel(Level* level)
{
    Actor::OnAddToLevel(level);
}

void Tile::OnRemoveFromLevel(Level* level)
{
    Actor::OnRemoveFromLevel(level);
}

void Tile::OnMoveInLevel(Level* level)
{
    Actor::OnMoveInLevel(level);
}

} // namespace GAME
