#pragma once

#include "Game/Control/Cursor/CursorHandler.h"

namespace GAME {

// What the mouse cursor carries in the game (an item being moved, a skill
// being aimed) through its active handler.
class UICursorItem
{
public:
    UICursorItem() = default;
    ~UICursorItem() { SetCursorHandler(nullptr); }
    UICursorItem(const UICursorItem&) = delete;
    UICursorItem& operator=(const UICursorItem&) = delete;

    // Null while the cursor carries nothing.
    CursorHandler* GetCursorHandler() const { return handler; }
    // Takes the handler; the one held before is deleted.
    void SetCursorHandler(CursorHandler* value);

private:
    CursorHandler* handler = nullptr;
};

inline void UICursorItem::SetCursorHandler(CursorHandler* value)
{
    if (handler != nullptr && handler != value)
        handler->DeleteThis();
    handler = value;
}

} // namespace GAME
