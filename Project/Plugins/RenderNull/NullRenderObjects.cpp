#include "RenderNull/NullRenderObjects.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Engine/Math/Rect.h"
#include "Engine/Text/CodePage1252.h"
#include "RenderNull/NullRenderDevice.h"

namespace GAME {

std::atomic<int64_t>& GetNullHeldBytes()
{
    static std::atomic<int64_t> bytes{0};
    return bytes;
}

std::atomic<int>& GetNullLiveObjects()
{
    static std::atomic<int> count{0};
    return count;
}

std::atomic<int64_t>& GetNullMadeBytes()
{
    static std::atomic<int64_t> bytes{0};
    return bytes;
}

NullHeldBytes::NullHeldBytes() { ++GetNullLiveObjects(); }

NullHeldBytes::~NullHeldBytes()
{
    GetNullHeldBytes() -= held;
    --GetNullLiveObjects();
}

void NullHeldBytes::Set(int64_t bytes)
{
    GetNullHeldBytes() += bytes - held;
    held = bytes;
}

NullTexture::NullTexture(int width, int height, int texelBytes, const void* texels)
    : width(width), height(height), texelBytes(texelBytes),
      size(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(texelBytes))
{
    if (texels != nullptr)
    {
        const auto* first = static_cast<const uint8_t*>(texels);
        bytes.assign(first, first + size);
    }
    made.Set(bytes.size());
    held.Set(static_cast<int64_t>(size));
}

NullTexture::NullTexture(int width, int height, std::vector<uint8_t> fileBytes)
    : width(width), height(height), texelBytes(0), size(fileBytes.size()), bytes(std::move(fileBytes))
{
    made.Set(size);
    held.Set(static_cast<int64_t>(size));
}

const std::vector<uint8_t>& NullTexture::GetBytes() const
{
    if (bytes.size() != size)
    {
        bytes.assign(size, 0);
        made.Set(size);
    }
    return bytes;
}

void NullTexture::Update(const void* texels)
{
    if (texels == nullptr || texelBytes == 0)
        return;
    const auto* first = static_cast<const uint8_t*>(texels);
    bytes.assign(first, first + size);
    made.Set(size);
}

void* NullTexture::Lock(int& pitch)
{
    // Only textures with a texel layout of their own can be written.
    if (locked || texelBytes == 0)
        return nullptr;
    locked = true;
    pitch = width * texelBytes;
    return const_cast<uint8_t*>(GetBytes().data());
}

NullSurface::NullSurface(int width, int height, NullTexture* ownedTexture, const RenderTexture* colorTexture)
    : width(width), height(height), ownedTexture(ownedTexture), colorTexture(colorTexture)
{
    // The colour texture counts itself; a depth target of 4 bytes a pixel.
    held.Set(static_cast<int64_t>(width) * height * 4);
}

NullSurface::~NullSurface() { delete ownedTexture; }

RenderTexture* NullSurface::GetTexture() const
{
    if (ownedTexture != nullptr)
        return ownedTexture;
    return const_cast<RenderTexture*>(colorTexture);
}

bool NullSurface::ReadPixels(void* destination, int readWidth, int readHeight, int format) const
{
    if (destination == nullptr || readWidth != width || readHeight != height || format != RenderPixelFormatRGBA)
        return false;
    Pixel* pixels = static_cast<Pixel*>(destination);
    std::fill(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), color);
    return true;
}

bool NullSurface::CopyToTexture(RenderTexture* destination, const Rect* /*source*/, int /*filter*/)
{
    return destination != nullptr;
}

NullVertexBuffer::NullVertexBuffer(int bytes) : data(static_cast<size_t>(bytes), 0)
{
    held.Set(bytes);
}

void* NullVertexBuffer::Lock(int offset, int bytes, unsigned /*flags*/)
{
    const int size = GetSize();
    if (locked || offset < 0 || bytes < 0 || offset > size || bytes > size - offset)
        return nullptr;
    locked = true;
    return data.data() + offset;
}

NullIndexBuffer::NullIndexBuffer(int count) : indices(static_cast<size_t>(count), 0)
{
    held.Set(static_cast<int64_t>(count) * 2);
}

uint16_t* NullIndexBuffer::Lock()
{
    if (locked)
        return nullptr;
    locked = true;
    return indices.data();
}

NullDynamicVertexBuffer::NullDynamicVertexBuffer(int bytes, NullRenderDevice* owner)
    : owner(owner), size(std::max(bytes, 0))
{
    // Reserved, not written: the pages are only touched as locks reach them.
    data.reserve(static_cast<size_t>(size));
    held.Set(bytes);
}

void* NullDynamicVertexBuffer::Lock(int bytes)
{
    if (locked || bytes <= 0 || bytes > size)
        return nullptr;
    if (bytes > size - next)
        next = 0;
    lastOffset = next;
    next += bytes;
    if (data.size() < static_cast<size_t>(next))
    {
        data.resize(static_cast<size_t>(next), 0);
        made.Set(data.size());
    }
    locked = true;
    return data.data() + lastOffset;
}

