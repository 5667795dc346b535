#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"

namespace GAME {

class Character;

// The places on a circle around a character where attackers (or allies) stand,
// so that those who close in spread out instead of piling up on one spot. A
// requester gets the nearest free place it can reach, or takes over one that
// it is closer to than the present occupant of its own size.
class SlotManager
{
public:
    explicit SlotManager(Character* owner) : owner(owner) {}
    virtual ~SlotManager() = default;

    SlotManager(const SlotManager&) = delete;
    SlotManager& operator=(const SlotManager&) = delete;

    // All free, positions reset.
    void SetNumSlots(int count);
    int GetNumSlots() const { return static_cast<int>(occupants.size()); }
    // `result` is the granted place, or an empty position when none is.
    void RequestSlot(WorldVec3& result, unsigned requesterId, float radius, bool skipReachTest);
    // The first slot the id holds.
    void ReleaseSlot(unsigned requesterId);

    // 0 for a free slot or an index out of range.
    unsigned GetOccupant(int index) const;
    // An empty position for an index out of range.
    WorldVec3 GetSlotPosition(int index) const;
    float GetRadius() const { return radius; }

    std::size_t CalculateAllocatedMemory() const;

private:
    void CalculateSlotPositions(float newRadius);
    WorldVec3 CalculateSlotPosition(unsigned index, float newRadius) const;

    Character* owner;
    std::vector<uint32_t> occupants;
    std::vector<WorldVec3> positions;
    WorldVec3 ownerPosition;
    float radius = 0.0f;
};

} // namespace GAME
