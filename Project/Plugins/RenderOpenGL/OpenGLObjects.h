#pragma once

// The objects the OpenGL device hands out. Each keeps what it was made from
// in memory until its OpenGL object exists: OpenGL is called on the
// context's thread only, so an object made on another thread (the resource
// loader's) is uploaded the first time the context's thread uses it.
// Realize, Release and the drawing helpers are for the context's thread.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Graphics/RenderDevice.h"
#include "RenderOpenGL/GlFunctions.h"

namespace GAME {

class OpenGLRenderDevice;

// What the device retires in one go at the next frame when an object is
// destroyed away from the context's thread.
class GlObject
{
public:
    explicit GlObject(OpenGLRenderDevice& device) : device(device) {}
    virtual ~GlObject() = default;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    // Deletes the OpenGL objects; context's thread only.
    virtual void Release() = 0;

protected:
    OpenGLRenderDevice& device;
};

class GlTexture final : public RenderTexture, public GlObject
{
public:
    enum class Layout
    {
        // Four bytes a texel, R, G, B, A in memory.
        Rgba,
        // B, G, R, A in memory; `opaque` ignores the fourth byte.
        Bgra,
        // One byte a texel, sampled as grey (L, L, L, 1).
        Luminance,
        // One byte a texel, sampled as white with that coverage (1, 1, 1, A).
        Coverage,
        // DXT blocks of the S3TC formats.
        Dxt1,
        Dxt3,
        Dxt5,
        // Targets of texture surfaces; no texels of their own.
        TargetColor,
        TargetDepth,
    };

    struct Level
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bytes;
    };

    // `levels` largest first. Targets take no levels and the OpenGL
    // internal format of the surface instead.
    GlTexture(OpenGLRenderDevice& device, int width, int height, Layout layout, std::vector<Level> levels,
              bool opaque = false, GLenum targetFormat = 0);
    ~GlTexture() override;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void Update(const void* texels) override;
    unsigned GetSystemMemoryUsage() const override;
    unsigned GetVideoMemoryUsage() const override { return videoBytes; }
    void* Lock(int& pitch) override;
    void Unlock() override;

    // Uploads what is pending; the texture name, or 0 when it cannot be made.
    GLuint Realize();
    void Release() override;

    Layout GetLayout() const { return layout; }
    bool IsTarget() const { return layout == Layout::TargetColor || layout == Layout::TargetDepth; }

private:
    int BytesPerTexel() const;
    void Upload();

    int width;
    int height;
    Layout layout;
    bool opaque;
    GLenum targetFormat;
    std::vector<Level> pending;
    bool dirty = true;
    int levelCount = 1;
    std::vector<uint8_t> lockBuffer;
    bool locked = false;
    GLuint name = 0;
    unsigned videoBytes = 0;
};

// A render target: the primary surface (a framebuffer object, multisampled
// with anti-aliasing, resolved into a texture for reading and showing) or a
// texture surface over a colour texture and a depth texture.
class GlSurface final : public RenderSurface, public GlObject
{
public:
    // The primary surface.
    GlSurface(OpenGLRenderDevice& device, int width, int height, int samples);
    // A texture surface; a null colour or depth means none. `ownsColor` is
    // false for a surface over a texture the engine made.
    GlSurface(OpenGLRenderDevice& device, int width, int height, GlTexture* color, bool ownsColor,
              GlTexture* depth);
    ~GlSurface() override;

    RenderTexture* GetTexture() const override { return primary ? nullptr : color; }
    RenderTexture* GetDepthTexture() const override { return depth; }
    bool ReadPixels(void* destination, int width, int height, int format) const override;
    bool CopyToTexture(RenderTexture* destination, const Rect* source, int filter) override;

    // The framebuffer drawn into; 0 when it cannot be made.
    GLuint Realize();
    void Release() override;
    // The framebuffer holding the finished picture (resolved when
    // multisampled); 0 when there is none.
    GLuint Resolve();
    // Builds the primary surface anew at another size.
    void Resize(int newWidth, int newHeight, int newSamples);

    bool IsPrimary() const { return primary; }
    bool HasColor() const { return primary || color != nullptr; }
    bool HasDepth() const { return primary || depth != nullptr; }
    int GetSurfaceWidth() const { return width; }
    int GetSurfaceHeight() const { return height; }
    GlTexture* GetColorTexture() const { return color; }
    GlTexture* GetDepthTarget() const { return depth; }
    // The primary surface's resolved colour, for showing it.
    GLuint GetResolvedTexture() const { return resolveTexture; }
    // The primary surface's depth (a render buffer, multisampled when
    // `GetSamples` is above 1); 0 until it is realized.
    GLuint GetDepthBuffer() const { return depthBuffer; }
    int GetSamples() const { return samples; }

private:
    bool BuildPrimary();
    bool BuildTarget();

