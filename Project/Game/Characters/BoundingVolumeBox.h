#pragma once

#include "Game/Characters/BoundingVolume.h"

namespace GAME {

// A box-shaped bounding volume: a unit cube scaled by the record's sizes.
class BoundingVolumeBox : public BoundingVolume
{
    GAME_DECLARE_CLASS(BoundingVolumeBox)

public:
    BoundingVolumeBox();

    void Load(const LoadTable& table) override;
    // The world's initialised entities within the volume's region box.
    void FindEntitiesInVolume(std::vector<Entity*>& entities) override;
};

} // namespace GAME
