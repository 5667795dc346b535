#pragma once

#include "Game/Items/Item.h"

namespace GAME {

class Character;

// An item used once: potions, scrolls, gold. What a use gives comes with the
// items; so far it counts its uses.
class OneShot : public Item
{
    GAME_DECLARE_CLASS(OneShot)

public:
    virtual void Use(Character* character);
    int GetUseCount() const { return uses; }

private:
    int uses = 0;
};

} // namespace GAME
