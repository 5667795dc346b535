#pragma once

#include "Engine/World/Entity.h"

namespace GAME {

// The base of the game's effect entities: it can follow a parent entity, be
// started and stopped, reports when it is complete, and displaces grass when
// its animation says "DisplaceGrass".
class Fx : public Entity
{
    GAME_DECLARE_CLASS(Fx)

public:
    Fx() = default;
    ~Fx() override = default;

    void Load(const LoadTable& table) override;
    void AnimationCallback(int channel, const Name& event) override;
    void UpdateBoundingBox() override {}
    // Only an editor picks effects: a sphere of radius 1 around the effect.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface skipped) const override;

    virtual void SetParent(Entity* entity) { followed = entity; }
    virtual void LoadResources() {}
    virtual void Start() {}
    virtual void Stop() {}
    virtual void AddToWorld(const Coords& /*coords*/) {}
    // The followed parent's placement, or the effect's own.
    virtual Coords GetMyRegionCoords() const;
    virtual WorldCoords GetMyWorldCoords() const;
    virtual bool IsComplete() const { return complete; }

    float GetDisturbanceRadius() const { return disturbanceRadius; }

protected:
    void SetComplete(bool value) { complete = value; }

private:
    Entity* followed = nullptr;
    bool complete = false;
    float disturbanceRadius = 0.0f;
};

} // namespace GAME
