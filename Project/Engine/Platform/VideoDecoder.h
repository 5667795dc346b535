#pragma once

#include <memory>

namespace GAME {

// Our layer over the system's video libraries with the operations the movie
// player needs: a movie file opened by its content (whatever its extension),
// its size and frame count, a clock that says when the next frame is due,
// decoding of that frame and its copy, scaled, into 32-bit R, G, B, A
// pixels. Sound tracks are decoded and dropped. Main thread only.
class VideoDecoder
{
public:
    // Larger pictures are refused.
    static constexpr int kMaxSide = 8192;
    // Files with more video packets than this are refused.
    static constexpr int kMaxFrames = 1 << 20;

    // Null when the file cannot be read, holds no decodable video, or its
    // picture size is 0 or above kMaxSide.
    static std::unique_ptr<VideoDecoder> Open(const char* path);
    ~VideoDecoder();

    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int GetWidth() const;
    int GetHeight() const;
    int GetFrameCount() const;
    // The number (from 1) of the frame to decode next; one past the last once
    // all are decoded.
    int GetCurrentFrame() const;
    // Milliseconds each frame stays on screen.
    double GetFrameDuration() const;

    // True while the current frame's time has not come (for the one past the
    // last: while the last is still on screen), and always while paused.
    // Time is the engine's machine time from the opening on.
    bool Wait() const;
    // Decodes the current frame; false when the stream has no more pictures.
    bool DoFrame();
    // The last decoded picture scaled to width × height R, G, B, A pixels,
    // rows `pitch` bytes apart; false, with nothing written, without a
    // picture or for a pitch below width × 4.
    bool CopyToBuffer(void* destination, int pitch, int width, int height);
    // Moves to the next frame (not beyond one past the last).
    void NextFrame();

    void Pause(bool pause);
    bool IsPaused() const { return paused; }
    // Sound is decoded and dropped either way until the engine plays it.
    void SetSoundOnOff(bool on) { soundOn = on; }
    bool GetSoundOn() const { return soundOn; }

private:
    struct Streams;

    VideoDecoder();

    std::unique_ptr<Streams> streams;
    int width = 0;
    int height = 0;
    int frameCount = 0;
    int currentFrame = 1;
    double frameDuration = 1000.0 / 30.0;
    int startTime = 0;
    int pausedAt = 0;
    bool paused = false;
    bool soundOn = true;
    bool havePicture = false;
};

} // namespace GAME
