#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A place in a level over which the telekinesis drop skill releases its
// objects. Seen and picked only in the editor, where it is scaled to its
// radius; nothing collides with it or paths around it.
class OrmenosDropZone : public Actor
{
    GAME_DECLARE_CLASS(OrmenosDropZone)

public:
    OrmenosDropZone();

    void Load(const LoadTable& table) override;
    bool OccludesPathing() const override { return false; }
    bool CanCollide(const Entity*) const override { return false; }
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    void InitialUpdate() override;

    float GetRadius() const { return radius; }

private:
    float radius = 1.0f;
};

} // namespace GAME
