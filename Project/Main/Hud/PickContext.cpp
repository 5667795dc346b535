/*
 * Finds what the mouse points at in the world. Gather casts a narrow cone through the mouse's
 * place in the view, cuts it at the ground, and hands the entities it touches to Classify, which
 * sorts them into overlapping lists; foes out of the player's sight are then taken out again. The
 * Pick methods choose from those lists by distance from the ray, so they answer for the last
 * gathering and find nothing before it. Gather appends to the lists, so Clear has to run between
 * two gatherings. PickGroundThroughPortals stands apart from the lists and looks for a ground
 * point, also behind portals.
 */
#include "Main/Hud/PickContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCamera.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemDoor.h"
#include "Game/Creatures/FixedItems/FixedItemContainer.h"
#include "Game/Creatures/FixedItems/FixedItemShrine.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

namespace {

// How far along the ray the nearest candidate is looked for.
constexpr float kPickContextRayLength = 10000.0f;

// The world's rays of a click ask with no surface: then the ground, grids and physics meshes
// answer (faces of surface 0 aside), but not the bounding boxes of meshes that have no physics
// mesh (characters, doors, walls). Else a click on the ground beside a character lands on top of its box, and the cone
// for foes ends at a box between the camera and the foe.
constexpr PhysicsSurface kPickContextGroundSurface = static_cast<PhysicsSurface>(0);

// Reused by every gather, so that picking on each mouse move allocates
// nothing once they have grown.
std::vector<Entity*>& PickContextCandidates()
{
    // One buffer serves every PickContext, so a second Gather started while one is running would
    // overwrite its candidates.
    static std::vector<Entity*> candidates;
    return candidates;
}

std::vector<Entity*>& PickContextFrustumQuery()
{
    static std::vector<Entity*> query;
    return query;
}

// The entity's centre of mass in its region.
WorldVec3 PickContextCentre(const Entity& entity)
{
    const WorldCoords coords = entity.GetCoords();
    return WorldVec3(coords.GetRegion(), coords.GetRegionCoords().TransformPoint(entity.GetCenterOfMass()));
}

Team PickContextTeamOf(const Character& character) { return character.GetTeam(); }

} // namespace

bool PickableFilter::operator()(const Entity* entity) const
{
    // The order of the tests decides the answer, since the first matching type returns. A null
    // entity is refused.
    if (entity == nullptr)
        return false;
    if (const auto* fixed = DynamicCast<FixedItem>(entity))
        return fixed->IsOfInterest();
    if (DynamicCast<Item>(entity) != nullptr)
        return true;
    const auto* character = DynamicCast<Character>(entity);
    if (character == nullptr)
        return false;
    if (DynamicCast<Player>(entity) != nullptr)
        return !character->IsControllingCharacter();
    if (DynamicCast<DynamicBarrier>(entity) != nullptr) {
        // A living barrier counts when its team is a foe of the local player's. A dead one, or one
        // met while there is no local player, falls through to the general rule for characters
        // below.
        const Player* local = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
        if (local != nullptr && character->IsAlive())
            return PickContextTeamOf(*local).IsFoe(PickContextTeamOf(*character));
    }
    // A dead character stays pickable as long as it is of interest.
    return character->IsAlive() || character->IsOfInterest();
}

Entity* NearestToRay(const WorldRay& ray, const std::vector<Entity*>& entities)
{
    // Measures from each centre of mass to the closest point of the ray, which is treated as a
    // segment. The projection gives a length because the direction is taken to be of unit length.
    // With the origin at 0 and direction (1,0,0), a centre at (3,4,0) gives along = 3 and distance
    // 4. An empty list, or one of nulls, gives null.
    Entity* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Entity* entity : entities) {
        if (entity == nullptr)
            continue;
        const Vec3 toCentre = PickContextCentre(*entity) - ray.origin;
        const float along = toCentre.Dot(ray.direction);
        // Beyond either end the distance is taken to that end. A centre at (-3,4,0) with direction
        // (1,0,0) is measured to the origin and gets 5, not 4, so things behind the ray gain
        // nothing from lying near its line.
        Vec3 closest = ray.direction * along;
        if (along < 0.0f)
            closest = Vec3(0.0f, 0.0f, 0.0f);
        else if (along > kPickContextRayLength)
            closest = ray.direction * kPickContextRayLength;
        const float distance = (toCentre - closest).Length();
        // The strict comparison lets the earlier entity in the list win a tie.
        if (distance < best) {
            best = distance;
            nearest = entity;
        }
    }
    return nearest;
}

