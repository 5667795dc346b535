/*
 * Sets up scene markers: script points that take a scriptCharacter string and a sequence number
 * from their record, and two hall-of-fame markers shown only in the editor.
 */
#include "Game/Creatures/ScriptPoint.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(ScriptPoint, Actor)
GAME_REGISTER_CLASS(HallOfFameCamera, Actor)
GAME_REGISTER_CLASS(HallOfFameStand, Actor)

namespace {

bool ScriptPointInEditor()
{
    // Without an engine this answers false, so the hall-of-fame markers are hidden then too.
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

void ScriptPoint::Load(const LoadTable& table)
{
    // Comes before Actor::Load so the mesh is already forced when the base class loads.
    ForceDefaultMeshFile(kMeshFile);
    Actor::Load(table);
    scriptCharacter = table.GetValue("scriptCharacter", "");
    sequenceNum = table.GetInt("sequenceNum", 0);
}

OBBox ScriptPoint::GetCollisionBox(int /*index*/) const
{
    return OBBox(Vec3(0.0f, 0.0f, 0.0f), Coords());
}

void ScriptPoint::InitialUpdate()
{
    Actor::InitialUpdate();
}

ABBox ScriptPoint::GetScriptBoundingBox() const
{
    const float radius = GetRadius();
    // A radius of 5 gives (5, 5, 5) as the second vector.
    return ABBox(Vec3(0.0f, 0.0f, 0.0f), Vec3(radius, radius, radius));
}

void HallOfFameCamera::Load(const LoadTable& table)
{
    Actor::Load(table);
}

void HallOfFameCamera::InitialUpdate()
{
    Actor::InitialUpdate();
    SetVisibility(ScriptPointInEditor());
}

void HallOfFameStand::Load(const LoadTable& table)
{
    Actor::Load(table);
}

void HallOfFameStand::InitialUpdate()
{
    Actor::InitialUpdate();
    SetVisibility(ScriptPointInEditor());
}

} // namespace GAME
