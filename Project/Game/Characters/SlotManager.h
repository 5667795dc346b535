#pragma once

#include <cstddef>

namespace GAME {

class Character;

// The places around a character where attackers (or defenders) stand; the
// slots' assignment comes with movement.
class SlotManager
{
public:
    explicit SlotManager(Character& owner) : owner(owner) {}
    virtual ~SlotManager() = default;

    SlotManager(const SlotManager&) = delete;
    SlotManager& operator=(const SlotManager&) = delete;

    void SetNumSlots(int count) { slots = count > 0 ? count : 0; }
    int GetNumSlots() const { return slots; }

    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    Character& owner;
    int slots = 0;
};

} // namespace GAME
