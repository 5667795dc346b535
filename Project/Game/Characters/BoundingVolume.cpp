/*
 * Tracks which entities are inside a volume and announces those that cross its border.
 * InitialUpdate fills the list of ids without a word; each UpdateSelf then compares a fresh search
 * with that list and calls OnEnter or OnExit for the differences. Those two only queue ids, and
 * the queues are applied to the list once the comparison is over. The search itself comes from the
 * derived kinds through FindEntitiesInVolume, whereas the point test, the editor pick and the
 * random points work from the actor radius.
 */
#include "Game/Characters/BoundingVolume.h"

#include <algorithm>

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/Region.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolume, Actor)

namespace {

// Without an engine this counts as not being in the editor.
bool VolumeInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// The event is a local that is gone once Send returns, so a receiver has to copy what it wants to
// keep.
template <class Event>
void SendVolumeLifeEvent(const BoundingVolume& volume)
{
    Event event;
    event.objectName = volume.GetObjectName();
    event.objectId = volume.GetObjectId();
    EventManager::Get()->Send(&event, event.eventId);
}

template <class Event>
void SendVolumeCrossing(const BoundingVolume& volume, uint32_t entityId)
{
    Event event;
    event.volumeId = volume.GetObjectId();
    event.entityId = entityId;
    EventManager::Get()->Send(&event, event.eventId);
}

// Null entries are skipped. The ids come back ascending, which the merge in UpdateSelf relies on.
std::vector<uint32_t> SortedVolumeIds(const std::vector<Entity*>& entities, bool triggeringOnly)
{
    std::vector<uint32_t> ids;
    ids.reserve(entities.size());
    for (const Entity* entity : entities)
        if (entity != nullptr && (!triggeringOnly || entity->CanTriggerBoundingVolumes()))
            ids.push_back(entity->GetObjectId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The event is sent from the destructor body because the Actor part, which supplies the name and
// the id, still exists there.
BoundingVolume::~BoundingVolume()
{
    if (VolumeInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    SendVolumeLifeEvent<GameEvent_GenericEntityDestroy>(*this);
}

// InitialUpdate does not send this one. The box and the sphere call it at the end of their Load,
// when their size is set.
void BoundingVolume::SendSpawnEvent()
{
    SendVolumeLifeEvent<GameEvent_GenericEntitySpawn>(*this);
}

void BoundingVolume::InitialUpdate()
{
    Actor::InitialUpdate();
    if (VolumeInEditor())
    {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), 1);
    }
    else
    {
        // Outside the editor a volume shows only if the graphics engine draws bounding boxes; with
        // no engine or no graphics it stays hidden.
        const GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
        SetVisibility(graphics != nullptr && graphics->IsShowBoundingBoxesEnabled());
    }
    // What is inside from the start never announces itself, whether it may
    // trigger or not; the first update lets the others go.
    std::vector<Entity*> found;
    FindEntitiesInVolume(found);
    // With false, entities that may not trigger volumes are listed too. UpdateSelf searches with
    // true, so the first update misses them and sends an exit for each, with no enter before it.
    inside = SortedVolumeIds(found, false);
    SendVolumeLifeEvent<GameEvent_GenericEntityInitialUpdate>(*this);
}

void BoundingVolume::UpdateSelf(int elapsedMs)
{
    Actor::UpdateSelf(elapsedMs);
    std::vector<Entity*> entities;
    FindEntitiesInVolume(entities);
    const std::vector<uint32_t> found = SortedVolumeIds(entities, true);
    // The merge needs both lists ascending, and arrivals are appended at the end of an update: [3,
    // 9] joined by 5 is held as [3, 9, 5] until this sort.
    std::sort(inside.begin(), inside.end());
    // A sorted merge: only in found entered, only inside left.
    const std::vector<uint32_t> before = inside;
    // The walk goes over the copy, so its iterators stay valid whatever the virtual calls below do
    // to the volume.
    auto f = found.begin();
    auto i = before.begin();
    while (f != found.end() || i != before.end())
    {
        // With before [3, 5, 9] and found [5, 7, 9], 3 leaves, 5 stays, 7 enters and 9 stays. The
        // end checks come first in each condition so that no finished iterator is read; what
        // remains of one list then all enters or all leaves.
        if (i == before.end() || (f != found.end() && *f < *i))
            OnEnter(*f++);
        else if (f == found.end() || *i < *f)
            OnExit(*i++);
        else
        {
            ++f;
            ++i;
        }
    }
    // Applied only now, so handlers of the crossing events still see the list as it was before the
    // update.
    inside.insert(inside.end(), entered.begin(), entered.end());
    entered.clear();
    for (const uint32_t id : exited)
    {
        // A linear search, since the ids just appended mean the list is no longer sorted.
        const auto at = std::find(inside.begin(), inside.end(), id);
        if (at != inside.end())
            inside.erase(at);
    }
    exited.clear();
}

// The queue is private, so an override has to call this method. Otherwise the id never reaches the
// inside list and the entity enters again at every update.
void BoundingVolume::OnEnter(uint32_t id)
{
    entered.push_back(id);
    OnEnterAction(id);
}

void BoundingVolume::OnEnterAction(uint32_t id)
{
    SendVolumeCrossing<GameEvent_EnterBoundingVolume>(*this, id);
}

// The same holds for leaving: an id that is not queued here stays in the list and is reported as
// leaving again next time.
void BoundingVolume::OnExit(uint32_t id)
{
    exited.push_back(id);
    OnExitAction(id);
}

void BoundingVolume::OnExitAction(uint32_t id)
{
    SendVolumeCrossing<GameEvent_ExitBoundingVolume>(*this, id);
}

// An attached volume is in the world exactly when its parent is; its own state counts only when it
// has none.
bool BoundingVolume::IsInWorld() const
{
    const Entity* parent = GetParent();
    return parent != nullptr ? parent->IsInWorld() : Entity::IsInWorld();
}

void BoundingVolume::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    // Set before the early return, so that a volume that cannot be picked reads as a miss. On a
    // miss the point is left as it was.
    intersection.distance = kNoHitDistance;
    if (surface == PhysicsSurface(0) || !VolumeInEditor())
        return;
    const Sphere sphere(GetCoords().GetRegionCoords().origin, GetRadius());
    const float distance = sphere.GetIntersection(ray);
    if (distance < kNoHitDistance)
    {
        intersection.distance = distance;
        intersection.point = ray.GetPoint(distance);
    }
}

OBBox BoundingVolume::GetCollisionBox(int /*index*/) const
{
    const ABBox& box = GetRegionBoundingBox(false);
    Coords placement = GetCoords().GetRegionCoords();
    // The box takes its axes from the volume's region coordinates but its centre from the region
    // bounding box.
    placement.origin = box.centre;
    return OBBox(box.halfExtents, placement);
}

ABBox BoundingVolume::GetObjectSpaceBoundingBox()
{
    const float r = GetRadius();
    return ABBox(Vec3(0.0f, 0.0f, 0.0f), Vec3(r, r, r));
}

bool BoundingVolume::IsPointInsideVolume(const WorldVec3& point) const
{
    const WorldVec3 position = GetCoords().GetOrigin();
    const float r = GetRadius();
    // Compares squares, which saves the root. With a radius of 10, a distance of 9 is inside (81 <
    // 100) and one of exactly 10 is not, so a radius of 0 contains no point.
    return (point - position).LengthSquared() < r * r;
}

// Maps each draw from 0..kRand15Max to -1..1 and scales it: with a radius of 10, a draw of 0 gives
// -10 and the largest gives 10. The three statements fix the order of the draws, which the
// arguments of a single call would not.
Vec3 BoundingVolume::RandomOffset() const
{
    // The axes are drawn in order x, y, z.
    const float x = -1.0f + 2.0f * static_cast<float>(Rand15()) / static_cast<float>(kRand15Max);
    const float y = -1.0f + 2.0f * static_cast<float>(Rand15()) / static_cast<float>(kRand15Max);
    const float z = -1.0f + 2.0f * static_cast<float>(Rand15()) / static_cast<float>(kRand15Max);
    return Vec3(x, y, z) * GetRadius();
}

WorldVec3 BoundingVolume::GetRandomPointInsideVolume()
{
    WorldVec3 point = GetCoords().GetOrigin();
    point.Translate(RandomOffset(), false);
    return point;
}

// Makes its own three draws, so the result is not the floor below a point returned earlier by
// GetRandomPointInsideVolume.
WorldVec3 BoundingVolume::GetRandomTerrainPointInsideVolume()
{
    WorldVec3 point = GetCoords().GetOrigin();
    point.TranslateToFloor(RandomOffset());
    return point;
}

} // namespace GAME
