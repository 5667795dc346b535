#pragma once

#include "Game/Characters/BoundingVolume.h"

namespace GAME {

// A box-shaped bounding volume.
class BoundingVolumeBox : public BoundingVolume
{
    GAME_DECLARE_CLASS(BoundingVolumeBox)

public:
    BoundingVolumeBox() = default;
};

} // namespace GAME
