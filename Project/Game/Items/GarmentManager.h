#pragma once

#include <cstddef>

namespace GAME {

// The clothes and armour meshes a character shows; filled by the items.
class GarmentManager
{
public:
    GarmentManager() = default;
    virtual ~GarmentManager() = default;

    std::size_t CalculateAllocatedMemory() const { return 0; }
};

} // namespace GAME
