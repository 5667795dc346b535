/*
 * Keeps the wet/dry mask of one water block and turns it into a grid of vertices that is drawn as
 * a strip. The mask is the lasting state: it is what gets painted, loaded and saved, while the
 * vertices are derived from it, the box and the terrain. CreateVertexBuffer must succeed before
 * Update can rewrite them, and the bounds must be set before either.
 */
#include "Engine/Terrain/Water/WaterBlock.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

WaterBlock::WaterBlock(RenderDevice* device, WaterObject* owner) : WaterElement(ElementBlock, device, owner) {}

WaterVertex WaterBlock::MakeVertex(int i, int j, const TerrainBase* terrain, const GridRegion* grid) const
{
    const Vec3 low = box.GetMin(), high = box.GetMax();
    WaterVertex vertex;
    // The surface height is the box centre, so the same y applies to the whole block.
    vertex.position = Vec3(std::min(low.x + static_cast<float>(i), high.x), box.centre.y,
                           std::min(low.z + static_cast<float>(j), high.z));
    vertex.texture = Vec2(vertex.position.x, vertex.position.z);
    vertex.direction = Vec2(1.0f, 0.0f);
    // The mask is widened before the shift because 255 << 24 would overflow a signed int.
    vertex.color = (static_cast<uint32_t>(GetMask(i, j)) << 24) | WaterDepthColor(vertex.position, terrain, grid);
    return vertex;
}

void WaterBlock::CreateVertexBuffer(const TerrainBase* terrain, const GridRegion* grid)
{
    if (device == nullptr)
        return;
    DestroyVertexBuffer();
    vertexBuffer = device->CreateVertexBuffer(RenderVertexBufferStatic, kVertexBytes);
    if (vertexBuffer == nullptr)
    {
        LogLine(1, "Failed to create vertex buffer for water block.");
        return;
    }
    if (auto* bytes = static_cast<uint8_t*>(vertexBuffer->Lock(0, kVertexBytes, 0)))
    {
        for (int j = 0; j < kSamples; ++j)
            for (int i = 0; i < kSamples; ++i)
                MakeVertex(i, j, terrain, grid).Write(bytes + (j * kSamples + i) * WaterVertex::kSize);
        vertexBuffer->Unlock();
    }
    // Off the main thread the device gets a moment between buffers.
    if (!IsMainThread())
        ThreadSleep(1);
}

// The test is strict: with radius 2, a sample exactly 2 units away keeps its value. The mask
// changes even when there is no vertex buffer, though the answer is then false.
bool WaterBlock::Paint(const Vec3& centre, float radius, bool wet, const TerrainBase* terrain, const GridRegion* grid)
{
    const Vec3 low = box.GetMin();
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
        {
            const float dx = low.x + static_cast<float>(i) - centre.x;
            const float dz = low.z + static_cast<float>(j) - centre.z;
            if (radius * radius > dx * dx + dz * dz)
                SetMask(i, j, wet ? 255 : 0);
        }
    return Update(terrain, grid);
}

// False can mean no buffer, a failed lock or no visible water, so it alone does not prove the mask
// is dry.
bool WaterBlock::Update(const TerrainBase* terrain, const GridRegion* grid)
{
    if (vertexBuffer == nullptr)
        return false;
    auto* bytes = static_cast<uint8_t*>(vertexBuffer->Lock(0, kVertexBytes, 0));
    if (bytes == nullptr)
        return false;
    bool wet = false;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
        {
            const WaterVertex vertex = MakeVertex(i, j, terrain, grid);
            vertex.Write(bytes + (j * kSamples + i) * WaterVertex::kSize);
            if (GetMask(i, j) != 0 && (vertex.color & 0xFFFFu) != 0)
                wet = true;
        }
    vertexBuffer->Unlock();
    return wet;
}

void WaterBlock::Render(RenderDevice& renderDevice, int /*pass*/)
{
    // A strip of 178 triangles reads 180 indices, 20 for each of the nine rows.
    renderDevice.DrawIndexedPrimitives(RenderPrimitiveTriangleStrip, 0, kMaskBytes, kStripTriangles, 0, 0);
}

const Name& WaterBlock::GetStyleName() const
{
    static const Name name = Name::Create("waterBlockStyle");
    return name;
}

const Name& WaterBlock::GetReflectStyleName() const
{
    static const Name name = Name::Create("waterBlockReflectStyle");
    return name;
}

bool WaterBlock::IsWet(float fx, float fz) const
{
    // A fraction of 0.57 gives sample 5; 1.0 gives 10, which the clamp brings back to 9.
    const int i = std::clamp(static_cast<int>(std::trunc(fx * 10.0f)), 0, kSamples - 1);
    const int j = std::clamp(static_cast<int>(std::trunc(fz * 10.0f)), 0, kSamples - 1);
    return GetMask(i, j) != 0;
}

bool WaterBlock::IsDry() const
{
    // Looks at the mask alone, so wet samples without depth still count here, unlike in Update.
    return std::all_of(std::begin(mask), std::end(mask), [](uint8_t value) { return value == 0; });
}

bool WaterBlock::Load(BinaryReader& reader)
{
    // Fills only the mask; vertices built earlier stay stale until rebuilt.
    return reader.ReadBytes(mask, kMaskBytes);
}

void WaterBlock::Save(BinaryWriter& writer) const
{
    writer.WriteBytes(mask, kMaskBytes);
}

} // namespace GAME
