#pragma once

#include <string>

#include "Game/Characters/Character.h"

namespace GAME {

// A character without a mesh that rays still meet: its bounding box stands
// in for the mesh, so path sweeps find it.
class BoxTargetCharacter : public Character
{
    GAME_DECLARE_CLASS(BoxTargetCharacter)

public:
    // The record class that makes one (defined beside the registration, so a
    // test naming it links the registration in).
    static std::string RecordClass();

    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
};

} // namespace GAME
