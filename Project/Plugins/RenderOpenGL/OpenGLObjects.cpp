/*
 * Keeps the OpenGL device's textures, surfaces, buffers and shaders as plain descriptions in
 * memory, whose GL objects are made on first use. Realize creates the GL name or brings it up to
 * date, and Release deletes it. Writes to textures and buffers land in memory first; they are
 * uploaded at once when the name exists and the caller is on the context thread, otherwise at the
 * next Realize. Textures, surfaces and buffers report the video memory they take and give back the
 * same figure on release. Surfaces also tell the device whenever they have changed the framebuffer
 * binding.
 */
#include "RenderOpenGL/OpenGLObjects.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Engine/Math/Rect.h"
#include "RenderOpenGL/GlPrograms.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"

namespace GAME {

namespace {

// The S3TC formats (EXT_texture_compression_s3tc).
constexpr GLenum kCompressedDxt1 = 0x83F1;
constexpr GLenum kCompressedDxt3 = 0x83F2;
constexpr GLenum kCompressedDxt5 = 0x83F3;

// Format and type that go with an internal format of a target.
void TargetTransfer(GLenum internalFormat, GLenum& format, GLenum& type)
{
    // The texel pointer that goes with this pair is null, but OpenGL still checks the pair against
    // the internal format: a depth format with GL_RGBA would be refused and the texture left
    // without storage.
    switch (internalFormat) {
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32F:
        format = GL_DEPTH_COMPONENT;
        type = GL_FLOAT;
        return;
    case GL_R16F:
    case GL_R32F:
        format = GL_RED;
        type = GL_FLOAT;
        return;
    case GL_RG16F:
        format = GL_RG;
        type = GL_FLOAT;
        return;
    case GL_RGB565:
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
        return;
    default:
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        return;
    }
}

unsigned TargetTexelBytes(GLenum internalFormat)
{
    // Serves the video memory count only. A 256 by 256 GL_RGB565 target counts 131072 bytes.
    switch (internalFormat) {
    case GL_R16F:
    case GL_RGB565:
    case GL_DEPTH_COMPONENT16:
        return 2;
    default:
        return 4;
    }
}

} // namespace

// ---------------------------------------------------------------- textures

GlTexture::GlTexture(OpenGLRenderDevice& device, int width, int height, Layout layout, std::vector<Level> levels,
                     bool opaque, GLenum targetFormat)
    : GlObject(device), width(width), height(height), layout(layout), opaque(opaque), targetFormat(targetFormat),
      pending(std::move(levels))
{
    // Taken now because an upload empties the pending list. A texture without levels, such as a
    // target, still counts as one, so the highest mip level is never -1.
    levelCount = pending.empty() ? 1 : static_cast<int>(pending.size());
}

GlTexture::~GlTexture() = default;

int GlTexture::BytesPerTexel() const
{
    switch (layout) {
    case Layout::Luminance:
    case Layout::Coverage:
        return 1;
    case Layout::Rgba:
    case Layout::Bgra:
        return 4;
    // Block-compressed layouts have no whole number of bytes per texel; Update works out their
    // size from blocks.
    default:
        return 0;
    }
}

// Replaces the top level with tightly packed texels in the texture's own layout. The size is not
// passed in, so the caller must supply as many bytes as the layout and dimensions require.
void GlTexture::Update(const void* texels)
{
    if (texels == nullptr || IsTarget())
        return;
    size_t bytes = 0;
    // Compressed data comes in 4 by 4 blocks, and a partly covered block counts whole: 10 by 6
    // texels in Dxt1 are 3 * 2 blocks of 8 bytes, 48 in all.
    if (layout == Layout::Dxt1)
        bytes = static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 8;
    else if (layout == Layout::Dxt3 || layout == Layout::Dxt5)
        bytes = static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 16;
    else
        bytes = static_cast<size_t>(width) * height * BytesPerTexel();
    Level level;
    level.width = width;
    level.height = height;
    level.bytes.assign(static_cast<const uint8_t*>(texels), static_cast<const uint8_t*>(texels) + bytes);
    // The smaller levels are made again from the new top level.
    pending.clear();
    pending.push_back(std::move(level));
    dirty = true;
    // Without a name, or on another thread, the bytes stay in the pending list and the dirty flag
    // makes Realize send them.
    if (device.IsContextThread() && name != 0)
        Upload();
}

unsigned GlTexture::GetSystemMemoryUsage() const
{
    // Uploaded levels have left the pending list and no longer count; the lock buffer stays
    // allocated after Unlock and does.
    size_t bytes = lockBuffer.size();
    for (const Level& level : pending)
        bytes += level.bytes.size();
    return static_cast<unsigned>(bytes);
}

void* GlTexture::Lock(int& pitch)
{
    // A refused lock leaves the pitch at 0.
    pitch = 0;
    if (locked || layout != Layout::Rgba)
        return nullptr;
    // The buffer is not filled from the texture: it holds zeros at first and later whatever the
    // last lock wrote. Unlock sends all of it, so the caller should write the whole picture.
    lockBuffer.resize(static_cast<size_t>(width) * height * 4);
    locked = true;
    pitch = width * 4;
    return lockBuffer.data();
}

void GlTexture::Unlock()
{
    if (!locked)
        return;
    locked = false;
    Update(lockBuffer.data());
}

// Needs the context thread, as it may upload. Returns 0 when OpenGL gives no name.
GLuint GlTexture::Realize()
{
    if (name == 0 || dirty)
        Upload();
    return name;
}

void GlTexture::Upload()
{
    const GlFunctions& gl = device.Gl();
    // Remembers whether this is the first upload, since the swizzle, the level limit and the
    // memory count are set only then.
    const bool created = name == 0;
    if (created)
        gl.glGenTextures(1, &name);
    if (name == 0)
        return;
    // glBindTexture acts on the active texture unit, so the unit has to be chosen before the bind.
    device.UseUploadTextureUnit();
    gl.glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. With OpenGL's default alignment of 4, a one-byte layout 5 texels
    // wide would be read as if its rows were 8 bytes long.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (IsTarget()) {
        GLenum format = 0;
        GLenum type = 0;
        TargetTransfer(targetFormat, format, type);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(targetFormat), width, height, 0, format, type, nullptr);
        // A target has one level only. Without this limit, a minifying filter that uses mipmaps
        // would find the texture incomplete.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (created) {
            videoBytes = static_cast<unsigned>(width) * height * TargetTexelBytes(targetFormat);
            device.CountVideoMemory(videoBytes);
        }
        dirty = false;
        return;
    }

    if (created) {
        GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        // Both one-byte layouts are stored in the red channel and spread out on sampling:
        // luminance L reads as (L, L, L, 1), coverage C as (1, 1, 1, C), so a text colour
        // multiplied by it keeps its hue and takes its alpha from the glyph.
        if (layout == Layout::Luminance) {
            swizzle[1] = swizzle[2] = GL_RED;
            swizzle[3] = GL_ONE;
        } else if (layout == Layout::Coverage) {
            swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE;
            swizzle[3] = GL_RED;
        } else if (opaque) {
            swizzle[3] = GL_ONE;
        }
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        // Limits sampling to the levels supplied, so a chain that stops early is still complete: 3
        // levels give a highest level of 2.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
    }

    unsigned uploaded = 0;
    for (size_t index = 0; index < pending.size(); ++index) {
        const Level& level = pending[index];
        const GLint mip = static_cast<GLint>(index);
        // A null pointer still allocates the level, with undefined contents.
        const void* bytes = level.bytes.empty() ? nullptr : level.bytes.data();
        switch (layout) {
        case Layout::Dxt1:
        case Layout::Dxt3:
        case Layout::Dxt5: {
            const GLenum format = layout == Layout::Dxt1 ? kCompressedDxt1
                                  : layout == Layout::Dxt3 ? kCompressedDxt3
                                                           : kCompressedDxt5;
            gl.glCompressedTexImage2D(GL_TEXTURE_2D, mip, format, level.width, level.height, 0,
                                      static_cast<GLsizei>(level.bytes.size()), bytes);
            break;
        }
        case Layout::Luminance:
        case Layout::Coverage:
            gl.glTexImage2D(GL_TEXTURE_2D, mip, GL_R8, level.width, level.height, 0, GL_RED, GL_UNSIGNED_BYTE, bytes);
            break;
        case Layout::Bgra:
            gl.glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, level.width, level.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                            bytes);
            break;
        default:
            gl.glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            bytes);
            break;
        }
        uploaded += static_cast<unsigned>(level.bytes.size());
    }
    // A new top level of a texture with smaller ones: make them again.
    if (!created && levelCount > 1 && pending.size() == 1)
        gl.glGenerateMipmap(GL_TEXTURE_2D);
    // Counted once, since a later update replaces texels in storage of the same size.
    if (created) {
        videoBytes = uploaded;
        device.CountVideoMemory(videoBytes);
    }
    // The bytes live in OpenGL now.
    pending.clear();
    // clear keeps the capacity; this asks for the memory itself to be given back.
    pending.shrink_to_fit();
    dirty = false;
}

