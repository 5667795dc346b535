/*
 * Shows a door's changes by animation and keeps its path obstacles in step. FixedItemDoorBase
 * decides when to call Open, Close or their instant forms.
 */
#include "Game/Creatures/FixedItemDoor.h"

#include "Engine/Graphics/ResourceLoader.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemDoor, FixedItemDoorBase)

void FixedItemDoor::Load(const LoadTable& table)
{
    FixedItemDoorBase::Load(table);
    LoadFixedItemAnimation(table, "openAnimation", openAnimation);
    LoadFixedItemAnimation(table, "closeAnimation", closeAnimation);
}

bool FixedItemDoor::PreLoad(int elapsedMs, bool force)
{
    // Only the base's result is returned; the animations are requested without affecting it.
    const bool loaded = FixedItemDoorBase::PreLoad(elapsedMs, force);
    openAnimation.PreLoad(ResourcePriority::Normal);
    closeAnimation.PreLoad(ResourcePriority::Normal);
    return loaded;
}

void FixedItemDoor::AnimationCallback(int channel, const Name& event)
{
    FixedItemDoorBase::AnimationCallback(channel, event);
    CreatePathObstacle();
}

void FixedItemDoor::Open()
{
    openAnimation.Play(*this, Name(), 1.0f, false, 0);
    PlaySkillWarningFx();
    GameEvent_FixedItemUse used;
    // SetFixedItemState stores the last target before it calls Open, so this names the user of the
    // current change.
    used.userId = GetLastTarget();
    used.objectId = GetObjectId();
    used.objectName = GetObjectName();
    EventManager::Get()->Send(&used, kFixedItemUseEventId);
}

void FixedItemDoor::InstantaneousOpen()
{
    // Jumping to the last pose plays no animation whose events would update the obstacles, so they
    // are rebuilt here.
    openAnimation.SetLastPose(*this);
    RebuildPathObstacles();
}

void FixedItemDoor::Close()
{
    closeAnimation.Play(*this, Name(), 1.0f, false, 0);
}

void FixedItemDoor::InstantaneousClose()
{
    closeAnimation.SetLastPose(*this);
    RebuildPathObstacles();
}

} // namespace GAME
