/*
 * Treats the right and left hand boxes as one weapon set. Loading, ids, drawing and updates go to
 * both boxes, while clicks are offered to one box first and to the other depending on the result.
 * A mouse event picks the first box by position; HandleClick has no position and picks it by what
 * the player's hands hold.
 */
#include "Main/Windows/UIWeaponSetBox.h"

#include "Engine/Records/ObjectLookup.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"

namespace GAME {

void UIWeaponSetBox::LoadFromRecord(const std::string& rightRecord, const std::string& leftRecord)
{
    right.LoadFromRecord(rightRecord);
    left.LoadFromRecord(leftRecord);
}

void UIWeaponSetBox::SetPlayerId(uint32_t id)
{
    right.SetPlayerId(id);
    left.SetPlayerId(id);
    // Kept here too because HandleClick looks up the player's equipment by it.
    playerId = id;
}

void UIWeaponSetBox::SetMarketId(uint32_t id)
{
    right.SetMarketId(id);
    left.SetMarketId(id);
}

void UIWeaponSetBox::SetInGameUI(InGameUI* ui)
{
    right.SetInGameUI(ui);
    left.SetInGameUI(ui);
    inGameUI = ui;
}

void UIWeaponSetBox::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    right.Render(canvas, offset, alpha);
    left.Render(canvas, offset, alpha);
}

void UIWeaponSetBox::Update(int elapsed)
{
    right.Update(elapsed);
    left.Update(elapsed);
}

bool UIWeaponSetBox::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Cleared on every event, so marks from the last one do not linger once the mouse moves off.
    right.SetHighlights(false, false);
    left.SetHighlights(false, false);
    const Vec2 point(event.x, event.y);
    UIEquipBox* first = nullptr;
    UIEquipBox* other = nullptr;
    // The left box is tested first and wins a point that both contain.
    if (left.Contains(point, offset)) {
        first = &left;
        other = &right;
    } else if (right.Contains(point, offset)) {
        first = &right;
        other = &left;
    } else {
        return false;
    }
    const bool isPress =
        event.type == InputDevice::MouseEvent::TypeLeftDown || event.type == InputDevice::MouseEvent::TypeRightDown;
    const bool isLeft = event.type == InputDevice::MouseEvent::TypeLeftDown;
    first->HandleClick(isPress, isLeft, taker);
    // Only a conflict in the box under the mouse brings in the other one. If that one handles the
    // click, the first box shows its conflict and accept state instead of its own.
    if (first->IsConflict() && other->HandleClick(isPress, isLeft, taker))
        first->SetHighlights(other->IsConflict(), other->IsAccept());
    return true;
}

bool UIWeaponSetBox::HandleClick(bool isPress, bool isLeft, UIWidget** taker)
{
    bool leftFirst = false;
    const Player* player = FindObject<Player>(playerId);
    if (const auto* controller = player != nullptr ? FindObject<ControllerPlayer>(player->GetControllerId()) : nullptr) {
        const EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
        // The left box goes first only when the right hand is filled and the left is empty. If the
        // player or controller is not found, the right box goes first.
        leftFirst = equipment.GetItem_HandRight() != 0 && equipment.GetItem_HandLeft() == 0;
    }
    UIEquipBox& first = leftFirst ? static_cast<UIEquipBox&>(left) : static_cast<UIEquipBox&>(right);
    UIEquipBox& second = leftFirst ? static_cast<UIEquipBox&>(right) : static_cast<UIEquipBox&>(left);
    // The second box is tried only when the first returns false, so one click is not handled
    // twice.
    return first.HandleClick(isPress, isLeft, taker) || second.HandleClick(isPress, isLeft, taker);
}

bool UIWeaponSetBox::HasItemOfType(const Item& item) const
{
    return right.HasSameItemType(item) || left.HasSameItemType(item);
}

void UIWeaponSetBox::CollectIconsOfType(const Item& item, std::vector<UIWidget*>& list)
{
    const bool rightMatches = right.HasSameItemType(item);
    if (rightMatches)
        list.push_back(&right.GetIcon());
    // An item held in both hands is listed once, by its right icon: ids 7 and 7 give one icon, 7
    // and 9 of the same type give two.
    if (left.HasSameItemType(item) && !(rightMatches && right.GetIcon().GetItemId() == left.GetIcon().GetItemId()))
        list.push_back(&left.GetIcon());
}

} // namespace GAME
