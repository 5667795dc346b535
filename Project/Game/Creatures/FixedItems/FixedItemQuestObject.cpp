/*
 * Keeps a quest object's look in step with its lock. Load reads the looks, InitialUpdate shows the
 * current pose at once, and later SetLock calls play the change with its sound and effect. A use
 * is sent as an event only while the object is locked.
 */
#include "Game/Creatures/FixedItems/FixedItemQuestObject.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemQuestObject, FixedItem)

void FixedItemQuestObject::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    looks.Load(table);
    pathableWhenOpen = table.GetBool("pathableWhenOpen", false);
}

bool FixedItemQuestObject::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItem::PreLoad(elapsedMs, force);
    looks.PreLoad();
    return loaded;
}

void FixedItemQuestObject::InitialUpdate()
{
    FixedItem::InitialUpdate();
    // From here on SetLock shows its changes itself, with animation and cues.
    updated = true;
    SetOperation(true);
}

void FixedItemQuestObject::SetLock(bool value)
{
    FixedItem::SetLock(value);
    // Before its first update (a record, a level state, replication) the
    // pose waits for InitialUpdate, which shows it at once.
    if (updated)
        SetOperation(false);
}

void FixedItemQuestObject::SetOperation(bool instant)
{
    const bool closed = IsLocked();
    AnimationSingle& animation = looks.Animation(closed);
    if (instant) {
        animation.SetLastPose(*this);
        return;
    }
    animation.Play(*this, Name(), 1.0f, false, 0);
    looks.PlayChangeCues(*this, closed);
}

void FixedItemQuestObject::UpdateSelf(int elapsedMs)
{
    FixedItem::UpdateSelf(elapsedMs);
    // Tested at each update and not just once at unlocking, so an obstacle that AnimationCallback
    // creates while the object is open goes away again at the next update.
    if (!IsLocked() && pathableWhenOpen)
        RemovePathObstacle();
}

void FixedItemQuestObject::RequestToUse(uint32_t characterId)
{
    if (!IsLocked())
        return;
    GameEvent_FixedItemUse used;
    used.userId = characterId;
    used.objectId = GetObjectId();
    used.objectName = GetObjectName();
    EventManager::Get()->Send(&used, kFixedItemUseEventId);
}

void FixedItemQuestObject::AnimationCallback(int channel, const Name& event)
{
    FixedItem::AnimationCallback(channel, event);
    CreatePathObstacle();
}

} // namespace GAME
