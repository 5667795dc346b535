/*
 * Packs water vertices to and from bytes, works out water depth over the ground, and holds what
 * the kinds of water element share. An element owns its vertex buffer and gives it back through
 * the device when destroyed, so the device must still exist then. It reaches the reflection
 * through its owner, which may be null.
 */
#include "Engine/Terrain/Water/WaterElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/Water/WaterObject.h"

namespace GAME {

namespace {

void PutFloat(uint8_t*& at, float value)
{
    // memcpy works at any alignment; the pointer is passed by reference, so successive calls walk
    // through the vertex.
    std::memcpy(at, &value, 4);
    at += 4;
}

float TakeFloat(const uint8_t*& at)
{
    float value;
    std::memcpy(&value, at, 4);
    at += 4;
    return value;
}

} // namespace

void WaterVertex::Write(uint8_t* at) const
{
    PutFloat(at, position.x);
    PutFloat(at, position.y);
    PutFloat(at, position.z);
    PutFloat(at, texture.x);
    PutFloat(at, texture.y);
    PutFloat(at, direction.x);
    PutFloat(at, direction.y);
    // Low byte first whatever the host's order: 0xAARRGGBB is stored as BB, GG, RR, AA after the
    // 28 bytes of floats.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(color >> (8 * i));
}

WaterVertex WaterVertex::Read(const uint8_t* at)
{
    WaterVertex vertex;
    vertex.position.x = TakeFloat(at);
    vertex.position.y = TakeFloat(at);
    vertex.position.z = TakeFloat(at);
    vertex.texture.x = TakeFloat(at);
    vertex.texture.y = TakeFloat(at);
    vertex.direction.x = TakeFloat(at);
    vertex.direction.y = TakeFloat(at);
    // The casts come before the shifts so that the top byte is not shifted into the sign bit of an
    // int.
    vertex.color = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                   (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    return vertex;
}

float WaterGroundHeight(float x, float z, const TerrainBase* terrain, const GridRegion* grid)
{
    if (terrain != nullptr)
        return terrain->GetHeightInterpolated(x, z);
    if (grid != nullptr)
        return grid->GetGroundHeight(x, z);
    return 0.0f;
}

uint16_t WaterDepthColor(const Vec3& point, const TerrainBase* terrain, const GridRegion* grid)
{
    float depth = point.y - WaterGroundHeight(point.x, point.z, terrain, grid);
    // Not-a-number counts as dry.
    if (!(depth > 0.0f))
        depth = 0.0f;
    // Keeps the whole part within one byte. A depth of 3.5 gives 3 and 127, so 0x037F; a depth of
    // 300 becomes 255 with no fraction, 0xFF00.
    depth = std::min(depth, 255.0f);
    const float whole = std::trunc(depth);
    const unsigned fraction = static_cast<unsigned>(std::trunc((depth - whole) * 255.0f));
    return static_cast<uint16_t>((static_cast<unsigned>(whole) << 8) | fraction);
}

WaterElement::WaterElement(ElementType type, RenderDevice* device, WaterObject* owner)
    : device(device), owner(owner), elementType(type), frame(gEngine != nullptr ? gEngine->GetFrameCount() : 0)
{
}

// Does not take the element out of its space; the holder does that first, as
// WaterLayer::RemoveBlock shows.
WaterElement::~WaterElement()
{
    DestroyVertexBuffer();
}

void WaterElement::DestroyVertexBuffer()
{
    if (vertexBuffer != nullptr && device != nullptr)
        device->DestroyVertexBuffer(vertexBuffer);
    // Clearing the pointer makes a second call, such as the destructor's, do nothing.
    vertexBuffer = nullptr;
}

GraphicsReflectionPlane* WaterElement::GetReflectionPlane() const
{
    return owner != nullptr ? &owner->GetReflectionPlane() : nullptr;
}

const RenderTexture* WaterElement::GetReflectionTexture() const
{
    const GraphicsReflectionPlane* plane = GetReflectionPlane();
    const RenderSurface* surface = plane != nullptr ? plane->GetReflectionSurface() : nullptr;
    return surface != nullptr ? surface->GetTexture() : nullptr;
}

} // namespace GAME
