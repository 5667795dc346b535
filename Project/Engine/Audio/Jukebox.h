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
    // The ambient and music playlists start and stop; event music ends over
    // a fade of the given milliseconds. No music is loaded yet, so each only
    // reports itself.
    void StartAmbient();
    void StartMusic();
    void StopAmbient(int fadeMilliseconds);
    void StopMusic();
    void EndEventMusic(int fadeMilliseconds);

private:
    friend class Singleton<Jukebox>;

    Jukebox() = default;
    ~Jukebox();
};

} // namespace GAME
