/*
 * Holds a door's state together with its sounds, effects, path obstacles and locks.
 * SetFixedItemState translates quest states into open or closed, stores the new state and calls
 * the Open or Close hooks, which subclasses fill with visuals. UpdateSelf then matches the
 * obstacles and the loop sound to the stored state on each tick, so a change only has to fade the
 * old loop. The installed FixedItemDoorController handles touches and auto-closing; the auto-close
 * flag can change during play and is therefore saved after the base state.
 */
#include "Game/Creatures/FixedItemDoorBase.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemControllers/FixedItemDoorController.h"
#include "Game/Items/Player.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemDoorBase, FixedItem)

void FixedItemDoorBase::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    openSound.Load(table.GetValue("openSound", ""));
    closeSound.Load(table.GetValue("closeSound", ""));
    openLoop.Load(table.GetValue("openSoundLoop", ""));
    closedLoop.Load(table.GetValue("closedSoundLoop", ""));
    openFxPak = table.GetValue("openFxPakName", "");
    closeFxPak = table.GetValue("closeFxPakName", "");
    openLoopFadeMs = table.GetInt("openSoundFadeTime", kDefaultLoopFadeMs);
    closedLoopFadeMs = table.GetInt("closedSoundFadeTime", kDefaultLoopFadeMs);
    removeObstaclesWhileOpen = table.GetBool("RemoveObstaclesWhileOpen", false);
    openOnly = table.GetBool("openOnly", false);
    autoCloseEnabled = table.GetBool("autoClose", false);
    autoCloseOnQuestClose = table.GetBool("autoCloseOnQuestClose", false);
    oneWayDoor = table.GetBool("oneWayDoor", false);
    reverseOneWayDirection = table.GetBool("reverseOneWayDirection", false);
}

bool FixedItemDoorBase::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItem::PreLoad(elapsedMs, force);
    for (const FixedItemSound* sound : {&openSound, &closeSound, &openLoop, &closedLoop})
        sound->PreLoad();
    return loaded;
}

void FixedItemDoorBase::InitialUpdate()
{
    FixedItem::InitialUpdate();
    // Only a door without a state is closed here; one that already has a state keeps it. The
    // instant form returns before any sound or effect, although doSound is true.
    if (GetFixedItemState() == FixedItemState_None)
        SetFixedItemState(FixedItemState_DoorClosed, 0, true, true);
    InstallController(std::make_unique<FixedItemDoorController>());
}

void FixedItemDoorBase::SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound)
{
    // Stored before any early return, so it is updated even when the state stays the same, and
    // Open can read it.
    lastTarget = target;
    if (state == FixedItemState_QuestOpen) {
        autoCloseEnabled = false;
        state = FixedItemState_DoorOpen;
    } else if (state == FixedItemState_QuestClose) {
        if (autoCloseOnQuestClose) {
            // The controller closes it once nobody stands in the doorway.
            autoCloseEnabled = true;
            return;
        }
        state = FixedItemState_DoorClosed;
    }
    // A repeated state replays nothing, but a quest open on an open door has already switched
    // auto-close off by now.
    if (state == GetFixedItemState())
        return;
    // Has to run before SetCurrentState, because the loop to fade is chosen by the state being
    // left.
    if (GetFixedItemState() == FixedItemState_DoorOpen)
        openLoop.FadeLastPlayed(openLoopFadeMs);
    else
        closedLoop.FadeLastPlayed(closedLoopFadeMs);
    SetCurrentState(state);
    const WorldVec3 where = GetCoords().GetOrigin();
    if (state == FixedItemState_DoorOpen) {
        // An instant change skips the sound, the effect and the notice to allies.
        if (instant) {
            InstantaneousOpen();
            return;
        }
        if (doSound)
            openSound.Play3D(where, false);
        Open();
        SpawnFixedItemFxPak(openFxPak, GetCoords());
        NotifyAllies(target);
    } else if (state == FixedItemState_DoorClosed) {
        if (instant) {
            InstantaneousClose();
            return;
        }
        if (doSound)
            closeSound.Play3D(where, false);
        Close();
        SpawnFixedItemFxPak(closeFxPak, GetCoords());
    }
}

