#pragma once

#include <cstddef>

namespace GAME {

class Character;

// Moves a character along its paths; the paths and steering come with movement.
class CharacterMovementManager
{
public:
    explicit CharacterMovementManager(Character& owner) : owner(owner) {}
    virtual ~CharacterMovementManager() = default;

    CharacterMovementManager(const CharacterMovementManager&) = delete;
    CharacterMovementManager& operator=(const CharacterMovementManager&) = delete;

    // Forgets the path under way.
    void Reset() { ++resets; }
    int GetResetCount() const { return resets; }

    std::size_t CalculateAllocatedMemory() const { return 0; }

private:
    Character& owner;
    int resets = 0;
};

} // namespace GAME