void GlTexture::Release()
{
    if (name == 0)
        return;
    device.Gl().glDeleteTextures(1, &name);
    name = 0;
    // Widened to a signed type before negating; an unsigned 4096 would otherwise turn into a huge
    // positive number.
    device.CountVideoMemory(-static_cast<int64_t>(videoBytes));
    videoBytes = 0;
}

// ---------------------------------------------------------------- surfaces

GlSurface::GlSurface(OpenGLRenderDevice& device, int width, int height, int samples)
    : GlObject(device), width(width), height(height), primary(true), samples(samples)
{
}

// The surface takes over the depth texture in every case, the colour texture only when ownsColor
// is set; otherwise the colour texture must outlive the surface.
GlSurface::GlSurface(OpenGLRenderDevice& device, int width, int height, GlTexture* color, bool ownsColor,
                     GlTexture* depth)
    : GlObject(device), width(width), height(height), primary(false), color(color), ownsColor(ownsColor),
      depth(depth)
{
}

GlSurface::~GlSurface()
{
    if (ownsColor)
        delete color;
    delete depth;
}

GLuint GlSurface::Realize()
{
    // A nonzero name means fully built, because a failed build is released again below.
    if (framebuffer != 0)
        return framebuffer;
    const bool built = primary ? BuildPrimary() : BuildTarget();
    // Building binds framebuffers of its own, so the device is told even when the build fails.
    device.InvalidateFramebuffer();
    if (!built) {
        // Clears whatever a failed build had made, so the next call starts afresh instead of
        // returning an incomplete framebuffer.
        Release();
        return 0;
    }
    return framebuffer;
}

