#pragma once

#include <memory>

#include "Engine/Math/Rect.h"
#include "Engine/Graphics/ResetObject.h"

namespace GAME {

class RenderTexture;
class VideoDecoder;

// The engine's movie player: plays the intro and cinematic videos into a
// lockable device texture, one due frame per update, and draws it
// letter-boxed on a black screen. A key press or mouse button ends a
// skippable movie. Survives device resets: the texture is dropped before and
// made again after, and the next due frame fills it.
class BinkPlayer : public ResetObject
{
public:
    BinkPlayer();
    ~BinkPlayer() override;

    BinkPlayer(const BinkPlayer&) = delete;
    BinkPlayer& operator=(const BinkPlayer&) = delete;

    // Closes any open movie, then opens the file and makes the frame texture
    // of the movie's size; false when either fails.
    bool Open(const char* file, bool skippable, bool sound);
    // Safe when nothing is open.
    void Close();
    // Skip input, the due frame into the texture, closing at the end.
    void Update();
    // A whole frame of the device: black, with the movie's picture.
    void Render() const;
    void Pause(bool pause);
    // A movie is open and its last frame has not yet had its time on screen.
    bool GetIsPlaying() const;
    // The texture of the current frame; null without a movie.
    RenderTexture* GetTexture() const { return frameTexture; }

    void PreDeviceReset() override;
    void PostDeviceReset() override;

    // Where a movie of that size is drawn on a screen of that size: as large
    // as fits with its shape kept, centred.
    static Rect GetPictureRect(int movieWidth, int movieHeight, int screenWidth, int screenHeight);

    // A key went down or a mouse button was pressed in this pass.
    static bool IsSkipInputPressed();

private:
    void CreateFrameTexture();
    void DestroyFrameTexture();

    std::unique_ptr<VideoDecoder> movie;
    bool skippable = false;
    bool registered = false;
    RenderTexture* frameTexture = nullptr;
};

} // namespace GAME
