#pragma once

#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

// Lobbed and bouncing: it goes off on the first character its path crosses
// (only after its first bounce when harmless in flight), or where it comes
// to rest.
class ProjectileGrenade : public ProjectileBase
{
    GAME_DECLARE_CLASS(ProjectileGrenade)

public:
    enum FlightState
    {
        StateNew = 0,
        StateFlying = 1,
        StateBounced = 2,
        StateFinished = 3,
    };

    ProjectileGrenade() = default;

    void Load(const LoadTable& table) override;
    void CollisionCallback(const CollisionData& data) override;
    void ProjectileGo() override;
    virtual void ProjectileStop();

    int GetFlightState() const { return flightState; }
    bool IsHarmlessInFlight() const { return harmlessInFlight; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    // The explosion, its sound and effect, and the fragments at the place.
    void Burst(uint32_t targetId, const WorldCoords& coords);

    int flightState = StateNew;
    bool harmlessInFlight = false;
};

} // namespace GAME
