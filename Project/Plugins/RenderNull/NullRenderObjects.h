#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "RenderCommon/FontData.h"

namespace GAME {

class NullRenderDevice;

// The objects of the headless device. Each keeps its bytes, so that what the
// engine wrote can be read back, and counts them as held video memory. Bytes
// nobody gave are only made when first written or read: a render target's
// texture, which only the device draws into, and the unused end of a dynamic
// ring keep no zeroed memory (a headless start makes many large targets).

// Bytes held by every live object of the module.
std::atomic<int64_t>& GetNullHeldBytes();
std::atomic<int>& GetNullLiveObjects();
// Bytes the live textures and dynamic buffers have actually made.
std::atomic<int64_t>& GetNullMadeBytes();

// Adds a call with its text to the module's record.
void RecordNullTextCall(const char* name, std::u16string text, std::initializer_list<double> values);

class NullHeldBytes
{
public:
    NullHeldBytes();
    ~NullHeldBytes();
    NullHeldBytes(const NullHeldBytes&) = delete;
    NullHeldBytes& operator=(const NullHeldBytes&) = delete;
    void Set(int64_t bytes);

private:
    int64_t held = 0;
};

// Counts a container's bytes into the made bytes while it lives.
class NullMadeBytes
{
public:
    NullMadeBytes() = default;
    ~NullMadeBytes() { GetNullMadeBytes() -= made; }
    NullMadeBytes(const NullMadeBytes&) = delete;
    NullMadeBytes& operator=(const NullMadeBytes&) = delete;
    void Set(size_t bytes)
    {
        GetNullMadeBytes() += static_cast<int64_t>(bytes) - made;
        made = static_cast<int64_t>(bytes);
    }

private:
    int64_t made = 0;
};

class NullTexture final : public RenderTexture
{
public:
    // Texel bytes: 1 (single channel) or 4 (R, G, B, A). Without texels the
    // texture reads as zeros; its memory is made when it is first locked or read.
    NullTexture(int width, int height, int texelBytes, const void* texels);
    // A texture read from a file: its levels kept as given.
    NullTexture(int width, int height, std::vector<uint8_t> fileBytes);

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void Update(const void* texels) override;
    unsigned GetSystemMemoryUsage() const override { return 0; }
    unsigned GetVideoMemoryUsage() const override { return static_cast<unsigned>(size); }
    void* Lock(int& pitch) override;
    void Unlock() override { locked = false; }

    const std::vector<uint8_t>& GetBytes() const;
    int GetTexelBytes() const { return texelBytes; }

private:
    int width;
    int height;
    // 0 for a texture kept as file bytes.
    int texelBytes;
    size_t size;
    // Empty until first needed when no texels were given.
    mutable std::vector<uint8_t> bytes;
    mutable NullMadeBytes made;
    bool locked = false;
    NullHeldBytes held;
};

class NullSurface final : public RenderSurface
{
public:
    // The texture, when given, is owned by the surface.
    NullSurface(int width, int height, NullTexture* ownedTexture, const RenderTexture* colorTexture);
    ~NullSurface() override;

