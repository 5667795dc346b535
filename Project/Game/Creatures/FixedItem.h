#pragma once

#include <cstdint>

#include "Engine/Models/Actor.h"

namespace GAME {

// A thing fixed in the world that a character walks up to and uses: a chest,
// door, shrine, portal, well or gravestone. What each kind does comes with the
// world objects.
class FixedItem : public Actor
{
    GAME_DECLARE_CLASS(FixedItem)

public:
    FixedItem() = default;

    virtual void RequestToUse(uint32_t characterId) { lastUser = characterId; }
    // Where the character stands to use it: the item's own place until the
    // kinds choose better.
    virtual WorldVec3 GetMoveToPoint(uint32_t characterId);
    uint32_t GetLastUser() const { return lastUser; }

private:
    uint32_t lastUser = 0;
};

} // namespace GAME
