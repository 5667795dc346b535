#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

// The music player: music sessions and ambient music. Created on the first
// Get; the engine destroys it at shut-down. No music is loaded yet.
class Jukebox : public Singleton<Jukebox>
{
public:
    // The per-frame music update; the engine calls it only while game time runs.
    void Update(int milliseconds);
    // Destroys all music and ambient music.
    void Clean();

private:
    friend class Singleton<Jukebox>;

    Jukebox() = default;
    ~Jukebox();
};

} // namespace GAME
