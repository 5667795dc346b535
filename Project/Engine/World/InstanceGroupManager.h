#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

class Entity;

// The named groups of placed entities of the world, known by their unique
// ids. A singleton, made on the first Get; Destroy deletes it if it exists.
class InstanceGroupManager : public Singleton<InstanceGroupManager>
{
public:
    // Refreshes the stored region and position of the entity in every group
    // that holds its id.
    void UpdateEntityData(Entity* entity);

private:
    friend class Singleton<InstanceGroupManager>;

    InstanceGroupManager() = default;
    ~InstanceGroupManager() = default;
};

} // namespace GAME
