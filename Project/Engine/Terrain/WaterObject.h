#pragma once

#include <cstdint>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Plane.h"
#include "Engine/Terrain/WaterElement.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Region;
class RenderDevice;
class Water;
class WaterType;

// What a water holds in its slot lists: layers, paths and wave sets. Each is
// addressed by its slot index and keeps its drawable elements in the water's
// element space. Layers and paths carry one counted reference to a water type
// and lie in a horizontal surface plane (normal (0, 1, 0), distance -height)
// with bounds around their elements; the plane is what the reflection
// renderer will mirror the world in.
class WaterObject
{
public:
    WaterObject(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water);
    // Copies the fields and takes its own reference to the type.
    WaterObject(const WaterObject& other);
    WaterObject& operator=(const WaterObject&) = delete;
    virtual ~WaterObject();

    virtual void Update() = 0;
    // The version of the water data is not used by the objects themselves.
    virtual bool Load(BinaryReader& reader, unsigned version) = 0;
    virtual void Save(BinaryWriter& writer) const = 0;
    virtual void MirrorX(float centreX) = 0;
    virtual void MirrorZ(float centreZ) = 0;
    virtual void MirrorXZ() = 0;

    void UpdateWaterType();
    // Forgets the reflection rendered for the last frame.
    void ResetReflectionSurface() {}
    // Null without a type.
    const char* GetWaterTypeName() const;
    WaterType* GetWaterType() const { return waterType; }
    uint32_t GetIndex() const { return index; }
    Water* GetWater() const { return water; }
    Region* GetRegion() const;

    const Plane& GetSurfacePlane() const { return surfacePlane; }
    const ABBox& GetSurfaceBounds() const { return surfaceBounds; }

protected:
    // Releases the type held and takes the named one (null when unknown).
    WaterType* TakeWaterType(const char* name);
    void ReleaseWaterType();

    uint32_t index;
    WaterSpace* space;
    RenderDevice* device;
    Water* water;
    WaterType* waterType = nullptr;
    Plane surfacePlane{Vec3(0.0f, 1.0f, 0.0f), 0.0f};
    ABBox surfaceBounds;
};

} // namespace GAME
