#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Core/Singleton.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsEngine;
class GraphicsShader2;
class NoiseTexture;
class RenderDevice;
class RenderIndexBuffer;
class RenderTexture;
class RenderVertexBuffer;
class RenderVertexDeclaration;

// The shared generator of animated noise textures (water and terrain
// detail). It makes 256 small random noise textures on the device once,
// hands out noise textures by record name with reference counts, and each
// graphics-engine update renders those marked as used into their surfaces
// with "Shaders/NoiseTextureGen.ssh". Main thread only.
class GraphicsNoiseGen : public Singleton<GraphicsNoiseGen>
{
public:
    static constexpr int kNoiseTextureCount = 256;
    static constexpr int kNoiseTextureSize = 32;
    static constexpr const char* kShaderName = "Shaders/NoiseTextureGen.ssh";

    // The 32 × 32 single-channel texels of noise texture `index`.
    static void MakeNoiseTexels(int index, uint8_t* texels);

    // The shared texture of the record (its object name compared without
    // regard to case) with one more reference, made on first request; null
    // when the record makes no NoiseTexture.
    NoiseTexture* GetNoiseTexture(const char* recordName);
    // Drops one reference; the last destroys the object and empties its
    // entry for the next new texture.
    void ReleaseNoiseTexture(NoiseTexture* texture);
    // Renders every texture marked as needing an update, then clears the mark.
    void Update(GraphicsCanvas& canvas);

    void PreDeviceReset();
    void PostDeviceReset();
    // Gives the device objects and the shader back and forgets the entries.
    void Shutdown();

    // Reference count of the texture's entry; 0 when it has none.
    int GetReferenceCount(const NoiseTexture* texture) const;
    // Entry index of the texture; -1 when it has none.
    int GetEntryIndex(const NoiseTexture* texture) const;
    int GetEntryCount() const { return static_cast<int>(entries.size()); }
    RenderTexture* GetNoiseTextureObject(int index) const;
    GraphicsShader2* GetShader() const { return shader; }

private:
    friend class Singleton<GraphicsNoiseGen>;

    struct Entry
    {
        NoiseTexture* texture = nullptr;
        int references = 0;
    };

    GraphicsNoiseGen();
    ~GraphicsNoiseGen();

    // Makes whichever of the declaration and the buffers is missing.
    void CreateQuad();
    void DestroyQuadBuffers();
    void CreateNoiseTextures();
    void DestroyNoiseTextures();
    void Render(NoiseTexture& texture, GraphicsCanvas& canvas);
    void Draw(int style, NoiseTexture& texture, int pass, const RenderTexture* converted);

    Name compositeBaseStyle;
    Name compositeAddStyle;
    Name convertStyle;
    RenderVertexDeclaration* declaration = nullptr;
    RenderVertexBuffer* vertexBuffer = nullptr;
    RenderIndexBuffer* indexBuffer = nullptr;
    GraphicsShader2* shader = nullptr;
    std::vector<Entry> entries;
    RenderTexture* noiseTextures[kNoiseTextureCount] = {};
    GraphicsEngine* graphics = nullptr;
    RenderDevice* device = nullptr;
};

} // namespace GAME
