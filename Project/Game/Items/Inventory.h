#pragma once

#include <cstddef>
#include <cstdint>

#include "Game/Characters/CharacterTypes.h"

namespace GAME {

// What a character carries and wears. So far it knows its owner and the
// owner's gender; sacks and equipment come with the items.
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
    void DestroyAllItems() {}

    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    uint32_t owner = 0;
    Character_Gender gender = Character_GenderNone;
};

} // namespace GAME
