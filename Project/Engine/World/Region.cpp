#include "Engine/World/Region.h"

#include <algorithm>

#include "Engine/World/WorldVec3.h"

namespace GAME {

Region::Region(World* world_, int index_, const std::string& name_, const ABBox& boundingBox_,
               const IntVec3& offsetFromWorld_, const RegionId& id_, uint32_t levelDataPosition_,
               uint32_t levelDataSize_)
    : id(id_), world(world_), index(index_), offsetFromWorld(offsetFromWorld_), name(name_),
      boundingBox(boundingBox_), levelDataPosition(levelDataPosition_), levelDataSize(levelDataSize_)
{
    if (id.IsInvalid())
        id.CreateUnique();
}

Region::~Region() = default;

Level* Region::GetLevel(bool)
{
    return nullptr;
}

void Region::AddEntityToList(Entity* entity)
{
    if (entity != nullptr && std::find(entities.begin(), entities.end(), entity) == entities.end())
        entities.push_back(entity);
}

void Region::RemoveEntityFromList(const Entity* entity)
{
    entities.erase(std::remove(entities.begin(), entities.end(), entity), entities.end());
}

Vec3 Region::GetOffsetRelativeTo(const Region& other) const
{
    // In 64 bits so that offsets far apart cannot overflow before the conversion.
    auto axis = [](int32_t a, int32_t b) {
        return static_cast<float>(static_cast<int64_t>(a) - static_cast<int64_t>(b));
    };
    const IntVec3& o = other.offsetFromWorld;
    return Vec3(axis(offsetFromWorld.x, o.x), axis(offsetFromWorld.y, o.y), axis(offsetFromWorld.z, o.z));
}

Vec3 Region::GetRelativePosition(const WorldVec3& position) const
{
    const Region* other = position.GetRegion();
    if (other == nullptr)
        return Vec3();
    return position.GetRegionPosition() + other->GetOffsetRelativeTo(*this);
}

} // namespace GAME
