#pragma once

#include <cstdint>

#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

struct Rect;

// The objects a render device creates. The engine never deletes one itself:
// it hands each back to the matching Destroy operation of the device that made
// it. The order of the virtual operations is part of the module interface;
// a slot marked reserved is not called and keeps its place.

class RenderTexture
{
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Replaces the whole content with texels in the texture's own layout (one
    // byte a texel for a single-channel texture, four R, G, B, A otherwise).
    virtual void Update(const void* texels) = 0;
    virtual void ReservedSlot3() {}
    virtual unsigned GetSystemMemoryUsage() const = 0;
    virtual unsigned GetVideoMemoryUsage() const = 0;
    // Writable texels of the top level, four bytes R, G, B, A a texel; the
    // bytes from one row to the next go to `pitch`. Null when it fails.
    virtual void* Lock(int& pitch) = 0;
    virtual void Unlock() = 0;
    virtual ~RenderTexture() = default;
};

class RenderSurface
{
public:
    virtual ~RenderSurface() = default;
    // The colour texture drawn into; null for the primary surface.
    virtual RenderTexture* GetTexture() const = 0;
    // The depth texture when the depth target can be read as a texture, else
    // null.
    virtual RenderTexture* GetDepthTexture() const = 0;
    // Copies the surface into width × height pixels of the format
    // (RenderPixelFormatRGBA), rows from the top. False, with nothing written,
    // when the size is not the surface's or the format is unknown.
    virtual bool ReadPixels(void* destination, int width, int height, int format) const = 0;
    // Stretches the source rectangle of this surface (pixels; null for all of
    // it) over the whole destination texture. The last value is 0.
    virtual bool CopyToTexture(RenderTexture* destination, const Rect* source, int filter) = 0;
};

class RenderVertexBuffer
{
public:
    virtual ~RenderVertexBuffer() = default;
    virtual void ReservedSlot2() {}
    // Writable memory from the byte offset; `bytes` 0 means to the end. Flag
    // RenderLockDiscard gives up the old contents. Null when the range does
    // not fit the buffer or the buffer is already locked.
    virtual void* Lock(int offset, int bytes = 0, unsigned flags = 0) = 0;
    virtual void Unlock() = 0;
    // In bytes.
    virtual int GetSize() const = 0;
};

class RenderIndexBuffer
{
public:
    // Writable 16-bit indices, all of them; null when already locked.
    virtual uint16_t* Lock() = 0;
    virtual void Unlock() = 0;
    virtual void ReservedSlot2() {}
    // In bytes.
    virtual int GetSize() const = 0;
    virtual ~RenderIndexBuffer() = default;
};

// A ring of vertex memory the engine fills anew for each draw call.
class RenderDynamicVertexBuffer
{
public:
    virtual void ReservedSlot0() {}
    virtual void ReservedSlot1() {}
    // Room for `bytes` in the ring; null when more than the whole ring is
    // asked for or the buffer is already locked.
    virtual void* Lock(int bytes) = 0;
    virtual void Unlock() = 0;
    // Binds the memory of the last lock as the stream with that stride.
    virtual void Bind(int stream, int stride) = 0;
    virtual void ReservedSlot5() {}
    virtual void ReservedSlot6() {}
    virtual ~RenderDynamicVertexBuffer() = default;
};

// A ring of 32-bit indices the engine fills anew for each draw call.
class RenderDynamicIndexBuffer
{
public:
    virtual ~RenderDynamicIndexBuffer() = default;
    virtual void ReservedSlot1() {}
    // Room for `count` indices; null when more than the ring is asked for or
    // the buffer is already locked.
    virtual uint32_t* Lock(int count) = 0;
    virtual void Unlock() = 0;
    // Makes the buffer the index source of the following draw calls.
    virtual void Bind() = 0;
    // Index of the first index of the last lock within the ring: the start
    // index of the draw call.
    virtual int GetFirstIndex() const = 0;
    virtual void ReservedSlot6() {}
    virtual void ReservedSlot7() {}
};

class RenderVertexDeclaration
{
public:
    virtual ~RenderVertexDeclaration() = default;
    // Bytes of one vertex: the sum of the sizes of stream 0's elements.
    virtual int GetVertexSize() const = 0;
};

class RenderVertexShader
{
public:
    virtual ~RenderVertexShader() = default;
    virtual void ReservedSlot1() {}
    virtual void ReservedSlot2() {}
};

class RenderPixelShader
{
public:
    virtual ~RenderPixelShader() = default;
    virtual void ReservedSlot1() {}
    virtual void ReservedSlot2() {}
};

// A font the device draws text with.
class RenderFont
{
public:
    virtual ~RenderFont() = default;
    // Draws (format RenderFontFormatDraw) or only measures
    // (RenderFontFormatMeasure) `length` characters at the top-left corner of
    // the rectangle {x, y, width, height}; the colour is 0xAARRGGBB, the size
    // the line height in pixels (0 for the font's own). Returns the advance in
    // pixels.
    virtual int DrawTextW(const char16_t* text, int length, float* rect, unsigned format, unsigned color, int size,
                          RenderFontStyle style, bool filter) = 0;
    // The same for 8-bit text (Windows-1252).
    virtual int DrawText(const char* text, int length, float* rect, unsigned format, unsigned color, int size,
                         RenderFontStyle style, bool filter) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual unsigned GetSystemMemoryUsage() const = 0;
    virtual unsigned GetVideoMemoryUsage() const = 0;
};

} // namespace GAME
