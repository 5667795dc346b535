/*
 * Registers the two level markers and shows them only while an engine exists and is in editor
 * mode.
 */
#include "Game/Skills/Area/AreaMarkers.h"

#include "Engine/Framework/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(LightOfRaMarker, Actor)
GAME_REGISTER_CLASS(CharonGeyserMarker, Actor)

namespace {

bool AreaMarkersShown()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

LightOfRaMarker::LightOfRaMarker()
{
    SetVisibility(AreaMarkersShown());
}

CharonGeyserMarker::CharonGeyserMarker()
{
    SetVisibility(AreaMarkersShown());
}

void CharonGeyserMarker::Load(const LoadTable& table)
{
    ForceDefaultMeshFile("System/Meshes/Sphere.msh");
    Actor::Load(table);
    // Repeated after the base load, so the editor test has the last word on visibility.
    SetVisibility(AreaMarkersShown());
}

} // namespace GAME
