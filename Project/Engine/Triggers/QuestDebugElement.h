#pragma once

#include "Engine/Core/Object.h"

namespace GAME {

// The registry root of quests, quest steps, triggers and their conditions and
// actions. It is a root of its own so that no class under it can be made
// from a record's class name through the Object tree.
class QuestDebugElement : public Object
{
    GAME_DECLARE_CLASS(QuestDebugElement)

public:
    QuestDebugElement() = default;
    ~QuestDebugElement() override = default;
};

} // namespace GAME
