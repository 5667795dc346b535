#pragma once

#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

// Lobbed; it does not sweep its path but bursts where it lands, reporting
// everybody within its explosion radii and scattering its fragments.
class ProjectileExploding : public ProjectileBase
{
    GAME_DECLARE_CLASS(ProjectileExploding)

public:
    enum FlightState
    {
        StateNew = 0,
        StateFlying = 1,
        StateLanded = 2,
        StateFinished = 3,
    };

    ProjectileExploding() = default;

    void CollisionCallback(const CollisionData& data) override;
    void ProjectileGo() override;
    virtual void ProjectileStop();

    int GetFlightState() const { return flightState; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    int flightState = StateNew;
};

} // namespace GAME
