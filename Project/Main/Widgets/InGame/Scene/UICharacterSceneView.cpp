/*
 * Turns a click on the hero's picture into a click on the HUD equipment box that suits the item
 * held on the cursor. OnClick follows ids from the player to its controller and from the cursor to
 * the item, giving up at the first one that finds nothing, and EquipmentBoxFor picks the box.
 * Nothing is equipped here; the click is only passed on.
 */
#include "Main/Widgets/InGame/Scene/UICharacterSceneView.h"

#include "Engine/Records/ObjectLookup.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

// A ring goes to box 5 while finger 1 is empty and to 6 otherwise, even when both are worn.
// Shields and weapons choose between 8 and 9 by the right hand alone.
int UICharacterSceneView::EquipmentBoxFor(const Item& item, uint32_t finger1, uint32_t rightHand)
{
    switch (item.GetItemType()) {
    case Item_TypeHead:
        return 1;
    case Item_TypeNeck:
        return 2;
    case Item_TypeUpperBody:
        return 3;
    case Item_TypeLowerBody:
        return 4;
    case Item_TypeFinger:
        return finger1 != 0 ? 6 : 5;
    case Item_TypeForearm:
        return 7;
    case Item_TypeShield:
    case Item_TypeWeapon:
        return rightHand != 0 ? 9 : 8;
    case Item_TypeArtifact:
        return 10;
    default:
        return 0;
    }
}

bool UICharacterSceneView::OnClick(bool buttonDown, bool leftButton, UIWidget** taker)
{
    const Player* player = FindObject<Player>(playerId);
    const auto* controller = player != nullptr ? FindObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (controller == nullptr || inGameUI == nullptr)
        return false;
    const CursorHandler* handler = inGameUI->GetCursorItem()->GetCursorHandler();
    const Item* item = handler != nullptr ? FindObject<Item>(handler->GetId()) : nullptr;
    if (item == nullptr)
        return false;
    const EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
    const int box = EquipmentBoxFor(*item, equipment.GetItem(EquipmentCtrlLocation_Finger1),
                                    equipment.GetItem(EquipmentCtrlLocation_HandRight));
    inGameUI->GetPlayerHud()->ClickEquipmentBox(box, buttonDown, leftButton, taker);
    return false;
}

} // namespace GAME
