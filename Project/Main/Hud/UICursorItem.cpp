/*
 * Owns at most one cursor handler, from SetCursorHandler until Dispose deletes it. Each mouse
 * event should reach UpdateMousePosition first, which moves the handler and disposes of it once it
 * reports completion. A left press or the drop action only calls ActivateWorld, so a handler
 * finished by it stays held until a later mouse event or a replacement. ReturnHeldItem and
 * UpdateMousePosition restore the normal cursor before Dispose, because that call still asks the
 * handler for its cursor type.
 */
#include "Main/Hud/UICursorItem.h"

#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

constexpr int kCursorItemNormalCursor = 1;

} // namespace

UICursorItem::~UICursorItem()
{
    // Once the hero is gone there is nobody to give the item back to; the
    // session gives it back before that (Game::EndSession).
    if (handler != nullptr && gGameEngine != nullptr && gGameEngine->GetMainPlayer() != nullptr)
        ReturnHeldItem();
    Dispose();
}

void UICursorItem::Dispose()
{
    if (handler == nullptr)
        return;
    // The member is cleared before DeleteThis, so a call that comes back into this object during
    // the deletion finds nothing held and cannot delete the handler twice.
    CursorHandler* old = handler;
    handler = nullptr;
    old->DeleteThis();
}

void UICursorItem::ReturnHeldItem()
{
    if (handler == nullptr)
        return;
    if (!handler->IsComplete()) {
        handler->Cancel();
        // No room in the bags: the item goes to the ground beside the player.
        if (!handler->IsComplete() && handler->GetId() != 0)
            handler->ActivateWorld();
    }
    if (owner != nullptr)
        owner->SetCursor(kCursorItemNormalCursor, handler->GetGameCursorType());
    Dispose();
}

void UICursorItem::SetCursorHandler(CursorHandler* value, bool primary)
{
    // Setting the handler already held must stop here: ReturnHeldItem would dispose of it and the
    // member would then point at a deleted object.
    if (value == handler)
        return;
    ReturnHeldItem();
    handler = value;
    if (handler == nullptr)
        return;
    handler->SetDisplayPosition(mousePosition);
    handler->PlayActivationSound();
    if (owner != nullptr)
        owner->SetCursor(handler->GetGameCursorType(), kCursorItemNormalCursor);
    if (primary)
        handler->PrimaryInitialize();
    else
        handler->SecondaryInitialize();
}

void UICursorItem::UpdateMousePosition(const InputDevice::MouseEvent& event)
{
    // Stored even while nothing is held, so that SetCursorHandler can place a new handler without
    // waiting for the next mouse event.
    mousePosition = Vec2(event.x, event.y);
    if (handler == nullptr)
        return;
    handler->SetDisplayPosition(mousePosition);
    if (!handler->IsComplete())
        return;
    if (owner != nullptr)
        owner->SetCursor(kCursorItemNormalCursor, handler->GetGameCursorType());
    Dispose();
}

bool UICursorItem::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (handler == nullptr || event.type != InputDevice::MouseEvent::TypeLeftDown)
        return false;
    handler->ActivateWorld();
    return true;
}

bool UICursorItem::HandleAction(int action, bool /*shift*/, bool /*ctrl*/, bool /*alt*/)
{
    if (action != kActionDropItem || handler == nullptr)
        return false;
    if (owner != nullptr && owner->GetPlayerHud()->IsWindowVisible(HudWindow::Chat))
        return false;
    handler->ActivateWorld();
    return true;
}

bool UICursorItem::HandleEscape() { return handler != nullptr && handler->Escape(); }

void UICursorItem::Render(GraphicsCanvas& canvas)
{
    if (handler != nullptr)
        handler->Render(canvas);
}

void UICursorItem::Update()
{
    if (handler != nullptr)
        handler->Update();
}

} // namespace GAME