// Builds the surface around a single-sampled texture that ends up holding the picture. With more
// than one sample, drawing goes to renderbuffers and Resolve copies the result into that texture;
// otherwise the texture is drawn to directly.
bool GlSurface::BuildPrimary()
{
    const GlFunctions& gl = device.Gl();
    gl.glGenTextures(1, &resolveTexture);
    device.UseUploadTextureUnit();
    gl.glBindTexture(GL_TEXTURE_2D, resolveTexture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    gl.glGenFramebuffers(1, &framebuffer);
    gl.glGenRenderbuffers(1, &depthBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    const unsigned pixels = static_cast<unsigned>(width) * height;
    if (samples > 1) {
        gl.glGenRenderbuffers(1, &colorBuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        // The resolve side receives colour only, so it has no depth attachment.
        gl.glGenFramebuffers(1, &resolveFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        // Each sample takes 4 bytes of colour and 4 of depth, and the resolve texture 4 more per
        // pixel: with 4 samples that is 4 * (2 * 4 + 1) = 36 bytes a pixel.
        videoBytes = pixels * 4 * (2 * static_cast<unsigned>(samples) + 1);
    } else {
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        // Equal names mark a surface that needs no resolve. Resolve and Release both test for
        // this.
        resolveFramebuffer = framebuffer;
        videoBytes = pixels * 8;
    }
    device.CountVideoMemory(videoBytes);
    return true;
}

bool GlSurface::BuildTarget()
{
    const GlFunctions& gl = device.Gl();
    // The textures count their own video memory, so the surface adds nothing for a target.
    const GLuint colorName = color != nullptr ? color->Realize() : 0;
    const GLuint depthName = depth != nullptr ? depth->Realize() : 0;
    // Either texture may be absent, but one that is present and cannot be made fails the build.
    if ((color != nullptr && colorName == 0) || (depth != nullptr && depthName == 0))
        return false;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (colorName != 0) {
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
    } else {
        // With no colour attachment, the draw and read buffers are turned off, as a framebuffer
        // that names a missing attachment may count as incomplete. The setting stays with this
        // framebuffer object.
        const GLenum none = GL_NONE;
        gl.glDrawBuffers(1, &none);
        gl.glReadBuffer(GL_NONE);
    }
    if (depthName != 0)
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthName, 0);
    resolveFramebuffer = framebuffer;
    return gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Also cleans up after a build that stopped halfway, so every name is tested by itself.
void GlSurface::Release()
{
    const GlFunctions& gl = device.Gl();
    // Must come before framebuffer is zeroed: when both names are the same, the shared object is
    // deleted once, below.
    if (resolveFramebuffer != 0 && resolveFramebuffer != framebuffer)
        gl.glDeleteFramebuffers(1, &resolveFramebuffer);
    resolveFramebuffer = 0;
    if (framebuffer != 0)
        gl.glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
    if (colorBuffer != 0)
        gl.glDeleteRenderbuffers(1, &colorBuffer);
    colorBuffer = 0;
    if (depthBuffer != 0)
        gl.glDeleteRenderbuffers(1, &depthBuffer);
    depthBuffer = 0;
    if (resolveTexture != 0)
        gl.glDeleteTextures(1, &resolveTexture);
    resolveTexture = 0;
    device.CountVideoMemory(-static_cast<int64_t>(videoBytes));
    videoBytes = 0;
    // A borrowed colour texture keeps its GL object, since others may still be using it.
    if (ownsColor && color != nullptr)
        color->Release();
    if (depth != nullptr)
        depth->Release();
    device.InvalidateFramebuffer();
}

void GlSurface::Resize(int newWidth, int newHeight, int newSamples)
{
    // Released first, so that the old byte count is given back; the new size takes effect at the
    // next Realize.
    Release();
    width = newWidth;
    height = newHeight;
    samples = newSamples;
}

// Returns a single-sampled framebuffer to read the picture from, or 0 when there is no colour. A
// multisampled surface is copied on every call, so the result holds what has been drawn up to now.
GLuint GlSurface::Resolve()
{
    const GLuint drawn = Realize();
    if (drawn == 0 || !HasColor())
        return 0;
    if (resolveFramebuffer == framebuffer)
        return framebuffer;
    const GlFunctions& gl = device.Gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    // The scissor test clips blits too, and a leftover rectangle would let only part of the
    // picture through.
    gl.glDisable(GL_SCISSOR_TEST);
    // Source and destination are the same size, as OpenGL requires when the source is
    // multisampled.
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    device.InvalidateFramebuffer();
    return resolveFramebuffer;
}

// Reads the whole picture only: the size must match exactly, and the destination must have room
// for width * height * 4 bytes.
bool GlSurface::ReadPixels(void* destination, int readWidth, int readHeight, int format) const
{
    if (destination == nullptr || format != RenderPixelFormatRGBA || readWidth != width || readHeight != height ||
        !device.IsContextThread())
        return false;
    // Reading resolves a multisampled picture first; the surface itself is
    // unchanged.
    GlSurface& self = const_cast<GlSurface&>(*this);
    const GLuint source = self.Resolve();
    if (source == 0)
        return false;
    const GlFunctions& gl = device.Gl();
    // Resolve may have left another framebuffer bound for reading, so the source is bound
    // explicitly.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Row 0 of every target is the picture's top row.
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    device.InvalidateFramebuffer();
    return gl.glGetError() == GL_NO_ERROR;
}

bool GlSurface::CopyToTexture(RenderTexture* destination, const Rect* source, int filter)
{
    (void)filter;
    GlTexture* target = static_cast<GlTexture*>(destination);
    if (target == nullptr || !device.IsContextThread())
        return false;
    // The destination is attached to a framebuffer and drawn into, which compressed layouts do not
    // allow.
    const GlTexture::Layout layout = target->GetLayout();
    if (layout != GlTexture::Layout::Rgba && layout != GlTexture::Layout::Bgra &&
        layout != GlTexture::Layout::TargetColor)
        return false;
    // Both are realized before the copy framebuffer is bound, because building a surface changes
    // the binding.
    const GLuint from = Resolve();
    const GLuint to = target->Realize();
    if (from == 0 || to == 0)
        return false;
    int x0 = 0;
    int y0 = 0;
    int x1 = width;
    int y1 = height;
    if (source != nullptr) {
        // The edges are rounded, not the width: x 10.4 with width 5.3 runs from 10 to 16, so
        // rectangles that share an edge also share it in pixels.
        x0 = static_cast<int>(source->x + 0.5f);
        y0 = static_cast<int>(source->y + 0.5f);
        x1 = static_cast<int>(source->x + source->width + 0.5f);
        y1 = static_cast<int>(source->y + source->height + 0.5f);
    }
    const GlFunctions& gl = device.Gl();
    const GLuint copy = device.GetCopyFramebuffer();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy);
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to, 0);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.glDisable(GL_SCISSOR_TEST);
    // Stretches the source rectangle over the destination's whole top level. Scaling is possible
    // because the source has already been resolved.
    gl.glBlitFramebuffer(x0, y0, x1, y1, 0, 0, target->GetWidth(), target->GetHeight(), GL_COLOR_BUFFER_BIT,
                         GL_LINEAR);
    // Detached again, as a texture deleted while attached to an unbound framebuffer would keep its
    // storage.
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    device.InvalidateFramebuffer();
    return true;
}

// ---------------------------------------------------------------- buffers

GlBufferStore::GlBufferStore(OpenGLRenderDevice& device, int bytes, GLenum usage)
    : GlObject(device), memory(static_cast<size_t>(bytes), 0), usage(usage)
{
}

GlBufferStore::~GlBufferStore() = default;

// Callers check the range and that no lock is open. The range is kept for EndWrite, which marks it
// dirty.
uint8_t* GlBufferStore::BeginWrite(int offset, int bytes)
{
    locked = true;
    lockOffset = offset;
    lockBytes = bytes;
    return memory.data() + offset;
}

void GlBufferStore::EndWrite(GLenum target)
{
    (void)target;
    locked = false;
    // Equal ends mean nothing is waiting. Otherwise the span grows to cover both writes: 0 to 64
    // and 256 to 320 become 0 to 320. The bytes between are sent again unchanged from memory.
    if (dirtyBegin == dirtyEnd) {
        dirtyBegin = lockOffset;
        dirtyEnd = lockOffset + lockBytes;
    } else {
        dirtyBegin = std::min(dirtyBegin, lockOffset);
        dirtyEnd = std::max(dirtyEnd, lockOffset + lockBytes);
    }
    if (name != 0 && device.IsContextThread())
        Realize(target);
}

void GlBufferStore::FindMaxIndex(int offset, int count, int indexSize)
{
    uint32_t largest = 0;
    const uint8_t* at = memory.data() + offset;
    for (int index = 0; index < count; ++index, at += indexSize) {
        uint32_t value = 0;
        if (indexSize == 2) {
            // Copied rather than read through a cast pointer, which keeps clear of alignment and
            // aliasing rules.
            uint16_t small = 0;
            std::memcpy(&small, at, 2);
            value = small;
        } else {
            std::memcpy(&value, at, 4);
        }
        largest = std::max(largest, value);
    }
    maxIndex = largest;
}

// Scans just the indices of one draw: first index 6 and count 3 with 2-byte indices cover bytes 12
// to 18. A range outside the buffer gets the figure FindMaxIndex last stored.
uint32_t GlBufferStore::GetMaxIndexIn(int firstIndex, int count, int indexSize) const
{
    // Worked out in 64 bits, so a large first index or count cannot overflow before the range
    // check.
    const int64_t begin = static_cast<int64_t>(firstIndex) * indexSize;
    const int64_t end = begin + static_cast<int64_t>(count) * indexSize;
    if (firstIndex < 0 || count < 0 || end > static_cast<int64_t>(memory.size()))
        return maxIndex;
    uint32_t largest = 0;
    for (int64_t at = begin; at < end; at += indexSize) {
        uint32_t value = 0;
        if (indexSize == 2) {
            uint16_t small = 0;
            std::memcpy(&small, memory.data() + at, 2);
            value = small;
        } else {
            std::memcpy(&value, memory.data() + at, 4);
        }
        largest = std::max(largest, value);
    }
    return largest;
}

GLuint GlBufferStore::Realize(GLenum target)
{
    (void)target;
    const GlFunctions& gl = device.Gl();
    if (name == 0) {
        gl.glGenBuffers(1, &name);
        if (name == 0)
            return 0;
        // Uploads go through the copy target: the index target belongs to
        // the vertex array bound for drawing.
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        // The first upload sends all of the memory, which settles any waiting span or orphan
        // request as well.
        gl.glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(memory.size()), memory.data(), usage);
        videoBytes = static_cast<unsigned>(memory.size());
        device.CountVideoMemory(videoBytes);
        dirtyBegin = dirtyEnd = 0;
        orphan = false;
        return name;
    }
    if (dirtyBegin == dirtyEnd && !orphan)
        return name;
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // Fresh storage lets draws still in flight keep the old one instead of making the upload wait.
    // Its contents are undefined, so only the span written next can be relied on.
    if (orphan) {
        gl.glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(memory.size()), nullptr, usage);
        orphan = false;
    }
    if (dirtyEnd > dirtyBegin)
        gl.glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyBegin, dirtyEnd - dirtyBegin, memory.data() + dirtyBegin);
    dirtyBegin = dirtyEnd = 0;
    return name;
}

