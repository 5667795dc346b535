/*
 * Holds what the cursor handlers have in common: the owned activation sound and the path from the
 * player to his bags and equipment. That path runs through the controller id on each call, so a
 * missing player or controller gives null.
 */
#include "Game/Control/Cursor/CursorHandler.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Player.h"

namespace GAME {

CursorHandler::~CursorHandler()
{
    // The object manager may already be gone at shutdown, so it is checked before the sound is
    // destroyed.
    if (activationSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(activationSound, __FILE__, __LINE__);
}

void CursorHandler::PlayActivationSound()
{
    if (activationSound != nullptr)
        activationSound->Play2D(true);
}

bool CursorHandler::Escape()
{
    // Escape reports true whatever Cancel returns.
    Cancel();
    return true;
}

ControllerPlayer* CursorHandler::GetPlayerCtrl() const
{
    if (player == nullptr || ObjectManager::Get() == nullptr)
        return nullptr;
    return ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
}

PlayerInventoryCtrl* CursorHandler::GetInventoryCtrl() const
{
    ControllerPlayer* controller = GetPlayerCtrl();
    return controller != nullptr ? &controller->GetInventoryCtrl() : nullptr;
}

EquipmentCtrl* CursorHandler::GetEquipmentCtrl() const
{
    ControllerPlayer* controller = GetPlayerCtrl();
    return controller != nullptr ? &controller->GetEquipmentCtrl() : nullptr;
}

} // namespace GAME
