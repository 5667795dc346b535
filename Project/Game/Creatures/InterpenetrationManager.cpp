/*
 * Separates characters that stand inside one another, working on the ground plane. The camera
 * entry point gathers the entities in view, keeps the characters and hands them to
 * FixupCharacters, which repeats SweepPairs until a sweep finds no overlap or kMaxSweeps is
 * reached. SweepPairs reads positions afresh for each pair, so a push made earlier in a sweep
 * already counts for later pairs. Both member vectors are working storage, emptied before the
 * calls return, so no entity pointer is kept between calls.
 */
#include "Game/Creatures/InterpenetrationManager.h"

#include <cmath>

#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Rules/GameCamera.h"

namespace GAME {

namespace {

// Monsters fighting side by side may overlap.
bool InterpenetrationIsFighting(const Character& character)
{
    ObjectManager* objects = ObjectManager::Get();
    const ControllerAI* controller =
            objects != nullptr && character.GetControllerId() != 0
                    ? objects->GetObject<ControllerAI>(character.GetControllerId())
                    : nullptr;
    // A character without a controller counts as not fighting, so it can still be pushed.
    return controller != nullptr && (controller->IsInState("Attack") || controller->IsInState("Pursue"));
}

bool InterpenetrationMayPush(const Character& a, const Character& b)
{
    if (!a.IsAlive() || !b.IsAlive() || a.IgnoreWhenPathing() || b.IgnoreWhenPathing() || !a.IsVisible()
        || !b.IsVisible())
        return false;
    if (DynamicCast<Npc>(&a) != nullptr && DynamicCast<Npc>(&b) != nullptr)
        return false;
    // Both must be in one of the two states; a fighting monster and an idle one are still
    // separated.
    if (DynamicCast<Monster>(&a) != nullptr && DynamicCast<Monster>(&b) != nullptr && InterpenetrationIsFighting(a)
        && InterpenetrationIsFighting(b))
        return false;
    return true;
}

// Moves the character by the horizontal offset onto the floor; where no
// floor is found it stays.
void InterpenetrationPush(Character& character, const Vec3& offset)
{
    WorldVec3 target = character.GetCoords().GetOrigin();
    if (!target.TranslateToFloor(offset))
        return;
    World* world = character.GetRegion() != nullptr ? character.GetRegion()->GetWorld() : nullptr;
    if (world == nullptr)
        world = World::GetCurrent();
    if (world == nullptr)
        return;
    // Starting from the current coordinates and replacing just the origin keeps the character's
    // orientation.
    WorldCoords coords = character.GetCoords();
    coords.SetOrigin(target);
    world->SetCoords(&character, coords);
}

} // namespace

void InterpenetrationManager::FixupCharacterCollisions(const GameCamera& camera)
{
    if (gEngine == nullptr || gEngine->IsEditorMode() || gEngine->GetGraphicsEngine() == nullptr)
        return;
    World* world = gEngine->GetWorld() != nullptr ? gEngine->GetWorld() : World::GetCurrent();
    if (world == nullptr)
        return;
    const GraphicsEngine& graphics = *gEngine->GetGraphicsEngine();
    const Viewport viewport(0, 0, graphics.GetWidth(), graphics.GetHeight());
    entities.clear();
    world->GetEntitiesInFrustum(entities, camera.GetFrustum(viewport), true, EntityListAll, false, true);
    std::vector<Character*> found;
    for (Entity* entity : entities)
        if (Character* character = DynamicCast<Character>(entity))
            found.push_back(character);
    entities.clear();
    FixupCharacters(found);
}

void InterpenetrationManager::FixupCharacters(const std::vector<Character*>& found)
{
    characters = found;
    // Pushing one pair apart can press a character into a third, hence the repeats. Overlap left
    // after the last sweep waits for the next call.
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep)
        if (!SweepPairs())
            break;
    characters.clear();
}

bool InterpenetrationManager::SweepPairs()
{
    bool moved = false;
    const std::size_t count = characters.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            Character& first = *characters[i];
            Character& second = *characters[j];
            if (!InterpenetrationMayPush(first, second))
                continue;
            const WorldVec3 from = first.GetCoords().GetOrigin();
            const WorldVec3 to = second.GetCoords().GetOrigin();
            // This also covers a character listed twice, which meets itself at the same point.
            if (from.GetRegion() == to.GetRegion() && from.GetRegionPosition() == to.GetRegionPosition())
                continue;
            Vec3 direction = to - from;
            // Dropping the height makes the length a ground distance and keeps the push
            // horizontal.
            direction.y = 0.0f;
            const float length = direction.Length();
            // The negated comparison also rejects NaN, and the limit keeps 1 / length below from
            // blowing up.
            if (!(length > kMinSeparation) || !std::isfinite(length))
                continue;
            direction = direction * (1.0f / length);
            const float reach = first.GetExtents() + second.GetExtents();
            if (!(length < reach))
                continue;
            moved = true;
            const float overlap = reach - length;
            const float firstMass = first.GetPathMass();
            const float secondMass = second.GetPathMass();
            // A path mass of zero means immovable, and the other character takes the whole push.
            // Otherwise the lighter one moves further: with reach 1.0, length 0.6 and masses 1 and
            // 3, overlap is 0.4 and share 0.75, so first moves back 0.3 and second forward 0.1.
            float share = 0.0f;
            if (firstMass != 0.0f)
                share = secondMass == 0.0f ? 1.0f : secondMass / (firstMass + secondMass);
            if (firstMass != 0.0f)
                InterpenetrationPush(first, direction * (-overlap * share));
            if (secondMass != 0.0f)
                InterpenetrationPush(second, direction * (overlap * (1.0f - share)));
        }
    }
    return moved;
}

} // namespace GAME
