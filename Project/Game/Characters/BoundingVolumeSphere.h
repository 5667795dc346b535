#pragma once

#include "Game/Characters/BoundingVolume.h"

namespace GAME {

// A sphere-shaped bounding volume of the record's radius.
class BoundingVolumeSphere : public BoundingVolume
{
    GAME_DECLARE_CLASS(BoundingVolumeSphere)

public:
    BoundingVolumeSphere();

    void Load(const LoadTable& table) override;
    // The volume's region position, the radius each way.
    void UpdateBoundingBox() override;
    // The world's initialised entities meeting the sphere; none for a radius of 0.
    void FindEntitiesInVolume(std::vector<Entity*>& entities) override;

    float GetSphereRadius() const { return sphereRadius; }

private:
    float sphereRadius = 0.0f;
};

} // namespace GAME
