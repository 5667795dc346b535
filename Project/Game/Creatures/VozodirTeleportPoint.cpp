/*
 * Hides the point outside the editor; inside it, InitialUpdate enters the point in the editor's
 * filter by object id and the destructor takes it out.
 */
#include "Game/Creatures/VozodirTeleportPoint.h"

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(VozodirTeleportPoint, Actor)

namespace {

bool VozodirPointInEditor()
{
    // Without an engine this answers false, so the point is hidden.
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

VozodirTeleportPoint::VozodirTeleportPoint()
{
    if (!VozodirPointInEditor())
        SetVisibility(false);
}

VozodirTeleportPoint::~VozodirTeleportPoint()
{
    if (VozodirPointInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void VozodirTeleportPoint::InitialUpdate()
{
    Actor::InitialUpdate();
    if (VozodirPointInEditor())
        EditorFilter::Get()->AddFilterObject(GetObjectId(), kEditorFilterKind);
}

} // namespace GAME
