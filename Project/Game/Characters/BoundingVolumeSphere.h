#pragma once

#include "Game/Characters/BoundingVolume.h"

namespace GAME {

// A sphere-shaped bounding volume.
class BoundingVolumeSphere : public BoundingVolume
{
    GAME_DECLARE_CLASS(BoundingVolumeSphere)

public:
    BoundingVolumeSphere() = default;
};

} // namespace GAME
