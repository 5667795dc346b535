#pragma once

#include <memory>

namespace GAME {

class BinkPlayer;
class RenderTexture;

// The program's handle on the engine's movie player: every call goes to the
// player it owns. The operations are virtual so that a program can be run
// with videos of its own making.
class VideoPlayer
{
public:
    VideoPlayer();
    virtual ~VideoPlayer();

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // True when the movie opened. `skippable`: a key or button press ends it.
    virtual bool Open(const char* file, bool skippable, bool sound);
    virtual void Close();
    virtual void Update();
    virtual void Render() const;
    virtual bool GetIsPlaying() const;
    // The texture holding the current frame.
    virtual RenderTexture* GetTexture() const;
    virtual void Pause(bool pause);

private:
    std::unique_ptr<BinkPlayer> player;
};

} // namespace GAME
