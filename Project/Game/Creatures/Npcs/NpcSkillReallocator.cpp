/*
 * Handles NPCs whose interaction opens a window in the local player's interface. The greeting is
 * spoken only if the window was shown. The enchanter inherits this path and changes it through the
 * virtual DisplayWindow.
 */
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"

#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcSkillReallocator, Npc)
GAME_REGISTER_CLASS(NpcEnchanter, NpcSkillReallocator)

void NpcSkillReallocator::Load(const LoadTable& table)
{
    Npc::Load(table);
    AttachPunctuation(kMark);
}

// Needs a game engine: OnPlayerInteract turns away the null case before calling, and the
// enchanter's override relies on the same check.
bool NpcSkillReallocator::DisplayWindow()
{
    return gGameEngine->DisplaySkillReallocationWindow(GetObjectId());
}

void NpcSkillReallocator::OnPlayerInteract(uint32_t player, bool, bool)
{
    if (!IsLocalPlayer(player) || gGameEngine == nullptr)
        return;
    if (DisplayWindow())
        SpeakServicePak(MerchantDialogPak::ModeGreeting);
}

void NpcSkillReallocator::Dialog_Goodbye() { SpeakServicePak(MerchantDialogPak::ModeGoodbye); }

void NpcEnchanter::Load(const LoadTable& table)
{
    Npc::Load(table);
    AttachPunctuation(kMark);
}

bool NpcEnchanter::DisplayWindow()
{
    return gGameEngine->DisplayEnchanterWindow(GetObjectId());
}

} // namespace GAME
