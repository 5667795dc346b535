#pragma once

#include <string>

#include "Engine/Core/Timer.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"

namespace GAME {

// Lies at its target for its lifetime and reports everybody within its
// radii at every tick.
class ProjectileAreaEffect : public ProjectileBase
{
    GAME_DECLARE_CLASS(ProjectileAreaEffect)

public:
    enum State
    {
        StateIdle = 0,
        StateActive = 1,
        StateStopped = 2,
    };

    static constexpr int kMinimumInterval = 400;

    ProjectileAreaEffect() = default;

    void Load(const LoadTable& table) override;
    void ProjectileGo() override;
    // At the info's target position, whatever point is given.
    void PlaySwipeSound(const WorldVec3& position) override;
    virtual void ProjectileStop();
    virtual bool AddToWorld() const { return true; }

    int GetState() const { return state; }
    int GetInterval() const { return interval; }
    int GetTickCountdown() const { return tickCountdown; }

protected:
    void UpdateSelf(int elapsedMs) override;
    void SetState(int value) { state = value; }

private:
    void Tick();

    int tickCountdown = 0;
    int lifetimeCountdown = 0;
    int state = StateIdle;
    int interval = 1000;
    std::string areaEffectName;
    GameTimer areaTimer;
};

} // namespace GAME
