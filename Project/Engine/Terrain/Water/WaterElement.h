#pragma once

#include <cstdint>

#include "Engine/Core/Name.h"
#include "Engine/Levels/Space.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class GraphicsReflectionPlane;
class GridRegion;
class RenderDevice;
class RenderTexture;
class RenderVertexBuffer;
class TerrainBase;
class WaterElement;
class WaterObject;
class WaterType;

template <>
struct SpaceTraits<WaterElement>;

// One vertex of every water element and of the ripples: 32 bytes, position
// (3 floats, region space), texture coordinates (2 floats), a direction pair
// (2 floats) and a colour word 0xAARRGGBB.
struct WaterVertex
{
    static constexpr int kSize = 32;

    Vec3 position;
    Vec2 texture;
    Vec2 direction;
    uint32_t color = 0;

    // Writes the 32 bytes at `at`, field by field.
    void Write(uint8_t* at) const;
    static WaterVertex Read(const uint8_t* at);
};

// The depth of water at a point as a colour's low 16 bits: green the whole
// units, blue the fraction in 1/255 steps, the depth (point height minus the
// ground's) clamped to 0..255. Without ground the ground height is 0.
uint16_t WaterDepthColor(const Vec3& point, const TerrainBase* terrain, const GridRegion* grid);
// The ground height under (x, z): the terrain's, else the grid region's, else 0.
float WaterGroundHeight(float x, float z, const TerrainBase* terrain, const GridRegion* grid);

// A drawable piece of water (a layer's block, a path's segment, a wave set's
// segment), kept in its water's element space with region-space bounds, and
// drawn from its own vertex buffer.
class WaterElement
{
public:
    enum ElementType : uint32_t
    {
        ElementBlock = 0,
        ElementPathSegment = 1,
        ElementWaveSegment = 2,
    };

    WaterElement(ElementType type, RenderDevice* device, WaterObject* owner);
    virtual ~WaterElement();

    WaterElement(const WaterElement&) = delete;
    WaterElement& operator=(const WaterElement&) = delete;

    // Refreshes what depends on the ground; false when the element holds no
    // visible water.
    virtual bool Update(const TerrainBase* terrain, const GridRegion* grid) = 0;
    virtual void Render(RenderDevice& device, int pass) = 0;
    virtual const Name& GetStyleName() const = 0;
    virtual const Name& GetReflectStyleName() const = 0;

    // The reflection plane of the owning layer or path; null for wave
    // segments.
    GraphicsReflectionPlane* GetReflectionPlane() const;
    // The texture of the reflection drawn for that plane in this view; null
    // without a plane or before a reflection was drawn.
    const RenderTexture* GetReflectionTexture() const;

    ElementType GetElementType() const { return elementType; }
    const ABBox& GetBox() const { return box; }
    RenderVertexBuffer* GetVertexBuffer() const { return vertexBuffer; }
    // The look, held (and counted) by the owning layer or path; null for
    // wave segments.
    const WaterType* GetWaterType() const { return waterType; }
    void SetWaterType(const WaterType* type) { waterType = type; }
    // The layer or path whose surface plane this element lies in; null for
    // wave segments.
    WaterObject* GetOwner() const { return owner; }
    uint32_t GetFrame() const { return frame; }
    bool IsInSpace() const { return node != nullptr; }

    // Gives the vertex buffer back to the device.
    void DestroyVertexBuffer();

protected:
    ABBox box;
    RenderDevice* device;
    RenderVertexBuffer* vertexBuffer = nullptr;
    const WaterType* waterType = nullptr;
    WaterObject* owner;

private:
    friend struct SpaceTraits<WaterElement>;

    ElementType elementType;
    uint32_t frame;
    SpaceNode<WaterElement>* node = nullptr;
    WaterElement* next = nullptr;
    WaterElement* previous = nullptr;
};

template <>
struct SpaceTraits<WaterElement>
{
    static ABBox GetBox(const WaterElement& element, bool /*alternate*/) { return element.box; }
    static SpaceNode<WaterElement>* GetNode(const WaterElement& element) { return element.node; }
    static void SetNode(WaterElement& element, SpaceNode<WaterElement>* node) { element.node = node; }
    static WaterElement* GetPrevious(const WaterElement& element) { return element.previous; }
    static void SetPrevious(WaterElement& element, WaterElement* previous) { element.previous = previous; }
    static WaterElement* GetNext(const WaterElement& element) { return element.next; }
    static void SetNext(WaterElement& element, WaterElement* next) { element.next = next; }
};

// A water's loose quadtree of its elements.
using WaterSpace = Space<WaterElement>;

} // namespace GAME
