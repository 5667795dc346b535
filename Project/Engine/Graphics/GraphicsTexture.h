#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

class GraphicsEngine;
class RenderTexture;

// A texture file as a shared resource of the graphics engine's texture
// manager: a plain DDS image, or a ".tex" animation ("TEX" and a version
// byte, a signed 32-bit frame rate, then frames {u32 length, DDS image} to
// the end). Each image goes to the device with the graphics engine's mip
// reduction for the file; until it loads, and when it cannot, the texture
// shows one of the engine's two stand-by textures.
class GraphicsTexture : public Resource
{
public:
    static constexpr float kDefaultFrameRate = 15.0f;
    // Bytes looked at to decide how much of a reduced file to read.
    static constexpr unsigned kProbeBytes = 256;
    static constexpr unsigned kHeaderBytes = 8;

    // The graphics engine is the engine's own (gEngine's) when null.
    GraphicsTexture(BaseResourceManager* manager, const std::string& fileName, GraphicsEngine* graphics = nullptr);
    ~GraphicsTexture() override;

    unsigned GetDataLength(File* file) override;
    InitResult Initialize(const void* data, int size) override;
    void InitializeDefault() override;
    void Destroy() override;

    // The frame shown at the current game time; null without frames.
    const RenderTexture* GetTexture() const;
    // Null when the index is not a frame.
    const RenderTexture* GetTexture(int index) const;
    int GetNumFrames() const;
    float GetFrameRate() const;
    // Of the current frame; 0 without one.
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    Rect GetRect() const;
    // True, and touched, only when loaded already; never starts a load.
    bool GetIsReadyToUse() const;

    unsigned GetSystemMemoryUsage() const override;
    unsigned GetVideoMemoryUsage() const override;
    // The video memory in KiB: "N kb".
    std::string GetDebugInfo() const override;

    // Where each image of a texture file lies: for a plain DDS file the
    // whole of it, for a ".tex" file each frame's own bytes in order. Only
    // the single frame of a file cut to `cutLength` (its reduced size) may
    // state a length past the data; it gets the rest. False (and no images) for
    // bytes that are neither, or a frame length the data does not hold.
    struct ImageSpan
    {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    static bool FindImages(const void* data, uint32_t size, uint32_t cutLength, float& frameRate,
                           std::vector<ImageSpan>& images);

    // The frame shown at a game time (milliseconds) for a rate and a count:
    // whole frames elapsed, wrapped into the list whatever their sign.
    static int GetFrameIndex(int gameTime, float frameRate, int frameCount);

private:
    GraphicsEngine* GetGraphicsEngine() const;
    // Frames the engine owns, which the texture never destroys.
    bool IsEngineTexture(const RenderTexture* texture) const;
    InitResult CreateFrame(const unsigned char* bytes, uint32_t size);

    GraphicsEngine* graphics;
    int reduction = 0;
    // The length GetDataLength cut a single-frame file to, for the load that
    // follows; 0 when the whole file is read.
    unsigned cutLength = 0;
    float frameRate = kDefaultFrameRate;
    std::vector<RenderTexture*> frames;
};

} // namespace GAME