// The copy in memory stays, and the next Realize sends it whole.
void GlBufferStore::Release()
{
    if (name == 0)
        return;
    device.Gl().glDeleteBuffers(1, &name);
    name = 0;
    device.CountVideoMemory(-static_cast<int64_t>(videoBytes));
    videoBytes = 0;
}

GlVertexBuffer::GlVertexBuffer(OpenGLRenderDevice& device, int bytes, bool dynamic)
    : GlBufferStore(device, bytes, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW)
{
}

void* GlVertexBuffer::Lock(int offset, int bytes, unsigned flags)
{
    const int64_t size = GetBytes();
    if (locked || offset < 0 || bytes < 0 || offset > size)
        return nullptr;
    // Zero bytes asks for everything from the offset on: offset 400 in a buffer of 1000 gives 600.
    // An offset right at the end leaves nothing and is refused below.
    if (bytes == 0)
        bytes = static_cast<int>(size - offset);
    if (static_cast<int64_t>(offset) + bytes > size || bytes == 0)
        return nullptr;
    if ((flags & RenderLockDiscard) != 0)
        Orphan();
    return BeginWrite(offset, bytes);
}

void GlVertexBuffer::Unlock()
{
    if (locked)
        EndWrite(GL_ARRAY_BUFFER);
}

