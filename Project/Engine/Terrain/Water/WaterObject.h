#pragma once

#include <cstdint>

#include "Engine/Render/GraphicsReflectionPlane.h"
#include "Engine/Terrain/Water/WaterElement.h"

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
// and lie in a horizontal reflection plane (normal (0, 1, 0), distance
// -height) with bounds around their elements, which the reflection manager
// mirrors the world in; the surface it draws into is sampled when the
// elements are drawn.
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
    // Forgets the reflection drawn for the last view.
    void ResetReflectionSurface() { reflectionPlane.SetReflectionSurface(nullptr); }
    // Null without a type.
    const char* GetWaterTypeName() const;
    WaterType* GetWaterType() const { return waterType; }
    uint32_t GetIndex() const { return index; }
    Water* GetWater() const { return water; }
    Region* GetRegion() const;

    GraphicsReflectionPlane& GetReflectionPlane() { return reflectionPlane; }
    const GraphicsReflectionPlane& GetReflectionPlane() const { return reflectionPlane; }

protected:
    // Releases the type held and takes the named one (null when unknown).
    WaterType* TakeWaterType(const char* name);
    void ReleaseWaterType();

    uint32_t index;
    WaterSpace* space;
    RenderDevice* device;
    Water* water;
    WaterType* waterType = nullptr;
    GraphicsReflectionPlane reflectionPlane;
};

} // namespace GAME
