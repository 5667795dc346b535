/*
 * Attaches the driver's mark on load and, when the local player interacts, asks for the caravan
 * window, greeting only if DisplayCaravanWindow returns true.
 */
#include "Game/Creatures/Npcs/NpcCaravan.h"

#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcCaravan, Npc)

void NpcCaravan::Load(const LoadTable& table)
{
    Npc::Load(table);
    AttachPunctuation(kMark);
}

void NpcCaravan::OnPlayerInteract(uint32_t player, bool, bool)
{
    // Interactions of other players open no window here.
    if (!IsLocalPlayer(player) || gGameEngine == nullptr)
        return;
    gGameEngine->SetCaravanDriverTag(GetDescriptionTag());
    if (gGameEngine->DisplayCaravanWindow(GetObjectId()))
        SpeakServicePak(MerchantDialogPak::ModeGreeting);
}

} // namespace GAME