void FixedItemDoorBase::UpdateSelf(int elapsedMs)
{
    const bool open = GetFixedItemState() == FixedItemState_DoorOpen;
    // obstaclesEnabled remembers what was last applied, so obstacles are removed or created once
    // per change rather than on each tick.
    if (removeObstaclesWhileOpen && open) {
        if (obstaclesEnabled)
            RemovePathObstacle();
        obstaclesEnabled = false;
    } else {
        if (!obstaclesEnabled)
            CreatePathObstacle();
        obstaclesEnabled = true;
    }
    FixedItem::UpdateSelf(elapsedMs);
    // The fixed item rebuilds its obstacles after a gap; an open pathable door keeps none.
    if (!obstaclesEnabled && GetNumPathObstacles() != 0)
        RemovePathObstacle();
    // A state that is neither open nor closed has no loop.
    const FixedItemSound* loop = open ? &openLoop
                                      : (GetFixedItemState() == FixedItemState_DoorClosed ? &closedLoop : nullptr);
    // Starts the loop after a state change and again whenever it has stopped; a door without a
    // loop sound is passed over.
    if (loop != nullptr && loop->Get() != nullptr && !loop->IsPlaying())
        loop->Play3D(GetCoords().GetOrigin(), true);
}

bool FixedItemDoorBase::IsOfInterest() const
{
    // Once opened, an open-only door has nothing left to offer a user.
    if (openOnly && GetFixedItemState() != FixedItemState_DoorClosed)
        return false;
    // A locked door stays of interest only if it has a text to show.
    return !(IsLocked() && GetLockedTextTag().empty());
}

void FixedItemDoorBase::RequestToUse(uint32_t characterId)
{
    FixedItem::RequestToUse(characterId);
    // The base has handled the request by now; this only adds the voice line, and only for
    // players.
    if (IsLocked() || IsAlternateLock(characterId))
        if (Player* player = ObjectManager::Get()->GetObject<Player>(characterId); player != nullptr)
            player->PlayLockedDoorVox();
}

bool FixedItemDoorBase::IsAlternateLock(uint32_t user) const
{
    if (!oneWayDoor)
        return false;
    const Character* character = ObjectManager::Get()->GetObject<Character>(user);
    if (character == nullptr)
        return true;
    // Without the reverse flag a character in front gives true == false, so it may pass, and one
    // behind gives false == false, so it is locked out. The flag swaps the sides.
    return IsCharacterInFront(character->GetCoords()) == reverseOneWayDirection;
}

float FixedItemDoorBase::GetStandingDistance(float radius) const
{
    // Half the door's depth plus a margin of 1: radius 0.5 and half depth 0.3 give 1.8. Without a
    // mesh a fixed 3 is added, giving 3.5.
    if (const GraphicsMeshInstance* instance = GetMeshInstance(); instance != nullptr)
        return radius + instance->GetRegionSpaceOBBox().halfExtents.z + 1.0f;
    return radius + 3.0f;
}

WorldVec3 FixedItemDoorBase::GetMoveToPoint(uint32_t characterId)
{
    const WorldCoords own = GetCoords();
    const Character* character = ObjectManager::Get()->GetObject<Character>(characterId);
    if (character == nullptr || GetMeshInstance() == nullptr)
        return own.GetOrigin();
    Vec3 toward = own.GetZAxis() * GetStandingDistance(character->GetExtents());
    if (!IsCharacterInFront(character->GetCoords()))
        toward = toward * -1.0f;
    WorldVec3 base = own.GetOrigin();
    base.TranslateToFloor(Vec3(0.0f, 2.0f * GetCenterOfMass().y, 0.0f));
    // The character's own side is tried first and the far side only if it cannot stand there.
    for (const Vec3& step : {toward, toward * -1.0f}) {
        WorldVec3 point = base;
        point.TranslateToFloor(step);
        if (character->CanMoveTo(point, 0.5f))
            return point;
    }
    // Neither side can be reached, so the caller gets a default-constructed point.
    return WorldVec3();
}

void FixedItemDoorLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(autoCloseEnabled ? 1u : 0u);
}

bool FixedItemDoorLevelState::Read(BinaryReader& reader)
{
    autoCloseEnabled = reader.ReadUInt32() != 0;
    return reader.IsValid();
}

void FixedItemDoorBase::SaveState(BinaryWriter& writer) const
{
    FixedItem::SaveState(writer);
    // RestoreState reads in this same order, base first; the two must change together or saved
    // levels are misread.
    FixedItemDoorLevelState{autoCloseEnabled}.Write(writer);
}

void FixedItemDoorBase::RestoreState(BinaryReader& reader)
{
    FixedItem::RestoreState(reader);
    FixedItemDoorLevelState saved;
    // If the data runs short, the flag keeps the value it had before the restore.
    if (saved.Read(reader))
        autoCloseEnabled = saved.autoCloseEnabled;
}

} // namespace GAME
