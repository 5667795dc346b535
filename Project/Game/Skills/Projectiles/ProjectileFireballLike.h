#pragma once

#include <string>

#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

// Flies straight like an arrow, may drop a ground effect along its way, and
// goes one update after it stops.
class ProjectileFireballLike : public ProjectileBase
{
    GAME_DECLARE_CLASS(ProjectileFireballLike)

public:
    enum FlightState
    {
        StateNew = 0,
        StateFlying = 1,
        StateStopped = 2,
        StateFinished = 3,
    };

    ProjectileFireballLike() = default;

    void Load(const LoadTable& table) override;
    void CollisionCallback(const CollisionData& data) override;
    void ProjectileGo() override;
    virtual void ProjectileStop();

    int GetFlightState() const { return flightState; }

protected:
    void UpdateSelf(int elapsedMs) override;

    int flightState = StateNew;
    std::string groundFxName;
    int groundFxDropTime = 0;
    int dropCountdown = 0;
};

} // namespace GAME