GlIndexBuffer::GlIndexBuffer(OpenGLRenderDevice& device, int indexCount, int bytesPerIndex)
    : GlBufferStore(device, indexCount * bytesPerIndex, GL_STATIC_DRAW),
      indexType(bytesPerIndex == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT)
{
}

uint16_t* GlIndexBuffer::Lock()
{
    if (locked || GetBytes() == 0)
        return nullptr;
    // The pointer is typed for 16-bit indices even when the buffer holds 32-bit ones; such a
    // caller has to cast it.
    return reinterpret_cast<uint16_t*>(BeginWrite(0, GetBytes()));
}

void GlIndexBuffer::Unlock()
{
    if (!locked)
        return;
    const int indexSize = indexType == GL_UNSIGNED_INT ? 4 : 2;
    // The lock covers the whole buffer, so the largest index is taken over all of it.
    FindMaxIndex(0, GetBytes() / indexSize, indexSize);
    EndWrite(GL_ELEMENT_ARRAY_BUFFER);
}

namespace {

// Ring positions stay aligned for every vertex component and index.
constexpr int kRingAlignment = 16;

int AlignRing(int position)
{
    // Rounds up to the next multiple of 16: 16 stays 16 and 17 becomes 32.
    return (position + kRingAlignment - 1) / kRingAlignment * kRingAlignment;
}

} // namespace

