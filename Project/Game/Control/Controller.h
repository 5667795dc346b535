#pragma once

#include <cstdint>

#include "Engine/Core/Object.h"

namespace GAME {

// The base of every controller: what drives a character, named by its id.
class Controller : public Object
{
    GAME_DECLARE_CLASS(Controller)

public:
    Controller() = default;

    // Stores the id of the character it drives, then PostParentAttached.
    void AttachParent(uint32_t characterId)
    {
        parentId = characterId;
        PostParentAttached();
    }
    uint32_t GetParentId() const { return parentId; }

protected:
    virtual void PostParentAttached() {}

private:
    uint32_t parentId = 0;
};

} // namespace GAME
