#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Terrain/Tile.h"

namespace GAME {

// The base of markers and shrines a character can use to move far; the world-object rules fill it.
class StrategicMovementBase : public Tile
{
    GAME_DECLARE_CLASS(StrategicMovementBase)

public:
    StrategicMovementBase() = default;

    // A character uses the object; what it does comes with the world objects.
    virtual void RequestToUse(uint32_t characterId) { lastUser = characterId; }
    uint32_t GetLastUser() const { return lastUser; }
    // Where the character stands to use it: the object's own place until the
    // kinds choose better.
    virtual WorldVec3 GetMoveToPoint(uint32_t characterId);
    // The characters the machine that owns the rules chose for the point
    // (those a respawn shrine heals); nothing in the base.
    virtual void HandleTargets(const std::vector<uint32_t>& /*targets*/) {}

private:
    uint32_t lastUser = 0;
};

} // namespace GAME