bool PickContext::InPickablesFilter::operator()(const Entity* entity) const
{
    // Compares pointers against the owner's current list, so the filter follows each Gather and
    // Clear without being rebuilt.
    return std::find(owner.pickables.begin(), owner.pickables.end(), entity) != owner.pickables.end();
}

const WorldCamera* PickContext::Camera() const
{
    // A camera set on this context goes before the game's own. The result is null when there is
    // neither, and Gather checks for that.
    if (camera != nullptr)
        return camera;
    return gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
}

void PickContext::Gather()
{
    std::vector<Entity*>& candidates = PickContextCandidates();
    std::vector<Entity*>& query = PickContextFrustumQuery();
    candidates.clear();
    query.clear();
    const WorldCamera* view = Camera();
    Region* region = view != nullptr ? view->GetRegion() : nullptr;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    // Besides a missing world this stops an empty viewport, whose width or height would be a zero
    // divisor below. The pick lists are left as they were.
    if (world == nullptr || viewport.GetWidth() <= 0 || viewport.GetHeight() <= 0)
        return;

    // The mouse is in window pixels and the view may not start at the window's corner: the
    // cone is cast from the mouse's place in the view, as the click's ray is.
    const float u = (mouseX - static_cast<float>(viewport.x)) / static_cast<float>(viewport.GetWidth());
    // Both are fractions of the view, not pixels: with viewport.y = 100 and a height of 600, a
    // mouse at y = 400 gives v = 0.5.
    const float v = (mouseY - static_cast<float>(viewport.y)) / static_cast<float>(viewport.GetHeight());
    const WorldRay through = view->GetRayThroughImagePoint(Vec2(u, v), viewport);
    WorldIntersection hit;
    world->GetIntersection(through, hit, kPickContextGroundSurface, false);
    // The cone ends at the ground under the mouse, but no farther than twice the camera's
    // distance. With a camera distance of 20, a hit at 25 ends it at 25 and a hit at 60 ends it at
    // 40. Without this, things behind the ground would become candidates.
    const float farDistance = std::min(2.0f * view->GetDistance(), hit.distance);
    const WorldFrustum cone = view->GetSubFrustum(Vec2(u - kConeHalfSize, v - kConeHalfSize),
                                                  Vec2(u + kConeHalfSize, v + kConeHalfSize), farDistance, viewport);
    world->GetEntitiesInFrustum(query, cone, true, EntityListInitialized, false, true);

    for (Entity* entity : query) {
        const auto* actor = DynamicCast<Actor>(entity);
        // What is not an Actor has no mesh box to test here, so the frustum query's answer is
        // enough for it.
        if (actor == nullptr) {
            candidates.push_back(entity);
            continue;
        }
        const GraphicsMeshInstance* mesh = actor->GetMeshInstance();
        Region* home = actor->GetRegion();
        // Without a mesh there is no box, and without a region no space to carry the cone into, so
        // such an actor is left out.
        if (mesh == nullptr || home == nullptr)
            continue;
        // The actor's box in its own region, against the cone carried there.
        const ABBox box =
            ABBox::FromOBBox(OBBox::FromTransformedABBox(actor->GetCoords().GetRegionCoords(),
                                                         mesh->GetObjectSpaceBoundingBox()));
        Frustum local = cone.GetRegionFrustum();
        cone.GetRelativeFrustum(home, local);
        if (local.IntersectsABBox(box))
            candidates.push_back(entity);
    }
    query.clear();

    for (Entity* entity : candidates)
        Classify(entity);
    candidates.clear();
    // Has to follow the whole classification, because it removes entities from lists that must
    // already be filled.
    RemoveOccludedFoes();
}

