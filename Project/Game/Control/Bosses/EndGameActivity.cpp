/*
 * Runs the closing sequence on one clock that Update advances: music, then a story dialog, then
 * the end once that dialog is gone. The activity owns the dialog pack from its spawn until
 * CloseDialog destroys it. It also listens for fixed item use from construction to destruction, so
 * a teleport can finish it at any moment.
 */
#include "Game/Control/Bosses/EndGameActivity.h"

#include "Engine/Audio/Jukebox.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

namespace {

GameUIInterface* EndGameInterface()
{
    return gGameEngine != nullptr ? gGameEngine->GetUI() : nullptr;
}

} // namespace

EndGameActivity::EndGameActivity()
{
    if (ObjectManager::Get() != nullptr)
        if (const LoadTable* table = ObjectManager::Get()->LoadTableFile(kDelayRecord); table != nullptr)
            dialogDelayMs = table->GetInt("time", kDefaultDelayMs);
    if (EventManager::Get() != nullptr)
        EventManager::Get()->Register(kFixedItemUseEventId, this);
}

EndGameActivity::~EndGameActivity()
{
    CloseDialog();
    // Unregistered so that the event manager keeps no pointer to a destroyed handler.
    if (EventManager::Get() != nullptr)
        EventManager::Get()->UnRegister(kFixedItemUseEventId, this);
}

void EndGameActivity::CloseDialog()
{
    if (dialogPack == nullptr)
        return;
    // The window lets go of the line before the pack that holds it goes.
    if (GameUIInterface* ui = EndGameInterface(); ui != nullptr)
        ui->CloseNpcDialog(nullptr);
    NpcDialogPak::Destroy(dialogPack);
    dialogPack = nullptr;
}

void EndGameActivity::Update(int milliseconds)
{
    if (finished)
        return;
    clockMs += milliseconds;
    // With a delay of 0 this is true on the first update that brings a positive time.
    if (!musicStarted && clockMs > musicDelayMs) {
        if (Jukebox* jukebox = Jukebox::Get(); jukebox != nullptr)
            jukebox->PlayEventMusic(kMusicRecord, true);
        musicStarted = true;
    }
    if (!dialogShown) {
        // The comparison is strict: at the default delay of 4000 the dialog waits until the clock
        // reads at least 4001.
        if (clockMs <= dialogDelayMs)
            return;
        dialogPack = NpcDialogPak::Spawn(kDialogRecord);
        if (GameUIInterface* ui = EndGameInterface(); ui != nullptr && dialogPack != nullptr)
            ui->ShowStoryDialog(dialogPack->GetPrimaryDialog());
        // Set even when no pack was spawned, so the spawn is tried only once.
        dialogShown = true;
    }
    GameUIInterface* ui = EndGameInterface();
    // Without an interface this path never finishes; a teleport or Finish still can.
    if (ui == nullptr || ui->IsNpcDialogShowing())
        return;
    CloseDialog();
    finished = true;
}

void EndGameActivity::HandleEvent(const GameEvent* event)
{
    if (event == nullptr || event->eventId != kFixedItemUseEventId)
        return;
    const auto* used = static_cast<const GameEvent_FixedItemUse*>(event);
    if (ObjectManager::Get() != nullptr && ObjectManager::Get()->GetObject<FixedItemTeleport>(used->objectId) != nullptr)
        finished = true;
}

} // namespace GAME