GlDynamicVertexBuffer::GlDynamicVertexBuffer(OpenGLRenderDevice& device, int bytes)
    : GlBufferStore(device, bytes, GL_STREAM_DRAW)
{
}

void* GlDynamicVertexBuffer::Lock(int bytes)
{
    if (locked || bytes <= 0 || bytes > GetBytes())
        return nullptr;
    // Writes follow one another until one does not fit, then start over in fresh storage. In a
    // ring of 1024 at position 960, a lock of 100 goes to offset 0 and leaves the position at 112.
    if (static_cast<int64_t>(position) + bytes > GetBytes()) {
        position = 0;
        Orphan();
    }
    lastOffset = position;
    // Rounding up may pass the end, so the position stops there and the next lock wraps.
    position = std::min(AlignRing(position + bytes), GetBytes());
    return BeginWrite(lastOffset, bytes);
}

void GlDynamicVertexBuffer::Unlock()
{
    if (locked)
        EndWrite(GL_ARRAY_BUFFER);
}

void GlDynamicVertexBuffer::Bind(int stream, int stride)
{
    // Binds at the start of the latest lock, so vertex 0 of a draw is the first one just written.
    // Each new lock needs a new Bind.
    device.BindVertexSource(stream, this, lastOffset, stride);
}

// The size is cut to whole indices: 1030 bytes become 1028.
GlDynamicIndexBuffer::GlDynamicIndexBuffer(OpenGLRenderDevice& device, int bytes)
    : GlBufferStore(device, bytes / 4 * 4, GL_STREAM_DRAW)
{
}