    int width;
    int height;
    bool primary;
    int samples = 0;
    GlTexture* color = nullptr;
    bool ownsColor = false;
    GlTexture* depth = nullptr;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    GLuint resolveFramebuffer = 0;
    GLuint resolveTexture = 0;
    unsigned videoBytes = 0;
};

// The memory of a vertex or index buffer: a copy in memory that locks write
// into, sent to OpenGL on unlock (on the context's thread) or before its
// first use.
class GlBufferStore : public GlObject
{
public:
    GlBufferStore(OpenGLRenderDevice& device, int bytes, GLenum usage);
    ~GlBufferStore() override;

    // The buffer name with every written byte sent; 0 when it cannot be made.
    GLuint Realize(GLenum target);
    void Release() override;
    int GetBytes() const { return static_cast<int>(memory.size()); }
    // Index sources: the largest index of what draws read (the whole buffer,
    // or a ring's last lock), so no draw fetches a vertex past its buffer.
    uint32_t GetMaxIndex() const { return maxIndex; }
    // The largest of the `count` indices a draw reads from that index on: a
    // draw of a shared strip's first rows needs only the vertices they name.
    uint32_t GetMaxIndexIn(int firstIndex, int count, int indexSize) const;

protected:
    uint8_t* BeginWrite(int offset, int bytes);
    void EndWrite(GLenum target);
    // Drops the old OpenGL store (the ring restarts from its beginning).
    void Orphan() { orphan = true; }

    // The largest of `count` indices of the given size from a byte offset.
    void FindMaxIndex(int offset, int count, int indexSize);

    std::vector<uint8_t> memory;
    bool locked = false;
    uint32_t maxIndex = 0;

private:
    GLenum usage;
    GLuint name = 0;
    unsigned videoBytes = 0;
    int lockOffset = 0;
    int lockBytes = 0;
    // The bytes written since the last upload: [dirtyBegin, dirtyEnd).
    int dirtyBegin = 0;
    int dirtyEnd = 0;
    bool orphan = false;
};

class GlVertexBuffer final : public RenderVertexBuffer, public GlBufferStore
{
public:
    GlVertexBuffer(OpenGLRenderDevice& device, int bytes, bool dynamic);
    void* Lock(int offset, int bytes, unsigned flags) override;
    void Unlock() override;
    int GetSize() const override { return GetBytes(); }
};

class GlIndexBuffer final : public RenderIndexBuffer, public GlBufferStore
{
public:
    GlIndexBuffer(OpenGLRenderDevice& device, int indexCount, int bytesPerIndex);
    uint16_t* Lock() override;
    void Unlock() override;
    int GetSize() const override { return GetBytes(); }
    GLenum GetIndexType() const { return indexType; }

private:
    GLenum indexType;
};

class GlDynamicVertexBuffer final : public RenderDynamicVertexBuffer, public GlBufferStore
{
public:
    GlDynamicVertexBuffer(OpenGLRenderDevice& device, int bytes);
    void* Lock(int bytes) override;
    void Unlock() override;
    void Bind(int stream, int stride) override;

private:
    int position = 0;
    int lastOffset = 0;
};

class GlDynamicIndexBuffer final : public RenderDynamicIndexBuffer, public GlBufferStore
{
public:
    GlDynamicIndexBuffer(OpenGLRenderDevice& device, int bytes);
    uint32_t* Lock(int count) override;
    void Unlock() override;
    void Bind() override;
    int GetFirstIndex() const override { return firstIndex; }

private:
    int position = 0;
    int firstIndex = 0;
    int lockCount = 0;
};

class GlVertexDeclaration final : public RenderVertexDeclaration
{
public:
    struct Input
    {
        int stream = 0;
        // The attribute location: the usage code.
        GLuint location = 0;
        GLint components = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        int offset = 0;
        // Bytes of the element in the vertex.
        int bytes = 0;
    };

    explicit GlVertexDeclaration(std::vector<Input> inputs);
    int GetVertexSize() const override { return vertexSize; }
    const std::vector<Input>& GetInputs() const { return inputs; }
    bool HasLocation(GLuint location) const;

private:
    std::vector<Input> inputs;
    int vertexSize = 0;
};

// GLSL source of one stage, compiled on the context's thread.
class GlShader : public GlObject
{
public:
    GlShader(OpenGLRenderDevice& device, GLenum stage, std::string source);
    ~GlShader() override;

    // The compiled shader; 0 when it does not compile.
    GLuint Realize();
    void Release() override;
    bool HasFailed() const { return failed; }

private:
    GLenum stage;
    std::string source;
    GLuint name = 0;
    bool failed = false;
};

class GlVertexShader final : public RenderVertexShader, public GlShader
{
public:
    GlVertexShader(OpenGLRenderDevice& device, std::string source);
};

class GlPixelShader final : public RenderPixelShader, public GlShader
{
public:
    GlPixelShader(OpenGLRenderDevice& device, std::string source);
};

} // namespace GAME
