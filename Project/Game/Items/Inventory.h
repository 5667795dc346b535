#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Characters/CharacterTypes.h"

namespace GAME {

// What a character carries: the ids of its items, its owner and the owner's
// gender; sacks and their places come with the items.
class Inventory
{
public:
    Inventory() = default;
    virtual ~Inventory() = default;

    void SetOwner(uint32_t characterId) { owner = characterId; }
    uint32_t GetOwner() const { return owner; }
    void SetGender(Character_Gender value) { gender = value; }
    Character_Gender GetGender() const { return gender; }
    // Destroys every item object it holds.
    void DestroyAllItems();
    // Adds the id once; false for 0 or an id it holds already.
    bool AddItemToInventory(uint32_t itemId, bool placeAnywhere);
    void RemoveItemFromInventory(uint32_t itemId);
    bool IsItemInInventory(uint32_t itemId) const;
    // Whether a carried item was made from that record (any case, either separator).
    bool IsItemInInventory(const std::string& record) const;
    const std::vector<uint32_t>& GetInventoryItems() const { return items; }

    std::size_t CalculateAllocatedMemory() const { return items.capacity() * sizeof(uint32_t); }

private:
    uint32_t owner = 0;
    Character_Gender gender = Character_GenderNone;
    std::vector<uint32_t> items;
};

} // namespace GAME
