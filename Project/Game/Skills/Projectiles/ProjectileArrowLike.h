#pragma once

#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

// Flies straight, reports the characters on its path and sticks where it
// stops for its linger time.
class ProjectileArrowLike : public ProjectileBase
{
    GAME_DECLARE_CLASS(ProjectileArrowLike)

public:
    enum FlightState
    {
        StateNew = 0,
        StateFlying = 1,
        StateStopped = 2,
        StateFinished = 4,
    };

    ProjectileArrowLike() = default;

    void CollisionCallback(const CollisionData& data) override;
    void ProjectileGo() override;
    virtual void ProjectileStop(int lingerMs);

    int GetFlightState() const { return flightState; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    int flightState = StateNew;
    int lingerCountdown = 0;
};

} // namespace GAME
