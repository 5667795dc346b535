#pragma once

namespace GAME {

class GameCamera;

// Pushes characters that ended a frame inside one another apart, seen from
// the game camera. Characters do not exist in this library yet, so there is
// nothing to push; the program calls it every game frame in play.
class InterpenetrationManager
{
public:
    InterpenetrationManager() = default;
    virtual ~InterpenetrationManager() = default;

    InterpenetrationManager(const InterpenetrationManager&) = delete;
    InterpenetrationManager& operator=(const InterpenetrationManager&) = delete;

    void FixupCharacterCollisions(GameCamera* camera);
    int GetFixupCount() const { return fixupCount; }

private:
    int fixupCount = 0;
};

} // namespace GAME
