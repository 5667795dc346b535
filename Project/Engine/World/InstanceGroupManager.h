#pragma once

namespace GAME {

class Entity;

// The named groups of placed entities of the world, known by their unique
// ids. A singleton, made on first use.
class InstanceGroupManager
{
public:
    static InstanceGroupManager* Get();
    // Deletes the manager if it exists; safe when none exists.
    static void Destroy();

    InstanceGroupManager(const InstanceGroupManager&) = delete;
    InstanceGroupManager& operator=(const InstanceGroupManager&) = delete;

    // Refreshes the stored region and position of the entity in every group
    // that holds its id.
    void UpdateEntityData(Entity* entity);

private:
    InstanceGroupManager() = default;
    ~InstanceGroupManager() = default;
};

} // namespace GAME
