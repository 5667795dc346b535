#pragma once

namespace GAME {

class CursorHandler;

// What the mouse cursor carries in the game (an item being moved, a skill
// being aimed) through its active handler.
class UICursorItem
{
public:
    // Null while the cursor carries nothing.
    CursorHandler* GetCursorHandler() const { return handler; }

private:
    CursorHandler* handler = nullptr;
};

} // namespace GAME
