#pragma once

#include <vector>

namespace GAME {

class Character;
class Entity;
class GameCamera;

// Characters walk paths and never collide with each other, so crowds would
// stand inside one another. Once a frame this pushes apart every overlapping
// pair of characters the camera sees, on the ground plane, sharing each push
// by the characters' path masses.
class InterpenetrationManager
{
public:
    static constexpr int kMaxSweeps = 3;
    // Closer than this horizontally, the direction between two is undefined.
    static constexpr float kMinSeparation = 0.0001f;

    InterpenetrationManager() = default;
    virtual ~InterpenetrationManager() = default;

    // Nothing in the editor, nor without a camera or a graphics engine to
    // size the view.
    void FixupCharacterCollisions(const GameCamera& camera);
    void FixupCharacterCollisions(const GameCamera* camera)
    {
        if (camera != nullptr)
            FixupCharacterCollisions(*camera);
    }
    // The sweeps over the given characters, in that order; how the camera's
    // characters are separated.
    void FixupCharacters(const std::vector<Character*>& found);

private:
    // False when nothing overlapped.
    bool SweepPairs();

    std::vector<Entity*> entities;
    std::vector<Character*> characters;
};

} // namespace GAME
