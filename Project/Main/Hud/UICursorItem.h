#pragma once

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Vec2.h"
#include "Game/Control/Cursor/CursorHandler.h"

namespace GAME {

class GraphicsCanvas;
class InGameUI;

// What the mouse cursor carries on the in-game screen (an item being moved,
// a potion being used, a hot-slot option) through its handler. It decides
// nothing about items: it keeps the handler, feeds it the mouse position,
// draws and updates it, lets it act on the world and disposes of it once it
// reports that it is finished.
class UICursorItem
{
public:
    // The key-binding action that drops what is held.
    static constexpr int kActionDropItem = 29;

    UICursorItem() = default;
    // A held item goes back to the player (or to the ground beside the
    // player), never into nothing.
    virtual ~UICursorItem();
    UICursorItem(const UICursorItem&) = delete;
    UICursorItem& operator=(const UICursorItem&) = delete;

    void SetOwner(InGameUI* ui) { owner = ui; }
    // Null while the cursor carries nothing.
    CursorHandler* GetCursorHandler() const { return handler; }
    // Takes the handler. One held before is given back first, so its item is
    // not lost.
    void SetCursorHandler(CursorHandler* value, bool primary = true);
    // The held thing goes back where the player's inventory can take it (to
    // the ground beside the player when it has no room) and the handler is
    // disposed of. Nothing happens while nothing is held.
    void ReturnHeldItem();

    // Every mouse event first: the handler follows the mouse, and a finished
    // handler is disposed of here.
    void UpdateMousePosition(const InputDevice::MouseEvent& event);
    // A left press in the world while holding: the handler acts on the world.
    virtual bool HandleMouseEvent(const InputDevice::MouseEvent& event);
    // "DropItem" drops what is held, unless the chat window is typing.
    virtual bool HandleAction(int action, bool shift, bool ctrl, bool alt);
    // The handler's answer while holding (the base handler cancels); false
    // otherwise.
    bool HandleEscape();
    virtual void Render(GraphicsCanvas& canvas);
    virtual void Update();

    const Vec2& GetMousePosition() const { return mousePosition; }

private:
    void Dispose();

    InGameUI* owner = nullptr;
    Vec2 mousePosition;
    CursorHandler* handler = nullptr;
};

} // namespace GAME