    RenderTexture* GetTexture() const override;
    RenderTexture* GetDepthTexture() const override { return nullptr; }
    bool ReadPixels(void* destination, int width, int height, int format) const override;
    bool CopyToTexture(RenderTexture* destination, const Rect* source, int filter) override;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // What a colour clear left on the surface.
    void SetColor(const Pixel& pixel) { color = pixel; }
    const Pixel& GetColor() const { return color; }

private:
    int width;
    int height;
    NullTexture* ownedTexture;
    const RenderTexture* colorTexture;
    Pixel color;
    NullHeldBytes held;
};

class NullVertexBuffer final : public RenderVertexBuffer
{
public:
    explicit NullVertexBuffer(int bytes);
    void* Lock(int offset, int bytes, unsigned flags) override;
    void Unlock() override { locked = false; }
    int GetSize() const override { return static_cast<int>(data.size()); }
    const std::vector<uint8_t>& GetBytes() const { return data; }

private:
    std::vector<uint8_t> data;
    bool locked = false;
    NullHeldBytes held;
};

class NullIndexBuffer final : public RenderIndexBuffer
{
public:
    explicit NullIndexBuffer(int count);
    uint16_t* Lock() override;
    void Unlock() override { locked = false; }
    int GetSize() const override { return static_cast<int>(indices.size() * sizeof(uint16_t)); }
    const std::vector<uint16_t>& GetIndices() const { return indices; }

private:
    std::vector<uint16_t> indices;
    bool locked = false;
    NullHeldBytes held;
};

// A ring: a lock that does not fit before the end starts again at 0.
class NullDynamicVertexBuffer final : public RenderDynamicVertexBuffer
{
public:
    // Binding tells the owner, which reads the bytes at its next indexed draw.
    NullDynamicVertexBuffer(int bytes, NullRenderDevice* owner);
    void* Lock(int bytes) override;
    void Unlock() override { locked = false; }
    void Bind(int stream, int stride) override;
    int GetLastOffset() const { return lastOffset; }
    // Up to `count` bytes from the offset, fewer at the end of the ring.
    std::vector<uint8_t> Read(int offset, int count) const;

private:
    NullRenderDevice* owner;
    int size;
    // Grows (zeroed) as locks reach further; its room is reserved up front.
    std::vector<uint8_t> data;
    NullMadeBytes made;
    int next = 0;
    int lastOffset = 0;
    bool locked = false;
    NullHeldBytes held;
};

class NullDynamicIndexBuffer final : public RenderDynamicIndexBuffer
{
public:
    NullDynamicIndexBuffer(int count, NullRenderDevice* owner);
    uint32_t* Lock(int count) override;
    void Unlock() override { locked = false; }
    void Bind() override;
    int GetFirstIndex() const override { return firstIndex; }
    // Up to `count` indices from `first`, fewer at the end of the ring.
    std::vector<uint32_t> Read(int first, int count) const;

private:
    NullRenderDevice* owner;
    int size;
    // Grows (zeroed) as locks reach further; its room is reserved up front.
    std::vector<uint32_t> indices;
    NullMadeBytes made;
    int next = 0;
    int firstIndex = 0;
    bool locked = false;
    NullHeldBytes held;
};

class NullVertexDeclaration final : public RenderVertexDeclaration
{
public:
    NullVertexDeclaration(const RenderVertexElement* elements, int count, int vertexSize);
    int GetVertexSize() const override { return vertexSize; }
    const std::vector<RenderVertexElement>& GetElements() const { return elements; }

private:
    std::vector<RenderVertexElement> elements;
    int vertexSize;
    NullHeldBytes held;
};

class NullVertexShader final : public RenderVertexShader
{
public:
    NullVertexShader(const void* code, int bytes);
    const std::vector<uint8_t>& GetCode() const { return code; }

private:
    std::vector<uint8_t> code;
    NullHeldBytes held;
};

class NullPixelShader final : public RenderPixelShader
{
public:
    NullPixelShader(const void* code, int bytes);
    const std::vector<uint8_t>& GetCode() const { return code; }

private:
    std::vector<uint8_t> code;
    NullHeldBytes held;
};

// Measures through the shared font layout; drawing only counts. Every text
// call, measuring or drawing, is recorded as "Font::DrawText" or
// "Font::DrawTextW" with the values {x, y, width, height, format, colour,
// size, style, filter} and its text.
class NullFont final : public RenderFont
{
public:
    explicit NullFont(FontData data);
    int DrawTextW(const char16_t* text, int length, float* rect, unsigned format, unsigned color, int size,
                  RenderFontStyle style, bool filter) override;
    int DrawText(const char* text, int length, float* rect, unsigned format, unsigned color, int size,
                 RenderFontStyle style, bool filter) override;
    void Begin() override {}
    void End() override {}
    unsigned GetSystemMemoryUsage() const override { return 0; }
    unsigned GetVideoMemoryUsage() const override { return static_cast<unsigned>(data.atlas.size()); }
    int GetDrawCount() const { return drawCount; }

private:
    int Layout(const char16_t* text, int length, const float* rect, unsigned format, int size, RenderFontStyle style);

    FontData data;
    int drawCount = 0;
    NullHeldBytes held;
};

} // namespace GAME