void PickContext::Classify(Entity* entity)
{
    // Each branch returns, so an entity is sorted by the first type that matches. An Npc therefore
    // reaches pickables but neither characters nor friends, even if it would also pass the
    // Character test further down.
    if (const auto* npc = DynamicCast<Npc>(entity)) {
        if (npc->IsOfInterest())
            pickables.push_back(entity);
        return;
    }
    // Goes into no list, so none of the Pick methods can return it.
    if (DynamicCast<Guard>(entity) != nullptr)
        return;
    if (const auto* item = DynamicCast<Item>(entity)) {
        // Still falling or rolling: not yet where the player would click.
        if (item->IsSimulationEnabled() || !item->IsOfInterest())
            return;
        const ItemClassification kind = item->GetItemClassification();
        // An excluded item is kept out of pickables as well as items, so PickAny cannot return it
        // either.
        if (excludeItems || (excludeBroken && kind == ItemClassificationBroken) ||
            (excludeCommon && kind == ItemClassificationCommon))
            return;
        pickables.push_back(entity);
        items.push_back(entity);
        return;
    }
    if (const auto* movement = DynamicCast<StrategicMovementBase>(entity)) {
        if (movement->IsOfInterest())
            pickables.push_back(entity);
        return;
    }
    if (const auto* fixed = DynamicCast<FixedItem>(entity)) {
        if (!fixed->IsOfInterest())
            return;
        pickables.push_back(entity);
        // Containers are picked together with loot, and the item exclusions above do not apply to
        // them.
        if (DynamicCast<FixedItemContainer>(entity) != nullptr)
            items.push_back(entity);
        // Shrines compete with characters in PickCharacter although they are not Characters, which
        // is why its result is tested by type.
        if (DynamicCast<FixedItemShrine>(entity) != nullptr)
            characters.push_back(entity);
        return;
    }
    const auto* character = DynamicCast<Character>(entity);
    if (character == nullptr)
        return;
    if (character->IsHiding() || !(character->IsAlive() || character->IsOfInterest()))
        return;
    if (!team.IsFoe(character->GetTeam())) {
        // A barrier that is no foe is dropped completely; a hostile one is treated like other foes
        // below.
        if (DynamicCast<DynamicBarrier>(entity) != nullptr)
            return;
        characters.push_back(entity);
        friends.push_back(entity);
        pickables.push_back(entity);
        return;
    }
    characters.push_back(entity);
    foes.push_back(entity);
    pickables.push_back(entity);
}

void PickContext::RemoveOccludedFoes()
{
    Player* local = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    Region* home = local != nullptr ? local->GetRegion() : nullptr;
    World* world = home != nullptr ? home->GetWorld() : nullptr;
    // Without a local player in a world there is no eye to look from, and every foe stays in the
    // lists.
    if (world == nullptr || foes.empty())
        return;
    // Sight is judged from the player's centre of mass, not from the camera: a foe plainly visible
    // on screen can still be removed.
    const WorldVec3 eye = PickContextCentre(*local);
    const bool underground = home->IsUnderground();
    std::vector<Entity*> visible;
    std::vector<Entity*> between;
    for (Entity* foe : foes) {
        const Vec3 toFoe = PickContextCentre(*foe) - eye;
        const float distance = toFoe.Length();
        bool occluded = false;
        // The division below needs a distance that is neither zero nor infinite. A foe exactly at
        // the eye counts as visible.
        if (distance > 0.0f && std::isfinite(distance)) {
            const WorldRay sight(eye, toFoe * (1.0f / distance));
            between.clear();
            world->GetAllIntersections(sight, between, true, distance);
            for (Entity* entity : between)
                if (DynamicCast<FixedItemDoor>(entity) != nullptr)
                    occluded = true;
            // The ground test runs in underground regions alone, and is spared when a door already
            // hides the foe. For a foe at distance 12, rock at 8 hides it and rock at 15 does not.
            if (!occluded && underground) {
                WorldIntersection rock;
                // Ground only: the rock between, never an entity.
                world->GetIntersection(sight, rock, PhysicsSurface::Water, true);
                occluded = rock.point.GetRegion() != nullptr && rock.distance < distance;
            }
        }
        if (occluded) {
            // Out of the general pick as well: a foe the player cannot see
            // must not be attacked through the exact ray either.
            characters.erase(std::remove(characters.begin(), characters.end(), foe), characters.end());
            pickables.erase(std::remove(pickables.begin(), pickables.end(), foe), pickables.end());
        } else {
            // Survivors go to a separate vector because the loop is still walking through foes;
            // the swap after it puts them in place in their old order.
            visible.push_back(foe);
        }
    }
    foes.swap(visible);
}

Entity* PickContext::PickItem() const { return NearestToRay(ray, items); }