uint32_t* GlDynamicIndexBuffer::Lock(int count)
{
    if (locked || count <= 0 || static_cast<int64_t>(count) * 4 > GetBytes())
        return nullptr;
    // Cannot overflow, since the check above has held count * 4 to the buffer size.
    const int bytes = count * 4;
    if (static_cast<int64_t>(position) + bytes > GetBytes()) {
        position = 0;
        Orphan();
    }
    const int offset = position;
    // Ring positions are multiples of 4, so this divides evenly: offset 112 is index 28.
    firstIndex = offset / 4;
    lockCount = count;
    position = std::min(AlignRing(position + bytes), GetBytes());
    return reinterpret_cast<uint32_t*>(BeginWrite(offset, bytes));
}

void GlDynamicIndexBuffer::Unlock()
{
    if (!locked)
        return;
    // Covers only the indices of this lock, not older ones elsewhere in the ring.
    FindMaxIndex(firstIndex * 4, lockCount, 4);
    EndWrite(GL_ELEMENT_ARRAY_BUFFER);
}

void GlDynamicIndexBuffer::Bind()
{
    // Binds the buffer from its beginning; a draw reaches the latest indices through firstIndex.
    device.BindIndexSource(this, GL_UNSIGNED_INT);
}

// ---------------------------------------------------------------- declarations and shaders

GlVertexDeclaration::GlVertexDeclaration(std::vector<Input> newInputs) : inputs(std::move(newInputs))
{
    // The vertex size is the furthest end of any stream 0 input, whatever their order: inputs at
    // 0, 12 and 16 with 12, 4 and 8 bytes give 24.
    for (const Input& input : inputs)
        if (input.stream == 0)
            vertexSize = std::max(vertexSize, input.offset + input.bytes);
}

bool GlVertexDeclaration::HasLocation(GLuint location) const
{
    for (const Input& input : inputs)
        if (input.location == location)
            return true;
    return false;
}

GlShader::GlShader(OpenGLRenderDevice& device, GLenum stage, std::string source)
    : GlObject(device), stage(stage), source(std::move(source))
{
}

GlShader::~GlShader() = default;

GLuint GlShader::Realize()
{
    // Text that failed once is not compiled again, so a bad shader costs one attempt and not one
    // per draw.
    if (name == 0 && !failed) {
        name = CompileShader(device.Gl(), stage, source);
        failed = name == 0;
    }
    return name;
}

// The source and the failed flag stay, so a shader that compiled can be made again. OpenGL keeps a
// deleted shader alive while a program still has it attached.
void GlShader::Release()
{
    if (name != 0)
        device.Gl().glDeleteShader(name);
    name = 0;
}

// The text is wrapped at construction, which needs no context; compiling waits for Realize.
GlVertexShader::GlVertexShader(OpenGLRenderDevice& device, std::string source)
    : GlShader(device, GL_VERTEX_SHADER, MakeVertexSource(source))
{
}

GlPixelShader::GlPixelShader(OpenGLRenderDevice& device, std::string source)
    : GlShader(device, GL_FRAGMENT_SHADER, MakePixelSource(source))
{
}

} // namespace GAME
