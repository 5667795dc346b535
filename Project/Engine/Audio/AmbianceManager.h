#pragma once

namespace GAME {

// Follows the time of day and the ambience of the sector the player is in.
// Nothing to follow yet: no sector data or ambient music is loaded.
class AmbianceManager
{
public:
    AmbianceManager();
    virtual ~AmbianceManager();

    AmbianceManager(const AmbianceManager&) = delete;
    AmbianceManager& operator=(const AmbianceManager&) = delete;

    // The per-frame update with the frame's milliseconds.
    void Update(int milliseconds);
    // Forgets the followed sector data, ambient music and music settings.
    void Reset();
};

} // namespace GAME