void NullDynamicVertexBuffer::Bind(int stream, int stride)
{
    if (owner != nullptr)
        owner->BindDynamicVertices(this, stream, stride);
}

std::vector<uint8_t> NullDynamicVertexBuffer::Read(int offset, int count) const
{
    if (offset < 0 || offset >= size || count <= 0)
        return {};
    const int end = count > size - offset ? size : offset + count;
    // What no lock reached reads as zeros.
    std::vector<uint8_t> read(static_cast<size_t>(end - offset), 0);
    const int made = std::min(end, static_cast<int>(data.size()));
    if (made > offset)
        std::copy(data.begin() + offset, data.begin() + made, read.begin());
    return read;
}

NullDynamicIndexBuffer::NullDynamicIndexBuffer(int count, NullRenderDevice* owner)
    : owner(owner), size(std::max(count, 0))
{
    indices.reserve(static_cast<size_t>(size));
    held.Set(static_cast<int64_t>(count) * 4);
}

uint32_t* NullDynamicIndexBuffer::Lock(int count)
{
    if (locked || count <= 0 || count > size)
        return nullptr;
    if (count > size - next)
        next = 0;
    firstIndex = next;
    next += count;
    if (indices.size() < static_cast<size_t>(next))
    {
        indices.resize(static_cast<size_t>(next), 0);
        made.Set(indices.size() * sizeof(uint32_t));
    }
    locked = true;
    return indices.data() + firstIndex;
}

void NullDynamicIndexBuffer::Bind()
{
    if (owner != nullptr)
        owner->BindDynamicIndices(this);
}

std::vector<uint32_t> NullDynamicIndexBuffer::Read(int first, int count) const
{
    if (first < 0 || first >= size || count <= 0)
        return {};
    const int end = count > size - first ? size : first + count;
    std::vector<uint32_t> read(static_cast<size_t>(end - first), 0);
    const int made = std::min(end, static_cast<int>(indices.size()));
    if (made > first)
        std::copy(indices.begin() + first, indices.begin() + made, read.begin());
    return read;
}

NullVertexDeclaration::NullVertexDeclaration(const RenderVertexElement* first, int count, int vertexSize)
    : elements(first, first + count), vertexSize(vertexSize)
{
}

NullVertexShader::NullVertexShader(const void* bytes, int size)
    : code(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size)
{
    held.Set(size);
}

NullPixelShader::NullPixelShader(const void* bytes, int size)
    : code(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size)
{
    held.Set(size);
}

NullFont::NullFont(FontData fontData) : data(std::move(fontData))
{
    held.Set(static_cast<int64_t>(data.atlas.size()));
}

namespace {

void RecordText(const char* name, std::u16string text, const float* rect, unsigned format, unsigned color, int size,
                RenderFontStyle style, bool filter)
{
    const float x = rect != nullptr ? rect[0] : 0.0f, y = rect != nullptr ? rect[1] : 0.0f;
    const float width = rect != nullptr ? rect[2] : 0.0f, height = rect != nullptr ? rect[3] : 0.0f;
    RecordNullTextCall(name, std::move(text),
                       {x, y, width, height, static_cast<double>(format), static_cast<double>(color),
                        static_cast<double>(size), static_cast<double>(style), filter ? 1.0 : 0.0});
}

} // namespace

int NullFont::DrawTextW(const char16_t* text, int length, float* rect, unsigned format, unsigned color, int size,
                        RenderFontStyle style, bool filter)
{
    const bool hasText = text != nullptr && length > 0;
    RecordText("Font::DrawTextW", hasText ? std::u16string(text, static_cast<size_t>(length)) : std::u16string(),
               rect, format, color, size, style, filter);
    return Layout(hasText ? text : nullptr, hasText ? length : 0, rect, format, size, style);
}

int NullFont::DrawText(const char* text, int length, float* rect, unsigned format, unsigned color, int size,
                       RenderFontStyle style, bool filter)
{
    const std::u16string wide = text != nullptr && length > 0
                                    ? CodePage1252ToUtf16(std::string_view(text, static_cast<size_t>(length)))
                                    : std::u16string();
    RecordText("Font::DrawText", wide, rect, format, color, size, style, filter);
    return Layout(wide.data(), static_cast<int>(wide.size()), rect, format, size, style);
}

int NullFont::Layout(const char16_t* text, int length, const float* rect, unsigned format, int size,
                     RenderFontStyle style)
{
    if (text == nullptr || length <= 0)
        return 0;
    const float x = rect != nullptr ? rect[0] : 0.0f;
    const float y = rect != nullptr ? rect[1] : 0.0f;
    if (format != RenderFontFormatMeasure)
        ++drawCount;
    return LayoutFontText(data, text, length, x, y, size, style, nullptr);
}

} // namespace GAME
