#pragma once

#include <cstdint>

#include "Engine/World/WorldVec3.h"

namespace GAME {

// How far a machine has come loading the regions around a target.
enum NRLoaderState : int
{
    NRLoaderStateIdle = 0,
    NRLoaderStateLoading = 1,
    NRLoaderStateDone = 2,
};

// Loads the regions around a respawn or teleport target, in step with the
// other machine of a networked game. Owned by whoever creates it; it is
// listed with the game engine from Initialize until it is deleted.
class NetworkRegionLoaderBase
{
public:
    NetworkRegionLoaderBase() = default;
    // Also leaves the game engine's list.
    virtual ~NetworkRegionLoaderBase();

    NetworkRegionLoaderBase(const NetworkRegionLoaderBase&) = delete;
    NetworkRegionLoaderBase& operator=(const NetworkRegionLoaderBase&) = delete;

    virtual void Update(int milliseconds) = 0;
    // The state the other machine reported.
    virtual void StateChange(NRLoaderState reported);
    // Both this machine's loading and the reported state are done.
    virtual bool IsDone() const;

    // Stores the target and the player and joins the game engine's list.
    void Initialize(const WorldVec3& target, uint32_t player);

    const WorldVec3& GetTarget() const { return target; }
    uint32_t GetPlayerId() const { return playerId; }
    NRLoaderState GetState() const { return state; }
    NRLoaderState GetReportedState() const { return reportedState; }

protected:
    WorldVec3 target;
    uint32_t playerId = 0;
    NRLoaderState state = NRLoaderStateIdle;
    NRLoaderState reportedState = NRLoaderStateIdle;
};

} // namespace GAME
