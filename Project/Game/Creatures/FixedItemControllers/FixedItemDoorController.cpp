/*
 * Runs a door through its closed, opening, open and closing phases. A touch or the auto-close
 * check sets the phase at once and queues the matching state change, while the animation's End
 * event completes a phase under way. Update also brings the phase in line with state changes that
 * did not start here, and searches the doorway before closing the door by itself.
 */
#include "Game/Creatures/FixedItemControllers/FixedItemDoorController.h"

#include "Engine/Core/Name.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void FixedItemDoorController::LoadFromDatabase(const std::string& record)
{
    FixedItemController::LoadFromDatabase(record);
    if (const LoadTable* table = ObjectManager::Get()->LoadTableFile(record); table != nullptr)
        openOnly = table->GetBool("openOnly", false);
}

void FixedItemDoorController::InitialUpdate()
{
    // States other than open and closed leave the phase at 0, which neither a touch nor auto-close
    // acts on.
    initialState = itemState;
    if (itemState == FixedItemState_DoorOpen)
        phase = PhaseOpen;
    else if (itemState == FixedItemState_DoorClosed)
        phase = PhaseClosed;
}

void FixedItemDoorController::TouchedByActor()
{
    if (parent == nullptr || parent->IsLocked() || parent->IsAlternateLock(toucher))
        return;
    // A touch during opening or closing matches neither branch and is ignored, so a moving door is
    // not reversed halfway.
    if (phase == PhaseClosed) {
        phase = PhaseOpening;
        QueueStateChange(FixedItemState_DoorOpen, toucher);
    } else if (phase == PhaseOpen && !openOnly) {
        phase = PhaseClosing;
        QueueStateChange(FixedItemState_DoorClosed, 0);
    }
}

void FixedItemDoorController::AnimationCallback(int /*channel*/, const Name& event)
{
    static const Name end = Name::Create("End");
    if (!(event == end))
        return;
    // An End event that arrives in a settled phase changes nothing.
    if (phase == PhaseOpening)
        phase = PhaseOpen;
    else if (phase == PhaseClosing)
        phase = PhaseClosed;
}

bool FixedItemDoorController::IsDoorwayOccupied() const
{
    World* world = World::GetCurrent();
    if (world == nullptr && gEngine != nullptr)
        world = gEngine->GetWorld();
    // Without a world nobody can be found, so the doorway counts as empty and does not hold the
    // door open.
    if (world == nullptr)
        return false;
    WorldVec3 center = parent->GetCoords().GetOrigin();
    center.TranslateToFloor(Vec3(0.0f, 2.0f * parent->GetCenterOfMass().y, 0.0f));
    // For a FixedItemDoorBase without a mesh the standing distance is 1 + 3 = 4, so the radius is
    // 8 plus the extra reach.
    const float radius = 2.0f * parent->GetStandingDistance(1.0f) + parent->GetExtraReach();
    const Sphere sphere(center.GetRegionPosition(), radius);
    std::vector<Entity*> inside;
    world->GetEntitiesInSphere(inside, center.GetRegion(), sphere, true, EntityListInitialized);
    if (gGameEngine != nullptr && gGameEngine->GetShowDebugVolumes())
        DebugRenderManager::Get()->RenderSphere(center.GetRegion(), sphere, Color(0.3f, 0.3f, 1.0f, 1.0f));
    for (Entity* entity : inside) {
        // Other entities, such as monsters, do not keep the door open.
        const auto* player = DynamicCast<Player>(entity);
        if (player != nullptr && player->IsAlive() && !player->IsHiding())
            return true;
    }
    return false;
}

void FixedItemDoorController::Update(int elapsedMs)
{
    FixedItemController::Update(elapsedMs);
    if (parent == nullptr)
        return;
    // Quests and commands change the door too; the phase follows them.
    if (itemState != initialState) {
        if (itemState == FixedItemState_DoorOpen)
            phase = PhaseOpen;
        else if (itemState == FixedItemState_DoorClosed)
            phase = PhaseClosed;
    }
    // The doorway test stands last, so the sphere search runs only for an open door that closes by
    // itself. It uses parent unchecked and relies on the null check above. openOnly plays no part
    // here; it only stops a touch from closing the door.
    if (phase != PhaseOpen || !parent->IsAutoCloseEnabled() || IsDoorwayOccupied())
        return;
    phase = PhaseClosing;
    QueueStateChange(FixedItemState_DoorClosed, 0);
}

} // namespace GAME
