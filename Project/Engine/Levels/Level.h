#pragma once

namespace GAME {

class Entity;

// The loaded contents of one region: its entities, ground, water and path
// data. So far only the operation the physics step calls exists.
class Level
{
public:
    Level() = default;
    virtual ~Level();

    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Re-files an entity whose placement the physics step changed. The level
    // keeps no entity space yet, so there is nothing to re-file.
    void MoveEntity(Entity* entity);
};

} // namespace GAME
