/*
 * Packs vertex fields and quad indices into locked buffer memory for draws that build their
 * geometry on the spot. Each VertexStream write moves the cursor past its own bytes and checks no
 * bounds, so the caller must lock enough first.
 */
#include "Engine/Render/DynamicQuads.h"

#include <cstring>

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"

namespace GAME {

void VertexStream::Float(float value)
{
    std::memcpy(at, &value, 4);
    at += 4;
}

void VertexStream::Point(const Vec3& value)
{
    Floats({value.x, value.y, value.z});
}

void VertexStream::ColorBytes(const Color& color)
{
    *at++ = ColorChannelByte(color.blue);
    *at++ = ColorChannelByte(color.green);
    *at++ = ColorChannelByte(color.red);
    *at++ = ColorChannelByte(color.alpha);
}

void VertexStream::Word(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        *at++ = static_cast<uint8_t>(value >> shift);
}

uint8_t ColorChannelByte(float value)
{
    const float scaled = value * 255.0f;
    // The negated test also catches NaN, which fails every comparison, and sends it to 0.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

void WriteRibbonQuad(uint32_t* out, uint32_t k)
{
    const uint32_t d = 2 * k;
    // For k = 1 this gives 2, 3, 1, 0, 2, 1. k must be at least 1, as d - 2 would wrap round.
    const uint32_t quad[6] = {d, d + 1, d - 1, d - 2, d, d - 1};
    std::memcpy(out, quad, sizeof(quad));
}

void WriteCornerQuad(uint32_t* out, uint32_t first)
{
    const uint32_t v = first;
    const uint32_t quad[6] = {v + 2, v + 1, v, v, v + 3, v + 2};
    std::memcpy(out, quad, sizeof(quad));
}

void BindDynamicBuffers(RenderDevice& device, RenderDynamicVertexBuffer& vertices, RenderDynamicIndexBuffer& indices,
                        int stride, RenderVertexDeclaration* declaration)
{
    vertices.Bind(0, stride);
    indices.Bind();
    device.SetVertexDeclaration(declaration);
}

} // namespace GAME
