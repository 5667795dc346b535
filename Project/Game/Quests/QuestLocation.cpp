/*
 * Announces a level marker's spawn, initial update and destruction through the event manager, each
 * event carrying the object's name and id. Load, InitialUpdate and the destructor each do their
 * own work first and send last, all through one helper template. Editor mode decides whether the
 * marker is shown and listed in the editor filter.
 */
#include "Game/Quests/QuestLocation.h"

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestLocation, Actor)

namespace {

template <class Event>
void SendQuestLocationEvent(const QuestLocation& location, uint32_t eventId)
{
    // At shut-down the event manager may be gone before the last objects.
    if (!EventManager::HasInstantiated())
        return;
    Event event;
    event.objectName = location.GetObjectName();
    event.objectId = location.GetObjectId();
    EventManager::Get()->Send(&event, eventId);
}

bool QuestLocationInEditor() { return gEngine != nullptr && gEngine->IsEditorMode(); }

} // namespace

QuestLocation::QuestLocation() { SetPhysicsType(PhysicsTypeNone); }

QuestLocation::~QuestLocation()
{
    if (QuestLocationInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    // The base class is still whole while this body runs, so the name and id can still be read for
    // the event.
    SendQuestLocationEvent<GameEvent_GenericEntityDestroy>(*this, kGenericEntityDestroyEventId);
}

void QuestLocation::Load(const LoadTable& table)
{
    ForceDefaultMeshFile("System/Meshes/Sphere.msh");
    Actor::Load(table);
    SendQuestLocationEvent<GameEvent_GenericEntitySpawn>(*this, kGenericEntitySpawnEventId);
}

void QuestLocation::InitialUpdate()
{
    Actor::InitialUpdate();
    if (QuestLocationInEditor()) {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), 1);
    } else {
        SetVisibility(false);
    }
    // Sent after the base update, because the quest repository answers it by creating waiting
    // entities at this object's coordinates.
    SendQuestLocationEvent<GameEvent_GenericEntityInitialUpdate>(*this, kGenericEntityInitialUpdateEventId);
}

void QuestLocation::UpdateSelf(int elapsedMs)
{
    Actor::UpdateSelf(elapsedMs);
    if (gEngine != nullptr && gEngine->IsCharacterDataLogEnabled())
        DebugRender();
}

} // namespace GAME
