#pragma once

namespace GAME {

class RenderTexture;

// The engine's movie player: plays the intro and cinematic videos into a
// texture and draws them full screen.
//
// No video decoder is built into the engine yet: no movie opens, so nothing
// ever plays and the program's video loop ends at once.
class BinkPlayer
{
public:
    BinkPlayer() = default;
    virtual ~BinkPlayer();

    BinkPlayer(const BinkPlayer&) = delete;
    BinkPlayer& operator=(const BinkPlayer&) = delete;

    // Closes any open movie, then opens the file; false when it cannot.
    // `skippable`: a key or button press ends the movie.
    bool Open(const char* file, bool skippable, bool sound);
    void Close();
    // Decodes the frame that is due.
    void Update();
    // Draws the current frame full screen, letter-boxed.
    void Render() const;
    void Pause(bool pause);
    // True while a movie is open and before its last frame.
    bool GetIsPlaying() const;
    // The texture of the current frame; null without a movie.
    RenderTexture* GetTexture() const;
};

} // namespace GAME
