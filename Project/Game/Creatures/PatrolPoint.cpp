/*
 * Hides a patrol point outside the editor; inside it, registers the point with the editor filter
 * in InitialUpdate and takes it out again in the destructor.
 */
#include "Game/Creatures/PatrolPoint.h"

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(PatrolPoint, Actor)

namespace {

bool PatrolPointInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

PatrolPoint::PatrolPoint()
{
    if (!PatrolPointInEditor())
        SetVisibility(false);
}

PatrolPoint::~PatrolPoint()
{
    // The mode is asked again here, so removal matches registration only if it has not changed
    // since.
    if (PatrolPointInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void PatrolPoint::InitialUpdate()
{
    Actor::InitialUpdate();
    if (PatrolPointInEditor())
        EditorFilter::Get()->AddFilterObject(GetObjectId(), kEditorFilterCategory);
}

} // namespace GAME
