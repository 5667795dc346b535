/*
 * Hands out evenly spaced places on a circle around the owner. Two parallel vectors, sized
 * together by SetNumSlots, hold the occupant id and the position of each slot, with id 0 meaning
 * free. RequestSlot refreshes the positions, frees stale slots, then looks for a free place and
 * after that for one to take over. Positions are refreshed nowhere else, so GetSlotPosition
 * answers with those of the last request.
 */
#include "Game/Characters/SlotManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Engine/Math/Vec3.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// A whole turn as the float the slot angles are measured in.
constexpr float kTwoPi = 6.2831855f;

Character* CharacterOf(unsigned id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

} // namespace

void SlotManager::SetNumSlots(int count)
{
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // size.
    const std::size_t slots = count > 0 ? static_cast<std::size_t>(count) : 0;
    occupants.assign(slots, 0);
    positions.assign(slots, WorldVec3());
    ownerPosition = WorldVec3();
    // RequestSlot turns down a radius of 0, so the next accepted one differs from this and forces
    // the positions to be worked out.
    radius = 0.0f;
}

unsigned SlotManager::GetOccupant(int index) const
{
    return index >= 0 && index < GetNumSlots() ? occupants[static_cast<std::size_t>(index)] : 0;
}

WorldVec3 SlotManager::GetSlotPosition(int index) const
{
    return index >= 0 && index < GetNumSlots() ? positions[static_cast<std::size_t>(index)] : WorldVec3();
}

WorldVec3 SlotManager::CalculateSlotPosition(unsigned index, float newRadius) const
{
    const unsigned count = static_cast<unsigned>(occupants.size());
    if (index >= count)
        return WorldVec3();
    // Both operands are made float first, as integer division would give 0 for each index. With 8
    // slots, index 2 gives 0.25 of a turn, an offset along z.
    const float angle = static_cast<float>(index) / static_cast<float>(count) * kTwoPi;
    WorldVec3 position = owner->GetPathPosition();
    position.TranslateToFloor(Vec3(newRadius * std::cos(angle), 0.0f, newRadius * std::sin(angle)));
    return position;
}

void SlotManager::CalculateSlotPositions(float newRadius)
{
    const WorldVec3& current = owner->GetPathPosition();
    // All slots share one radius: a request with a different one moves the occupied places too.
    if (newRadius == radius && current == ownerPosition)
        return;
    radius = newRadius;
    ownerPosition = current;
    for (unsigned i = 0; i < positions.size(); ++i)
        positions[i] = CalculateSlotPosition(i, newRadius);
}

void SlotManager::RequestSlot(WorldVec3& result, unsigned requesterId, float requestedRadius, bool skipReachTest)
{
    result = WorldVec3();
    Character* requester = CharacterOf(requesterId);
    if (requester == nullptr || requestedRadius == 0.0f)
        return;
    CalculateSlotPositions(requestedRadius);

    // The requester's own slot is freed as well, so asking again may move it, and a request that
    // fails leaves it with none.
    for (uint32_t& occupant : occupants) {
        if (occupant == 0)
            continue;
        const Character* holder = CharacterOf(occupant);
        if (occupant == requesterId || holder == nullptr || !holder->IsAlive())
            occupant = 0;
    }

    PathFinder* finder = PathFinder::Get();
    const WorldVec3& from = requester->GetPathPosition();
    const auto reachable = [&](std::size_t slot) {
        return skipReachTest || requester->CanMoveTo(positions[slot], 0.5f);
    };

    std::vector<std::pair<float, std::size_t>> candidates;
    for (std::size_t i = 0; i < occupants.size(); ++i)
        if (occupants[i] == 0)
            candidates.emplace_back(DistanceSquared(positions[i], from), i);
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, slot] : candidates) {
        if (finder->TestPointCollide(positions[slot]) || !reachable(slot))
            continue;
        occupants[slot] = requesterId;
        result = positions[slot];
        return;
    }

    // Reached when no free slot would do. Free slots drop out here because id 0 has no holder.
    candidates.clear();
    const float extents = requester->GetExtents();
    for (std::size_t i = 0; i < occupants.size(); ++i) {
        const Character* holder = CharacterOf(occupants[i]);
        if (holder == nullptr || holder->GetExtents() != extents || finder->TestPointCollide(positions[i]))
            continue;
        const float mine = DistanceSquared(from, positions[i]);
        // Strictly closer, so a tie leaves the holder in place: 3 units against 5 compares 9 with
        // 25 and qualifies.
        if (mine < DistanceSquared(holder->GetPathPosition(), positions[i]))
            candidates.emplace_back(mine, i);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, slot] : candidates) {
        if (!reachable(slot))
            continue;
        Character* displaced = CharacterOf(occupants[slot]);
        // The slot changes hands before LostSlot runs, so whatever the displaced character does
        // there finds it taken.
        occupants[slot] = requesterId;
        result = positions[slot];
        if (displaced != nullptr)
            displaced->LostSlot();
        return;
    }
}

void SlotManager::ReleaseSlot(unsigned requesterId)
{
    const auto held = std::find(occupants.begin(), occupants.end(), requesterId);
    if (held != occupants.end())
        *held = 0;
}

std::size_t SlotManager::CalculateAllocatedMemory() const
{
    return occupants.capacity() * sizeof(uint32_t) + positions.capacity() * sizeof(WorldVec3);
}

} // namespace GAME
