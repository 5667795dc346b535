#pragma once

#include "Game/Attributes/AttributePak.h"

namespace GAME {

// A set of items: its bonus attributes are the pak's values per level, the
// level being the number of the set's members a character wears. Loaded once
// from its record name by the game engine; the item rules add its members and
// texts.
class ItemSet : public AttributePak
{
public:
    ItemSet() = default;
};

} // namespace GAME
