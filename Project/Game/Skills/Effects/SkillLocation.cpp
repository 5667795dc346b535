/*
 * Sends an event with the marker's name and id when it loads, has its initial update and is
 * destroyed, so listeners can follow it without holding a pointer. In editor mode the marker is
 * also shown and registered with the filter; otherwise it is hidden.
 */
#include "Game/Skills/Effects/SkillLocation.h"

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillLocation, Actor)

namespace {

bool SkillLocationInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

template <class Event>
void SendSkillLocationEvent(const SkillLocation& marker)
{
    Event event;
    event.objectName = marker.GetObjectName();
    event.objectId = marker.GetObjectId();
    EventManager::Get()->Send(&event, event.eventId);
}

} // namespace

SkillLocation::~SkillLocation()
{
    // Undoes the AddFilterObject of InitialUpdate under the same editor test.
    if (SkillLocationInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    SendSkillLocationEvent<GameEvent_GenericEntityDestroy>(*this);
}

void SkillLocation::Load(const LoadTable& table)
{
    // Comes before the base load, so that the default mesh is already set when the base reads the
    // record.
    ForceDefaultMeshFile(kMeshFile);
    Actor::Load(table);
    SendSkillLocationEvent<GameEvent_GenericEntitySpawn>(*this);
}

void SkillLocation::InitialUpdate()
{
    Actor::InitialUpdate();
    if (SkillLocationInEditor()) {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), 1);
    } else {
        SetVisibility(false);
    }
    SendSkillLocationEvent<GameEvent_GenericEntityInitialUpdate>(*this);
}

void SkillLocation::UpdateSelf(int elapsedMs)
{
    // The character-data log's debug display belongs to the engine's logs,
    // whose calls write nothing here.
    Actor::UpdateSelf(elapsedMs);
}

} // namespace GAME
