#pragma once

#include <cstdint>

#include "Engine/Models/Actor.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// A fixed object a character walks up to and uses: chests, doors, shrines,
// portals, wells, gravestones. What each kind does on use comes with the
// world objects; the base keeps who used it last.
class FixedItem : public Actor
{
    GAME_DECLARE_CLASS(FixedItem)

public:
    FixedItem() = default;

    virtual void RequestToUse(uint32_t characterId) { lastUser = characterId; }
    // Where the character stands to use it: the item's own position until
    // the kinds place their use points.
    virtual WorldVec3 GetMoveToPoint(uint32_t characterId) const;
    uint32_t GetLastUser() const { return lastUser; }

private:
    uint32_t lastUser = 0;
};

} // namespace GAME
