#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A spot NPCs stroll around: they stop somewhere within its radius. Only the
// level editor shows it, scaled to the radius, and only there can it be
// picked.
class NpcWanderPoint : public Actor
{
    GAME_DECLARE_CLASS(NpcWanderPoint)

public:
    // The editor filter's category of wander points.
    static constexpr int kEditorFilterCategory = 6;

    NpcWanderPoint();
    ~NpcWanderPoint() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    // In the editor: the sphere of the wander radius around the point.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;

    float GetRadius() const { return radius; }

private:
    float radius = 1.0f;
};

} // namespace GAME
