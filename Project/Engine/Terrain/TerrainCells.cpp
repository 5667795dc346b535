/*
 * Fills and frees the device buffers that draw the ground and its grass. FillGrassIndices writes
 * through a lock held for the whole loop, and DestroyMapBuffers resets the caller's pointers
 * through references.
 */
#include "Engine/Terrain/TerrainCells.h"

#include <cstring>

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"

namespace GAME {
namespace TerrainCells {

void FillGrassIndices(RenderIndexBuffer* buffer, uint32_t blades)
{
    if (buffer == nullptr)
        return;
    uint16_t* indices = buffer->Lock();
    if (indices == nullptr)
        return;
    for (uint32_t b = 0; b < blades; ++b)
    {
        // Indices are 16 bits wide, so the cast keeps them exact up to 16384 blades. Blade 2
        // starts at vertex 8 and writes 8, 11, 10, 10, 9, 8.
        const auto base = static_cast<uint16_t>(4 * b);
        const uint16_t six[6] = {base, static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2),
                                 static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), base};
        std::memcpy(indices + 6 * b, six, sizeof(six));
    }
    buffer->Unlock();
}

void DestroyMapBuffers(RenderDevice* device, RenderVertexBuffer*& vertices, RenderVertexDeclaration*& declaration,
                       RenderIndexBuffer*& grassIndices)
{
    if (device != nullptr)
    {
        if (vertices != nullptr)
            device->DestroyVertexBuffer(vertices);
        if (declaration != nullptr)
            device->DestroyVertexDeclaration(declaration);
        if (grassIndices != nullptr)
            device->DestroyIndexBuffer(grassIndices);
    }
    // Cleared even without a device, so a second call finds nothing to destroy.
    vertices = nullptr;
    declaration = nullptr;
    grassIndices = nullptr;
}

} // namespace TerrainCells
} // namespace GAME
