#pragma once

#include <memory>

namespace GAME {

class BinkPlayer;
class RenderTexture;

// The program's handle on the engine's movie player: every call goes to the
// player it owns.
class VideoPlayer
{
public:
    VideoPlayer();
    virtual ~VideoPlayer();

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // True when the movie opened. `skippable`: a key or button press ends it.
    bool Open(const char* file, bool skippable, bool sound);
    void Close();
    void Update();
    void Render() const;
    bool GetIsPlaying() const;
    // The texture holding the current frame.
    RenderTexture* GetTexture() const;
    void Pause(bool pause);

private:
    std::unique_ptr<BinkPlayer> player;
};

} // namespace GAME
