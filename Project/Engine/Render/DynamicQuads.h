#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class RenderDevice;
class RenderDynamicIndexBuffer;
class RenderDynamicVertexBuffer;
class RenderVertexDeclaration;

// Writes vertices field by field, little-endian, into memory locked from one
// of the canvas's dynamic vertex buffers.
class VertexStream
{
public:
    explicit VertexStream(void* memory) : at(static_cast<uint8_t*>(memory)) {}

    void Float(float value);
    // A whole vertex copied at once: piecemeal stores of its floats cost a
    // particle's drawing twice its update.
    void Floats(std::initializer_list<float> values)
    {
        std::memcpy(at, values.begin(), values.size() * sizeof(float));
        at += values.size() * sizeof(float);
    }
    void Point(const Vec3& value);
    // The device's 4-byte colour: blue, green, red, alpha.
    void ColorBytes(const Color& color);
    // A colour already packed as 0xAARRGGBB.
    void Word(uint32_t value);

private:
    uint8_t* at;
};

// A colour channel of 0 … 1 scaled into a byte, truncated; values out of range
// (and NaN) are held to 0 … 255 first.
uint8_t ColorChannelByte(float value);

// The quad between vertex pairs k − 1 and k of a ribbon written two vertices a
// point: six indices from `out`.
void WriteRibbonQuad(uint32_t* out, uint32_t k);
// The quad of the four vertices from `first`, corners in order round it: six
// indices from `out`.
void WriteCornerQuad(uint32_t* out, uint32_t first);

// Binds the canvas's dynamic buffers and the vertex declaration for the draw
// that follows.
void BindDynamicBuffers(RenderDevice& device, RenderDynamicVertexBuffer& vertices, RenderDynamicIndexBuffer& indices,
                        int stride, RenderVertexDeclaration* declaration);

} // namespace GAME
