#pragma once

#include "Game/Items/Item.h"

namespace GAME {

// An item a quest asks for: the hero always goes to fetch it, however far.
// The quest rules fill it.
class QuestItem : public Item
{
    GAME_DECLARE_CLASS(QuestItem)

public:
    QuestItem() = default;
};

} // namespace GAME
