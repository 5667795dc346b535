#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

class Level;

// A placed model that is part of the ground. Least stand-in until the terrain
// cuts tiles into its ground: adding, moving and removing one does what any
// actor does. Grid entrances derive from it and call these first.
class Tile : public Actor
{
    GAME_DECLARE_CLASS(Tile)

public:
    Tile();
    ~Tile() override;

    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
};

} // namespace GAME
