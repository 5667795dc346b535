#pragma once

#include <cstdint>

#include "Engine/Core/Object.h"

namespace GAME {

class GraphicsShader2;
class RenderSurface;
class RenderTexture;

// An animated noise picture (water and other surfaces) made from a record:
// its size, whether it is a normal map, and four layers that each drift
// between two of the generator's random noise textures at their own rate.
// The generator renders it into its own surface whenever it was marked as
// needing an update.
class NoiseTexture : public Object
{
    GAME_DECLARE_CLASS(NoiseTexture)

public:
    static constexpr int kLayerCount = 4;
    // Surfaces above this size per side are not made: a record asking for
    // more would only exhaust video memory.
    static constexpr uint32_t kMaxSize = 4096;

    struct Layer
    {
        float level = 0.0f;
        // Cycles per second.
        float rate = 0.0f;
        // In [0, 1): how far the layer has blended from `from` to `to`.
        float phase = 0.0f;
        // Noise texture indices.
        int from = 0;
        int to = 0;
    };

    NoiseTexture() = default;
    ~NoiseTexture() override;

    NoiseTexture(const NoiseTexture&) = delete;
    NoiseTexture& operator=(const NoiseTexture&) = delete;

    // Reads "size", "normalMap", "levels" and "rates", then makes the surface.
    void Load(const LoadTable& table) override;

    // Replaces the surface by a new size × size RGBA one without depth;
    // nothing without a graphics engine and device, or for a size of 0 or
    // above kMaxSize.
    void InitalizeSurface();
    void ReleaseRenderSurface();

    // Advances every layer by the engine's last update time; a layer whose
    // phase reaches 1 starts blending from its old target to a random one of
    // the `textureCount` noise textures.
    void UpdateLayers(unsigned textureCount);
    // Sets the generator shader's parameters for one pass from the layers;
    // `noiseTextures` holds the generator's 256 textures. Cards below pixel
    // shader version 5 take two passes of two layers each.
    void SetShaderParams(GraphicsShader2* shader, RenderTexture* const* noiseTextures, int pass) const;

    uint32_t GetSize() const { return size; }
    bool IsNormalMap() const { return normalMap; }
    RenderSurface* GetRenderSurface() const { return renderSurface; }
    // The surface's texture; null without a surface.
    RenderTexture* GetTexture() const;
    bool GetNeedsUpdate() const { return needsUpdate; }
    void SetNeedsUpdate(bool value) { needsUpdate = value; }

    const Layer& GetLayer(int index) const { return layers[index]; }
    void SetLayer(int index, const Layer& layer) { layers[index] = layer; }

private:
    bool normalMap = false;
    uint32_t size = 0;
    bool needsUpdate = true;
    Layer layers[kLayerCount];
    RenderSurface* renderSurface = nullptr;
};

} // namespace GAME
