#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

class Level;
class TerrainTile;

// A placed model that is part of the ground. While it stands in a level with
// a terrain, the terrain holds a tile object made from its mesh at its place,
// which cuts the ground away under it and draws and collides as terrain; in a
// level without terrain it is an ordinary actor. Grid entrances and game
// classes derive from it and call these first.
class Tile : public Actor
{
    GAME_DECLARE_CLASS(Tile)

public:
    Tile();
    // The tile leaves its level before it is destroyed, so the terrain object
    // is gone by then.
    ~Tile() override;

    bool PreLoad(int elapsedMs, bool force) override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    void UpdateBoundingBox() override;
    bool OccludesPathing() const override { return false; }
    bool IncludeInMinimap() const override { return true; }
    bool GetIsPartOfLevel() const override { return true; }

    // Owned by the terrain of the current level; null outside one.
    TerrainTile* GetTerrainTile() const { return terrainTile; }

private:
    TerrainTile* terrainTile = nullptr;
};

} // namespace GAME
