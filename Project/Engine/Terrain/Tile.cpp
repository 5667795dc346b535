/*
 * Keeps an actor and its counterpart in the terrain in step. Entering a level with a terrain
 * creates the counterpart, moving passes on the new coordinates, and leaving destroys it; in
 * between, terrainTile is the link. Where it is null, the handlers do only the inherited work.
 */
#include "Engine/Terrain/Tile.h"

#include "Engine/Levels/Level.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainTile.h"

namespace GAME {

GAME_REGISTER_CLASS(Tile, Actor)

Tile::Tile()
{
    SetPhysicsType(PhysicsTypeNone);
}

Tile::~Tile() = default;

bool Tile::PreLoad(int elapsedMs, bool force)
{
    if (!Actor::PreLoad(elapsedMs, force))
        return false;
    // Reached only once the actor's own preload has succeeded; the terrain tile's loading does not
    // affect the result.
    if (terrainTile != nullptr)
        terrainTile->PreLoad(elapsedMs, force);
    return true;
}

void Tile::OnAddToLevel(Level* level)
{
    Actor::OnAddToLevel(level);
    TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr;
    if (terrain == nullptr)
        return;
    const GraphicsMeshInstance* instance = GetMeshInstance();
    // An actor without a mesh instance still gets a tile, made with a null mesh.
    terrainTile = terrain->CreateTile(GetCoords().GetRegionCoords(),
                                      instance != nullptr ? instance->GetMesh() : nullptr);
}

void Tile::OnRemoveFromLevel(Level* level)
{
    Entity::OnRemoveFromLevel(level);
    if (terrainTile == nullptr)
        return;
    if (TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr)
        terrain->DestroyTile(terrainTile);
    // Cleared even if the level has no terrain to ask, so no pointer outlives the stay in the
    // level.
    terrainTile = nullptr;
}

void Tile::OnMoveInLevel(Level* level)
{
    Entity::OnMoveInLevel(level);
    if (terrainTile == nullptr)
        return;
    if (TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr)
        terrain->MoveTile(terrainTile, GetCoords().GetRegionCoords());
}

void Tile::UpdateBoundingBox()
{
    // The instance goes first, so that anything in the actor's update that reads its box sees the
    // new one.
    if (GraphicsMeshInstance* instance = GetMeshInstance())
        instance->UpdateBoundingBox(true);
    Actor::UpdateBoundingBox();
}

} // namespace GAME