Entity* PickContext::PickCharacter(Entity*& foe, Entity*& friendly) const
{
    // Both outputs are reset first, so they are null on every path that does not set them.
    foe = nullptr;
    friendly = nullptr;
    // With no foe gathered there is no result, even if friends or shrines lie under the cursor.
    if (foes.empty())
        return nullptr;
    Entity* nearest = NearestToRay(ray, characters);
    // When a shrine is nearest it is returned with both outputs null. Otherwise foe and friendly
    // are each the nearest of their own list, so one of them may be farther from the ray than the
    // returned entity.
    if (DynamicCast<Character>(nearest) != nullptr) {
        foe = NearestToRay(ray, foes);
        friendly = NearestToRay(ray, friends);
    }
    return nearest;
}

Entity* PickContext::PickAny(Entity*& ally) const
{
    ally = nullptr;
    Region* region = ray.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    // The exact ray must first meet one of the pickables; being inside the cone is not enough. The
    // entity it meets merely opens the way: the result is chosen anew by distance to centres and
    // can be a different one.
    if (world == nullptr || world->PickEntity(ray, inPickablesFilter) == nullptr)
        return nullptr;
    Entity* nearest = NearestToRay(ray, pickables);
    // Set for a Character of either side, since pickables holds foes as well as friends.
    if (DynamicCast<Character>(nearest) != nullptr)
        ally = nearest;
    return nearest;
}

void PickContext::Clear()
{
    // The lists borrow their entities, so clearing them destroys nothing but the pointers.
    characters.clear();
    foes.clear();
    friends.clear();
    items.clear();
    pickables.clear();
    excludeBroken = false;
}

namespace {

// The ray carried through the portal into the region behind it and
// intersected there.
bool PickContextThroughPortal(Portal& portal, Region& front, const WorldRay& ray, WorldIntersection& out)
{
    // Only the origin is converted to the back region's coordinates; the direction is passed on
    // unchanged. When the portal leads nowhere, out is not touched.
    Coords toBack;
    Region* back = nullptr;
    if (!portal.GetFrontToBackCoords(toBack, back) || back == nullptr || back->GetWorld() == nullptr)
        return false;
    const Vec3 origin = toBack.TransformPoint(front.GetRelativePosition(ray.origin));
    back->GetWorld()->GetIntersection(WorldRay(WorldVec3(back, origin), ray.direction), out,
                                      kPickContextGroundSurface, false);
    return out.IsHit();
}

} // namespace

bool PickGroundThroughPortals(const WorldRay& ray, const WorldCamera& camera, const Viewport& viewport,
                              WorldIntersection& out)
{
    // Tries three ways in turn: the ray in its own world, the portal the ray crosses, then the
    // portals in the camera's view. The reset keeps a result from an earlier call from passing for
    // a hit.
    out = WorldIntersection();
    Region* region = ray.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr)
        return false;
    world->GetIntersection(ray, out, kPickContextGroundSurface, false);
    if (out.IsHit())
        return true;
    float t = 0.0f;
    if (Portal* portal = world->TraceRayAgainstPortals(ray, t, false)) {
        Region* front = portal->GetRegion();
        // Kept apart from out, so that a miss behind this portal leaves the result clean for the
        // search below.
        WorldIntersection through;
        if (front != nullptr && PickContextThroughPortal(*portal, *front, ray, through)) {
            out = through;
            return true;
        }
    }
    Region* cameraRegion = camera.GetRegion();
    if (cameraRegion == nullptr)
        return false;
    // The view is kept relative to the camera's region, and both it and the eye are converted for
    // each region visited, because portals are tested in their own region's coordinates.
    const WorldFrustum view(cameraRegion, camera.GetRegionFrustum(viewport));
    const WorldVec3 eye(cameraRegion, camera.GetRegionCamera().GetCoords().origin);
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, cameraRegion, view.GetRegionFrustum(), false);
    for (Region* seen : regions) {
        Frustum local = view.GetRegionFrustum();
        view.GetRelativeFrustum(seen, local);
        const Vec3 eyeHere = seen->GetRelativePosition(eye);
        for (int i = 0; i < seen->GetNumPortals(); ++i) {
            Portal* portal = seen->GetPortal(i);
            // Skips portals that face the eye with their front or lie outside the view, before the
            // costlier intersection behind them.
            if (portal == nullptr || portal->IsFrontFacing(eyeHere) || !portal->TestIntersection(local))
                continue;
            WorldIntersection through;
            // The nearest hit of all the portals is the point shown under the
            // cursor; a later, farther one must not replace it.
            if (PickContextThroughPortal(*portal, *seen, ray, through) && through.distance < out.distance)
                out = through;
        }
    }
    return out.IsHit();
}

} // namespace GAME
