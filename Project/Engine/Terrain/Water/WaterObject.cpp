/*
 * Keeps a water object's counted hold on its water type in balance: taking a type by name gives
 * back the one held before, and destruction gives back the last.
 */
#include "Engine/Terrain/Water/WaterObject.h"

#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"

namespace GAME {

WaterObject::WaterObject(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water)
    : index(index), space(space), device(device), water(water)
{
}

WaterObject::WaterObject(const WaterObject& other)
    : index(other.index),
      space(other.space),
      device(other.device),
      water(other.water),
      reflectionPlane(other.reflectionPlane)
{
    // A copied pointer alone would be released twice, once by each object, so the copy asks the
    // manager by name for a reference of its own.
    if (other.waterType != nullptr)
        waterType = WaterTypeManager::Get()->GetWaterType(other.waterType->TypeName());
}

WaterObject::~WaterObject()
{
    ReleaseWaterType();
}

void WaterObject::UpdateWaterType()
{
    if (waterType != nullptr)
        waterType->Update();
}

const char* WaterObject::GetWaterTypeName() const
{
    return waterType != nullptr ? waterType->TypeName().c_str() : nullptr;
}

Region* WaterObject::GetRegion() const
{
    return water != nullptr ? water->GetRegion() : nullptr;
}

WaterType* WaterObject::TakeWaterType(const char* name)
{
    // The old type is given back even when the new name turns out to be unknown, which leaves the
    // object without one.
    ReleaseWaterType();
    waterType = WaterTypeManager::Get()->GetWaterType(name != nullptr ? name : "");
    return waterType;
}

void WaterObject::ReleaseWaterType()
{
    if (waterType != nullptr)
        WaterTypeManager::Get()->ReleaseWaterType(waterType);
    waterType = nullptr;
}

} // namespace GAME
